// The generated monster, pet and mount models hold what the views look up:
// every monster walks and runs without sliding feet (or flies), with its
// table's attack and the reactions; pets have their clips at every stage;
// mounts have their chassis, clips and icon.
#include <gtest/gtest.h>

#include "creature_fixture.hpp"
#include "creatures/mount_view.hpp"
#include "creatures/pet_view.hpp"
#include "engine/canvas/texture.hpp"
#include "engine/scene3d/scene3d.hpp"

namespace tol {
namespace {

class GeneratedCreatures : public testing::CreatureFixture {
  protected:
    // Every mesh the view keeps shown carries the material it was given.
    static void expect_materials(const MonsterView& v) {
        // Walks the tree with an explicit stack. Children are pushed before the node itself is
        // tested, so meshes below a plain node or below an empty mesh instance are still reached.
        std::vector<eng::Node*> todo = {v.model()};
        int meshes = 0;
        while (!todo.empty()) {
            eng::Node* n = todo.back();
            todo.pop_back();
            for (eng::Node* c : n->get_children())
                todo.push_back(c);
            auto* mi = dynamic_cast<eng::MeshInstance3D*>(n);
            if (!mi || !mi->mesh()) continue;
            // The view hides helper parts that have no material. A hidden mesh therefore fails
            // here, which means that a generated model may not contain such a helper.
            EXPECT_TRUE(mi->is_visible()) << mi->name();
            for (int k = 0; k < mi->mesh()->surface_count(); ++k)
                EXPECT_NE(mi->mesh()->surface_material(k), nullptr) << mi->name();
            ++meshes;
        }
        // Without this count a model with no mesh at all would pass.
        EXPECT_GT(meshes, 0);
    }
};

TEST_F(GeneratedCreatures, MonstersWalkAndRunOnTheirStrides) {
    for (const auto& [kind, def] : MonsterView::MODELS) {
        SCOPED_TRACE(kind);
        // The ASSERTs in this loop leave the whole test, so the kinds after a failing one are not
        // checked in that run.
        ASSERT_TRUE(MonsterView::has_model(kind));
        MonsterView v(kind);
        eng::AnimationPlayer* p = v.player();
        ASSERT_NE(p, nullptr);
        expect_materials(v);
        for (const char* clip : {"Idle", "Hit_Reaction", "Death"})
            EXPECT_TRUE(p->has_animation(clip)) << clip;
        EXPECT_TRUE(p->has_animation(def.attack)) << def.attack;
        // Holds in both directions: a kind 4 m or taller needs the special attack, and a smaller
        // one must not have it. The crucible_forge_tyrant at 4.4, for example, needs the clip.
        EXPECT_EQ(p->has_animation("Special_Attack"), def.height >= 4.0);
        // The Fly clip decides which rules apply. A flyer needs Hover and may not have Walk, and
        // its strides are not looked at; the others must have a measured stride for both gaits.
        if (p->has_animation("Fly")) {
            EXPECT_TRUE(p->has_animation("Hover"));
            EXPECT_FALSE(p->has_animation("Walk"));
        } else {
            ASSERT_TRUE(v.strides().contains("Walk"));
            ASSERT_TRUE(v.strides().contains("Run"));
            EXPECT_GT(v.strides().at("Walk"), 0.05);
            // The view changes to Run above 1.6 times the walk stride. With strides at least that
            // far apart, Run starts at a playback speed of about 1.0 or less: for 1.0 and 2.0 m/s,
            // a monster moving at 1.7 m/s plays it at 0.85.
            EXPECT_GE(v.strides().at("Run") / v.strides().at("Walk"), 1.6);
        }
        v.free_view();
    }
}

TEST_F(GeneratedCreatures, PetsHaveTheirClipsAtEveryStage) {
    for (const eng::Json& s : eng::jget(PetView::data(), "species")) {
        const std::string id = eng::jstr(s, "id");
        const eng::Json& model = eng::jget(s, "model");
        // Stage 1 is the model's path and the other two come from its stages, so each species is
        // tested with three files.
        std::vector<std::string> files = {eng::jstr(model, "path")};
        for (const char* st : {"2", "3"})
            files.push_back(eng::jstr(eng::jget(model, "stages"), st));
        for (const std::string& f : files) {
            SCOPED_TRACE(f);
            ASSERT_TRUE(eng::Content::exists(f));
            MonsterModelDef d = def_of(f, 0.9);
            // A species that names no attack is held to "Punch_Attack", which its model must then
            // contain.
            d.attack = eng::jstr(model, "attack", "Punch_Attack");
            // Strides are measured once per id. Putting the file into the id gives each stage its
            // own measurement instead of that of the stage before.
            MonsterView v("pet:" + f, &d);
            eng::AnimationPlayer* p = v.player();
            ASSERT_NE(p, nullptr);
            expect_materials(v);
            for (const std::string& clip : {std::string("Idle"), std::string("Happy"), d.attack})
                EXPECT_TRUE(p->has_animation(clip)) << clip;
            const bool drone = eng::jstr(s, "family") == "drone";
            // Fly is tied to the family both ways: each drone has it and no other pet does. Only
            // pets that walk are then checked for strides.
            EXPECT_EQ(p->has_animation("Fly"), drone);
            if (!drone) {
                ASSERT_TRUE(v.strides().contains("Walk"));
                EXPECT_GE(v.strides().at("Run") / v.strides().at("Walk"), 1.6);
            }
            v.free_view();
        }
    }
}

TEST_F(GeneratedCreatures, MountsHaveTheirChassisClipsAndIcon) {
    for (const eng::Json& m : MountView::list()) {
        const std::string id = eng::jstr(m, "id");
        SCOPED_TRACE(id);
        // The model is instanced directly, without a view, so the nodes are looked up under the
        // names they have in the file.
        auto model = eng::ModelImport::instance(eng::jstr(eng::jget(m, "model"), "path"));
        ASSERT_NE(model, nullptr);
        EXPECT_NE(model->find_child("Chassis"), nullptr);
        // The result is null when no node has this name and also when the node found is of another
        // type, so one check covers both.
        auto* p = dynamic_cast<eng::AnimationPlayer*>(model->find_child("AnimationPlayer"));
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->has_animation("idle_hover"));
        EXPECT_TRUE(p->has_animation("travel"));
        // Ships lean with "bank"; a mount of another kind needs "turn".
        EXPECT_TRUE(p->has_animation(eng::jstr(m, "kind") == "ship" ? "bank" : "turn"));
        auto icon = MountView::icon(id);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->width(), 64);
    }
}

} // namespace
} // namespace tol
