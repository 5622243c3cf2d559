// FramePacer: the frame-rate cap (0 = none) of the main loop, and the pacing
// to the display's refresh rate when vsync is asked for but the buffer swap
// returns at once (virtual displays, drivers that ignore the swap interval).
// Settings code changes the cap and vsync at run time.
#pragma once
#include <functional>

namespace eng {

class FramePacer {
  public:
    // Monotonic seconds, and a sleep until a point of them.
    using Now = std::function<double()>;
    using SleepUntil = std::function<void(double)>;

    // Frames measured before deciding whether the swap waits.
    static constexpr int MEASURE_FRAMES = 30;
    // Frames this much shorter than a refresh period mean the swap did not wait
    // (a waiting swap averages the period; reported rates are rounded).
    static constexpr double FAST_FRACTION = 0.95;
    static constexpr int DEFAULT_REFRESH_HZ = 60;

    FramePacer(); // the steady clock
    FramePacer(Now now, SleepUntil sleep_until);

    static int max_fps() { return _max_fps; }
    static void set_max_fps(int fps) { _max_fps = fps < 0 ? 0 : fps; }
    // Vsync as asked for (whether or not the driver gave it) and the display's
    // refresh rate (0 or less: unknown, taken as 60 Hz).
    void set_vsync(bool asked, int refresh_hz);
    // Marks the start of a frame.
    void begin();
    // After the swap: sleeps out the rest of the frame under the cap, or under
    // the refresh rate when the swap does not wait; returns the seconds since
    // the previous begin().
    double end();
    // Seconds since the previous frame started (the loop's real delta).
    double last_delta() const { return _delta; }
    // The rate the loop is held to for want of a waiting swap; 0 while the
    // swap is trusted (or not measured yet).
    int paced_hz() const { return _paced_hz; }

  private:
    void measure();
    void sleep_out(double period);

    static inline int _max_fps = 0;
    Now _now;
    SleepUntil _sleep_until;
    bool _vsync = false;
    int _refresh_hz = DEFAULT_REFRESH_HZ;
    int _paced_hz = 0;
    int _measured = 0;
    double _measured_sum = 0.0;
    double _start = 0.0, _prev = 0.0;
    double _deadline = 0.0, _deadline_period = 0.0;
    bool _started = false;
    double _delta = 1.0 / 60.0;
};

} // namespace eng
