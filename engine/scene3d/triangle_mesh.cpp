/*
 * Casts rays against triangles stored as three corners in a row. A general ray is tested against
 * the bounding box and then each triangle, while a ray straight down reads a single cell of an xz
 * grid. Adding or clearing only marks the grid dirty; the next ray_down that lands within the
 * bounds rebuilds it, which is why the grid fields are mutable. Both casts share hit_triangle and
 * keep the nearest hit.
 */
#include "engine/scene3d/triangle_mesh.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene3d/mesh.hpp"

namespace eng {

void TriangleMesh::add_triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    // Start the box at the first corner, so it doesn't take in the place of a default box.
    if (_tri.empty()) _aabb = AABB(a, glm::vec3(0.0f));
    _tri.push_back(a);
    _tri.push_back(b);
    _tri.push_back(c);
    _aabb = _aabb.expanded(a).expanded(b).expanded(c);
    _grid_dirty = true;
}

void TriangleMesh::add_mesh(const Mesh& mesh, const Transform3D& t) {
    for (int s = 0; s < mesh.surface_count(); ++s) {
        const Surface& surf = mesh.surface(s);
        std::vector<std::uint32_t> idx = triangle_indices(surf);
        const auto& v = surf.arrays.vertices;
        // Written as i + 2 < size so that a short or empty list can't wrap below zero; leftover
        // indices are dropped.
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3)
            add_triangle(t.xform(v[idx[i]]), t.xform(v[idx[i + 1]]), t.xform(v[idx[i + 2]]));
    }
}

void TriangleMesh::clear() {
    _tri.clear();
    _aabb = {};
    _grid_dirty = true;
}

// Gives the ray parameter in units of d's length. It may be negative, for a triangle behind the
// origin, so callers filter it.
bool TriangleMesh::hit_triangle(std::size_t t, const glm::vec3& o, const glm::vec3& d, float& out_t) const {
    // Moeller-Trumbore.
    const glm::vec3 &a = _tri[t * 3], &b = _tri[t * 3 + 1], &c = _tri[t * 3 + 2];
    glm::vec3 e1 = b - a, e2 = c - a;
    glm::vec3 p = glm::cross(d, e2);
    float det = glm::dot(e1, p);
    // The ray runs parallel to the triangle, or the triangle has no area. Taking the absolute
    // value lets both faces count.
    if (std::fabs(det) < 1e-12f) return false;
    float inv = 1.0f / det;
    glm::vec3 s = o - a;
    float u = glm::dot(s, p) * inv;
    // u and v are the weights of b and c. The small slack keeps a ray along a shared edge from
    // slipping between two triangles.
    if (u < -1e-6f || u > 1.0f + 1e-6f) return false;
    glm::vec3 q = glm::cross(s, e1);
    float v = glm::dot(d, q) * inv;
    if (v < -1e-6f || u + v > 1.0f + 1e-6f) return false;
    out_t = glm::dot(e2, q) * inv;
    return true;
}

std::optional<RayHit> TriangleMesh::intersect_ray(const glm::vec3& from, const glm::vec3& dir, float max_t) const {
    std::optional<RayHit> best;
    // Grown a little because a flat mesh has a box with no thickness.
    if (_tri.empty() || _aabb.grown(1e-4f).ray_enter(from, dir) < 0) return best;
    for (std::size_t t = 0, n = triangle_count(); t < n; ++t) {
        float d;
        if (!hit_triangle(t, from, dir, d) || d < 0 || d > max_t) continue;
        // On a tie the triangle added first stays.
        if (best && d >= best->distance) continue;
        RayHit h;
        h.distance = d;
        h.position = from + dir * d;
        glm::vec3 nrm = glm::cross(_tri[t * 3 + 1] - _tri[t * 3], _tri[t * 3 + 2] - _tri[t * 3]);
        float l = glm::length(nrm);
        h.normal = l > 0 ? nrm / l : glm::vec3(0, 1, 0);
        if (glm::dot(h.normal, dir) > 0) h.normal = -h.normal; // toward the ray's origin
        h.triangle = int(t);
        best = h;
    }
    return best;
}

void TriangleMesh::build_grid() const {
    _grid_dirty = false;
    _cells.clear();
    if (_tri.empty()) return;
    glm::vec3 sz = _aabb.size;
    // About 4 triangles per cell on average, at most 256 x 256 cells.
    float area = std::max(sz.x * sz.z, 1e-6f);
    // 10000 triangles over 100 x 100 give sqrt(10000 * 4 / 10000) = 2, hence 51 cells a side.
    _cell = std::max(std::sqrt(area * 4.0f / float(triangle_count())), 0.05f);
    _gw = std::clamp(int(std::ceil(sz.x / _cell)) + 1, 1, 256);
    _gh = std::clamp(int(std::ceil(sz.z / _cell)) + 1, 1, 256);
    // Sized again from the final counts, since the limit of 256 could leave cells too small to
    // span the mesh. In the example 100 / 51 gives about 1.961; the tiny factor keeps the far edge
    // in cell 50, the last one.
    _cell = std::max(std::max(sz.x / float(_gw), sz.z / float(_gh)), 1e-4f) * 1.0001f;
    _cells.assign(std::size_t(_gw) * _gh, {});
    for (std::size_t t = 0, n = triangle_count(); t < n; ++t) {
        glm::vec3 lo = glm::min(glm::min(_tri[t * 3], _tri[t * 3 + 1]), _tri[t * 3 + 2]);
        glm::vec3 hi = glm::max(glm::max(_tri[t * 3], _tri[t * 3 + 1]), _tri[t * 3 + 2]);
        // A triangle is listed in each cell that its xz bounds touch, so a lookup needs one cell
        // only.
        int x0 = std::clamp(int((lo.x - _aabb.position.x) / _cell), 0, _gw - 1);
        int x1 = std::clamp(int((hi.x - _aabb.position.x) / _cell), 0, _gw - 1);
        int z0 = std::clamp(int((lo.z - _aabb.position.z) / _cell), 0, _gh - 1);
        int z1 = std::clamp(int((hi.z - _aabb.position.z) / _cell), 0, _gh - 1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) _cells[std::size_t(z) * _gw + x].push_back(std::uint32_t(t));
    }
}

std::optional<RayHit> TriangleMesh::ray_down(float x, float z, float from_y) const {
    std::optional<RayHit> best;
    if (_tri.empty()) return best;
    const float eps = 1e-4f;
    if (x < _aabb.position.x - eps || z < _aabb.position.z - eps || x > _aabb.end().x + eps || z > _aabb.end().z + eps)
        return best;
    // Must come before the cell size and counts are read.
    if (_grid_dirty) build_grid();
    // The same formula as in build_grid, or the lookup would read the wrong cell. The clamp takes
    // in points that lie just outside the bounds.
    int cx = std::clamp(int((x - _aabb.position.x) / _cell), 0, _gw - 1);
    int cz = std::clamp(int((z - _aabb.position.z) / _cell), 0, _gh - 1);
    const glm::vec3 from(x, from_y, z), dir(0, -1, 0);
    for (std::uint32_t t : _cells[std::size_t(cz) * _gw + cx]) {
        float d;
        // A negative d is a surface above from_y. The direction has unit length, so from 10 down
        // to a surface at 3, d is 7.
        if (!hit_triangle(t, from, dir, d) || d < 0) continue;
        if (best && d >= best->distance) continue;
        RayHit h;
        h.distance = d;
        h.position = glm::vec3(x, from_y - d, z);
        glm::vec3 nrm = glm::cross(_tri[t * 3 + 1] - _tri[t * 3], _tri[t * 3 + 2] - _tri[t * 3]);
        float l = glm::length(nrm);
        h.normal = l > 0 ? nrm / l : glm::vec3(0, 1, 0);
        if (h.normal.y < 0) h.normal = -h.normal;
        h.triangle = int(t);
        best = h;
    }
    return best;
}

} // namespace eng
