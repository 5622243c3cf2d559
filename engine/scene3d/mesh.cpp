/*
 * Builds and edits surfaces on the CPU and keeps each surface's box, the mesh box and _version in
 * step with them. A change of geometry updates the boxes and bumps the version, which makes
 * triangles() rebuild its cache on the next call. surface_update reuses the checks of add_surface,
 * and merge relies on SurfaceArrays::append to keep the arrays equal in length.
 */
#include "engine/scene3d/mesh.hpp"

#include "engine/core/log.hpp"
#include "engine/scene3d/resource_id.hpp"
#include "engine/scene3d/triangle_mesh.hpp"

namespace eng {

namespace {
AABB bounds_of(const std::vector<glm::vec3>& v) {
    if (v.empty()) return {};
    glm::vec3 lo = v[0], hi = v[0];
    for (auto& p : v) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo, hi - lo};
}
} // namespace

void SurfaceArrays::append(const SurfaceArrays& o, const Transform3D& t) {
    const std::size_t base = vertices.size(), n = o.vertices.size();
    // Keeps an optional array either empty or at one entry per vertex: 4 vertices without colours
    // plus 3 with them become 4 whites, then the 3 colours.
    auto fill = [&](auto& dst, const auto& src, auto def) {
        if (src.empty() && dst.empty()) return; // neither side has the array
        if (dst.empty()) dst.assign(base, def);
        if (src.empty()) dst.insert(dst.end(), n, def);
        else dst.insert(dst.end(), src.begin(), src.end());
    };
    std::vector<glm::vec3> moved(o.vertices.size());
    for (std::size_t i = 0; i < n; ++i) moved[i] = t.xform(o.vertices[i]);
    std::vector<glm::vec3> moved_n;
    if (!o.normals.empty()) {
        // The inverse transpose keeps normals perpendicular to their surface under uneven scale;
        // the basis must be invertible.
        glm::mat3 nm = glm::transpose(glm::inverse(t.basis));
        moved_n.resize(o.normals.size());
        for (std::size_t i = 0; i < o.normals.size(); ++i) {
            glm::vec3 v = nm * o.normals[i];
            float l = glm::length(v);
            moved_n[i] = l > 0 ? v / l : v;
        }
    }
    fill(normals, moved_n, glm::vec3(0, 1, 0));
    fill(uvs, o.uvs, glm::vec2(0));
    fill(uvs2, o.uvs2, glm::vec2(0));
    fill(colors, o.colors, glm::vec4(1));
    // If either side is indexed, both must be. With 4 vertices already here, those get indices 0
    // to 3 and the other side's index 0 becomes 4.
    if (!o.indices.empty() || !indices.empty()) {
        if (indices.empty())
            for (std::uint32_t i = 0; i < base; ++i) indices.push_back(i);
        if (o.indices.empty()) {
            for (std::size_t i = 0; i < n; ++i) indices.push_back(std::uint32_t(base + i));
        } else {
            for (auto i : o.indices) indices.push_back(std::uint32_t(base + i));
        }
    }
    vertices.insert(vertices.end(), moved.begin(), moved.end());
}

Mesh::Mesh() : _id(next_resource_id()) {}

// Copies the arrays but shares the materials. The copy has its own id, restarts at version 1 and
// builds its own triangle cache.
Mesh::Mesh(const Mesh& o) : _surfaces(o._surfaces), _aabb(o._aabb), _id(next_resource_id()) {}

int Mesh::add_surface(SurfaceArrays a, MaterialRef material, PrimitiveType type) {
    const std::size_t n = a.vertices.size();
    if ((!a.normals.empty() && a.normals.size() != n) || (!a.uvs.empty() && a.uvs.size() != n) ||
        (!a.uvs2.empty() && a.uvs2.size() != n) || (!a.colors.empty() && a.colors.size() != n)) {
        warn("[3d] add_surface: array lengths differ from the vertex count");
        return -1;
    }
    for (auto i : a.indices)
        if (i >= n) {
            warn("[3d] add_surface: index ", i, " out of range (", n, " vertices)");
            return -1;
        }
    Surface s;
    s.primitive = type;
    // Must come before the move below, which takes the vertices out of a.
    s.aabb = bounds_of(a.vertices);
    s.arrays = std::move(a);
    s.material = std::move(material);
    _surfaces.push_back(std::move(s));
    recompute_aabb();
    ++_version;
    return int(_surfaces.size()) - 1;
}

void Mesh::clear_surfaces() {
    _surfaces.clear();
    _aabb = {};
    ++_version;
}

void Mesh::surface_set_material(int i, MaterialRef m) {
    if (i < 0 || i >= surface_count()) return;
    // _version stays, since the geometry and its cached triangles do not change.
    _surfaces[i].material = std::move(m);
}

bool Mesh::surface_update(int i, SurfaceArrays a) {
    if (i < 0 || i >= surface_count()) return false;
    // A throwaway mesh checks a copy of the arrays, so bad input leaves the old surface in place
    // and a can still be moved in.
    Mesh probe;
    if (probe.add_surface(a, nullptr, _surfaces[i].primitive) < 0) return false;
    _surfaces[i].aabb = bounds_of(a.vertices);
    _surfaces[i].arrays = std::move(a);
    recompute_aabb();
    ++_version;
    return true;
}

void Mesh::merge(const Mesh& other, const Transform3D& t) {
    for (const Surface& s : other._surfaces) {
        // Materials match by pointer, not by content. Strips get a surface of their own, as
        // joining two end to end would add triangles between them.
        Surface* into = nullptr;
        for (Surface& mine : _surfaces)
            if (mine.material == s.material && mine.primitive == s.primitive && s.primitive != PrimitiveType::TRIANGLE_STRIP) {
                into = &mine;
                break;
            }
        if (!into) {
            Surface n;
            n.primitive = s.primitive;
            n.material = s.material;
            _surfaces.push_back(std::move(n));
            into = &_surfaces.back();
        }
        into->arrays.append(s.arrays, t);
        into->aabb = bounds_of(into->arrays.vertices);
    }
    recompute_aabb();
    ++_version;
}

void Mesh::recompute_aabb() {
    bool first = true;
    for (auto& s : _surfaces) {
        if (s.arrays.vertices.empty()) continue;
        // The first non-empty surface replaces the old box instead of merging with it, so the
        // result can also shrink.
        _aabb = first ? s.aabb : _aabb.merged(s.aabb);
        first = false;
    }
    if (first) _aabb = {};
}

const TriangleMesh& Mesh::triangles() const {
    // The returned reference lasts only until a call after a change replaces the cache.
    if (!_tri || _tri_version != _version) {
        _tri = std::make_shared<TriangleMesh>();
        _tri->add_mesh(*this);
        _tri_version = _version;
    }
    return *_tri;
}

std::vector<std::uint32_t> triangle_indices(const Surface& s) {
    std::vector<std::uint32_t> idx;
    const auto& a = s.arrays;
    std::size_t n = a.index_count();
    auto at = [&](std::size_t i) { return a.indices.empty() ? std::uint32_t(i) : a.indices[i]; };
    if (s.primitive == PrimitiveType::TRIANGLES) {
        idx.reserve(n);
        // Leftover indices are dropped: 7 give two triangles.
        for (std::size_t i = 0; i + 2 < n; i += 3) {
            idx.push_back(at(i));
            idx.push_back(at(i + 1));
            idx.push_back(at(i + 2));
        }
    } else if (s.primitive == PrimitiveType::TRIANGLE_STRIP) {
        for (std::size_t i = 0; i + 2 < n; ++i) {
            // Odd triangles swap their first two corners to keep the same winding: strip 0 1 2 3
            // gives 0 1 2 and 2 1 3.
            if (i % 2 == 0) {
                idx.push_back(at(i));
                idx.push_back(at(i + 1));
            } else {
                idx.push_back(at(i + 1));
                idx.push_back(at(i));
            }
            idx.push_back(at(i + 2));
        }
    }
    return idx;
}

} // namespace eng
