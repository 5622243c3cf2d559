// PodArray: a growable array of trivially copyable values whose growth leaves
// new elements unwritten (the batcher fills them right away).
#pragma once
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace eng {

// Storage comes from realloc and copies use memcpy, so T must be trivially copyable. The declared
// copy operations suppress implicit moves, so std::move on a PodArray still copies the elements.
template <class T> class PodArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    PodArray() = default;
    // The member initialisers run first, so the assignment starts from a valid empty array.
    PodArray(const PodArray& o) { *this = o; }
    PodArray& operator=(const PodArray& o) {
        if (this != &o) {
            resize(o._size);
            // An empty source may have a null _data, which must not reach memcpy.
            if (o._size) std::memcpy(_data, o._data, o._size * sizeof(T));
        }
        return *this;
    }
    ~PodArray() { std::free(_data); }

    std::size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    T* data() { return _data; }
    const T* data() const { return _data; }
    T& operator[](std::size_t i) { return _data[i]; }
    const T& operator[](std::size_t i) const { return _data[i]; }
    T* begin() { return _data; }
    T* end() { return _data + _size; }
    const T* begin() const { return _data; }
    const T* end() const { return _data + _size; }
    T& back() { return _data[_size - 1]; }
    void clear() { _size = 0; }
    // Capacity starts at 64 and doubles: reserve(200) goes 64, 128, 256. Growth may move the
    // block, so pointers and iterators taken earlier become invalid.
    void reserve(std::size_t n) {
        if (n <= _cap) return;
        std::size_t cap = _cap ? _cap : 64;
        while (cap < n) cap *= 2;
        void* p = std::realloc(_data, cap * sizeof(T));
        // A failed realloc leaves the old block alive, and _data and _cap are still unchanged when
        // this throws.
        if (!p) throw std::bad_alloc();
        _data = static_cast<T*>(p);
        _cap = cap;
    }
    // New elements are left unwritten.
    void resize(std::size_t n) {
        reserve(n);
        _size = n;
    }
    void push_back(const T& v) {
        reserve(_size + 1);
        _data[_size++] = v;
    }

private:
    T* _data = nullptr;
    std::size_t _size = 0, _cap = 0;
};

} // namespace eng
