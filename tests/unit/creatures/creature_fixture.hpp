// A scene tree with a world view, content folders of its own on top of the
// packaged ones, and small hand-made creature models whose foot bones slide
// at known speeds, so the stride a view measures can be checked exactly.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "creatures/monster_view.hpp"
#include "engine/canvas/canvas.hpp"
#include "engine/core/core.hpp"
#include "engine/io/io.hpp"
#include "engine/model/model.hpp"
#include "support/gltf_writer.hpp"
#include "support/temp_dir.hpp"
#include "world/world3d_view.hpp"

namespace tol::testing {

// A translation track of one bone: key times and positions.
struct BoneTrack {
    int bone;
    std::vector<float> times;
    std::vector<float> xyz;
};
struct TestClip {
    std::string name;
    std::vector<BoneTrack> tracks;
};

// Two feet that slide back at `speed` m/s while planted (half the cycle) and
// swing forward lifted; the stride is 0.5 m.
inline TestClip gait(const std::string& name, float speed) {
    const float half = 0.5f / speed; // seconds per half cycle
    TestClip c{name, {}};
    for (int foot = 0; foot < 2; ++foot) {
        const float x = foot ? -0.1f : 0.1f;
        BoneTrack t{1 + foot, {}, {}};
        // Planted from +0.25 to -0.25, lifted back; the right foot half a cycle later.
        const std::vector<std::array<float, 3>> keys = {{0.0f, 0.05f, 0.25f},
                                                        {half, 0.05f, -0.25f},
                                                        {1.5f * half, 0.35f, 0.0f},
                                                        {2 * half, 0.05f, 0.25f}};
        const float shift = foot ? half : 0.0f;
        for (int k = 0; k <= 16; ++k) {
            const float tt = 2.0f * half * float(k) / 16.0f;
            float at = std::fmod(tt + shift, 2.0f * half);
            std::size_t i = 0;
            while (i + 2 < keys.size() && at > keys[i + 1][0])
                ++i;
            const float f = (at - keys[i][0]) / (keys[i + 1][0] - keys[i][0]);
            t.times.push_back(tt);
            t.xyz.insert(t.xyz.end(), {x, keys[i][1] + (keys[i + 1][1] - keys[i][1]) * f,
                                       keys[i][2] + (keys[i + 1][2] - keys[i][2]) * f});
        }
        c.tracks.push_back(t);
    }
    return c;
}

// A still clip of the given length (the root bone keyed at rest).
inline TestClip still(const std::string& name, float length) {
    return {name, {{0, {0.0f, length}, {0, 0, 0, 0, 0, 0}}}};
}

// A 2 m tall box skinned to a root bone with two foot bones, with the given
// clips; `loose_mesh` adds an unskinned mesh without a material far above.
inline bool write_creature(const std::string& path, const std::vector<TestClip>& clips,
                           bool loose_mesh = false) {
    using nlohmann::json;
    namespace g = eng::test::gltf;
    eng::test::GltfBlob b;
    auto box = [&b](float h0, float h1) {
        std::vector<float> p;
        for (int i = 0; i < 8; ++i)
            p.insert(p.end(), {(i & 1) ? 0.3f : -0.3f, (i & 2) ? h1 : h0, (i & 4) ? 0.2f : -0.2f});
        const std::vector<std::uint16_t> idx = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                                2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
        const int pos = b.add(p, g::FLOAT, "VEC3", 8, g::ARRAY_BUFFER);
        b.accessors[std::size_t(pos)]["min"] = {-0.3f, h0, -0.2f};
        b.accessors[std::size_t(pos)]["max"] = {0.3f, h1, 0.2f};
        const int ind = b.add(idx, g::USHORT, "SCALAR", int(idx.size()), g::ELEMENT_ARRAY_BUFFER);
        return std::make_pair(pos, ind);
    };
    auto [pos, ind] = box(0.0f, 2.0f);
    const std::vector<std::uint8_t> joints(8 * 4, 0);
    std::vector<float> weights;
    for (int i = 0; i < 8; ++i)
        weights.insert(weights.end(), {1, 0, 0, 0});
    const int jnt = b.add(joints, g::UBYTE, "VEC4", 8, g::ARRAY_BUFFER);
    const int wts = b.add(weights, g::FLOAT, "VEC4", 8, g::ARRAY_BUFFER);
    std::vector<float> ibm;
    for (glm::vec3 at : {glm::vec3(0), glm::vec3(0.1f, 0.05f, 0.0f), glm::vec3(-0.1f, 0.05f, 0.0f)}) {
        const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -at.x, -at.y, -at.z, 1};
        ibm.insert(ibm.end(), m, m + 16);
    }
    const int inv = b.add(ibm, g::FLOAT, "MAT4", 3);

    json j;
    j["asset"] = {{"version", "2.0"}};
    j["scene"] = 0;
    j["materials"] = {{{"pbrMetallicRoughness", {{"baseColorFactor", {0.5, 0.25, 1.0, 1.0}}}}}};
    json prim = {{"attributes", {{"POSITION", pos}, {"JOINTS_0", jnt}, {"WEIGHTS_0", wts}}},
                 {"indices", ind},
                 {"material", 0}};
    j["meshes"] = json::array({{{"primitives", json::array({prim})}}});
    j["nodes"] = {{{"name", "Skeleton"}, {"children", {1, 4}}},
                  {{"name", "Root"}, {"children", {2, 3}}},
                  {{"name", "LeftFoot"}, {"translation", {0.1, 0.05, 0.0}}},
                  {{"name", "RightFoot"}, {"translation", {-0.1, 0.05, 0.0}}},
                  {{"name", "Body"}, {"mesh", 0}, {"skin", 0}}};
    j["skins"] = {{{"joints", {1, 2, 3}}, {"skeleton", 1}, {"inverseBindMatrices", inv}}};
    if (loose_mesh) {
        auto [p2, i2] = box(5.0f, 9.0f);
        json loose = {{"attributes", {{"POSITION", p2}}}, {"indices", i2}};
        j["meshes"].push_back({{"primitives", json::array({loose})}});
        j["nodes"].push_back({{"name", "Helper"}, {"mesh", 1}});
        j["nodes"][0]["children"].push_back(5);
    }
    json anims = json::array();
    for (const TestClip& c : clips) {
        json samplers = json::array(), channels = json::array();
        for (const BoneTrack& t : c.tracks) {
            const int in = b.add(t.times, g::FLOAT, "SCALAR", int(t.times.size()));
            b.accessors[std::size_t(in)]["min"] = {t.times.front()};
            b.accessors[std::size_t(in)]["max"] = {t.times.back()};
            const int out = b.add(t.xyz, g::FLOAT, "VEC3", int(t.xyz.size() / 3));
            samplers.push_back({{"input", in}, {"output", out}});
            channels.push_back({{"sampler", samplers.size() - 1},
                                {"target", {{"node", 1 + t.bone}, {"path", "translation"}}}});
        }
        anims.push_back({{"name", c.name}, {"samplers", samplers}, {"channels", channels}});
    }
    if (!anims.empty()) j["animations"] = anims;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    return eng::test::write_glb(path, j, b);
}

class CreatureFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Content::add_overlay(dir.str());
        eng::ModelImport::clear_cache();
        view = tree.root()->add<World3DView>();
    }
    void TearDown() override {
        eng::ModelImport::clear_cache();
        eng::Content::reset_to_defaults();
    }
    // A model under the fixture's folder; gives its content path.
    std::string creature(const std::string& stem, const std::vector<TestClip>& clips, bool loose = false) {
        const std::string rel = "models/test/" + stem + ".glb";
        EXPECT_TRUE(write_creature(dir.file(rel), clips, loose));
        return rel;
    }
    static MonsterModelDef def_of(const std::string& path, double height = 2.0) {
        MonsterModelDef d;
        d.path = path;
        d.height = height;
        d.attack = "Melee_Attack";
        return d;
    }
    void frames(double seconds, double dt = 1.0 / 60.0) {
        for (double t = 0.0; t < seconds - 1e-9; t += dt)
            tree.frame(dt);
    }

    eng::test::TempDir dir;
    eng::SceneTree tree;
    World3DView* view = nullptr;
};

} // namespace tol::testing
