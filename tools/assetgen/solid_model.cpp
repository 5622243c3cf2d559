/*
 * Gathers flat-shaded, vertex-coloured quads into parts and writes the parts as nodes of one glTF
 * file. Shapes go into the part started last, so part() has to come before the shapes meant for
 * it. Boxes and prisms both reduce to quad(), which bakes a shade from the face normal into the
 * vertex colours. write() then turns each part that has triangles into a mesh of its own, all with
 * one shared material. Vertex positions stay relative to the part, whose place is written as the
 * node's translation.
 */
#include "solid_model.hpp"

#include <algorithm>
#include <cmath>

#include "gltf_writer.hpp"

namespace assetgen {

namespace {

using V3 = std::array<float, 3>;

V3 sub(const V3& a, const V3& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

// Cross product of two edges: corners given counter-clockwise as seen from outside yield an
// outward normal. A face without area keeps the zero vector instead of dividing by zero.
V3 unit_normal(const V3& a, const V3& b, const V3& c) {
    const V3 u = sub(b, a), v = sub(c, a);
    V3 n = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (l > 0) n = {n[0] / l, n[1] / l, n[2] / l};
    return n;
}

} // namespace

// Shapes added before any part() call land in a part at the origin, made here on demand.
SolidModel::Part& SolidModel::current() {
    if (parts_.empty()) parts_.emplace_back();
    return parts_.back();
}

void SolidModel::part(float x, float y, float z) {
    parts_.emplace_back();
    parts_.back().at = {x, y, z};
}

// The normal comes from a, b and c alone, so d must lie in their plane. A top face (normal 0, 1,
// 0) is shaded 0.78 + 0.22 * 0.8 = 0.956; a west face falls to the floor of 0.78.
void SolidModel::quad(Part& p, const V3& a, const V3& b, const V3& c, const V3& d, Rgb col) {
    const V3 n = unit_normal(a, b, c);
    // A face turned from the sun-side gets a little darker, for a painted look.
    const float shade = 0.78f + 0.22f * std::max(0.0f, 0.5f * n[1] + 0.35f * n[0] + 0.35f * n[2] + 0.3f);
    const auto base = static_cast<std::uint32_t>(p.pos.size() / 3);
    for (const V3* v : {&a, &b, &c, &d}) {
        p.pos.insert(p.pos.end(), v->begin(), v->end());
        p.nrm.insert(p.nrm.end(), n.begin(), n.end());
        p.col.insert(p.col.end(), {col.r * shade, col.g * shade, col.b * shade, 1.0f});
    }
    p.idx.insert(p.idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void SolidModel::box(float x, float y0, float z, float w, float h, float d, Rgb c) {
    Part& p = current();
    const float x0 = x - w / 2, x1 = x + w / 2, z0 = z - d / 2, z1 = z + d / 2, y1 = y0 + h;
    quad(p, {x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, c); // top
    quad(p, {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, c); // south
    quad(p, {x1, y0, z0}, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, c); // north
    quad(p, {x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, c); // east
    quad(p, {x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}, c); // west
}

void SolidModel::prism(float x, float y0, float z, float r0, float r1, float h, int sides, Rgb c) {
    Part& p = current();
    sides = std::max(sides, 3);
    const float y1 = y0 + h;
    auto at = [&](int i, float r, float y) {
        const double a = 2.0 * M_PI * i / sides;
        return V3{x + r * static_cast<float>(std::cos(a)), y, z + r * static_cast<float>(std::sin(a))};
    };
    for (int i = 0; i < sides; ++i) {
        const V3 a = at(i, r0, y0), b = at(i + 1, r0, y0), t0 = at(i, r1, y1), t1 = at(i + 1, r1, y1);
        quad(p, b, a, t0, t1, c);
        // The cap slice names the centre twice, which leaves its second triangle without area
        // while the first three corners still give an upward normal. A cone (r1 of 0) needs no
        // cap.
        if (r1 > 0.0f) quad(p, V3{x, y1, z}, at(i + 1, r1, y1), at(i, r1, y1), V3{x, y1, z}, c);
    }
}

int SolidModel::triangles() const {
    std::size_t n = 0;
    for (const Part& p : parts_)
        n += p.idx.size() / 3;
    return static_cast<int>(n);
}

bool SolidModel::write(const std::string& path) const {
    gltf::GltfWriter w;
    const int painted = w.add(
        "materials",
        {{"name", "Painted"},
         {"pbrMetallicRoughness",
          {{"baseColorFactor", {1.0, 1.0, 1.0, 1.0}}, {"metallicFactor", 0.0}, {"roughnessFactor", 1.0}}}});
    gltf::GltfWriter::Json roots = gltf::GltfWriter::Json::array();
    int count = 0;
    for (const Part& p : parts_) {
        // A part without shapes yields no node and uses up no number in the PartN names.
        if (p.idx.empty()) continue;
        const gltf::GltfWriter::Json attrs = {{"POSITION", w.floats(p.pos, "VEC3", true, 34962)},
                                              {"NORMAL", w.floats(p.nrm, "VEC3", false, 34962)},
                                              {"COLOR_0", w.floats(p.col, "VEC4", false, 34962)}};
        const int mesh = w.add("meshes", {{"primitives",
                                           {{{"attributes", attrs},
                                             {"indices", w.uints(p.idx, "SCALAR", 34963)},
                                             {"material", painted}}}}});
        roots.push_back(w.add(
            "nodes", {{"name", "Part" + std::to_string(count++)}, {"mesh", mesh}, {"translation", p.at}}));
    }
    w.add("scenes", {{"nodes", roots}});
    return w.write(path, true);
}

} // namespace assetgen
