// FramePacer: sleep until the next frame slot under the cap.
#include "engine/os/frame_pacer.hpp"

#include <thread>

namespace eng {

void FramePacer::begin() {
    auto now = std::chrono::steady_clock::now();
    if (_started) _delta = std::chrono::duration<double>(now - _prev).count();
    _prev = now;
    _start = now;
    _started = true;
}

double FramePacer::end() {
    if (_max_fps > 0) {
        auto slot = std::chrono::duration<double>(1.0 / double(_max_fps));
        auto until = _start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(slot);
        if (std::chrono::steady_clock::now() < until) std::this_thread::sleep_until(until);
    }
    return _delta;
}

} // namespace eng
