// Rect2: an axis-aligned rectangle (position is the top-left corner, y down).
#pragma once
#include <algorithm>

#include <glm/glm.hpp>

namespace eng {

// Most tests here expect a non-negative size; pass a flipped rectangle through abs() first.
struct Rect2 {
    glm::vec2 position{0.0f};
    glm::vec2 size{0.0f};

    constexpr Rect2() = default;
    constexpr Rect2(glm::vec2 pos, glm::vec2 sz) : position(pos), size(sz) {}
    constexpr Rect2(float x, float y, float w, float h) : position(x, y), size(w, h) {}

    glm::vec2 end() const { return position + size; }
    glm::vec2 center() const { return position + size * 0.5f; }
    float area() const { return size.x * size.y; }
    bool has_area() const { return size.x > 0.0f && size.y > 0.0f; }
    // Inclusive of the top-left edges, exclusive of the bottom-right ones.
    bool has_point(glm::vec2 p) const {
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x && p.y < position.y + size.y;
    }
    // Strict comparisons, so rectangles that only share an edge do not intersect: x 0..10 and x
    // 10..15 fail on 10 < 10.
    bool intersects(const Rect2& o) const {
        return position.x < o.position.x + o.size.x && o.position.x < position.x + size.x &&
               position.y < o.position.y + o.size.y && o.position.y < position.y + size.y;
    }
    // Edges may coincide, so a rectangle encloses itself.
    bool encloses(const Rect2& o) const {
        return o.position.x >= position.x && o.position.y >= position.y && o.end().x <= end().x && o.end().y <= end().y;
    }
    // For disjoint rectangles the size is clamped to zero on the separated axis: x 0..10 against x
    // 20..25 gives position 20 and width 0. Check has_area() before using the result.
    Rect2 intersection(const Rect2& o) const {
        glm::vec2 a = glm::max(position, o.position), b = glm::min(end(), o.end());
        return Rect2(a, glm::max(b - a, glm::vec2(0.0f)));
    }
    // An empty rectangle still counts by its position, so merging into a default Rect2 pulls the
    // origin into the result.
    Rect2 merge(const Rect2& o) const {
        glm::vec2 a = glm::min(position, o.position), b = glm::max(end(), o.end());
        return Rect2(a, b - a);
    }
    // A point beyond the right or bottom side lands exactly on the new end(), which has_point()
    // excludes.
    Rect2 expand_to(glm::vec2 p) const {
        glm::vec2 a = glm::min(position, p), b = glm::max(end(), p);
        return Rect2(a, b - a);
    }
    Rect2 grow(float by) const { return Rect2(position - glm::vec2(by), size + glm::vec2(2.0f * by)); }
    Rect2 grow_sides(float left, float top, float right, float bottom) const {
        return Rect2(position.x - left, position.y - top, size.x + left + right, size.y + top + bottom);
    }
    // The same rectangle with a non-negative size.
    Rect2 abs() const {
        // Position (10, 0) with size (-4, 5) becomes position (6, 0) with size (4, 5).
        return Rect2(glm::min(position, position + size), glm::abs(size));
    }
    bool operator==(const Rect2& o) const { return position == o.position && size == o.size; }
};

} // namespace eng
