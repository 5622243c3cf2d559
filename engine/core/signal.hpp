// Signal<Args...>: synchronous multi-listener notifications. Listeners may be
// bound to an owner (any object with life() returning a weak_ptr) and are
// dropped once that owner is gone. Safe when listeners connect, disconnect or
// destroy the signal while it is being emitted.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace eng {

// A token whose expiry tells listeners and tasks that their owner is gone.
class Lifetime {
  public:
    Lifetime() : _token(std::make_shared<char>(0)) {}
    Lifetime(const Lifetime&) : _token(std::make_shared<char>(0)) {}
    Lifetime& operator=(const Lifetime&) { return *this; }
    std::weak_ptr<void> life() const { return _token; }
    // Ends the token early (an owner that is about to go).
    void end_life() { _token.reset(); }

  private:
    std::shared_ptr<char> _token;
};

using ConnectionId = std::uint64_t;

template <class... Args> class Signal {
  public:
    using Fn = std::function<void(Args...)>;

    Signal() : _st(std::make_shared<State>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    ~Signal() { _st->destroyed = true; }

    ConnectionId connect(Fn fn) { return add(std::move(fn), {}, false, false); }
    ConnectionId connect_once(Fn fn) { return add(std::move(fn), {}, false, true); }

    template <class Owner> ConnectionId connect(const Owner* owner, Fn fn) {
        return add(std::move(fn), owner->life(), true, false);
    }
    template <class Owner> ConnectionId connect_once(const Owner* owner, Fn fn) {
        return add(std::move(fn), owner->life(), true, true);
    }

    void disconnect(ConnectionId id) {
        for (auto& s : _st->slots)
            if (s.id == id) s.dead = true;
        compact();
    }
    void disconnect_all() {
        for (auto& s : _st->slots)
            s.dead = true;
        compact();
    }
    bool is_connected(ConnectionId id) const {
        for (auto& s : _st->slots)
            if (s.id == id && !s.dead && !(s.owned && s.owner.expired())) return true;
        return false;
    }
    std::size_t listener_count() const {
        std::size_t n = 0;
        for (auto& s : _st->slots)
            if (!s.dead && !(s.owned && s.owner.expired())) ++n;
        return n;
    }

    void emit(Args... args) {
        std::shared_ptr<State> st = _st; // survives the signal being destroyed mid-emit
        const std::size_t n = st->slots.size();
        ++st->emitting;
        for (std::size_t i = 0; i < n && !st->destroyed; ++i) {
            Slot& s = st->slots[i];
            if (s.dead) continue;
            if (s.owned && s.owner.expired()) {
                s.dead = true;
                continue;
            }
            if (s.once) s.dead = true;
            Fn fn = s.fn; // the slot vector may grow during the call
            fn(args...);
        }
        --st->emitting;
        if (!st->destroyed) compact();
    }
    void operator()(Args... args) { emit(args...); }

  private:
    struct Slot {
        ConnectionId id;
        Fn fn;
        std::weak_ptr<void> owner;
        bool owned;
        bool once;
        bool dead = false;
    };
    struct State {
        std::vector<Slot> slots;
        ConnectionId next = 1;
        int emitting = 0;
        bool destroyed = false;
    };

    ConnectionId add(Fn fn, std::weak_ptr<void> owner, bool owned, bool once) {
        ConnectionId id = _st->next++;
        _st->slots.push_back(Slot{id, std::move(fn), std::move(owner), owned, once});
        return id;
    }
    void compact() {
        if (_st->emitting > 0) return;
        std::erase_if(_st->slots, [](const Slot& s) { return s.dead || (s.owned && s.owner.expired()); });
    }

    std::shared_ptr<State> _st;
};

} // namespace eng
