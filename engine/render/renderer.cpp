// Frame-rate bookkeeping shared by the backends.
#include "engine/render/renderer.hpp"

namespace eng {

void Renderer::count_frame(double now) {
    ++_stats.frames;
    if (_fps_window_start < 0.0) _fps_window_start = now;
    ++_fps_frames;
    double span = now - _fps_window_start;
    if (span >= 1.0) {
        _stats.fps = double(_fps_frames) / span;
        _fps_frames = 0;
        _fps_window_start = now;
    }
}

} // namespace eng
