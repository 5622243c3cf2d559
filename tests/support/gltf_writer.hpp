// A small glTF writer for the models tests and benchmarks make: typed arrays
// packed into one buffer as views and accessors, then written as a .glb or
// as a .gltf beside its .bin.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng::test {

namespace gltf {
constexpr int BYTE = 5120, UBYTE = 5121, SHORT = 5122, USHORT = 5123, UINT = 5125, FLOAT = 5126;
constexpr int ARRAY_BUFFER = 34962, ELEMENT_ARRAY_BUFFER = 34963;
} // namespace gltf

struct GltfBlob {
    std::vector<std::uint8_t> bytes;
    nlohmann::json views = nlohmann::json::array(), accessors = nlohmann::json::array();

    // A buffer view holding data (4-byte aligned); gives its index.
    template <class T> int view(const std::vector<T>& data, int target = 0) {
        while (bytes.size() % 4)
            bytes.push_back(0);
        std::size_t off = bytes.size();
        bytes.resize(off + data.size() * sizeof(T));
        if (!data.empty()) std::memcpy(bytes.data() + off, data.data(), data.size() * sizeof(T));
        nlohmann::json v = {{"buffer", 0}, {"byteOffset", off}, {"byteLength", data.size() * sizeof(T)}};
        if (target) v["target"] = target;
        views.push_back(v);
        return int(views.size()) - 1;
    }
    // An accessor over a new view of data; gives its index.
    template <class T>
    int add(const std::vector<T>& data, int comp_type, const char* type, int count, int target = 0) {
        int v = view(data, target);
        accessors.push_back(
            {{"bufferView", v}, {"componentType", comp_type}, {"type", type}, {"count", count}});
        return int(accessors.size()) - 1;
    }

    // Puts the buffer, views and accessors into the document (the buffer in
    // a file named uri, or the binary chunk when uri is empty).
    void finish(nlohmann::json& j, const std::string& uri = "") {
        while (bytes.size() % 4)
            bytes.push_back(0);
        j["buffers"] = {{{"byteLength", bytes.size()}}};
        if (!uri.empty()) j["buffers"][0]["uri"] = uri;
        j["bufferViews"] = views;
        j["accessors"] = accessors;
    }
};

// j with b as its binary chunk, as a .glb at path.
inline bool write_glb(const std::string& path, nlohmann::json j, GltfBlob& b) {
    b.finish(j);
    std::string text = j.dump();
    while (text.size() % 4)
        text.push_back(' ');
    std::vector<std::uint8_t> out;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(std::uint8_t(v >> (8 * i)));
    };
    u32(0x46546C67);
    u32(2);
    u32(std::uint32_t(12 + 8 + text.size() + 8 + b.bytes.size()));
    u32(std::uint32_t(text.size()));
    u32(0x4E4F534A);
    out.insert(out.end(), text.begin(), text.end());
    u32(std::uint32_t(b.bytes.size()));
    u32(0x004E4942);
    out.insert(out.end(), b.bytes.begin(), b.bytes.end());
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    return bool(f);
}

// j as dir/stem.gltf naming its buffer buffer_uri, and the buffer as dir/stem.bin.
inline bool write_gltf(const std::string& dir, const std::string& stem, nlohmann::json j, GltfBlob& b,
                       const std::string& buffer_uri) {
    b.finish(j, buffer_uri);
    std::ofstream bin(dir + "/" + stem + ".bin", std::ios::binary);
    bin.write(reinterpret_cast<const char*>(b.bytes.data()), std::streamsize(b.bytes.size()));
    std::ofstream f(dir + "/" + stem + ".gltf");
    f << j.dump(1);
    return bool(f) && bool(bin);
}

// A box model: one mesh node per box, each box standing on its node's
// origin (x and z centred, y from 0 up).
struct BoxNode {
    std::array<float, 3> size{1.0f, 1.0f, 1.0f};
    std::array<float, 3> translation{0.0f, 0.0f, 0.0f};
    std::array<float, 3> scale{1.0f, 1.0f, 1.0f};
};
struct BoxModel {
    std::vector<BoxNode> boxes = std::vector<BoxNode>(1);
    std::array<float, 4> colour{1.0f, 1.0f, 1.0f, 1.0f};
    bool vertex_colours = false;
    bool blend = false; // an alpha-blended material
};

inline bool write_box_glb(const std::string& path, const BoxModel& m) {
    GltfBlob b;
    nlohmann::json j;
    j["asset"] = {{"version", "2.0"}};
    j["scene"] = 0;
    j["scenes"] = {{{"nodes", nlohmann::json::array()}}};
    j["nodes"] = nlohmann::json::array();
    j["meshes"] = nlohmann::json::array();
    nlohmann::json mat = {{"pbrMetallicRoughness", {{"baseColorFactor", m.colour}}}};
    if (m.blend) mat["alphaMode"] = "BLEND";
    j["materials"] = {mat};
    for (const BoxNode& n : m.boxes) {
        const float x = n.size[0] / 2, y = n.size[1], z = n.size[2] / 2;
        std::vector<float> pos = {-x, 0, -z, x, 0, -z, x, 0, z, -x, 0, z,
                                  -x, y, -z, x, y, -z, x, y, z, -x, y, z};
        std::vector<std::uint16_t> idx = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1,
                                          1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0};
        const int a_pos = b.add(pos, gltf::FLOAT, "VEC3", 8, gltf::ARRAY_BUFFER);
        b.accessors[std::size_t(a_pos)]["min"] = {-x, 0.0f, -z};
        b.accessors[std::size_t(a_pos)]["max"] = {x, y, z};
        nlohmann::json attrs = {{"POSITION", a_pos}};
        if (m.vertex_colours) {
            std::vector<float> col;
            for (int i = 0; i < 8; ++i)
                col.insert(col.end(), {i < 4 ? 0.3f : 1.0f, 1.0f, 1.0f, 1.0f});
            attrs["COLOR_0"] = b.add(col, gltf::FLOAT, "VEC4", 8, gltf::ARRAY_BUFFER);
        }
        const int a_idx = b.add(idx, gltf::USHORT, "SCALAR", int(idx.size()), gltf::ELEMENT_ARRAY_BUFFER);
        j["meshes"].push_back(
            {{"primitives", {{{"attributes", attrs}, {"indices", a_idx}, {"material", 0}}}}});
        const int i = int(j["nodes"].size());
        j["nodes"].push_back({{"name", "Box" + std::to_string(i)},
                              {"mesh", i},
                              {"translation", n.translation},
                              {"scale", n.scale}});
        j["scenes"][0]["nodes"].push_back(i);
    }
    return write_glb(path, j, b);
}

} // namespace eng::test
