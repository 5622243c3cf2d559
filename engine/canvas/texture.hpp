// Texture: an RGBA8 picture the canvas draws, loaded through the content root
// (missing files are remembered) or made from an image. The GL backend keeps
// the GPU copy in step with `version()`.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/canvas/rect2.hpp"
#include "engine/io/image.hpp"

namespace eng {

class Texture {
public:
    Texture() = default;
    explicit Texture(Image image, bool filter = true, bool repeat = false);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // A packaged PNG by content path, cached for the run; null when missing
    // (the miss is cached too, and warned about once).
    static std::shared_ptr<Texture> load(const std::string& rel);
    static std::shared_ptr<Texture> from_image(Image image, bool filter = true, bool repeat = false);
    // A loaded texture with its own wrap mode (cached separately).
    static std::shared_ptr<Texture> load_repeating(const std::string& rel);
    static void clear_cache();

    int width() const { return _image.width; }
    int height() const { return _image.height; }
    glm::vec2 size() const { return glm::vec2(_image.width, _image.height); }
    const std::string& path() const { return _path; }
    void set_path(std::string p) { _path = std::move(p); }

    const Image& image() const { return _image; }
    // Pixel edits: change image_mut(), then mark the changed area.
    Image& image_mut() { return _image; }
    void mark_dirty(int x, int y, int w, int h);
    void mark_all_dirty() { mark_dirty(0, 0, _image.width, _image.height); }
    void set_image(Image image);

    bool filter() const { return _filter; }
    bool repeat() const { return _repeat; }
    void set_filter(bool on) { _filter = on; ++_version; _params_changed = true; }
    void set_repeat(bool on) { _repeat = on; ++_version; _params_changed = true; }

    // A texel known to be opaque white, so plain colour can share this
    // texture's batch; x < 0 when there is none.
    glm::vec2 white_texel() const { return _white; }
    void set_white_texel(glm::vec2 uv) { _white = uv; }

    // Backend state: the GPU object, the version it holds, the area still to upload.
    std::uint64_t version() const { return _version; }
    unsigned gpu_id = 0;
    std::uint64_t gpu_version = 0;
    // Which canvas backend (and so which GL context) gpu_id belongs to; 0 =
    // set by other code using the current context (adopted as is).
    std::uint64_t gpu_owner = 0;
    bool gpu_params_changed() const { return _params_changed; }
    // Takes the pending upload area (x, y, w, h); false when nothing changed
    // since the last take.
    bool take_dirty(int& x, int& y, int& w, int& h);
    // GPU objects of textures that are gone, for the backend that owns them.
    static std::vector<unsigned> take_released_gpu_ids(std::uint64_t owner);

private:
    Image _image;
    std::string _path;
    bool _filter = true, _repeat = false;
    std::uint64_t _version = 1;
    bool _params_changed = true;
    glm::vec2 _white{-1.0f, -1.0f};
    int _dx0 = 0, _dy0 = 0, _dx1 = 0, _dy1 = 0; // dirty area, empty when x1 <= x0
};

} // namespace eng
