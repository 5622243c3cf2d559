/*
 * Drives MonsterView with small models built in the test, whose clip lengths and ground speeds are
 * known, so that each expected number can be worked out by hand. Most tests build a model, make a
 * definition for it, construct a view under an id and feed it canvas position, velocity and time
 * step through update(), then read back the clip, playback speed, yaw or anchor. Strides are
 * shared by the views of one id, while the running clip and its hold belong to a single view. What
 * goes on after die() or flash() is advanced by the scene's frames and not by update(). A view is
 * given back with free_view(), unless die() was called, which frees the anchor itself.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "creature_fixture.hpp"
#include "creatures/monster_view.hpp"
#include "engine/scene3d/scene3d.hpp"
#include "world/walk_pieces.hpp"

namespace tol {
namespace {

using testing::gait;
using testing::still;

class MonsterViewTest : public testing::CreatureFixture {
  protected:
    // Walk planted at 1.0 m/s, Run at 2.0, a 0.5 s attack, a special attack and a 2 s death.
    std::string walker() {
        // The clip names are spelled in mixed case on purpose: the tests ask for "Walk", "Run",
        // "Idle" and "Special_Attack", which exist only if the view renames what it loads.
        return creature("walker", {gait("walk", 1.0f), gait("RUN", 2.0f), still("idle", 1.0f),
                                   still("Melee_Attack", 0.5f), still("special_attack", 1.0f),
                                   still("Hit_Reaction", 0.4f), still("Death", 2.0f)});
    }
    // Canvas velocity of a ground speed along x, in m/s.
    static glm::vec2 along_x(double mps) { return {float(mps * World3DView::PPU), 0.0f}; }
};

TEST_F(MonsterViewTest, StridesAreMeasuredOncePerIdAndDriveTheGaits) {
    const MonsterModelDef def = def_of(walker());
    // The capture has to be in place before the first view is built, because the strides are
    // measured and logged during construction.
    eng::LogCapture log;
    MonsterView a("test:walker", &def);
    MonsterView b("test:walker", &def);
    int lines = 0;
    for (const std::string& l : log.lines())
        if (l.find("MonsterView test:walker strides (m/s): ") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
    ASSERT_TRUE(a.strides().contains("Walk"));
    ASSERT_TRUE(a.strides().contains("Run"));
    EXPECT_NEAR(a.strides().at("Walk"), 1.0, 0.02);
    EXPECT_NEAR(a.strides().at("Run"), 2.0, 0.04);
    // Comparing addresses shows that the second view uses the same measurement and not an equal
    // copy.
    EXPECT_EQ(&a.strides(), &b.strides());
    EXPECT_EQ(a.state(), "Idle"); // the lower-case clip was renamed

    // Above 1.6 x the walk stride it runs, and keeps running down to 1.35 x.
    struct Step {
        double mps;
        const char* clip;
        double speed_scale;
    };
    // The rows run in this order on one view, because the gait depends on the one before. 1.7 m/s
    // is above 1.6 and starts Run at 1.7 / 2.0 = 0.85; 1.4 stays in Run at 0.7; 1.3 is below 1.35
    // and returns to Walk. Playback speed is limited as well: 0.2 would give 0.2 but is raised to
    // 0.4, and 6.0 / 2.0 = 3.0 is cut to 2.5.
    const Step steps[] = {{0.1, "Idle", 1.0}, {1.0, "Walk", 1.0}, {1.5, "Walk", 1.5},
                          {1.7, "Run", 0.85}, {1.4, "Run", 0.7},  {1.3, "Walk", 1.3},
                          {0.5, "Walk", 0.5}, {0.2, "Walk", 0.4}, {6.0, "Run", 2.5}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.mps);
        a.update({0, 0}, along_x(s.mps), 0.1, true);
        EXPECT_EQ(a.state(), s.clip);
        EXPECT_NEAR(a.player()->speed_scale(), s.speed_scale, 1e-4);
    }
    // A view of another id measures for itself.
    MonsterView pet("pet:walker", &def);
    EXPECT_NE(&pet.strides(), &a.strides());
    a.free_view();
    b.free_view();
    pet.free_view();
}

TEST_F(MonsterViewTest, TheAnchorEasesOntoWalkablePieces) {
    // A deck 2 m up over x -2..2, z -2..2; the monster stands at the origin.
    static const WalkGrid deck =
        WalkPieces::sample_grid({{-2, 2, -2}, {2, 2, -2}, {2, 2, 2}, {-2, 2, -2}, {2, 2, 2}, {-2, 2, 2}});
    // The grid is passed by address. Being static, it outlives the registration, which lasts until
    // reset() below.
    WalkPieces::add_part(eng::Transform3D(), 1.0, &deck);
    const MonsterModelDef def = def_of(walker());
    MonsterView v("test:walker", &def);
    v.update({0, 0}, along_x(0.0), 1.0 / 60, true);
    // The height closes in on the deck by a factor of exp(-14 x dt). One frame of 1/60 s leaves
    // 0.79 of the way, so the anchor has risen about 0.42 m of the 2 m.
    EXPECT_NEAR(v.anchor()->position().y, 2.0 * (1.0 - std::exp(-14.0 / 60)), 1e-4);
    // Two more seconds leave about 2 x exp(-28) m, too little to matter in a float near 2.
    for (int i = 0; i < 120; ++i)
        v.update({0, 0}, along_x(0.0), 1.0 / 60, true);
    EXPECT_FLOAT_EQ(v.anchor()->position().y, 2.0f);
    // Pieces are registered through static calls and not per view, so this also keeps the deck
    // away from other tests. With no piece left there is no easing down: one update puts the
    // anchor on the ground.
    WalkPieces::reset();
    v.update({0, 0}, along_x(0.0), 1.0 / 60, true); // plain ground: at once
    EXPECT_FLOAT_EQ(v.anchor()->position().y, 0.0f);
    v.free_view();
}

TEST_F(MonsterViewTest, AFlyerWithoutWalkFliesAtSpeedOne) {
    const MonsterModelDef def =
        def_of(creature("flyer", {still("Fly", 0.6f), still("Hover", 1.0f), still("Idle", 1.0f)}));
    MonsterView v("test:flyer", &def);
    // Without a measured stride there is nothing to match the playback to, so Fly runs at 1.0 for
    // 0.2 m/s as well as for 4.0.
    EXPECT_TRUE(v.strides().empty());
    v.update({0, 0}, along_x(0.2), 0.1, true);
    EXPECT_EQ(v.state(), "Fly");
    EXPECT_EQ(v.player()->speed_scale(), 1.0);
    v.update({0, 0}, along_x(4.0), 0.1, true);
    EXPECT_EQ(v.player()->speed_scale(), 1.0);
    // At rest it plays Idle, although the model also has a Hover clip.
    v.update({0, 0}, along_x(0.0), 0.1, true);
    EXPECT_EQ(v.state(), "Idle");
    v.free_view();
}

TEST_F(MonsterViewTest, HeadingTurnsOnlyForRealMotionAndFaceTurnsAtOnce) {
    const MonsterModelDef def = def_of(walker());
    MonsterView v("test:walker", &def);
    // Yaw is the angle from +z towards +x, so facing right is a quarter turn. face() sets it
    // without easing.
    v.face({1.0f, 0.0f});
    EXPECT_NEAR(v.yaw(), M_PI / 2, 1e-6);
    v.face({0.0f, 0.009f}); // too short to mean a direction
    EXPECT_NEAR(v.yaw(), M_PI / 2, 1e-6);
    v.update({10, 10}, {0.0f, 4.0f}, 0.5, true); // 4 px/s is standing
    EXPECT_NEAR(v.yaw(), M_PI / 2, 1e-6);
    // Down the screen is +z, yaw 0: the turn eases there the shorter way.
    v.update({10, 10}, {0.0f, 100.0f}, 0.1, true);
    // The share of the turn still left after t seconds is 0.0005 to the power t. After 0.1 s that
    // is about 0.47, so the yaw has gone from 1.571 to about 0.735.
    const double part = M_PI / 2 * std::pow(0.0005, 0.1);
    EXPECT_NEAR(v.yaw(), part, 1e-4);
    for (int i = 0; i < 30; ++i)
        v.update({10, 10}, {0.0f, 100.0f}, 0.1, true);
    EXPECT_NEAR(v.yaw(), 0.0, 1e-3);
    // Canvas y is foreshortened: a diagonal on screen is steeper on the ground.
    v.face({1.0f, 1.0f});
    // The y part is divided by SIN_ELEV before the angle is taken, so the yaw comes out smaller
    // than the 45 degrees seen on the screen.
    EXPECT_NEAR(v.yaw(), std::atan2(1.0, 1.0 / World3DView::SIN_ELEV), 1e-6);
    // The anchor stands on the ground point of the canvas position.
    const glm::vec3 at = v.anchor()->position();
    EXPECT_NEAR(at.x, 10.0 / World3DView::PPU, 1e-5);
    // The same foreshortening applies to positions: canvas x is divided by PPU alone, canvas y by
    // PPU x SIN_ELEV.
    EXPECT_NEAR(at.z, 10.0 / (World3DView::PPU * World3DView::SIN_ELEV), 1e-5);
    EXPECT_EQ(at.y, 0.0f);
    v.free_view();
}

TEST_F(MonsterViewTest, AttacksOneShotsAndDeath) {
    const MonsterModelDef def = def_of(walker());
    MonsterView v("test:walker", &def);
    // The third attack in a row uses the special clip and the fourth is a normal one again, so the
    // view has to count its attacks.
    const char* want[] = {"Melee_Attack", "Melee_Attack", "Special_Attack", "Melee_Attack"};
    for (const char* clip : want) {
        v.attack();
        EXPECT_EQ(v.state(), clip);
    }
    // A one-shot holds off locomotion for 0.9 of its length.
    v.one_shot("Melee_Attack");
    // 0.9 x 0.5 s = 0.45 s. The update of 0.3 s leaves 0.15 s, so the walking speed can't replace
    // the attack yet.
    EXPECT_NEAR(v.busy(), 0.45, 1e-6);
    v.update({0, 0}, along_x(1.0), 0.3, true);
    EXPECT_EQ(v.state(), "Melee_Attack");
    // Another one-shot restarts the hold with its own length.
    v.one_shot("Hit_Reaction");
    // 0.9 x 0.4 s = 0.36 s. The 0.15 s left from the attack is neither added nor kept.
    EXPECT_NEAR(v.busy(), 0.36, 1e-6);
    // The first update is longer than the hold; by the second at the latest, locomotion must have
    // taken over again.
    v.update({0, 0}, along_x(1.0), 0.4, true);
    v.update({0, 0}, along_x(1.0), 0.1, true);
    EXPECT_EQ(v.state(), "Walk");
    v.one_shot("Greet"); // not in this model
    EXPECT_EQ(v.state(), "Walk");

    // The 2.0 s of the death clip plus 1.4 s, which is also what a model without clips takes.
    EXPECT_NEAR(v.die(), 3.4, 1e-6);
    EXPECT_EQ(v.state(), "Death");
    // Death is final: neither a one-shot nor an attack may replace its clip.
    v.one_shot("Hit_Reaction");
    v.attack();
    EXPECT_EQ(v.state(), "Death");
    v.flash(); // still shows
}

TEST_F(MonsterViewTest, DeathSinksAfterItsClipAndFreesTheAnchor) {
    const MonsterModelDef def = def_of(walker());
    auto v = std::make_unique<MonsterView>("test:walker", &def);
    // The handle does not own the node and turns false once the node is freed, so it can be tested
    // after the view is gone.
    eng::Handle<eng::Node3D> anchor(v->anchor());
    EXPECT_NEAR(v->die(), 3.4, 1e-6);
    v.reset(); // the owner may drop the view at once
    // The clip ended at 2.0 s, but the body still lies at ground height at 2.55 s: the sinking
    // starts only after a pause.
    frames(2.55);
    ASSERT_TRUE(anchor);
    EXPECT_NEAR(anchor->position().y, 0.0f, 1e-4);
    frames(0.45); // 3.0 s: half way down
    ASSERT_TRUE(anchor);
    EXPECT_NEAR(anchor->position().y, -0.6f, 0.05);
    // Now at 3.45 s, just past the 3.4 s that die() announced, so the anchor must be gone.
    frames(0.45);
    EXPECT_FALSE(anchor);
}

TEST_F(MonsterViewTest, AModelWithoutClipsStandsStillAndStillSinks) {
    const MonsterModelDef def = def_of(creature("statue", {}));
    MonsterView v("test:statue", &def);
    // With no clips there is no player, and update(), attack() and die() all have to cope with the
    // null pointer.
    EXPECT_EQ(v.player(), nullptr);
    v.update({0, 0}, along_x(2.0), 0.1, true);
    v.attack();
    EXPECT_EQ(v.state(), "");
    eng::Handle<eng::Node3D> anchor(v.anchor());
    // No death clip to wait for, so only the 1.4 s remain: the anchor is still there at 1.3 s and
    // gone at 1.5 s.
    EXPECT_NEAR(v.die(), 1.4, 1e-6);
    frames(1.3);
    EXPECT_TRUE(anchor);
    frames(0.2);
    EXPECT_FALSE(anchor);
}

TEST_F(MonsterViewTest, MaterialsSizeFlashAndPlanetLooks) {
    MonsterModelDef def = def_of(creature("loose", {still("Idle", 1.0f)}, true), 3.0);
    def.tint = "#808080";
    MonsterView v("test:loose", &def);
    // The material-less helper far above is hidden and not measured: 2 m scaled to 3 m.
    auto* helper = dynamic_cast<eng::Node3D*>(v.model()->find_child("Helper"));
    ASSERT_NE(helper, nullptr);
    EXPECT_FALSE(helper->is_visible());
    // 3 m / 2 m = 1.5. Had the helper been measured too, the model would count as taller and be
    // scaled down too far.
    EXPECT_NEAR(v.model()->scale().y, 1.5, 1e-5);
    EXPECT_NE(v.anchor()->find_child("BlobShadow", false), nullptr);

    auto* body = dynamic_cast<eng::MeshInstance3D*>(v.model()->find_child("Body"));
    ASSERT_NE(body, nullptr);
    // The view's material sits in the override slot of the instance. The reference stays valid
    // through the flash, so the uniforms can be read before, during and after it.
    eng::MaterialRef m = body->surface_override_material(0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->shader()->name(), "unlit_tex");
    EXPECT_NE(m->next_pass(), nullptr); // the outline
    const glm::vec4 base = m->uniform_as<glm::vec4>("tint");
    // The definition's tint multiplies the material's own colour: "#808080" is 128 / 255 = 0.502,
    // so red becomes 0.5 x 0.502 = 0.251.
    EXPECT_NEAR(base.r, 0.5 * 128 / 255.0, 1e-3);
    EXPECT_NEAR(base.b, 1.0 * 128 / 255.0, 1e-3);
    // The id "test:loose" starts with none of the planet prefixes, so no recolouring is set.
    EXPECT_FALSE(m->is_uniform_set("hue"));

    v.flash();
    // The flash multiplies the tint by 2.2, here from 0.251 to about 0.552, and must restore the
    // exact base value. Otherwise repeated hits would brighten the monster for good.
    EXPECT_NEAR(m->uniform_as<glm::vec4>("tint").r, base.r * 2.2, 1e-4);
    EXPECT_NEAR(m->uniform_as<float>("flash"), World3DView::hit_white, 1e-4);
    frames(0.2);
    EXPECT_NEAR(m->uniform_as<glm::vec4>("tint").r, base.r, 1e-4);
    EXPECT_NEAR(m->uniform_as<float>("flash"), 0.0, 1e-4);
    v.free_view();

    // Every group prefix recolours a kind that does not carry its own colours.
    for (const MonsterView::PlanetLook& look : MonsterView::PLANET_LOOK) {
        SCOPED_TRACE(look.prefix);
        for (bool own : {false, true}) {
            MonsterModelDef d = def_of(def.path);
            d.own = own;
            // The prefix of the id alone selects the look; the rest of the name is arbitrary.
            MonsterView p(std::string(look.prefix) + "x", &d);
            auto* mi = dynamic_cast<eng::MeshInstance3D*>(p.model()->find_child("Body"));
            eng::MaterialRef mm = mi->surface_override_material(0);
            // With own set, the prefix is ignored and the uniform stays unset, rather than being
            // set to a neutral value.
            EXPECT_EQ(mm->is_uniform_set("hue"), !own);
            if (!own) {
                EXPECT_NEAR(mm->uniform_as<float>("hue"), look.hue, 1e-6);
                EXPECT_NEAR(mm->uniform_as<float>("saturation"), look.saturation, 1e-6);
                EXPECT_NEAR(mm->uniform_as<glm::vec4>("tint").g, 0.25 * look.tint.g, 1e-4);
            }
            p.free_view();
        }
    }
}

TEST_F(MonsterViewTest, HasModelNeedsTheTableTheFileAndTheView) {
    EXPECT_TRUE(MonsterView::has_model("field_clipper"));
    EXPECT_FALSE(MonsterView::has_model("skitter"));
    // The node is freed during the next frame, so one frame has to run before the answer changes.
    // Table and file are untouched, which leaves the missing view as the only reason.
    view->queue_free();
    tree.frame(1.0 / 60.0);
    EXPECT_FALSE(MonsterView::has_model("field_clipper"));
}

TEST(MonsterModels, TheTable) {
    // The totals here and below are exact, so adding or removing a kind means adjusting them as
    // well.
    EXPECT_EQ(MonsterView::MODELS.size(), 89u);
    int own = 0, fallback = 0;
    for (const auto& [kind, d] : MonsterView::MODELS) {
        own += d.own;
        fallback += d.attack == "Punch_Attack";
        std::string stem = kind;
        // Kinds that differ only by a planet prefix share one file: "ferrune_dust_knuckler" loses
        // its prefix and uses dust_knuckler.glb. The colours then come from the look of that
        // prefix.
        for (const MonsterView::PlanetLook& l : MonsterView::PLANET_LOOK)
            if (stem.rfind(l.prefix, 0) == 0) stem = stem.substr(std::string(l.prefix).size());
        EXPECT_EQ(d.path, "models/monsters/" + stem + ".glb") << kind;
    }
    EXPECT_EQ(own, 56);
    EXPECT_EQ(fallback, 1);
    EXPECT_EQ(MonsterView::MODELS.at("ferrune_dust_knuckler").path, "models/monsters/dust_knuckler.glb");
    EXPECT_EQ(MonsterView::MODELS.at("crucible_forge_tyrant").height, 4.4);
}

} // namespace
} // namespace tol
