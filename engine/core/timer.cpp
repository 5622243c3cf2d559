#include "engine/core/timer.hpp"

#include "engine/core/scene_tree.hpp"

namespace eng {

void Timer::start(double time) {
    if (time > 0) wait_time = time;
    _left = wait_time;
}

void Timer::_ready() {
    if (autostart) start();
}

void Timer::_process(double delta) {
    if (_left < 0.0) return;
    if (ignore_time_scale && tree()) delta = tree()->real_delta();
    _left -= delta;
    if (_left > 0.0) return;
    if (one_shot) _left = -1.0;
    else _left += wait_time > 0 ? wait_time : 0.0;
    if (_left == 0.0 && !one_shot) _left = wait_time;
    timeout.emit();
}

} // namespace eng
