/*
 * Builds each primitive from a function that maps (u, v) to a position and a normal; add_grid()
 * samples it and appends vertices and triangles to a SurfaceArrays. Shapes with several parts,
 * such as box sides, cylinder caps and capsule bands, append several grids to the same arrays, and
 * one_surface() wraps the result in a Mesh. Winding is taken from the normals, so a shape function
 * may run u and v either way but must give normals that point out of the visible side.
 */
#include "engine/scene3d/primitive_meshes.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

namespace eng {

namespace {
constexpr float PI = 3.14159265358979f;

// A (cols+1) x (rows+1) vertex grid from f(u, v) -> (position, normal); every
// quad is wound so that its face points along the vertex normals.
void add_grid(SurfaceArrays& a, int cols, int rows,
              const std::function<void(float, float, glm::vec3&, glm::vec3&)>& f) {
    // Indices are offset by the vertices already present, so a further grid can be appended
    // without disturbing earlier ones.
    const std::uint32_t base = std::uint32_t(a.vertices.size());
    // Both ends are included: 4 columns and 1 row give 5 x 2 = 10 vertices. On a closed shape the
    // first and last columns share positions but keep u = 0 and u = 1 apart, so the texture does
    // not run backwards across the seam.
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= cols; ++i) {
            float u = float(i) / cols, v = float(j) / rows;
            glm::vec3 p, n;
            f(u, v, p, n);
            a.vertices.push_back(p);
            a.normals.push_back(n);
            a.uvs.emplace_back(u, v);
        }
    auto idx = [&](int i, int j) { return base + std::uint32_t(j * (cols + 1) + i); };
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            std::uint32_t q[4] = {idx(i, j), idx(i + 1, j), idx(i + 1, j + 1), idx(i, j + 1)};
            std::uint32_t t1[3] = {q[0], q[1], q[2]}, t2[3] = {q[0], q[2], q[3]};
            for (auto* t : {t1, t2}) {
                glm::vec3 pa = a.vertices[t[0]], pb = a.vertices[t[1]], pc = a.vertices[t[2]];
                // The cross product's length is the two edge lengths times the sine of their
                // angle, so the relative part of the limit below tests the triangle's shape and
                // not its size.
                glm::vec3 fn = glm::cross(pb - pa, pc - pa);
                // Triangles squeezed to a point or line (at poles and centres) are left out.
                if (glm::length(fn) <= 1e-6f * glm::length(pb - pa) * glm::length(pc - pa) + 1e-12f) continue;
                // The summed normals stand for the visible side. On a unit make_plane() the first
                // triangle's cross product is (0, -1, 0) against a sum of (0, 3, 0); the dot
                // product is -3, so its last two corners are swapped.
                glm::vec3 vn = a.normals[t[0]] + a.normals[t[1]] + a.normals[t[2]];
                if (glm::dot(fn, vn) < 0) {
                    a.indices.insert(a.indices.end(), {t[0], t[2], t[1]});
                } else {
                    a.indices.insert(a.indices.end(), {t[0], t[1], t[2]});
                }
            }
        }
}

MeshRef one_surface(SurfaceArrays a, MaterialRef m) {
    auto mesh = std::make_shared<Mesh>();
    mesh->add_surface(std::move(a), std::move(m));
    return mesh;
}

// v runs from the outer edge to the inner one. With r_in = 0 the inner row collapses to the
// centre, add_grid() drops one triangle of each quad, and a fan of segs triangles remains.
void add_disc(SurfaceArrays& a, float r_in, float r_out, float y, bool up, int segs) {
    add_grid(a, segs, 1, [&](float u, float v, glm::vec3& p, glm::vec3& n) {
        float ang = u * 2 * PI, r = r_out + (r_in - r_out) * v;
        p = {std::cos(ang) * r, y, std::sin(ang) * r};
        n = {0, up ? 1.0f : -1.0f, 0};
    });
}
} // namespace

MeshRef make_plane(const glm::vec2& size, MaterialRef m) {
    SurfaceArrays a;
    add_grid(a, 1, 1, [&](float u, float v, glm::vec3& p, glm::vec3& n) {
        p = {(u - 0.5f) * size.x, 0, (v - 0.5f) * size.y};
        n = {0, 1, 0};
    });
    return one_surface(std::move(a), std::move(m));
}

MeshRef make_quad(const glm::vec2& size, bool flat_up, MaterialRef m) {
    if (flat_up) return make_plane(size, std::move(m));
    SurfaceArrays a;
    add_grid(a, 1, 1, [&](float u, float v, glm::vec3& p, glm::vec3& n) {
        p = {(u - 0.5f) * size.x, (0.5f - v) * size.y, 0}; // v grows downward like a picture
        n = {0, 0, 1};
    });
    return one_surface(std::move(a), std::move(m));
}

MeshRef make_box(const glm::vec3& s, MaterialRef m) {
    SurfaceArrays a;
    glm::vec3 h = s * 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (int sign = -1; sign <= 1; sign += 2) {
            // The two axes spanning the face: for axis 1 (y) they are 2 (z) and 0 (x). Each face
            // has its own four vertices, 24 in all, so normals stay flat and edges hard.
            int ua = (axis + 1) % 3, va = (axis + 2) % 3;
            add_grid(a, 1, 1, [&](float u, float v, glm::vec3& p, glm::vec3& n) {
                p = glm::vec3(0);
                n = glm::vec3(0);
                p[axis] = h[axis] * sign;
                p[ua] = (u - 0.5f) * s[ua];
                p[va] = (v - 0.5f) * s[va];
                n[axis] = float(sign);
            });
        }
    return one_surface(std::move(a), std::move(m));
}

MeshRef make_sphere(float radius, float height, int segs, int rings, MaterialRef m) {
    SurfaceArrays a;
    segs = std::max(segs, 3);
    // Two rings are the least that leave a row of vertices between the poles.
    rings = std::max(rings, 2);
    float hy = height * 0.5f;
    add_grid(a, segs, rings, [&](float u, float v, glm::vec3& p, glm::vec3& n) {
        float th = u * 2 * PI, ph = v * PI;
        glm::vec3 d(std::sin(ph) * std::cos(th), std::cos(ph), std::sin(ph) * std::sin(th));
        p = {d.x * radius, d.y * hy, d.z * radius};
        // When height differs from twice the radius this is an ellipsoid, whose normal is the
        // direction divided by each half-axis, not the direction itself. The lower limits keep a
        // zero radius or height from dividing by zero.
        n = glm::normalize(glm::vec3(d.x / std::max(radius, 1e-6f), d.y / std::max(hy, 1e-6f), d.z / std::max(radius, 1e-6f)));
    });
    return one_surface(std::move(a), std::move(m));
}

MeshRef make_cylinder(float top, float bottom, float height, int segs, int rings, bool caps, MaterialRef m) {
    SurfaceArrays a;
    segs = std::max(segs, 3);
    rings = std::max(rings, 1);
    float hy = height * 0.5f;
    // Tilts the side normals for a cone. Top 0, bottom 1 and height 2 give 0.5, so the normal (1,
    // 0.5) is perpendicular to the side's fall of (1, -2). Equal radii give 0.
    float slope = (bottom - top) / std::max(height, 1e-6f);
    add_grid(a, segs, rings, [&](float u, float v, glm::vec3& p, glm::vec3& n) {
        float th = u * 2 * PI, r = top + (bottom - top) * v;
        p = {std::cos(th) * r, hy - v * height, std::sin(th) * r};
        n = glm::normalize(glm::vec3(std::cos(th), slope, std::sin(th)));
    });
    if (caps) {
        // An end of radius 0 is a cone tip and needs no cap. Caps add their own rim vertices,
        // since their normals differ from the side's.
        if (top > 0) add_disc(a, 0, top, hy, true, segs);
        if (bottom > 0) add_disc(a, 0, bottom, -hy, false, segs);
    }
    return one_surface(std::move(a), std::move(m));
}

MeshRef make_capsule(float radius, float height, int segs, int rings, MaterialRef m) {
    SurfaceArrays a;
    segs = std::max(segs, 3);
    rings = std::max(rings, 1);
    // Half the length of the straight part: height 2 and radius 0.5 give 0.5. A height below twice
    // the radius gives 0, so the result is a full sphere of that radius, taller than asked, and
    // the middle band adds no triangles.
    float mid = std::max(height * 0.5f - radius, 0.0f);
    // Top cap, middle band, bottom cap.
    add_grid(a, segs, rings, [&](float u, float v, glm::vec3& p, glm::vec3& n) {
        float th = u * 2 * PI, ph = v * PI * 0.5f;
        n = {std::sin(ph) * std::cos(th), std::cos(ph), std::sin(ph) * std::sin(th)};
        p = n * radius + glm::vec3(0, mid, 0);
    });
    add_grid(a, segs, 1, [&](float u, float v, glm::vec3& p, glm::vec3& n) {
        float th = u * 2 * PI;
        n = {std::cos(th), 0, std::sin(th)};
        p = n * radius + glm::vec3(0, mid - v * 2 * mid, 0);
    });
    // Starts at the equator, where its normals are horizontal like the band's, so shading runs
    // smoothly over the joint although the vertices are separate.
    add_grid(a, segs, rings, [&](float u, float v, glm::vec3& p, glm::vec3& n) {
        float th = u * 2 * PI, ph = PI * 0.5f + v * PI * 0.5f;
        n = {std::sin(ph) * std::cos(th), std::cos(ph), std::sin(ph) * std::sin(th)};
        p = n * radius - glm::vec3(0, mid, 0);
    });
    return one_surface(std::move(a), std::move(m));
}

MeshRef make_torus(float inner, float outer, int rings, int ring_segs, MaterialRef m) {
    SurfaceArrays a;
    rings = std::max(rings, 3);
    ring_segs = std::max(ring_segs, 3);
    // R is the distance from the axis to the tube's centre and r the tube's radius: 0.5 and 1 give
    // 0.75 and 0.25. Swapped arguments give the same torus.
    float R = (inner + outer) * 0.5f, r = std::fabs(outer - inner) * 0.5f;
    add_grid(a, rings, ring_segs, [&](float u, float v, glm::vec3& p, glm::vec3& n) {
        float th = u * 2 * PI, ph = v * 2 * PI;
        glm::vec3 dir(std::cos(th), 0, std::sin(th));
        n = dir * std::cos(ph) + glm::vec3(0, std::sin(ph), 0);
        p = dir * R + n * r;
    });
    return one_surface(std::move(a), std::move(m));
}

MeshRef make_annulus(float inner, float outer, int segs, MaterialRef m) {
    SurfaceArrays a;
    // Swapped radii still face up, because winding follows the normal.
    add_disc(a, inner, outer, 0, true, std::max(segs, 3));
    return one_surface(std::move(a), std::move(m));
}

} // namespace eng
