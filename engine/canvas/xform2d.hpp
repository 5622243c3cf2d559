// 2D affine transforms as glm::mat3 (columns: x axis, y axis, origin).
#pragma once
#include <cmath>

#include <glm/glm.hpp>

#include "engine/canvas/rect2.hpp"

namespace eng {

// Applies scale, then rotation, then translation. With a quarter turn, scale (2, 1) and position
// (5, 0), the point (1, 0) goes to (2, 0), then (0, 2), then (5, 2).
inline glm::mat3 xform_make(glm::vec2 position, float rotation, glm::vec2 scale) {
    float c = std::cos(rotation), s = std::sin(rotation);
    return glm::mat3(glm::vec3(c * scale.x, s * scale.x, 0.0f), glm::vec3(-s * scale.y, c * scale.y, 0.0f),
                     glm::vec3(position, 1.0f));
}
inline glm::mat3 xform_translate(glm::vec2 t) { return xform_make(t, 0.0f, glm::vec2(1.0f)); }
inline glm::mat3 xform_scale(glm::vec2 s) { return xform_make(glm::vec2(0.0f), 0.0f, s); }
inline glm::vec2 xform_point(const glm::mat3& m, glm::vec2 p) {
    return glm::vec2(m[0][0] * p.x + m[1][0] * p.y + m[2][0], m[0][1] * p.x + m[1][1] * p.y + m[2][1]);
}
// Leaves out the origin column: directions and distances must not move with the translation.
inline glm::vec2 xform_vector(const glm::mat3& m, glm::vec2 v) {
    return glm::vec2(m[0][0] * v.x + m[1][0] * v.y, m[0][1] * v.x + m[1][1] * v.y);
}
inline glm::vec2 xform_origin(const glm::mat3& m) { return glm::vec2(m[2][0], m[2][1]); }
// Axis lengths are never negative, so mirroring is lost: scale (-1, 1) reads back as (1, 1).
inline glm::vec2 xform_get_scale(const glm::mat3& m) {
    return glm::vec2(glm::length(glm::vec2(m[0][0], m[0][1])), glm::length(glm::vec2(m[1][0], m[1][1])));
}
// Reads the direction of the x axis, so a negative x scale shows up as an extra half turn.
inline float xform_get_rotation(const glm::mat3& m) { return std::atan2(m[0][1], m[0][0]); }
// Affine inverse (the last row stays 0 0 1).
inline glm::mat3 xform_inverse(const glm::mat3& m) { return glm::inverse(m); }
// True when the transform only scales and translates (text can snap to pixels).
inline bool xform_is_axis_aligned(const glm::mat3& m) {
    // The positive diagonal rejects mirroring and half turns, whose off-diagonal terms are also
    // about zero.
    return std::abs(m[0][1]) < 1e-5f && std::abs(m[1][0]) < 1e-5f && m[0][0] > 0.0f && m[1][1] > 0.0f;
}
// Bounding box of a transformed rectangle.
inline Rect2 xform_rect(const glm::mat3& m, const Rect2& r) {
    // All four corners are needed, since rotation can make any of them the extreme one. A unit
    // square turned by 45 degrees gives a box about 1.414 wide.
    glm::vec2 a = xform_point(m, r.position), b = xform_point(m, r.position + glm::vec2(r.size.x, 0.0f));
    glm::vec2 c = xform_point(m, r.end()), d = xform_point(m, r.position + glm::vec2(0.0f, r.size.y));
    glm::vec2 lo = glm::min(glm::min(a, b), glm::min(c, d)), hi = glm::max(glm::max(a, b), glm::max(c, d));
    return Rect2(lo, hi - lo);
}

} // namespace eng
