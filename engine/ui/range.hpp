// Range: a value between a minimum and a maximum, snapped to a step (the
// base of sliders, scroll bars, progress bars and number boxes).
#pragma once
#include "engine/ui/control.hpp"

namespace eng {

class Range : public Control {
public:
    explicit Range(std::string name = "");

    double value() const { return _value; }
    // Clamps and snaps, then emits value_changed when the value changed.
    void set_value(double v);
    void set_value_no_signal(double v);
    double min_value() const { return _min; }
    double max_value() const { return _max; }
    void set_min(double v);
    void set_max(double v);
    double step() const { return _step; }
    void set_step(double s);
    // The part of the range one view shows (scroll bars).
    double page() const { return _page; }
    void set_page(double p);
    bool rounded() const { return _rounded; }
    void set_rounded(bool on) { _rounded = on; set_value(_value); }
    void set_allow_greater(bool on) { _greater = on; }
    void set_allow_lesser(bool on) { _lesser = on; }

    // Value as a fraction 0..1 of the range (without the page).
    double ratio() const;
    void set_ratio(double r);

    Signal<double> value_changed;
    Signal<> changed;

protected:
    virtual void _value_changed() {}
    double clamp_snap(double v) const;

private:
    double _value = 0.0, _min = 0.0, _max = 100.0, _step = 1.0, _page = 0.0;
    bool _rounded = false, _greater = false, _lesser = false;
};

} // namespace eng
