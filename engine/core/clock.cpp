/*
 * Answers time queries either from the system clocks or from a manual counter, chosen by one
 * file-wide flag. Elapsed time uses the steady clock, so changes to the wall clock do not affect
 * it, while dates come from Unix seconds broken into calendar fields. In manual mode both derive
 * from the same nanosecond counter, so they move together. Call set_manual() before advance(),
 * which does nothing while the flag is off.
 */
#include "engine/core/clock.hpp"

#include <chrono>
#include <cmath>
#include <ctime>

namespace eng {

namespace {
const auto g_start = std::chrono::steady_clock::now();
bool g_manual = false;
// Manual time in whole nanoseconds, so sums of frame times do not drift
// (60 frames of 1/60 s are exactly 1000 ms).
std::int64_t g_manual_ns = 0;
double g_manual_unix_start = 0.0;
int g_manual_offset = 0;

DateTime from_tm(const std::tm& tm) {
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_wday};
}
} // namespace

std::uint64_t Clock::ticks_msec() {
    if (g_manual) return static_cast<std::uint64_t>(g_manual_ns / 1000000);
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_start)
            .count());
}

double Clock::unix_time() {
    if (g_manual) return g_manual_unix_start + static_cast<double>(g_manual_ns) / 1e9;
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

DateTime Clock::utc_datetime() {
    // Floor rather than a plain cast, which would round times before 1970 up: -0.5 must fall in
    // second -1.
    std::time_t t = static_cast<std::time_t>(std::floor(unix_time()));
    std::tm tm{};
    gmtime_r(&t, &tm);
    return from_tm(tm);
}

DateTime Clock::local_datetime() {
    std::time_t t = static_cast<std::time_t>(std::floor(unix_time()));
    std::tm tm{};
    if (g_manual) {
        // Shifts the time by the offset and then splits it as UTC, so the machine's time zone has
        // no influence. An offset of 330 adds 19800 seconds.
        t += static_cast<std::time_t>(g_manual_offset) * 60;
        gmtime_r(&t, &tm);
    } else {
        localtime_r(&t, &tm);
    }
    return from_tm(tm);
}

int Clock::utc_offset_minutes() {
    if (g_manual) return g_manual_offset;
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return static_cast<int>(tm.tm_gmtoff / 60);
}

// Each call restarts the counter from zero, even if manual mode was already on. The manual UTC
// offset is kept.
void Clock::set_manual(bool manual, double unix_start) {
    g_manual = manual;
    g_manual_ns = 0;
    g_manual_unix_start = unix_start;
}

bool Clock::is_manual() {
    return g_manual;
}

void Clock::advance(double seconds) {
    // Written as a negated comparison so that NaN is rejected along with zero and negative steps.
    if (!g_manual || !(seconds > 0)) return;
    g_manual_ns += static_cast<std::int64_t>(std::llround(seconds * 1e9));
}

void Clock::set_utc_offset_minutes(int minutes) {
    g_manual_offset = minutes;
}

} // namespace eng
