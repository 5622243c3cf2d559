// Future<T> / Promise<T>: a result that arrives later, on the main loop.
// Callbacks may be owner-bound; a Task can co_await a Future.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/task.hpp"

namespace eng {

template <class T> class Future;

template <class T> class Promise {
public:
    Promise() : _st(std::make_shared<State>()) {}
    Future<T> future() const;
    // The first value wins; later ones are ignored.
    void set(T value) {
        if (_st->value) return;
        _st->value = std::move(value);
        auto waiters = std::move(_st->waiters);
        _st->waiters.clear();
        for (auto& w : waiters) w(*_st->value);
    }
    bool is_set() const { return _st->value.has_value(); }

private:
    friend class Future<T>;
    struct State {
        std::optional<T> value;
        std::vector<std::function<void(const T&)>> waiters;
    };
    std::shared_ptr<State> _st;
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
    const T& value() const { return *_st->value; }

    // Calls fn with the value when it arrives (at once if it has).
    void then(std::function<void(const T&)> fn) const {
        if (!_st) return;
        if (_st->value) fn(*_st->value);
        else _st->waiters.push_back(std::move(fn));
    }
    template <class Owner> void then(const Owner* owner, std::function<void(const T&)> fn) const {
        std::weak_ptr<void> life = owner->life();
        then([life, fn = std::move(fn)](const T& v) {
            if (!life.expired()) fn(v);
        });
    }

    // co_await support inside a Task.
    bool await_ready() const noexcept { return !_st || _st->value.has_value(); }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) {
        auto r = std::make_shared<detail::Resumer>(h, h.promise().state);
        _st->waiters.push_back([r](const T&) { r->resume(); });
    }
    T await_resume() const { return _st && _st->value ? *_st->value : T{}; }

private:
    friend class Promise<T>;
    explicit Future(std::shared_ptr<typename Promise<T>::State> st) : _st(std::move(st)) {}
    std::shared_ptr<typename Promise<T>::State> _st;
};

template <class T> Future<T> Promise<T>::future() const { return Future<T>(_st); }

} // namespace eng
