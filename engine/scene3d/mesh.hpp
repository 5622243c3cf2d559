// Mesh: surfaces of vertex arrays (positions, normals, two UV sets, RGBA
// colours, indices), one material each. Built, read back, copied and merged on the
// CPU; the renderer uploads a surface by the mesh id and version.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene3d/aabb.hpp"
#include "engine/scene3d/material.hpp"

namespace eng {

class TriangleMesh;

enum class PrimitiveType { TRIANGLES, TRIANGLE_STRIP, LINES };

struct SurfaceArrays {
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals; // empty or one per vertex
    std::vector<glm::vec2> uvs;     // empty or one per vertex
    std::vector<glm::vec2> uvs2;    // a second set (emission maps); empty or one per vertex
    std::vector<glm::vec4> colors;  // empty or one per vertex (alpha is a mask for shaders)
    std::vector<std::uint32_t> indices; // empty: vertices in order

    // Appends other's vertices moved by t (normals by its inverse transpose).
    // Arrays that only one side has are filled with defaults on the other.
    void append(const SurfaceArrays& other, const Transform3D& t = Transform3D());
    std::size_t index_count() const { return indices.empty() ? vertices.size() : indices.size(); }
};

struct Surface {
    PrimitiveType primitive = PrimitiveType::TRIANGLES;
    SurfaceArrays arrays;
    MaterialRef material;
    AABB aabb;
};

class Mesh {
public:
    Mesh();
    Mesh(const Mesh& o);
    Mesh& operator=(const Mesh&) = delete;

    // Checks the arrays (matching lengths, indices in range) and gives the new
    // surface's index, or -1 (with a warning) when they are inconsistent.
    int add_surface(SurfaceArrays arrays, MaterialRef material = nullptr, PrimitiveType type = PrimitiveType::TRIANGLES);
    void clear_surfaces();
    int surface_count() const { return int(_surfaces.size()); }
    const Surface& surface(int i) const { return _surfaces.at(i); }
    const SurfaceArrays& surface_arrays(int i) const { return _surfaces.at(i).arrays; }
    PrimitiveType surface_primitive(int i) const { return _surfaces.at(i).primitive; }
    const MaterialRef& surface_material(int i) const { return _surfaces.at(i).material; }
    void surface_set_material(int i, MaterialRef m);
    // Replaces a surface's arrays (a mesh rebuilt every frame).
    bool surface_update(int i, SurfaceArrays arrays);

    std::shared_ptr<Mesh> copy() const { return std::make_shared<Mesh>(*this); }
    // Appends every surface of other moved by t, into the surface of the same
    // material (and primitive) when one exists, else into a new one.
    void merge(const Mesh& other, const Transform3D& t = Transform3D());

    AABB aabb() const { return _aabb; }
    // Triangles of all triangle surfaces, for ray casts (made once per version).
    const TriangleMesh& triangles() const;

    std::uint64_t id() const { return _id; }
    std::uint64_t version() const { return _version; }

private:
    void recompute_aabb();
    std::vector<Surface> _surfaces;
    AABB _aabb;
    std::uint64_t _id;
    std::uint64_t _version = 1;
    mutable std::shared_ptr<TriangleMesh> _tri;
    mutable std::uint64_t _tri_version = 0;
};

using MeshRef = std::shared_ptr<Mesh>;

// Triangle list indices of a surface (strips unrolled); empty for lines.
std::vector<std::uint32_t> triangle_indices(const Surface& s);

} // namespace eng
