#include "solid_model.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

namespace assetgen {

namespace {

using V3 = std::array<float, 3>;

V3 sub(const V3& a, const V3& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

V3 unit_normal(const V3& a, const V3& b, const V3& c) {
    const V3 u = sub(b, a), v = sub(c, a);
    V3 n = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (l > 0) n = {n[0] / l, n[1] / l, n[2] / l};
    return n;
}

template <class T> void append(std::vector<std::uint8_t>& out, const std::vector<T>& v) {
    const std::size_t off = out.size();
    out.resize(off + v.size() * sizeof(T));
    if (!v.empty()) std::memcpy(out.data() + off, v.data(), v.size() * sizeof(T));
    while (out.size() % 4)
        out.push_back(0);
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

} // namespace

SolidModel::Part& SolidModel::current() {
    if (parts_.empty()) parts_.emplace_back();
    return parts_.back();
}

void SolidModel::part(float x, float y, float z) {
    parts_.emplace_back();
    parts_.back().at = {x, y, z};
}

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
        if (r1 > 0.0f) quad(p, V3{x, y1, z}, at(i + 1, r1, y1), at(i, r1, y1), V3{x, y1, z}, c);
    }
}

int SolidModel::triangles() const {
    std::size_t n = 0;
    for (const Part& p : parts_)
        n += p.idx.size() / 3;
    return static_cast<int>(n);
}

std::vector<std::uint8_t> SolidModel::bytes() const {
    using nlohmann::json;
    std::vector<std::uint8_t> bin;
    json views = json::array(), accessors = json::array(), meshes = json::array(), nodes = json::array();
    json roots = json::array();
    auto add = [&](const auto& data, int comp, const char* type, std::size_t count, int target) {
        const std::size_t off = bin.size();
        append(bin, data);
        views.push_back({{"buffer", 0},
                         {"byteOffset", off},
                         {"byteLength", data.size() * sizeof(data[0])},
                         {"target", target}});
        accessors.push_back(
            {{"bufferView", views.size() - 1}, {"componentType", comp}, {"type", type}, {"count", count}});
        return static_cast<int>(accessors.size() - 1);
    };
    for (const Part& p : parts_) {
        if (p.idx.empty()) continue;
        const std::size_t n = p.pos.size() / 3;
        const int a_pos = add(p.pos, 5126, "VEC3", n, 34962);
        V3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (std::size_t i = 0; i < n; ++i)
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], p.pos[i * 3 + k]);
                hi[k] = std::max(hi[k], p.pos[i * 3 + k]);
            }
        accessors[static_cast<std::size_t>(a_pos)]["min"] = lo;
        accessors[static_cast<std::size_t>(a_pos)]["max"] = hi;
        const int a_nrm = add(p.nrm, 5126, "VEC3", n, 34962);
        const int a_col = add(p.col, 5126, "VEC4", n, 34962);
        const int a_idx = add(p.idx, 5125, "SCALAR", p.idx.size(), 34963);
        meshes.push_back({{"primitives",
                           {{{"attributes", {{"POSITION", a_pos}, {"NORMAL", a_nrm}, {"COLOR_0", a_col}}},
                             {"indices", a_idx},
                             {"material", 0}}}}});
        roots.push_back(nodes.size());
        nodes.push_back({{"name", "Part" + std::to_string(nodes.size())},
                         {"mesh", meshes.size() - 1},
                         {"translation", p.at}});
    }
    json doc = {{"asset", {{"version", "2.0"}, {"generator", "tolmeric assetgen"}}},
                {"scene", 0},
                {"scenes", {{{"nodes", roots}}}},
                {"nodes", nodes},
                {"meshes", meshes},
                {"materials",
                 {{{"name", "Painted"},
                   {"pbrMetallicRoughness",
                    {{"baseColorFactor", {1.0, 1.0, 1.0, 1.0}},
                     {"metallicFactor", 0.0},
                     {"roughnessFactor", 1.0}}}}}},
                {"buffers", {{{"byteLength", bin.size()}}}},
                {"bufferViews", views},
                {"accessors", accessors}};
    std::string text = doc.dump();
    while (text.size() % 4)
        text.push_back(' ');
    std::vector<std::uint8_t> out;
    put_u32(out, 0x46546C67);
    put_u32(out, 2);
    put_u32(out, static_cast<std::uint32_t>(12 + 8 + text.size() + 8 + bin.size()));
    put_u32(out, static_cast<std::uint32_t>(text.size()));
    put_u32(out, 0x4E4F534A);
    out.insert(out.end(), text.begin(), text.end());
    put_u32(out, static_cast<std::uint32_t>(bin.size()));
    put_u32(out, 0x004E4942);
    out.insert(out.end(), bin.begin(), bin.end());
    return out;
}

bool SolidModel::write(const std::string& path) const {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const std::vector<std::uint8_t> b = bytes();
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return static_cast<bool>(f);
}

} // namespace assetgen
