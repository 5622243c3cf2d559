/*
 * Answers the containment, overlap, growth and ray queries on axis-aligned boxes. The tests
 * compare lowest and highest corners with inclusive bounds, so touching counts as a hit, and the
 * box-building methods turn corners back into position and size.
 */
#include "engine/scene3d/aabb.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

bool AABB::contains(const glm::vec3& p) const {
    glm::vec3 e = end();
    return p.x >= position.x && p.y >= position.y && p.z >= position.z && p.x <= e.x && p.y <= e.y && p.z <= e.z;
}

bool AABB::intersects(const AABB& o) const {
    glm::vec3 a = end(), b = o.end();
    return position.x <= b.x && o.position.x <= a.x && position.y <= b.y && o.position.y <= a.y &&
           position.z <= b.z && o.position.z <= a.z;
}

AABB AABB::merged(const AABB& o) const {
    // A default box is the point at the origin, so merging into one pulls the origin in; start
    // from the first real box instead.
    glm::vec3 lo = glm::min(position, o.position), hi = glm::max(end(), o.end());
    return {lo, hi - lo};
}

AABB AABB::expanded(const glm::vec3& p) const {
    glm::vec3 lo = glm::min(position, p), hi = glm::max(end(), p);
    return {lo, hi - lo};
}

AABB AABB::transformed(const Transform3D& t) const {
    // Arvo's method: the extent along each axis from the absolute basis.
    glm::vec3 c = t.xform(center());
    glm::vec3 h = size * 0.5f;
    glm::vec3 e(0.0f);
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) e[row] += std::fabs(t.basis[col][row]) * h[col];
    return {c - e, e * 2.0f};
}

float AABB::ray_enter(const glm::vec3& from, const glm::vec3& dir) const {
    float t0 = 0.0f, t1 = std::numeric_limits<float>::max();
    glm::vec3 e = end();
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces never crosses them, so it misses unless it starts
        // between them; this also avoids dividing by zero.
        if (std::fabs(dir[i]) < 1e-12f) {
            if (from[i] < position[i] || from[i] > e[i]) return -1.0f;
            continue;
        }
        float inv = 1.0f / dir[i];
        float a = (position[i] - from[i]) * inv, b = (e[i] - from[i]) * inv;
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        // t0 starts at 0, so a start inside returns 0 and a box behind fails here.
        if (t0 > t1) return -1.0f;
    }
    return t0;
}

} // namespace eng
