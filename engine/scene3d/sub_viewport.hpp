// SubViewport: a node holding its own 3D world (the 3D nodes below it) and
// camera, drawn off-screen into a texture that the canvas shows; with its
// own anti-aliasing, transparent background and a PNG capture.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/canvas/texture.hpp"
#include "engine/core/node.hpp"
#include "engine/scene3d/texture3d.hpp"
#include "engine/scene3d/world3d.hpp"

namespace eng {


class SubViewport : public Node {
public:
    enum class UpdateMode { DISABLED, ONCE, ALWAYS };

    explicit SubViewport(std::string name = "SubViewport", glm::ivec2 size = {512, 512});
    ~SubViewport() override;

    World3D* world() { return _world.get(); }
    glm::ivec2 size() const { return _size; }
    void set_size(glm::ivec2 s);
    bool transparent_background() const { return _transparent; }
    void set_transparent_background(bool on) { _transparent = on; }
    UpdateMode update_mode() const { return _update; }
    void set_update_mode(UpdateMode m) { _update = m; }
    // 0 (off), 2 or 4 samples for its 3D.
    int msaa() const { return _msaa; }
    void set_msaa(int samples) { _msaa = samples >= 4 ? 4 : (samples >= 2 ? 2 : 0); }

    // The colour target for 3D materials; its native_id is the GL texture once drawn.
    const TextureRef& texture() const { return _texture; }
    // The same picture for the canvas (a sprite or texture rect shows it);
    // rows run top first like any loaded picture.
    const std::shared_ptr<Texture>& canvas_texture() const { return _canvas_texture; }

    // The next render of this viewport is read back; the picture (top row
    // first) is then available, and written to the path when one is given.
    void request_capture(const std::string& png_path = "");
    bool capture_pending() const { return _capture_pending; }
    const std::string& capture_path() const { return _capture_path; }
    bool has_capture() const { return _has_capture; }
    const Image& captured_image() const;
    // Called by the renderer with the read-back picture.
    void deliver_capture(Image img);

    // Every sub-viewport inside a tree, in the order they entered.
    static const std::vector<SubViewport*>& all_in_tree();
    // Called by the renderer after drawing: ONCE falls back to DISABLED.
    void rendered();

    void _enter_tree() override;
    void _exit_tree() override;

private:
    std::unique_ptr<World3D> _world;
    glm::ivec2 _size;
    bool _transparent = false;
    UpdateMode _update = UpdateMode::ALWAYS;
    int _msaa = 0;
    TextureRef _texture;
    std::shared_ptr<Texture> _canvas_texture;
    bool _capture_pending = false, _has_capture = false;
    std::string _capture_path;
    std::unique_ptr<Image> _capture;
};

} // namespace eng
