// Future<T> / Promise<T>: a result that arrives later, on the main loop.
// Callbacks may be owner-bound; a Task can co_await a Future.
//
// When every copy of a Promise is gone without a value (the request was
// dropped), the Future is abandoned: its waiting callbacks are dropped and a
// Task awaiting it ends there (its frame is destroyed, like a task whose owner
// is freed). A Future that is ready stays readable for as long as it is held.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/task.hpp"

namespace eng {

template <class T> class Future;

namespace detail {
template <class T> struct FutureState {
    std::optional<T> value;
    bool abandoned = false;
    std::vector<std::function<void(const T&)>> waiters;
};
// Held only by Promises: when the last one goes, the state is abandoned.
template <class T> struct PromiseLink {
    explicit PromiseLink(std::shared_ptr<FutureState<T>> s) : st(std::move(s)) {}
    PromiseLink(const PromiseLink&) = delete;
    PromiseLink& operator=(const PromiseLink&) = delete;
    std::shared_ptr<FutureState<T>> st;
    ~PromiseLink() {
        if (!st || st->value) return;
        st->abandoned = true;
        // Waiters may hold coroutine frames that hold this state: move them out
        // first, so the state outlives their destruction.
        auto keep = st;
        auto waiters = std::move(keep->waiters);
        keep->waiters.clear();
        waiters.clear();
    }
};
} // namespace detail

template <class T> class Promise {
  public:
    Promise()
        : _st(std::make_shared<detail::FutureState<T>>()),
          _link(std::make_shared<detail::PromiseLink<T>>(_st)) {}
    Future<T> future() const;
    // The first value wins; later ones are ignored.
    void set(T value) {
        auto st = _st; // a waiter may destroy this Promise
        if (st->value) return;
        st->value = std::move(value);
        auto waiters = std::move(st->waiters);
        st->waiters.clear();
        for (auto& w : waiters)
            w(*st->value);
    }
    bool is_set() const { return _st->value.has_value(); }

  private:
    friend class Future<T>;
    std::shared_ptr<detail::FutureState<T>> _st;
    std::shared_ptr<detail::PromiseLink<T>> _link;
};

template <class T> class Future {
  public:
    Future() = default;
    static Future ready(T value) {
        Promise<T> p;
        p.set(std::move(value));
        return p.future();
    }
    bool valid() const { return _st != nullptr; }
    bool is_ready() const { return _st && _st->value.has_value(); }
    // No value will ever come (every Promise is gone without one).
    bool is_abandoned() const { return _st && _st->abandoned; }
    const T& value() const { return *_st->value; }

    // Calls fn with the value when it arrives (at once if it has).
    void then(std::function<void(const T&)> fn) const {
        if (!_st || _st->abandoned) return;
        if (_st->value)
            fn(*_st->value);
        else
            _st->waiters.push_back(std::move(fn));
    }
    template <class Owner> void then(const Owner* owner, std::function<void(const T&)> fn) const {
        std::weak_ptr<void> life = owner->life();
        then([life, fn = std::move(fn)](const T& v) {
            if (!life.expired()) fn(v);
        });
    }

    // co_await support inside a Task. Awaiting an invalid or abandoned Future
    // ends the task.
    bool await_ready() const noexcept { return _st && _st->value.has_value(); }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) {
        auto r = std::make_shared<detail::Resumer>(h, h.promise().state);
        if (!_st || _st->abandoned) return; // r drops: the frame is destroyed
        _st->waiters.push_back([r](const T&) { r->resume(); });
    }
    T await_resume() const { return _st && _st->value ? *_st->value : T{}; }

  private:
    friend class Promise<T>;
    explicit Future(std::shared_ptr<detail::FutureState<T>> st) : _st(std::move(st)) {}
    std::shared_ptr<detail::FutureState<T>> _st;
};

template <class T> Future<T> Promise<T>::future() const {
    return Future<T>(_st);
}

} // namespace eng
