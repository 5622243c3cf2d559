// Every generated faction body loads without a loader warning, with the bones
// the figure looks up, its body parts skinned under the skeleton, and clips.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/log.hpp"
#include "engine/io/content.hpp"
#include "engine/model/gltf_loader.hpp"
#include "figures/appearance.hpp"
#include "figures/paper_doll.hpp"

namespace {

// Names without the "mixamorig_" prefix, which the test adds. The list is exhaustive: the count
// check below fails for a body with an extra bone, so a rig change has to be made here too.
const char* BONES[] = {"Hips",          "Spine",        "Spine1",       "Spine2",      "Neck",
                       "Head",          "LeftShoulder", "LeftArm",      "LeftForeArm", "LeftHand",
                       "RightShoulder", "RightArm",     "RightForeArm", "RightHand",   "LeftUpLeg",
                       "LeftLeg",       "LeftFoot",     "LeftToeBase",  "RightUpLeg",  "RightLeg",
                       "RightFoot",     "RightToeBase"};
// Required mesh names. Unlike the bones these are a minimum, and further meshes do not fail the
// test.
const char* PARTS[] = {"body_helmet", "body_hair", "body_chest", "body_shoulders",
                       "body_gloves", "body_legs", "body_boots"};

TEST(GeneratedBodies, LoadWithBonesPartsAndClips) {
    for (const char* race : tol::PaperDoll::RACES) {
        SCOPED_TRACE(race);
        const std::string file = eng::Content::resolve(tol::Appearance::body_path(race));
        ASSERT_FALSE(file.empty()) << "missing " << tol::Appearance::body_path(race);
        // Has to exist before the load to catch its warnings, and being local to the loop it keeps
        // one race's warnings out of the next.
        eng::LogCapture log;
        std::string error;
        auto scene = eng::GltfLoader::load(file, error);
        ASSERT_TRUE(scene) << error;
        // The streamed message is evaluated only on failure, so front() is never called on an
        // empty list.
        EXPECT_TRUE(log.warnings().empty()) << log.warnings().front();

        // Kept as an index because nodes name their parent by index; -1 means none found yet.
        int skel = -1;
        for (std::size_t i = 0; i < scene->nodes.size(); ++i)
            if (scene->nodes[i].kind == eng::ModelNode::Kind::SKELETON) {
                EXPECT_EQ(skel, -1) << "more than one skeleton";
                skel = static_cast<int>(i);
            }
        // Fatal on purpose: a -1 cast to size_t would index far outside nodes.
        ASSERT_GE(skel, 0);
        std::set<std::string> bones;
        for (const eng::ModelBone& b : scene->nodes[std::size_t(skel)].bones)
            bones.insert(b.name);
        for (const char* b : BONES)
            EXPECT_TRUE(bones.contains(std::string("mixamorig_") + b)) << b;
        EXPECT_EQ(bones.size(), std::size(BONES));

        // Only skinned meshes directly under the skeleton are collected, so a part reported
        // missing below may exist but hang elsewhere or lack its skin.
        std::set<std::string> parts;
        for (const eng::ModelNode& n : scene->nodes)
            if (n.kind == eng::ModelNode::Kind::MESH && n.parent == skel && n.skin) parts.insert(n.name);
        for (const char* p : PARTS)
            EXPECT_TRUE(parts.contains(p)) << p;

        // Stops before the null dereference below. Like every ASSERT here it leaves the whole
        // test, so the remaining races go unchecked.
        ASSERT_TRUE(scene->animations);
        for (const char* clip : {"idle", "run", "attack"})
            EXPECT_TRUE(scene->animations->has_animation(clip)) << clip;
    }
}

TEST(GeneratedBodies, FactionsDiffer) {
    std::set<std::string> texts;
    for (const char* race : tol::PaperDoll::RACES) {
        std::string text;
        ASSERT_TRUE(eng::Content::read_text(tol::Appearance::body_path(race), text));
        texts.insert(text);
    }
    // Equal texts collapse in the set, so two identical bodies would leave 2. The 3 is a literal
    // and must follow RACES when a race is added.
    EXPECT_EQ(texts.size(), 3u);
}

} // namespace
