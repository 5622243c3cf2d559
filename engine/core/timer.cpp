#include "engine/core/timer.hpp"

#include "engine/core/scene_tree.hpp"

namespace eng {

void Timer::start(double time) {
    if (time > 0) wait_time = time;
    _left = wait_time;
    _running = true;
}

void Timer::_ready() {
    if (autostart) start();
}

void Timer::_process(double delta) {
    if (!_running) return;
    if (ignore_time_scale && tree()) delta = tree()->real_delta();
    _left -= delta;
    if (_left > 0.0) return;
    if (one_shot || wait_time <= 0.0) {
        // A repeating timer without a positive wait would fire every frame: it stops.
        _running = false;
        _left = 0.0;
    } else {
        // The overshoot carries into the next period. A frame longer than
        // several periods fires once; the debt makes the next frames fire
        // until it is paid, so the count of timeouts keeps up with time.
        _left += wait_time;
    }
    timeout.emit();
}

} // namespace eng
