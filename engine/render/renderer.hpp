// Renderer: what the app's loop draws each frame through, the GL backend or
// the null one (headless: records draw lists, draws nothing).
#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/core/color.hpp"
#include "engine/io/image.hpp"
#include "engine/render/frame_stats.hpp"
#include "engine/render/render_hooks.hpp"

namespace eng {

class SceneTree;

class Renderer {
public:
    virtual ~Renderer() {
        if (_main == this) _main = nullptr;
    }
    // Brings every draw list up to date and (for real backends) draws the frame.
    virtual void draw(SceneTree& tree) = 0;
    // The last drawn frame as an opaque image; error text, empty on success.
    virtual std::string capture(Image& out) = 0;
    virtual glm::ivec2 view_size() const = 0;
    virtual std::string kind() const = 0;
    const FrameStats& stats() const { return _stats; }
    void set_clear_color(Color c) { _clear = c; }
    Color clear_color() const { return _clear; }
    void set_world_renderer(WorldRenderer* w) { _world = w; }
    WorldRenderer* world_renderer() const { return _world; }
    // The program's renderer (set by the app), for screenshots and counters.
    static Renderer* main() { return _main; }
    static void set_main(Renderer* r) { _main = r; }

protected:
    void count_frame(double now_seconds);
    FrameStats _stats;
    Color _clear{0.08f, 0.08f, 0.1f, 1.0f};
    WorldRenderer* _world = nullptr;

private:
    static inline Renderer* _main = nullptr;
    double _fps_window_start = -1.0;
    int _fps_frames = 0;
};

} // namespace eng
