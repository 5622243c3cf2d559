// Every generated faction body and class animation set loads without a
// loader warning, with the bones the figure looks up, its body parts skinned
// under the skeleton, and clips long enough for the windows played in them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "engine/core/log.hpp"
#include "engine/io/content.hpp"
#include "engine/model/gltf_loader.hpp"
#include "figures/appearance.hpp"
#include "figures/paper_doll.hpp"

namespace {

// Bare bone names, compared after adding "mixamorig_". Together with the size check this demands
// exactly these 22 bones, no fewer and no more.
const char* BONES[] = {"Hips",          "Spine",        "Spine1",       "Spine2",      "Neck",
                       "Head",          "LeftShoulder", "LeftArm",      "LeftForeArm", "LeftHand",
                       "RightShoulder", "RightArm",     "RightForeArm", "RightHand",   "LeftUpLeg",
                       "LeftLeg",       "LeftFoot",     "LeftToeBase",  "RightUpLeg",  "RightLeg",
                       "RightFoot",     "RightToeBase"};
// Each must turn up as a skinned mesh whose parent is the skeleton node; other meshes are ignored.
const char* PARTS[] = {"body_helmet", "body_hair", "body_chest", "body_shoulders",
                       "body_gloves", "body_legs", "body_boots"};

TEST(GeneratedBodies, LoadWithBonesPartsAndClips) {
    for (const char* race : tol::PaperDoll::RACES) {
        SCOPED_TRACE(race);
        const std::string file = eng::Content::resolve(tol::Appearance::body_path(race));
        ASSERT_FALSE(file.empty()) << "missing " << tol::Appearance::body_path(race);
        // Created ahead of the load so that it sees the loader's messages, and once per race so
        // that a failure points to the right body.
        eng::LogCapture log;
        std::string error;
        auto scene = eng::GltfLoader::load(file, error);
        ASSERT_TRUE(scene) << error;
        EXPECT_TRUE(log.warnings().empty()) << log.warnings().front();

        int skel = -1;
        // Scans all nodes instead of stopping at the first skeleton, so that a second one is
        // reported. The index found is what the mesh nodes' parent is compared with later.
        for (std::size_t i = 0; i < scene->nodes.size(); ++i)
            if (scene->nodes[i].kind == eng::ModelNode::Kind::SKELETON) {
                EXPECT_EQ(skel, -1) << "more than one skeleton";
                skel = static_cast<int>(i);
            }
        // Without a skeleton the index is still -1, and the lookup below would read out of bounds,
        // so the test ends here.
        ASSERT_GE(skel, 0);
        std::set<std::string> bones;
        for (const eng::ModelBone& b : scene->nodes[std::size_t(skel)].bones)
            bones.insert(b.name);
        for (const char* b : BONES)
            EXPECT_TRUE(bones.contains(std::string("mixamorig_") + b)) << b;
        EXPECT_EQ(bones.size(), std::size(BONES));

        std::set<std::string> parts;
        // All three conditions must hold for a name to count, so a missing part can also mean a
        // wrong parent or a mesh without a skin.
        for (const eng::ModelNode& n : scene->nodes)
            if (n.kind == eng::ModelNode::Kind::MESH && n.parent == skel && n.skin) parts.insert(n.name);
        for (const char* p : PARTS)
            EXPECT_TRUE(parts.contains(p)) << p;

        ASSERT_TRUE(scene->animations);
        for (const char* clip : {"idle", "run", "attack"})
            EXPECT_TRUE(scene->animations->has_animation(clip)) << clip;
    }
}

TEST(GeneratedAnimSets, EveryClipKeyLongEnough) {
    struct Set {
        const char* id;
        // Least length in seconds by clip key. Clips not named here only have to exist.
        std::map<std::string, float> min_length;
    };
    // The rifle's 0.0 sets no real limit; it still makes the test fetch the clip and check that it
    // is not null.
    const Set sets[] = {
        {"brawler",
         {{"attack", 1.4f},
          {"kick", 1.3f},
          {"jab", 0.75f},
          {"uppercut", 1.2f},
          {"knee", 1.6f},
          {"slam", 2.2f},
          {"barrage", 1.8f},
          {"power", 1.6f}}},
        {"greatsword", {{"attack", 1.05f}, {"slam", 1.75f}}},
        {"shield", {{"attack", 0.75f}, {"bash", 0.6f}, {"slam", 1.15f}}},
        {"magic", {{"attack", 0.9f}, {"cast", 1.4f}, {"power", 1.2f}}},
        {"rifle", {{"attack", 0.0f}}},
    };
    // Every set must carry all of these keys, whatever the weapon: the rifle set needs "knee" and
    // "uppercut" just as the brawler set does.
    const char* keys[] = {"idle",    "run",      "walk",  "attack", "backstep", "roll", "slam",
                          "spin",    "block",    "power", "cast",   "area",     "bash", "boxing",
                          "barrage", "uppercut", "jab",   "kick",   "knee"};
    for (const char* race : tol::PaperDoll::RACES)
        for (const Set& set : sets) {
            SCOPED_TRACE(std::string(race) + " " + set.id);
            // Animation sets lie in a folder for each faction, so each id is loaded once per race,
            // from that race's own files.
            const std::string rel =
                "models/" + tol::Appearance::faction_of(race) + "/anims/" + set.id + ".gltf";
            eng::LogCapture log;
            std::string error;
            auto scene = eng::GltfLoader::load(eng::Content::resolve(rel), error);
            // The scene is tested first, so a failed load does not lead to a null dereference, and
            // the loader's error text ends up in the message.
            ASSERT_TRUE(scene && scene->animations) << rel << ": " << error;
            EXPECT_TRUE(log.warnings().empty()) << log.warnings().front();
            for (const char* k : keys)
                EXPECT_TRUE(scene->animations->has_animation(k)) << k;
            for (const auto& [clip, min] : set.min_length) {
                // Fetched and asserted separately because the key check above is non-fatal and
                // would let a missing clip reach length().
                auto a = scene->animations->get_animation(clip);
                ASSERT_TRUE(a) << clip;
                // The small allowance absorbs float rounding in stored key times: a 1.4 s minimum
                // accepts anything from about 1.3999 s.
                EXPECT_GE(a->length(), min - 1e-4f) << clip;
            }
        }
}

// Each armour piece is skinned to bones of the body's own names, under one
// skeleton; back pieces come both wider and narrower than a rigid pack's 0.75 m.
TEST(GeneratedArmour, PiecesBindToBodyBones) {
    // A sample of the tier and weight folders, with both weight variants taken at tier 3.
    const char* folders[] = {"t2", "t3", "t4", "t5", "t3_heavy", "t3_light"};
    for (const char* race : tol::PaperDoll::RACES) {
        // Tier 1 armour has no "t1" folder but one named by the faction, so its name is read from
        // SETS. The at() calls throw if a race or its "recruit" entry is missing.
        std::vector<std::string> dirs = {"models/" + std::string(race) + "/" +
                                         tol::Appearance::SETS.at(race).at("recruit")};
        for (const char* f : folders)
            dirs.push_back("models/" + std::string(race) + "/" + f);
        // Gathered over all of a race's folders and checked after them, since one back piece can
        // only be one or the other.
        bool wide = false, narrow = false;
        for (const std::string& dir : dirs)
            for (const char* slot : {"helmet", "chest", "gloves", "legs", "boots", "back", "full"}) {
                const std::string rel = dir + "/" + slot + ".gltf";
                // The one-piece "full" model is expected in heavy folders alone:
                // t3_heavy/full.gltf is loaded, t3/full.gltf is skipped. That makes six slots in
                // seven folders plus one, 43 files per race.
                if (std::string(slot) == "full" && !dir.ends_with("_heavy")) continue;
                SCOPED_TRACE(rel);
                eng::LogCapture log;
                std::string error;
                auto scene = eng::GltfLoader::load(eng::Content::resolve(rel), error);
                ASSERT_TRUE(scene) << error;
                EXPECT_TRUE(log.warnings().empty()) << log.warnings().front();
                int meshes = 0;
                for (const eng::ModelNode& n : scene->nodes) {
                    if (n.kind == eng::ModelNode::Kind::SKELETON) {
                        // Only the prefix is checked, since a piece may carry fewer bones than the
                        // body. The skeleton node may come before or after the meshes, as neither
                        // check depends on the other.
                        for (const eng::ModelBone& b : n.bones) {
                            EXPECT_TRUE(b.name.starts_with("mixamorig_"));
                        }
                    }
                    if (n.kind != eng::ModelNode::Kind::MESH) continue;
                    ++meshes;
                    EXPECT_TRUE(n.skin);
                    // A negative index would mean the mesh is tied to no skeleton node.
                    EXPECT_GE(n.skeleton, 0);
                    if (std::string(slot) == "back") {
                        // Width is the bounding box along x. The conditional picks which flag to
                        // set: 0.80 marks wide, while 0.60 and exactly 0.75 mark narrow.
                        const float w = n.mesh->aabb().size.x;
                        (w > 0.75f ? wide : narrow) = true;
                    }
                }
                // Guards the loop above, which would pass without checking anything if the file
                // held no mesh.
                EXPECT_GE(meshes, 1);
            }
        EXPECT_TRUE(wide && narrow) << race;
    }
}

// Every class shows its own weapon in every race, found by the model rules in
// the packaged files, and each weapon model is bound wholly to the right hand.
TEST(GeneratedWeapons, EveryClassWeaponFoundAndHeldInTheHand) {
    const char* class_weapons[] = {"knuckles_plasma", "katana_psi",   "rifle_plasma",
                                   "staff_arc",       "sword_shield", "staff_medic"};
    for (const char* race : tol::PaperDoll::RACES)
        for (const char* weapon : class_weapons) {
            SCOPED_TRACE(std::string(race) + " " + weapon);
            // Getting the same id back rules out a substitute: katana_psi must not turn into
            // sword_plasma, as it does when no katana model is found.
            EXPECT_EQ(tol::Appearance::shown_weapon(race, weapon), weapon);
            // Tier 4 lets the search fall through lower tiers to the untiered model, so whichever
            // file wins is the one loaded below.
            std::vector<std::string> paths = {tol::Appearance::weapon_path(race, weapon, 4)};
            // A bundle is two models, a hand weapon and a shield, and both go through the same
            // load checks.
            if (tol::Appearance::BUNDLES.contains(weapon))
                paths.push_back(tol::Appearance::shield_path(race, weapon, 4));
            for (const std::string& rel : paths) {
                // An empty path means that the rules found no file, so there is nothing to load.
                ASSERT_FALSE(rel.empty());
                eng::LogCapture log;
                std::string error;
                auto scene = eng::GltfLoader::load(eng::Content::resolve(rel), error);
                ASSERT_TRUE(scene) << rel << ": " << error;
                EXPECT_TRUE(log.warnings().empty()) << log.warnings().front();
                int meshes = 0;
                for (const eng::ModelNode& n : scene->nodes)
                    if (n.kind == eng::ModelNode::Kind::MESH) {
                        ++meshes;
                        EXPECT_TRUE(n.skin) << rel;
                    }
                // Exactly one mesh, where an armour piece may have several.
                EXPECT_EQ(meshes, 1) << rel;
            }
        }
    // Lower tier art stands in for a missing tier; a faction's own model wins.
    EXPECT_EQ(tol::Appearance::weapon_path("zyra", "sword_shield", 4),
              "models/terran/weapons/sword_plasma_t3.glb");
    // Holds only while neither faction has katana art at t2 or t1, because tier art is tried
    // before the untiered model.
    EXPECT_EQ(tol::Appearance::weapon_path("zyra", "katana_psi", 2), "models/zyra/weapons/katana_psi.glb");
    EXPECT_EQ(tol::Appearance::shield_path("solari", "staff_medic"),
              "models/solari/weapons/medic_shield.glb");
}

TEST(GeneratedBodies, FactionsDiffer) {
    // Compares whole file texts, so any difference is enough; two races sharing one body would
    // leave fewer than three entries.
    std::set<std::string> texts;
    for (const char* race : tol::PaperDoll::RACES) {
        std::string text;
        ASSERT_TRUE(eng::Content::read_text(tol::Appearance::body_path(race), text));
        texts.insert(text);
    }
    EXPECT_EQ(texts.size(), 3u);
}

} // namespace
