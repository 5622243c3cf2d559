// Range clamping and snapping.
#include "engine/ui/range.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

// Holds a number within limits and sends each change through clamp_snap. Changing a limit, step or
// page sets the current value again, so value_changed can fire before changed does.
Range::Range(std::string name) : Control(std::move(name)) {}

double Range::clamp_snap(double v) const {
    // Steps count from the minimum: with minimum 1 and step 3, a value of 6 becomes 7.
    if (_step > 0.0) v = _min + std::round((v - _min) / _step) * _step;
    if (_rounded) v = std::round(v);
    if (!_greater) v = std::min(v, _max - _page);
    // The minimum is applied last, so it wins when the page is larger than the range.
    if (!_lesser) v = std::max(v, _min);
    // Cut the binary noise the step leaves (0.1 x 3 = 0.30000000000000004).
    if (_step > 0.0) v = std::round(v * 1e9) / 1e9;
    return v;
}

void Range::set_value(double v) {
    v = clamp_snap(v);
    if (v == _value) return;
    _value = v;
    queue_redraw();
    _value_changed();
    value_changed.emit(_value);
}

void Range::set_value_no_signal(double v) {
    v = clamp_snap(v);
    if (v == _value) return;
    _value = v;
    queue_redraw();
    _value_changed();
}

void Range::set_min(double v) {
    _min = v;
    if (_max < _min) _max = _min;
    set_value(_value);
    changed.emit();
    queue_redraw();
}

void Range::set_max(double v) {
    _max = std::max(v, _min);
    set_value(_value);
    changed.emit();
    queue_redraw();
}

void Range::set_step(double s) {
    _step = std::max(0.0, s);
    set_value(_value);
    changed.emit();
}

void Range::set_page(double p) {
    // The page is limited by the current range, so the limits have to be set before it.
    _page = std::clamp(p, 0.0, _max - _min);
    set_value(_value);
    changed.emit();
    queue_redraw();
}

double Range::ratio() const {
    double span = _max - _min - _page;
    if (span <= 0.0) return 0.0;
    return std::clamp((_value - _min) / span, 0.0, 1.0);
}

void Range::set_ratio(double r) { set_value(_min + std::clamp(r, 0.0, 1.0) * (_max - _min - _page)); }

} // namespace eng
