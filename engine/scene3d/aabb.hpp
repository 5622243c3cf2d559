// AABB: an axis-aligned box (position = lowest corner, size >= 0).
#pragma once
#include <glm/glm.hpp>

#include "engine/scene3d/transform3d.hpp"

namespace eng {

struct AABB {
    glm::vec3 position{0.0f};
    glm::vec3 size{0.0f};

    AABB() = default;
    AABB(const glm::vec3& p, const glm::vec3& s) : position(p), size(s) {}

    glm::vec3 end() const { return position + size; }
    glm::vec3 center() const { return position + size * 0.5f; }
    bool has_volume() const { return size.x > 0 && size.y > 0 && size.z > 0; }
    bool contains(const glm::vec3& p) const;
    bool intersects(const AABB& o) const;
    AABB merged(const AABB& o) const;
    AABB expanded(const glm::vec3& p) const;
    AABB grown(float by) const { return {position - glm::vec3(by), size + glm::vec3(2 * by)}; }
    // The box that holds this box moved by t.
    AABB transformed(const Transform3D& t) const;
    // Entry distance of a ray (dir need not be unit), or a negative value on a miss.
    float ray_enter(const glm::vec3& from, const glm::vec3& dir) const;
    bool operator==(const AABB& o) const { return position == o.position && size == o.size; }
};

} // namespace eng
