// Program clocks: milliseconds since start, Unix seconds, local date-time.
// Tests switch to the manual clock and advance it with frame time.
#pragma once
#include <cstdint>

namespace eng {

struct DateTime {
    int year, month, day, hour, minute, second, weekday; // weekday 0 = Sunday
};

class Clock {
  public:
    static std::uint64_t ticks_msec();
    static double ticks_sec() { return ticks_msec() / 1000.0; }
    static double unix_time();
    static DateTime local_datetime();
    static DateTime utc_datetime();
    // Minutes east of UTC for the local time zone (manual clocks: as set).
    static int utc_offset_minutes();

    // Manual mode: time moves only through advance(). Starts at the given Unix time.
    static void set_manual(bool manual, double unix_start = 1767225600.0);
    static bool is_manual();
    static void advance(double seconds);
    static void set_utc_offset_minutes(int minutes);
};

} // namespace eng
