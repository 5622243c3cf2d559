// Tweens: timed changes of values through setters, in sequential or parallel
// steps, with the usual transitions and eases, delays, callbacks and loops.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/handle.hpp"
#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"

namespace eng {

enum class Trans { LINEAR, SINE, QUAD, CUBIC, QUART, QUINT, EXPO, CIRC, BACK, ELASTIC, BOUNCE };
enum class Ease { IN, OUT, IN_OUT, OUT_IN };

// Eased progress for t in [0, 1].
double ease_value(Trans trans, Ease ease, double t);

class Tweener {
  public:
    virtual ~Tweener() = default;
    Tweener& set_trans(Trans t) {
        _trans = t;
        return *this;
    }
    Tweener& set_ease(Ease e) {
        _ease = e;
        return *this;
    }
    Tweener& set_delay(double d) {
        _delay = d;
        return *this;
    }
    double duration() const { return _duration; }
    double total() const { return _delay + _duration; }

  protected:
    friend class Tween;
    virtual void start() {}
    // Called with the time since the step began; true when done.
    virtual void apply(double eased) = 0;
    bool step(double elapsed);
    double progress_at(double elapsed) const;

    Trans _trans = Trans::LINEAR;
    Ease _ease = Ease::IN_OUT;
    double _delay = 0.0;
    double _duration = 0.0;
    bool _started = false;
    bool _done = false; // applied its end value; not stepped again this loop
};

template <class T> T tween_lerp(const T& a, const T& b, double w) {
    return a + (b - a) * static_cast<float>(w);
}
template <> inline double tween_lerp<double>(const double& a, const double& b, double w) {
    return a + (b - a) * w;
}

template <class T> class ValueTweener : public Tweener {
  public:
    ValueTweener(std::function<T()> get, std::function<void(T)> set, T to, double dur)
        : _get(std::move(get)), _set(std::move(set)), _to(to), _target(to) {
        _duration = dur;
    }
    // Start from this value rather than the value at the start of the step.
    ValueTweener& from(T v) {
        _from = v;
        _has_from = true;
        return *this;
    }
    ValueTweener& from_current() {
        _has_from = false;
        return *this;
    }
    // The target is an offset from the start value (worked out at each start,
    // so a looping relative tween moves on by the offset every loop).
    ValueTweener& as_relative() {
        _relative = true;
        return *this;
    }

  protected:
    void start() override {
        if (!_has_from && _get) _from = _get();
        _to = _relative ? _from + _target : _target;
    }
    void apply(double eased) override {
        if (_set) _set(tween_lerp<T>(_from, _to, eased));
    }

  private:
    std::function<T()> _get;
    std::function<void(T)> _set;
    T _from{}, _to{}, _target{};
    bool _has_from = false;
    bool _relative = false;
};

class Tween : public std::enable_shared_from_this<Tween> {
  public:
    enum class PauseMode { BOUND, STOP, PROCESS };

    // Changes a value read through get and written through set.
    template <class T>
    ValueTweener<T>& tween_property(std::function<T()> get, std::function<void(T)> set, T to, double dur) {
        return add_tweener(std::make_unique<ValueTweener<T>>(std::move(get), std::move(set), to, dur));
    }
    // Calls set with values from `from` to `to`.
    template <class T> ValueTweener<T>& tween_method(std::function<void(T)> set, T from, T to, double dur) {
        auto& tw = add_tweener(std::make_unique<ValueTweener<T>>(nullptr, std::move(set), to, dur));
        tw.from(from);
        return tw;
    }
    Tweener& tween_interval(double dur);
    Tweener& tween_callback(std::function<void()> fn);

    // The next tweener runs with the previous one.
    Tween& parallel() {
        _next_parallel = true;
        return *this;
    }
    // Every tweener added from now on runs with the previous one.
    Tween& set_parallel(bool on = true) {
        _all_parallel = on;
        return *this;
    }
    // Makes the following tweeners sequential again.
    Tween& chain() {
        _next_parallel = false;
        _all_parallel = false;
        return *this;
    }
    Tween& set_trans(Trans t) {
        _default_trans = t;
        return *this;
    }
    Tween& set_ease(Ease e) {
        _default_ease = e;
        return *this;
    }
    // 0 loops for ever.
    Tween& set_loops(int loops = 0) {
        _loops = loops;
        return *this;
    }
    Tween& set_speed_scale(double s) {
        _speed = s;
        return *this;
    }
    Tween& set_pause_mode(PauseMode m) {
        _pause_mode = m;
        return *this;
    }
    Tween& set_ignore_time_scale(bool on = true) {
        _ignore_time_scale = on;
        return *this;
    }
    Tween& bind_node(Node* n) {
        _bound = n;
        _has_bound = n != nullptr;
        return *this;
    }

    void kill() { _killed = true; }
    void pause() { _paused = true; }
    void play() { _paused = false; }
    bool is_running() const { return !_killed && !_finished && !_paused; }
    bool is_valid() const { return !_killed && !_finished; }

    Signal<> finished;
    Signal<int> loop_finished;
    Signal<int> step_finished;

    // Advances by the given game and real time; false once it is over.
    bool advance(double game_delta, double real_delta, bool tree_paused);

  private:
    friend class SceneTree;
    template <class W> W& add_tweener(std::unique_ptr<W> w) {
        W& ref = *w;
        ref._trans = _default_trans;
        ref._ease = _default_ease;
        push(std::move(w));
        return ref;
    }
    void push(std::unique_ptr<Tweener> w);

    std::vector<std::vector<std::unique_ptr<Tweener>>> _steps;
    std::size_t _current = 0;
    double _step_time = 0.0;
    double _loop_time = 0.0; // length of the steps done in the current loop
    int _loops = 1, _loops_done = 0;
    double _speed = 1.0;
    bool _next_parallel = false, _all_parallel = false;
    bool _killed = false, _finished = false, _paused = false;
    bool _ignore_time_scale = false;
    bool _has_bound = false;
    Handle<Node> _bound;
    PauseMode _pause_mode = PauseMode::BOUND;
    Trans _default_trans = Trans::LINEAR;
    Ease _default_ease = Ease::IN_OUT;
};

using TweenRef = std::shared_ptr<Tween>;

} // namespace eng
