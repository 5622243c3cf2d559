// TriangleMesh: a triangle soup for ray casts (walkable heights, picking),
// with an xz grid that makes straight-down rays cheap.
#pragma once
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene3d/aabb.hpp"

namespace eng {

class Mesh;
class Node3D;

struct RayHit {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f; // along the ray, in units of the ray direction's length
    int triangle = -1;
    Node3D* node = nullptr; // set by world ray casts
};

class TriangleMesh {
public:
    void add_triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);
    // Every triangle surface of the mesh, moved by t.
    void add_mesh(const Mesh& mesh, const Transform3D& t = Transform3D());
    void clear();
    std::size_t triangle_count() const { return _tri.size() / 3; }
    const std::vector<glm::vec3>& vertices() const { return _tri; }
    AABB aabb() const { return _aabb; }

    // First hit along from + t * dir for 0 <= t <= max_t; both faces count.
    std::optional<RayHit> intersect_ray(const glm::vec3& from, const glm::vec3& dir, float max_t = 1e9f) const;
    // The highest surface at (x, z) at or below from_y (a ray straight down).
    std::optional<RayHit> ray_down(float x, float z, float from_y = 1e6f) const;

private:
    void build_grid() const;
    bool hit_triangle(std::size_t t, const glm::vec3& from, const glm::vec3& dir, float& out_t) const;
    std::vector<glm::vec3> _tri;
    AABB _aabb;
    // Triangle lists per xz cell, rebuilt lazily after changes.
    mutable std::vector<std::vector<std::uint32_t>> _cells;
    mutable int _gw = 0, _gh = 0;
    mutable float _cell = 1.0f;
    mutable bool _grid_dirty = true;
};

} // namespace eng
