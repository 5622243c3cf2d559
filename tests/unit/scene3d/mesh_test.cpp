// Mesh building, read-back, copying and merging; primitives and their boxes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/scene3d/scene3d.hpp"
#include "support/expect_vec.hpp"

using namespace eng;

namespace {
using eng::test::expect_vec;

// Builds meshes from arrays and from the primitive makers, then checks sizes, boxes, materials and
// index ranges on the CPU side. This triangle is the common small input: it has normals, colours
// and indices but no texture coordinates, so tests can break one array or merge it with a mesh
// that lacks some. Merging is the central operation, as it must join surfaces by material,
// transform vertices and shift indices together. The last tests cover instance sets and the
// per-instance overrides of a drawn mesh.
SurfaceArrays triangle() {
    SurfaceArrays a;
    a.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    a.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    a.colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 0.5f}};
    a.indices = {0, 1, 2};
    return a;
}
} // namespace

TEST(Mesh, BuildAndReadBack) {
    Mesh m;
    auto mat = std::make_shared<Material>();
    // The return value is the index of the new surface, or -1 when the arrays are refused.
    EXPECT_EQ(m.add_surface(triangle(), mat), 0);
    EXPECT_EQ(m.surface_count(), 1);
    EXPECT_EQ(m.surface_material(0), mat);
    const SurfaceArrays& a = m.surface_arrays(0);
    ASSERT_EQ(a.vertices.size(), 3u);
    EXPECT_FLOAT_EQ(a.colors[2].a, 0.5f);
    EXPECT_TRUE(a.uvs.empty());
    expect_vec(m.aabb().size, {1, 1, 0});
}

TEST(Mesh, RejectsInconsistentArrays) {
    LogCapture log;
    Mesh m;
    SurfaceArrays bad = triangle();
    // Two normals for three vertices: an array that is present must match the vertex count.
    bad.normals.pop_back();
    EXPECT_EQ(m.add_surface(bad), -1);
    SurfaceArrays bad_index = triangle();
    // Three vertices allow indices 0 to 2, so 3 points past the end.
    bad_index.indices = {0, 1, 3};
    EXPECT_EQ(m.add_surface(bad_index), -1);
    // A refused surface leaves nothing behind in the mesh.
    EXPECT_EQ(m.surface_count(), 0);
    EXPECT_EQ(log.warnings().size(), 2u);
}

TEST(Mesh, MergeGroupsByMaterialAndMovesVertices) {
    auto red = std::make_shared<Material>(), blue = std::make_shared<Material>();
    MeshRef box = make_box({1, 1, 1}, red);
    MeshRef quad = make_quad({1, 1}, false, blue);
    Mesh merged;
    merged.merge(*box, Transform3D::translation({10, 0, 0}));
    // A quarter turn about y leaves the box of a unit cube unchanged in size but turns its
    // normals, which the length check below relies on.
    merged.merge(*box, Transform3D(basis_from_axis_angle({0, 1, 0}, 1.5707963f), {-10, 0, 0}));
    merged.merge(*quad);
    // Both boxes share one material and become a single surface; the quad brings another and gets
    // its own.
    ASSERT_EQ(merged.surface_count(), 2);
    EXPECT_EQ(merged.surface_material(0), red);
    EXPECT_EQ(merged.surface_material(1), blue);
    const auto& a = merged.surface_arrays(0);
    EXPECT_EQ(a.vertices.size(), box->surface_arrays(0).vertices.size() * 2);
    EXPECT_EQ(a.indices.size(), box->surface_arrays(0).indices.size() * 2);
    // The second copy's indices point at its own vertices.
    std::uint32_t half = std::uint32_t(box->surface_arrays(0).vertices.size());
    EXPECT_GE(a.indices.back(), half);
    // Normals turned with their copy stay unit length.
    for (auto& n : a.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
    // The outer faces lie half a unit beyond the centres at -10 and 10.
    expect_vec(merged.aabb().position, {-10.5f, -0.5f, -0.5f});
    expect_vec(merged.aabb().end(), {10.5f, 0.5f, 0.5f});
}

TEST(Mesh, MergeFillsArraysOnlyOneSideHas) {
    Mesh m;
    SurfaceArrays plain;
    // Only positions are given: no normals, colours or indices.
    plain.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    auto mat = std::make_shared<Material>();
    m.add_surface(plain, mat);
    Mesh other;
    other.add_surface(triangle(), mat);
    m.merge(other);
    const auto& a = m.surface_arrays(0);
    ASSERT_EQ(a.colors.size(), 6u);
    EXPECT_EQ(a.colors[0], glm::vec4(1)); // defaults for the side without colours
    EXPECT_EQ(a.colors[3], glm::vec4(1, 0, 0, 1));
    // The side without indices gets one per vertex, three in all, and the triangle's 0, 1, 2 move
    // up by three vertices, so entry 3 is 3.
    ASSERT_EQ(a.indices.size(), 6u);
    EXPECT_EQ(a.indices[3], 3u);
}

TEST(Mesh, CopyIsIndependent) {
    MeshRef box = make_box({2, 2, 2});
    MeshRef c = box->copy();
    EXPECT_NE(c->id(), box->id());
    c->merge(*box, Transform3D::translation({5, 0, 0}));
    EXPECT_EQ(box->aabb().size.x, 2.0f);
    // The copy spans -1 to 1 and the merged box 4 to 6, so the whole runs from -1 to 6 while the
    // source stays 2 wide.
    EXPECT_EQ(c->aabb().size.x, 7.0f);
}

TEST(Primitives, BoxesAndOutwardWinding) {
    struct Case { const char* name; MeshRef mesh; glm::vec3 lo, hi; };
    // Boxes follow from the arguments: the capsule's 2.25 is its full height including the caps,
    // so it reaches 1.125 each way, and the torus takes inner and outer radius, so its tube is
    // (1.2 - 0.8) / 2 = 0.2 thick above and below the centre.
    const Case cases[] = {
        {"plane", make_plane({4, 2}), {-2, 0, -1}, {2, 0, 1}},
        {"quad", make_quad({1, 1}), {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
        {"box", make_box({1, 2, 3}), {-0.5f, -1, -1.5f}, {0.5f, 1, 1.5f}},
        {"sphere", make_sphere(0.58f, 1.2f, 16, 8), {-0.58f, -0.6f, -0.58f}, {0.58f, 0.6f, 0.58f}},
        {"cylinder", make_cylinder(0.5f, 0.5f, 2.0f, 16, 1), {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {"capsule", make_capsule(0.62f, 2.25f, 24, 8), {-0.62f, -1.125f, -0.62f}, {0.62f, 1.125f, 0.62f}},
        {"torus", make_torus(0.8f, 1.2f, 40, 8), {-1.2f, -0.2f, -1.2f}, {1.2f, 0.2f, 1.2f}},
        {"annulus", make_annulus(0.5f, 1.0f, 32), {-1, 0, -1}, {1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_vec(c.mesh->aabb().position, c.lo, 2e-3f);
        expect_vec(c.mesh->aabb().end(), c.hi, 2e-3f);
        // Counter-clockwise faces point the way their vertex normals do.
        const auto& a = c.mesh->surface_arrays(0);
        ASSERT_FALSE(a.indices.empty());
        // Counted over the whole mesh so that a flipped shape gives one failure, not one for each
        // triangle.
        int wrong = 0;
        for (std::size_t i = 0; i + 2 < a.indices.size(); i += 3) {
            glm::vec3 p0 = a.vertices[a.indices[i]], p1 = a.vertices[a.indices[i + 1]], p2 = a.vertices[a.indices[i + 2]];
            glm::vec3 fn = glm::cross(p1 - p0, p2 - p0);
            glm::vec3 vn = a.normals[a.indices[i]] + a.normals[a.indices[i + 1]] + a.normals[a.indices[i + 2]];
            // A triangle without area has a zero cross product and counts as wrong too.
            if (glm::dot(fn, vn) <= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
    }
    // A plane faces up, a quad faces +z.
    EXPECT_EQ(make_plane({1, 1})->surface_arrays(0).normals[0], glm::vec3(0, 1, 0));
    EXPECT_EQ(make_quad({1, 1})->surface_arrays(0).normals[0], glm::vec3(0, 0, 1));
}

TEST(MultiMesh, InstancesColoursCustomAndBox) {
    MultiMesh mm;
    mm.set_mesh(make_box({1, 1, 1}));
    mm.set_use_colors(true);
    mm.set_use_custom_data(true);
    mm.set_instance_count(3);
    // Instances start out white with zero custom data until they are written.
    EXPECT_EQ(mm.instance_color(1), glm::vec4(1));
    EXPECT_EQ(mm.instance_custom_data(1), glm::vec4(0));
    mm.set_instance_transform(0, Transform3D::translation({-5, 0, 0}));
    mm.set_instance_transform(2, Transform3D::translation({5, 0, 3}));
    mm.set_instance_color(2, {2.5f, 0, 0, 0.5f}); // above 1 is kept
    mm.set_instance_custom_data(2, {3, 0.5f, 0, 0});
    EXPECT_EQ(mm.instance_color(2).r, 2.5f);
    EXPECT_EQ(mm.instance_custom_data(2).x, 3.0f);
    // Instance 1 was never moved and stays at the origin. The box joins all three: x from -5 - 0.5
    // to 5 + 0.5, z from -0.5 to 3 + 0.5.
    expect_vec(mm.aabb().position, {-5.5f, -0.5f, -0.5f});
    expect_vec(mm.aabb().end(), {5.5f, 0.5f, 3.5f});
    // A set without colours reads white and ignores writes.
    MultiMesh plain;
    plain.set_instance_count(1);
    plain.set_instance_color(0, {0, 0, 0, 1});
    EXPECT_EQ(plain.instance_color(0), glm::vec4(1));
}

TEST(GeometryInstance3D, CustomAabbAndTransparency) {
    MeshInstance3D mi("M", make_box({2, 2, 2}));
    EXPECT_EQ(mi.aabb().size, glm::vec3(2));
    // Growing adds 2 on both sides of each axis, so 2 becomes 6, and the custom box then replaces
    // the one from the mesh.
    mi.set_custom_aabb(mi.aabb().grown(2.0f));
    EXPECT_EQ(mi.aabb().size, glm::vec3(6));
    // Transparency is clamped, so 1.7 is stored as 1.
    mi.set_transparency(1.7f);
    EXPECT_EQ(mi.transparency(), 1.0f);
    auto over = std::make_shared<Material>();
    mi.set_surface_override_material(0, over);
    // The override takes precedence over the mesh's own surface material.
    EXPECT_EQ(mi.active_material(0), over);
}
