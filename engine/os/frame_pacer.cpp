// FramePacer: sleep until the next frame slot under the cap or the refresh rate.
#include "engine/os/frame_pacer.hpp"

#include <chrono>
#include <thread>

#include "engine/core/log.hpp"
#include "engine/core/text.hpp"

namespace eng {

namespace {
using Steady = std::chrono::steady_clock;
const Steady::time_point g_epoch = Steady::now();

double steady_seconds() {
    return std::chrono::duration<double>(Steady::now() - g_epoch).count();
}

void steady_sleep_until(double t) {
    std::this_thread::sleep_until(
        g_epoch + std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(t)));
}
} // namespace

FramePacer::FramePacer() : FramePacer(steady_seconds, steady_sleep_until) {}

FramePacer::FramePacer(Now now, SleepUntil sleep_until)
    : _now(std::move(now)), _sleep_until(std::move(sleep_until)) {}

void FramePacer::set_vsync(bool asked, int refresh_hz) {
    const int hz = refresh_hz > 0 ? refresh_hz : DEFAULT_REFRESH_HZ;
    if (asked == _vsync && hz == _refresh_hz) return;
    _vsync = asked;
    _refresh_hz = hz;
    // A new display or vsync setting: measure the swap again.
    _paced_hz = 0;
    _measured = 0;
    _measured_sum = 0.0;
}

void FramePacer::begin() {
    const double now = _now();
    if (_started) {
        _delta = now - _prev;
        measure();
    }
    _prev = now;
    _start = now;
    _started = true;
}

void FramePacer::measure() {
    // Only an unpaced loop with vsync asked for tells whether the swap waits.
    if (!_vsync || _max_fps > 0 || _paced_hz > 0) {
        _measured = 0;
        _measured_sum = 0.0;
        return;
    }
    _measured_sum += _delta;
    if (++_measured < MEASURE_FRAMES) return;
    const double mean = _measured_sum / _measured;
    _measured = 0;
    _measured_sum = 0.0;
    // A slow stretch (loading, a heavy scene) proves nothing; the next one is measured.
    if (mean >= FAST_FRACTION / _refresh_hz) return;
    _paced_hz = _refresh_hz;
    log(format("[pace] the swap does not wait: pacing to %d Hz", _paced_hz));
}

void FramePacer::sleep_out(double period) {
    // Slots follow one another, so sleeping late does not lower the rate; a late
    // frame starts the schedule over rather than banking time.
    if (period != _deadline_period || _deadline < _start - period) _deadline = _start;
    _deadline_period = period;
    _deadline += period;
    const double now = _now();
    if (_deadline <= now) {
        _deadline = now;
        return;
    }
    _sleep_until(_deadline);
}

double FramePacer::end() {
    if (_max_fps > 0)
        sleep_out(1.0 / _max_fps);
    else if (_vsync && _paced_hz > 0)
        sleep_out(1.0 / _paced_hz);
    return _delta;
}

} // namespace eng
