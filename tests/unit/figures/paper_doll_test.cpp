// The figure base: gear power, glow, and the flat figure's layers and motions.
#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "figures/paper_doll.hpp"

namespace {

using tol::PaperDoll;

// Builds a gear entry with just a set and a tier, the two values that the layer paths below are
// made from.
eng::Json piece(const char* set, int tier) {
    return eng::Json{{"set", set}, {"tier", tier}};
}

// The totals fit a weapon tier counted twice plus the tier of each worn armour piece: 2 * 3 = 6
// with accessories only, then 6 + 4 + 2 = 12.
TEST(PaperDollRules, GearPower) {
    PaperDoll d;
    d.weapon_tier = 3;
    d.gear["ring"] = piece("acc", 5);
    d.gear["implant"] = piece("acc", 4);
    EXPECT_EQ(d.gear_power(), 6); // accessories do not count
    d.gear["helmet"] = piece("vanguard", 4);
    d.gear["boots"] = piece("nova", 2);
    d.show_helmet = false; // hidden, still worn
    EXPECT_EQ(d.gear_power(), 12);
}

// Tiers outside 1 to 5 take the nearest end's colour: 0 and -2 glow like tier 1, and 9 like tier
// 5.
TEST(PaperDollRules, GlowColour) {
    struct Case {
        int tier;
        const char* want;
    };
    for (const Case& c : {Case{1, "5ee7ff"}, Case{3, "ffb04a"}, Case{5, "ff5edb"}, Case{0, "5ee7ff"},
                          Case{-2, "5ee7ff"}, Case{9, "ff5edb"}}) {
        PaperDoll d;
        d.weapon_tier = c.tier;
        EXPECT_EQ(d.glow_color(), eng::Color::from_hex(c.want)) << c.tier;
    }
}

// The tree owns the figure and d only points at it, so a test that uses d has to call enter()
// first.
struct FlatFigure : ::testing::Test {
    eng::SceneTree tree;
    PaperDoll* d = nullptr;
    void enter() {
        auto* scene = tree.set_current_scene(std::make_unique<eng::Node>());
        d = scene->add_child(std::make_unique<PaperDoll>());
    }
    // Steps the tree in frames of 10 ms. The small margin keeps rounding in the summed time from
    // adding one frame too many.
    void run(double seconds) {
        for (double t = 0.0; t < seconds - 1e-9; t += 0.01)
            tree.frame(0.01);
    }
};

TEST_F(FlatFigure, RefreshBeforeEnteringDoesNothing) {
    PaperDoll bare;
    bare.gear["chest"] = piece("nova", 2);
    bare.refresh();
    EXPECT_TRUE(bare.layer_paths().empty());
}

// A slot without gear still has a layer with an empty path, while an accessory gets no layer at
// all. The body picture depends on the helmet: vanguard swaps in the hairless one.
TEST_F(FlatFigure, Layers) {
    enter();
    d->race = "zyra";
    d->weapon_tier = 4;
    d->gear["helmet"] = piece("vanguard", 3);
    d->gear["chest"] = piece("recruit", 2);
    d->gear["necklace"] = piece("acc", 5);
    d->refresh();
    auto paths = d->layer_paths();
    EXPECT_EQ(paths["body"], "art/races/zyra_nohair.png");
    EXPECT_EQ(paths["helmet"], "art/armor/vanguard/t3/helmet.png");
    EXPECT_EQ(paths["chest"], "art/armor/recruit/t2/chest.png");
    EXPECT_EQ(paths["back"], "");
    EXPECT_EQ(paths["weapon"], "art/weapons/plasma_sword_t4.png");
    EXPECT_FALSE(paths.contains("necklace"));

    d->gear["helmet"] = piece("nova", 3); // a nova helmet keeps the hair
    d->refresh();
    EXPECT_EQ(d->layer_paths().at("body"), "art/races/zyra.png");
    EXPECT_EQ(d->layer_paths().at("helmet"), "art/armor/nova/t3/helmet.png");

    // Back to the helmet that took the hair away, so the full-hair body below can only come from
    // hiding it.
    d->gear["helmet"] = piece("vanguard", 3);
    d->show_helmet = false;
    d->refresh();
    EXPECT_EQ(d->layer_paths().at("body"), "art/races/zyra.png");
    EXPECT_EQ(d->layer_paths().at("helmet"), "");
}

// Forge 7 to 9 glows at 0.75 and 10 upward at full strength; 12 also doubles the width. The
// material exists even when the intensity is 0, and its colour comes from the weapon tier, not
// from the forge level.
TEST_F(FlatFigure, WeaponGlowFollowsTheForgeBands) {
    enter();
    struct Case {
        int forge;
        float intensity, width;
    };
    for (const Case& c : {Case{0, 0.0f, 1.0f}, Case{6, 0.0f, 1.0f}, Case{7, 0.75f, 1.0f},
                          Case{9, 0.75f, 1.0f}, Case{10, 1.0f, 1.0f}, Case{12, 1.0f, 2.0f}}) {
        d->weapon_tier = 3;
        d->forge = c.forge;
        d->refresh();
        eng::CanvasMaterialRef m = d->weapon_material();
        ASSERT_TRUE(m);
        EXPECT_EQ(m->shader(), "forge_glow");
        EXPECT_FLOAT_EQ(std::get<float>(*m->uniform("intensity")), c.intensity) << c.forge;
        EXPECT_FLOAT_EQ(std::get<float>(*m->uniform("width")), c.width) << c.forge;
        EXPECT_EQ(std::get<glm::vec4>(*m->uniform("glow_color")), eng::Color::from_hex("ffb04a").to_vec4());
    }
}

// The second swing sweeps from -0.7 towards 1.9, whose midpoint is 0.6. The first check asks for
// 0.25 more than that, so a sweep that is merely halfway fails.
TEST_F(FlatFigure, SwingEasesOutAndBack) {
    enter();
    d->swing(2);
    EXPECT_FLOAT_EQ(d->weapon_angle(), -0.7f);
    run(0.03);
    EXPECT_GT(d->weapon_angle(), 0.6f + 0.5f * 0.5f); // eased out: past the linear midpoint
    run(0.04);
    EXPECT_LT(d->weapon_angle(), 1.9f);
    EXPECT_GT(d->weapon_angle(), 1.0f);
    run(0.2);
    EXPECT_FLOAT_EQ(d->weapon_angle(), 0.0f);
}

// The flash starts at four times white and has to be back at plain white after 0.16 s; the sample
// at 0.06 s shows that it fades instead of switching off.
TEST_F(FlatFigure, FlashFadesToWhite) {
    enter();
    d->flash();
    EXPECT_FLOAT_EQ(d->flash_color().r, 4.0f);
    run(0.06);
    EXPECT_GT(d->flash_color().r, 1.0f);
    EXPECT_LT(d->flash_color().r, 4.0f);
    run(0.1);
    EXPECT_FLOAT_EQ(d->flash_color().r, 1.0f);
}

} // namespace
