/*
 * Plays a tween as a list of steps, each a group of tweeners that run side by side, and moves on
 * once the whole group is done. Each advance() adds the frame's time to the clock of the current
 * step, passes that to every tweener in it, and carries time left over into the next step or loop.
 * A tweener waits out its delay, calls start() once, then feeds eased progress to apply().
 * Setters, callbacks and signal handlers run inside advance(), which is why it looks at _killed
 * again and again.
 */
#include "engine/core/tween.hpp"

#include <cmath>
#include <numbers>

namespace eng {

namespace {

// Holds only the ease-in shape of each curve; ease_value() mirrors it for the other modes. Expects
// t already clamped to 0..1.
double ease_in(Trans tr, double t) {
    constexpr double pi = std::numbers::pi;
    switch (tr) {
    case Trans::LINEAR:
        return t;
    case Trans::SINE:
        return 1.0 - std::cos(t * pi / 2.0);
    case Trans::QUAD:
        return t * t;
    case Trans::CUBIC:
        return t * t * t;
    case Trans::QUART:
        return t * t * t * t;
    case Trans::QUINT:
        return t * t * t * t * t;
    case Trans::EXPO:
        return t <= 0.0 ? 0.0 : std::pow(2.0, 10.0 * (t - 1.0));
    case Trans::CIRC:
        return 1.0 - std::sqrt(std::max(0.0, 1.0 - t * t));
    case Trans::BACK: {
        const double s = 1.70158;
        // Dips below zero before it rises: at t = 0.5 this is 0.25 * (1.35079 - 1.70158), about
        // -0.088.
        return t * t * ((s + 1.0) * t - s);
    }
    case Trans::ELASTIC: {
        // The ends are returned as they are, since at t = 0 the formula gives about -0.0005
        // instead of 0.
        if (t <= 0.0 || t >= 1.0) return t;
        return -std::pow(2.0, 10.0 * (t - 1.0)) * std::sin((t - 1.075) * (2.0 * pi) / 0.3);
    }
    case Trans::BOUNCE: {
        // Bounce in is the mirror of bounce out.
        double u = 1.0 - t;
        double out;
        if (u < 1 / 2.75)
            out = 7.5625 * u * u;
        else if (u < 2 / 2.75)
            u -= 1.5 / 2.75, out = 7.5625 * u * u + 0.75;
        else if (u < 2.5 / 2.75)
            u -= 2.25 / 2.75, out = 7.5625 * u * u + 0.9375;
        else
            u -= 2.625 / 2.75, out = 7.5625 * u * u + 0.984375;
        return 1.0 - out;
    }
    }
    return t;
}

} // namespace

double ease_value(Trans trans, Ease ease, double t) {
    t = std::clamp(t, 0.0, 1.0);
    switch (ease) {
    case Ease::IN:
        return ease_in(trans, t);
    case Ease::OUT:
        return 1.0 - ease_in(trans, 1.0 - t);
    case Ease::IN_OUT:
        // Each half is the curve at double speed and half height. With QUAD, t = 0.25 gives 0.25 /
        // 2 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
        return t < 0.5 ? ease_in(trans, t * 2.0) / 2.0 : 1.0 - ease_in(trans, (1.0 - t) * 2.0) / 2.0;
    case Ease::OUT_IN:
        return t < 0.5 ? (1.0 - ease_in(trans, 1.0 - t * 2.0)) / 2.0
                       : 0.5 + ease_in(trans, t * 2.0 - 1.0) / 2.0;
    }
    return t;
}

double Tweener::progress_at(double elapsed) const {
    if (_duration <= 0.0) return 1.0;
    return std::clamp((elapsed - _delay) / _duration, 0.0, 1.0);
}

bool Tweener::step(double elapsed) {
    if (_done) return true;
    if (elapsed < _delay) return false;
    // Starting only after the delay makes a ValueTweener read its start value at that moment, not
    // when the step began.
    if (!_started) {
        _started = true;
        start();
    }
    bool end = elapsed >= total();
    // The division in progress_at() may round to just under 1, so the last call uses 1 outright.
    apply(end ? ease_value(_trans, _ease, 1.0) : ease_value(_trans, _ease, progress_at(elapsed)));
    if (end) _done = true;
    return end;
}

namespace {

class IntervalTweener : public Tweener {
  public:
    explicit IntervalTweener(double d) { _duration = d; }

  protected:
    void apply(double) override {}
};

class CallbackTweener : public Tweener {
  public:
    explicit CallbackTweener(std::function<void()> fn) : _fn(std::move(fn)) {}

  protected:
    // Lets the callback fire again in each loop. This _done is the class's own field, separate
    // from the one in Tweener that advance() clears.
    void start() override { _done = false; }
    void apply(double) override {
        if (!_done) {
            _done = true;
            if (_fn) _fn();
        }
    }

  private:
    std::function<void()> _fn;
    bool _done = false;
};

} // namespace

Tweener& Tween::tween_interval(double dur) {
    auto w = std::make_unique<IntervalTweener>(dur);
    Tweener& ref = *w;
    push(std::move(w));
    return ref;
}

Tweener& Tween::tween_callback(std::function<void()> fn) {
    auto w = std::make_unique<CallbackTweener>(std::move(fn));
    Tweener& ref = *w;
    push(std::move(w));
    return ref;
}

void Tween::push(std::unique_ptr<Tweener> w) {
    // The first tweener has no step to join, so it opens one even after parallel(). parallel()
    // counts for one push, set_parallel() until it is switched off.
    bool join = (_next_parallel || _all_parallel) && !_steps.empty();
    _next_parallel = false;
    if (join)
        _steps.back().push_back(std::move(w));
    else {
        _steps.emplace_back();
        _steps.back().push_back(std::move(w));
    }
}

bool Tween::advance(double game_delta, double real_delta, bool tree_paused) {
    if (_killed || _finished) return false;
    if (_has_bound) {
        Node* b = _bound.get();
        // A bound node that is gone ends the tween without emitting finished. The test comes
        // before the pause checks, so a paused tween ends too.
        if (!b) {
            _killed = true;
            return false;
        }
        // A bound node outside the tree (held aside) pauses its tweens too.
        if (_pause_mode == PauseMode::BOUND && (!b->is_inside_tree() || !b->can_process())) return true;
    }
    if (_paused) return true;
    if (_pause_mode == PauseMode::STOP && tree_paused) return true;
    if (!_has_bound && _pause_mode == PauseMode::BOUND && tree_paused) return true;
    if (_steps.empty()) {
        _finished = true;
        finished.emit();
        return false;
    }

    double left = (_ignore_time_scale ? real_delta : game_delta) * _speed;
    if (left < 0.0) left = 0.0;
    // Several steps may finish in one frame; the time left over runs on into
    // the next step (and the next loop).
    for (int guard = 0; guard < 100000; ++guard) {
        _step_time += left;
        bool all_done = true;
        double longest = 0.0;
        // By index: a callback may add tweeners (the vectors may move, the tweeners do not).
        for (std::size_t i = 0; i < _steps[_current].size(); ++i) {
            Tweener* w = _steps[_current][i].get();
            longest = std::max(longest, w->total());
            if (!w->step(_step_time)) all_done = false;
            // A setter or callback may have called kill(); the remaining tweeners of the step are
            // then skipped.
            if (_killed) return false;
        }
        if (!all_done) return true;
        // The longest tweener sets the length of the step: with 0.7 s on the clock and a longest
        // total of 0.5 s, 0.2 s runs on.
        left = std::max(0.0, _step_time - longest);
        _step_time = 0.0;
        _loop_time += longest;
        step_finished.emit(static_cast<int>(_current));
        if (_killed) return false;
        if (++_current < _steps.size()) continue;
        ++_loops_done;
        loop_finished.emit(_loops_done);
        if (_killed) return false;
        if (_loops > 0 && _loops_done >= _loops) {
            // Set before the signal, so a handler already finds is_valid() false.
            _finished = true;
            finished.emit();
            return false;
        }
        double loop_length = _loop_time;
        _loop_time = 0.0;
        _current = 0;
        // With _done still set, step() would return at once and the new loop would apply nothing;
        // clearing _started makes start() run again.
        for (auto& s : _steps)
            for (auto& w : s)
                w->_started = w->_done = false;
        // A loop that takes no time would spin: the next one waits for the next frame.
        if (left <= 0.0 || loop_length <= 0.0) return true;
    }
    return true;
}

} // namespace eng
