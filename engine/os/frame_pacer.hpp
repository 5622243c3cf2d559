// FramePacer: the frame-rate cap (0 = none) of the main loop; vsync is the
// window's. Settings code changes both at run time.
#pragma once
#include <chrono>

namespace eng {

class FramePacer {
public:
    static int max_fps() { return _max_fps; }
    static void set_max_fps(int fps) { _max_fps = fps < 0 ? 0 : fps; }
    // Marks the start of a frame.
    void begin();
    // Sleeps out the rest of the frame under the cap; returns the seconds
    // since the previous begin().
    double end();
    // Seconds since the previous frame started (the loop's real delta).
    double last_delta() const { return _delta; }

private:
    static inline int _max_fps = 0;
    std::chrono::steady_clock::time_point _start{}, _prev{};
    bool _started = false;
    double _delta = 1.0 / 60.0;
};

} // namespace eng
