// Handle<T>: a weak reference to a node (or any Lifetime) that reads as null
// once the object is gone.
#pragma once
#include <memory>

namespace eng {

template <class T> class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) : _p(p) {
        if (p) _life = p->life();
    }
    template <class U> Handle(const Handle<U>& o) : _p(o.get()) {
        if (_p) _life = _p->life();
    }

    T* get() const { return (_p && !_life.expired()) ? _p : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool is_valid() const { return get() != nullptr; }
    void reset() {
        _p = nullptr;
        _life.reset();
    }
    // True when both name the same living object (or both are null).
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

  private:
    T* _p = nullptr;
    std::weak_ptr<void> _life;
};

} // namespace eng
