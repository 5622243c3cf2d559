// Task: a coroutine owned by a node. It starts at once, runs on the main loop,
// and when its owner is gone it ends at its next resumption without touching
// the owner again. Awaitables: wait(), wait_real(), next_frame(), Future<T>.
//
//   eng::Task Hero::dash(Hero* self) { co_await eng::wait(self, 0.8); ... }
//
// The owner is the first argument that is a Node pointer, Node reference or
// non-null Handle (for member coroutines of a Node, the object itself comes
// first). A lambda coroutine's captures are not seen: pass the owner as a
// parameter (`[](Hero* self) -> eng::Task {...}(this)`), or it runs unowned.
#pragma once
#include <coroutine>
#include <exception>
#include <memory>
#include <type_traits>

#include "engine/core/node.hpp"

namespace eng {

namespace detail {

struct TaskState {
    std::weak_ptr<void> owner;
    bool owned = false;
    bool owner_gone() const { return owned && owner.expired(); }
};

// Holds a suspended coroutine until something resumes it; if the resumer is
// dropped instead (timer cancelled, promise abandoned), the frame is destroyed.
class Resumer {
  public:
    Resumer(std::coroutine_handle<> h, std::shared_ptr<TaskState> st) : _h(h), _st(std::move(st)) {}
    Resumer(const Resumer&) = delete;
    Resumer& operator=(const Resumer&) = delete;
    ~Resumer() {
        if (_h) _h.destroy();
    }
    void resume() {
        auto h = _h;
        _h = nullptr;
        // Let go of the state first, so Task::done() reads true once the frame ends.
        auto st = std::move(_st);
        if (!h) return;
        if (st && st->owner_gone()) {
            st.reset();
            h.destroy();
        } else {
            st.reset();
            h.resume();
        }
    }
    bool pending() const { return static_cast<bool>(_h); }

  private:
    std::coroutine_handle<> _h;
    std::shared_ptr<TaskState> _st;
};

template <class T> struct is_handle : std::false_type {};
template <class T> struct is_handle<Handle<T>> : std::true_type {};

template <class T> const Node* node_of(const T& a) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_pointer_v<U> && std::is_base_of_v<Node, std::remove_pointer_t<U>>)
        return a;
    else if constexpr (std::is_base_of_v<Node, U>)
        return &a;
    else if constexpr (is_handle<U>::value)
        return a.get();
    else
        return nullptr;
}

} // namespace detail

class Task {
  public:
    struct promise_type {
        std::shared_ptr<detail::TaskState> state = std::make_shared<detail::TaskState>();

        promise_type() = default;
        template <class First, class... Rest> explicit promise_type(First& first, Rest&... rest) {
            bind_first(first, rest...);
        }

        Task get_return_object() { return Task{state}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

      private:
        template <class A, class... R> void bind_first(A& a, R&... r) {
            if (const Node* n = detail::node_of(a)) {
                state->owner = n->life();
                state->owned = true;
                return;
            }
            if constexpr (sizeof...(R) > 0) bind_first(r...);
        }
    };

    Task() = default;
    // Whether the coroutine ran to its end or was ended with its owner.
    bool done() const { return _st.expired(); }

  private:
    explicit Task(std::shared_ptr<detail::TaskState> st) : _st(st) {}
    std::weak_ptr<detail::TaskState> _st;
};

namespace detail {
// Suspends a Task coroutine and hands a Resumer to `arm`.
template <class Arm> struct ArmAwaiter {
    Arm arm;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) {
        arm(std::make_shared<Resumer>(h, h.promise().state));
    }
    void await_resume() const noexcept {}
};
} // namespace detail

// The tree used is the owner's (or, outside a tree, the newest tree alive);
// with no tree at all the task ends.
// Waits the given seconds of game time: scaled by the tree's time scale, and
// stopped while the tree is paused.
detail::ArmAwaiter<std::function<void(std::shared_ptr<detail::Resumer>)>> wait(const Node* owner,
                                                                               double seconds);
// Waits the given seconds of real time (runs on while paused).
detail::ArmAwaiter<std::function<void(std::shared_ptr<detail::Resumer>)>> wait_real(const Node* owner,
                                                                                    double seconds);
// Resumes at the start of the next frame (before its timers and processing).
detail::ArmAwaiter<std::function<void(std::shared_ptr<detail::Resumer>)>> next_frame(const Node* owner);

} // namespace eng
