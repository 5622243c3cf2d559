#include "engine/core/fixed_step.hpp"

#include "engine/core/clock.hpp"

namespace eng {

FixedStep::FixedStep(double step)
    : _step(step > 0.0 ? step : 1.0 / 60.0), _was_manual(Clock::is_manual()),
      _was_offset(Clock::is_manual() ? Clock::utc_offset_minutes() : 0) {
    // Dates and the time zone start from the real ones; only the pace changes.
    const double now = Clock::unix_time();
    const int offset = Clock::utc_offset_minutes();
    Clock::set_manual(true, now);
    Clock::set_utc_offset_minutes(offset);
}

FixedStep::~FixedStep() {
    Clock::set_manual(_was_manual);
    Clock::set_utc_offset_minutes(_was_offset);
}

} // namespace eng
