// Writes the test model: a vertical strip of 10 vertices skinned to a
// two-bone chain Bone0 (at the origin) -> Bone1 (1 m up), with two clips:
// "Bend" turns Bone1 from rest to 90 degrees about z over 1 s (linear) and
// "Lift" steps Bone0 up by 1 m at 0.5 s. Vertices below 1 m follow Bone0,
// above follow Bone1, the middle row is shared half and half.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/gltf_writer.hpp"

namespace anim3d_test {

using Blob = eng::test::GltfBlob;

inline nlohmann::json two_bone_json(Blob& b) {
    std::vector<float> pos;
    std::vector<std::uint8_t> joints;
    std::vector<float> weights;
    for (int row = 0; row < 5; ++row) {
        float y = 0.5f * float(row);
        for (float x : {-0.25f, 0.25f}) {
            pos.insert(pos.end(), {x, y, 0.0f});
            joints.insert(joints.end(), {0, 1, 0, 0});
            float w1 = row < 2 ? 0.0f : row == 2 ? 0.5f : 1.0f;
            weights.insert(weights.end(), {1.0f - w1, w1, 0.0f, 0.0f});
        }
    }
    std::vector<std::uint16_t> idx;
    for (std::uint16_t r = 0; r < 4; ++r) {
        std::uint16_t a = std::uint16_t(r * 2);
        idx.insert(idx.end(), {a, std::uint16_t(a + 1), std::uint16_t(a + 3), a, std::uint16_t(a + 3), std::uint16_t(a + 2)});
    }
    std::vector<float> ibm = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1};
    std::vector<float> bend_t = {0.0f, 1.0f};
    const float s = 0.70710678f;
    std::vector<float> bend_v = {0, 0, 0, 1, 0, 0, s, s};
    std::vector<float> lift_t = {0.0f, 0.5f, 1.0f};
    std::vector<float> lift_v = {0, 0, 0, 0, 1, 0, 0, 1, 0};

    const int FLOAT = 5126, UBYTE = 5121, USHORT = 5123;
    int a_pos = b.add(pos, FLOAT, "VEC3", 10, 34962);
    b.accessors[std::size_t(a_pos)]["min"] = {-0.25, 0.0, 0.0};
    b.accessors[std::size_t(a_pos)]["max"] = {0.25, 2.0, 0.0};
    int a_j = b.add(joints, UBYTE, "VEC4", 10, 34962);
    int a_w = b.add(weights, FLOAT, "VEC4", 10, 34962);
    int a_i = b.add(idx, USHORT, "SCALAR", int(idx.size()), 34963);
    int a_ibm = b.add(ibm, FLOAT, "MAT4", 2);
    int a_bt = b.add(bend_t, FLOAT, "SCALAR", 2);
    b.accessors[std::size_t(a_bt)]["min"] = {0.0};
    b.accessors[std::size_t(a_bt)]["max"] = {1.0};
    int a_bv = b.add(bend_v, FLOAT, "VEC4", 2);
    int a_lt = b.add(lift_t, FLOAT, "SCALAR", 3);
    b.accessors[std::size_t(a_lt)]["min"] = {0.0};
    b.accessors[std::size_t(a_lt)]["max"] = {1.0};
    int a_lv = b.add(lift_v, FLOAT, "VEC3", 3);

    nlohmann::json j;
    j["asset"] = {{"version", "2.0"}};
    j["scene"] = 0;
    j["scenes"] = {{{"nodes", {0}}}};
    j["nodes"] = {
        {{"name", "Armature"}, {"children", {1, 3}}},
        {{"name", "Bone0"}, {"children", {2}}},
        {{"name", "Bone1"}, {"translation", {0.0, 1.0, 0.0}}},
        {{"name", "Body"}, {"mesh", 0}, {"skin", 0}},
    };
    j["skins"] = {{{"name", "Rig"}, {"joints", {1, 2}}, {"inverseBindMatrices", a_ibm}, {"skeleton", 1}}};
    j["materials"] = {{{"name", "Skin"}, {"pbrMetallicRoughness", {{"baseColorFactor", {0.8, 0.2, 0.2, 1.0}}}}, {"doubleSided", true}}};
    j["meshes"] = {{{"name", "Strip"},
                    {"primitives", {{{"attributes", {{"POSITION", a_pos}, {"JOINTS_0", a_j}, {"WEIGHTS_0", a_w}}}, {"indices", a_i}, {"material", 0}}}}}};
    j["animations"] = {
        {{"name", "Bend"},
         {"samplers", {{{"input", a_bt}, {"output", a_bv}, {"interpolation", "LINEAR"}}}},
         {"channels", {{{"sampler", 0}, {"target", {{"node", 2}, {"path", "rotation"}}}}}}},
        {{"name", "Lift"},
         {"samplers", {{{"input", a_lt}, {"output", a_lv}, {"interpolation", "STEP"}}}},
         {"channels", {{{"sampler", 0}, {"target", {{"node", 1}, {"path", "translation"}}}}}}},
    };
    return j;
}

// The model as a .glb at path.
inline bool write_two_bone_glb(const std::string& path) {
    Blob b;
    nlohmann::json j = two_bone_json(b);
    return eng::test::write_glb(path, j, b);
}

// The model as .gltf text with its buffer in a file named buffer_uri (the
// buffer is written beside the .gltf under its plain file name).
inline bool write_two_bone_gltf(const std::string& dir, const std::string& stem, const std::string& buffer_uri) {
    Blob b;
    nlohmann::json j = two_bone_json(b);
    return eng::test::write_gltf(dir, stem, j, b, buffer_uri);
}

} // namespace anim3d_test
