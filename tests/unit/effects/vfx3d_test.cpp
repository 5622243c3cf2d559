// Vfx3D: spawn and life, looks, colours, coordinates, curves, shake, the
// built-in meshes, the material and the generated effect meshes and pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "effects/vfx3d.hpp"
#include "engine/core/core.hpp"
#include "engine/io/content.hpp"
#include "scene/fx.hpp"
#include "support/temp_dir.hpp"
#include "world/world3d_view.hpp"

using tol::Vfx3D;

namespace {

// Without the parent folders the open would fail silently and the tests would run on other content
// than they name.
void write(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

// A content overlay with its own look file and class table, and a view.
class Vfx3DTest : public ::testing::Test {
  protected:
    // Declared before the tree, so it is destroyed after it and the folder outlasts the nodes. The
    // view pointer does not own its node; the tree does.
    eng::test::TempDir dir{"tol-vfx-"};
    eng::SceneTree tree;
    tol::World3DView* view = nullptr;

    void SetUp() override {
        // Each source of a look has its own style name ("cls", "auto", "sk", "bk"), so the style
        // of the merged look tells which source had the last word.
        write(dir.path / "data/skill_vfx.json", R"({
          "classes": {"gunner": {"style": "cls", "tint": "#ff0000", "fx": {"blast": ["a"]},
                                 "auto": {"style": "auto", "c2": "#0000ff"}},
                      "medic": {"style": "medic"}},
          "skills": {"slow": {"min_life": 0.5, "style": "sk", "fx": {"bolt": ["b"]},
                              "by_kind": {"blast": {"style": "bk", "min_life": 0.1}}},
                     "long": {"min_life": 20},
                     "bare": {"base": false}}
        })");
        // Out of name order: a skill under two classes goes to the later in the file.
        write(dir.path / "data/classes.json", R"({"classes": {
          "medic": {"skills": [{"id": "shot"}, {"id": 7}]},
          "gunner": {"skills": [{"id": "slow"}, {"id": "shot"}]}}})");
        eng::Content::add_overlay(dir.str());
        Vfx3D::reset_caches();
        // spawn() returns null while there is no view, so the fixture adds one before any test
        // body runs.
        view = tree.root()->add<tol::World3DView>();
    }
    void TearDown() override {
        // These settings are static and would reach the next test. A negative value means not
        // frozen; 0.0 already freezes, as the shake test relies on.
        Vfx3D::freeze_k = -1.0;
        // Builders set by the tests hold references to locals of the test body, which are gone by
        // now, so they must not stay registered.
        Vfx3D::builders.clear();
        Vfx3D::layer_builder = nullptr;
        Vfx3D::particle_mult = nullptr;
        eng::Content::reset_to_defaults();
        Vfx3D::reset_caches();
    }
};

// Uses no fixture, because the fixture would add a view. The caller gets null and the tree is left
// unchanged, so the result of spawn() has to be checked wherever a view may be absent.
TEST(Vfx3DSpawn, NothingWithoutAView) {
    eng::SceneTree tree;
    EXPECT_EQ(Vfx3D::spawn("blast", {0, 0}), nullptr);
    EXPECT_EQ(tree.root()->child_count(), 0);
}

TEST_F(Vfx3DTest, ADirectChildOfTheViewAtItsGroundPoint) {
    Vfx3D* fx = Vfx3D::spawn("cone", {48, 100}, {{"angle", 1.0}});
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->parent(), view);
    EXPECT_TRUE(fx->_aimed);
    // The ground point lies 10 px further down the canvas than the position passed in: y 100
    // becomes 110, while x stays 48.
    EXPECT_EQ(fx->_ground, glm::vec2(48, 110));
    const glm::vec3 g = tol::World3DView::to_3d({48, 110});
    EXPECT_NEAR(fx->position().x, g.x, 1e-5f);
    EXPECT_NEAR(fx->position().z, g.z, 1e-5f);
    // What counts is whether "angle" was given, not the kind: a cone without it is not aimed.
    EXPECT_FALSE(Vfx3D::spawn("cone", {0, 0})->_aimed);
}

// The heights agree with whole canvas pixels divided by 24 x 0.7660444, the scale of an upright
// metre on screen: 10 px for a cone gives 0.5439 and 14 px for a beam or bolt gives 0.7615. Heal
// and telegraph stay on the ground.
TEST_F(Vfx3DTest, WorkingHeightByKind) {
    const std::pair<const char*, double> table[] = {{"cone", 0.5439},  {"beam", 0.7615},  {"bolt", 0.7615},
                                                    {"blast", 0.3264}, {"slash", 0.6527}, {"ring", 0.4351},
                                                    {"heal", 0.0},     {"telegraph", 0.0}};
    for (auto [kind, h] : table)
        EXPECT_NEAR(Vfx3D::spawn(kind, {0, 0})->_h, h, 1e-4) << kind;
}

// spawn() picks known keys and ignores the rest: "kind" and "_t" change nothing, and a "radius" of
// the wrong type leaves the default of 40. No frame has run yet, so the values are those before
// set-up.
TEST_F(Vfx3DTest, ReadsOnlyTheEffectPropsKeys) {
    Vfx3D* fx = Vfx3D::spawn("blast", {0, 0},
                             {{"look", {{"style", "x"}}},
                              {"color2", "#00ff00"},
                              {"kind", "beam"},
                              {"_t", 3},
                              {"remote", true},
                              {"radius", "big"},
                              {"life", 0.2}});
    EXPECT_EQ(fx->kind, "blast");
    EXPECT_TRUE(fx->remote);
    EXPECT_FLOAT_EQ(fx->radius, 40.0f);
    EXPECT_EQ(fx->_t, 0.0);
    EXPECT_EQ(fx->look, eng::Json::object()); // set-up replaces it
    EXPECT_NE(fx->color2, eng::Color(0, 1, 0));
}

// resolve_look() needs only kind, skill and cls, so these effects are never spawned. Later sources
// win: for a blast of "slow" the style goes from "cls" through "sk" to "bk", while a bolt of
// "slow" has no by_kind entry and stops at "sk". With no skill, the class's "auto" part is laid on
// top.
TEST_F(Vfx3DTest, LookResolution) {
    struct Case {
        const char* kind;
        const char* skill;
        const char* cls;
        const char* style;
        eng::Json fx;
    };
    const Case cases[] = {
        {"blast", "", "gunner", "auto", {{"blast", {"a"}}}}, // basic attack: "auto" applies
        {"blast", "slow", "", "bk", {{"bolt", {"b"}}}},      // class from the table, by_kind wins
        {"bolt", "slow", "gunner", "sk", {{"bolt", {"b"}}}}, // skill "fx" replaces the class's whole
        {"bolt", "shot", "", "cls", {{"blast", {"a"}}}},     // a skill under two classes: the later
        {"bolt", "nope", "", "", nullptr},                   // nothing known
        {"cone", "", "medic", "medic", nullptr},
    };
    for (const Case& c : cases) {
        Vfx3D fx;
        fx.kind = c.kind;
        fx.skill = c.skill;
        fx.cls = c.cls;
        const eng::Json look = fx.resolve_look();
        EXPECT_EQ(eng::jstr(look, "style"), c.style) << c.kind << " " << c.skill << " " << c.cls;
        // A null in the table means that the look must have no "fx" key at all, which is different
        // from an empty one.
        if (c.fx.is_null()) {
            EXPECT_FALSE(look.contains("fx"));
        } else {
            EXPECT_EQ(look["fx"], c.fx) << c.skill;
        }
        // by_kind is merged for the effect's own kind and then removed, so code that reads the
        // look never meets it.
        EXPECT_FALSE(look.contains("by_kind"));
    }
    EXPECT_EQ(Vfx3D::skill_class("7"), "medic"); // ids that are not text are mapped as written
}

// A kind has a shortest life and a skill may ask for more with min_life; the larger wins. A bolt
// of 0.16 s becomes 0.30, or 0.5 with "slow", while _travel keeps the 0.16 it was given. Buff and
// shield ignore the 20 s of "long", a telegraph takes them, and an unknown kind keeps its life.
TEST_F(Vfx3DTest, LifeRules) {
    struct Case {
        const char* kind;
        double life;
        const char* skill;
        double want;
        double travel;
    };
    const Case cases[] = {
        {"bolt", 0.16, "", 0.30, 0.16},  {"bolt", 0.16, "slow", 0.5, 0.16}, {"buff", 8.0, "long", 8.0, 0},
        {"shield", 0.5, "long", 0.5, 0}, {"blast", 0.22, "", 0.7, 0},       {"heal", 0.1, "", 0.9, 0},
        {"slash", 0.1, "", 0.2, 0},      {"ring", 0.1, "", 0.32, 0},        {"cone", 0.1, "", 0.6, 0},
        {"beam", 0.1, "", 0.75, 0},      {"telegraph", 0.4, "long", 20, 0}, {"sparkle", 0.4, "", 0.4, 0},
    };
    for (const Case& c : cases) {
        Vfx3D* fx = Vfx3D::spawn(c.kind, {0, 0}, {{"life", c.life}, {"skill", c.skill}, {"to", {30, 40}}});
        // Set-up runs in the first frame. A step of 0.0 triggers it without using up any of the
        // life.
        tree.frame(0.0);
        EXPECT_NEAR(fx->life, c.want, 1e-9) << c.kind << " " << c.skill;
        EXPECT_NEAR(fx->_travel, c.travel, 1e-9) << c.kind;
        if (std::string(c.kind) == "bolt") {
            // The length of a bolt comes from its target: (30, 40) is 50 px away.
            EXPECT_FLOAT_EQ(fx->length, 50.0f);
        }
    }
    // The slow bolt's travel takes the first 0.32 of its k.
    Vfx3D* slow = Vfx3D::spawn("bolt", {0, 0}, {{"life", 0.16}, {"skill", "slow"}});
    // With life raised to 0.5 s, the flight still takes 0.16 s, and 0.16 / 0.5 = 0.32.
    tree.frame(0.0);
    EXPECT_NEAR(slow->_travel / slow->life, 0.32, 1e-9);
}

TEST_F(Vfx3DTest, ColourBoostAndSecondColour) {
    Vfx3D* fx = Vfx3D::spawn("cone", {0, 0}, {{"color", {0.5, 0.25, 0.25, 0.8}}});
    tree.frame(0.0);
    // Saturation 0.5 becomes 0.625; hue, value and alpha kept.
    EXPECT_NEAR(fx->color.r, 0.5f, 1e-5f);
    // The value stays 0.5 and the saturation is 0.625, so the lower channels become 0.5 x (1 -
    // 0.625) = 0.1875.
    EXPECT_NEAR(fx->color.g, 0.1875f, 1e-5f);
    EXPECT_NEAR(fx->color.b, 0.1875f, 1e-5f);
    EXPECT_FLOAT_EQ(fx->color.a, 0.8f);
    // Hue + 0.05, saturation min(1, 0.625 * 1.6 + 0.25) = 1, value 0.425.
    EXPECT_NEAR(fx->color2.r, 0.425f, 1e-4f);
    // A hue of 0.05 is 0.3 of the way from red to yellow, so green is 0.3 x 0.425 = 0.1275; at
    // full saturation blue is 0.
    EXPECT_NEAR(fx->color2.g, 0.1275f, 1e-4f);
    EXPECT_NEAR(fx->color2.b, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(fx->color2.a, 0.8f);
    // A class tint replaces the colour; an "auto" c2 gives the second one.
    Vfx3D* tinted = Vfx3D::spawn("blast", {0, 0}, {{"cls", "gunner"}});
    tree.frame(0.0);
    // Pure red is already fully saturated, so the boost has nothing to raise and the colours can
    // be compared exactly.
    EXPECT_EQ(tinted->color, eng::Color(1, 0, 0));
    EXPECT_EQ(tinted->color2, eng::Color(0, 0, 1));
}

// The builder of a kind and the layers from the look are separate. The gunner's blast runs both,
// "bare" switches the builder off and has no layers, the "slow" bolt runs its builder and layer
// "b", and "sparkle" has neither. Both lists also check that effects are set up in the order they
// were spawned.
TEST_F(Vfx3DTest, BuildersAndLayersFollowTheLook) {
    std::vector<std::string> built, layers;
    Vfx3D::builders["blast"] = [&](Vfx3D& fx) { built.push_back(fx.skill); };
    Vfx3D::builders["bolt"] = [&](Vfx3D& fx) { built.push_back("bolt:" + fx.skill); };
    Vfx3D::layer_builder = [&](Vfx3D&, const eng::Json& l) { layers.push_back(l.get<std::string>()); };
    Vfx3D::spawn("blast", {0, 0}, {{"cls", "gunner"}});
    Vfx3D::spawn("blast", {0, 0}, {{"skill", "bare"}}); // "base" false: no own pieces
    Vfx3D::spawn("bolt", {0, 0}, {{"skill", "slow"}});
    Vfx3D::spawn("sparkle", {0, 0}, {{"cls", "gunner"}}); // no builder, no layers for its kind
    tree.frame(0.0);
    EXPECT_EQ(built, (std::vector<std::string>{"", "bolt:slow"}));
    EXPECT_EQ(layers, (std::vector<std::string>{"a", "b"}));
}

// Builds real pieces for the blast, since an effect has to take its children with it when it goes,
// not just itself.
TEST_F(Vfx3DTest, EveryEffectFreesItselfAndItsPieces) {
    Vfx3D::builders["blast"] = [](Vfx3D& fx) {
        auto* d = fx._decal("circle_fire");
        fx._dark_copy(d);
        fx._parts({{"n", 20}});
        // The step keeps a reference to fx, which works because it is stored in that same effect
        // and goes with it.
        fx._anims.push_back([&fx, d](double k, double) { fx._place_decal(d, {0, 0}, 0, 80 * k, 80 * k); });
    };
    const int before = view->child_count();
    for (const char* kind : {"blast", "bolt", "heal", "slash", "buff"})
        Vfx3D::spawn(kind, {0, 0}, {{"life", 0.2}});
    tree.frame(1.0 / 60);
    // Five effects add five children to the view. Their pieces hang below the effects, so they do
    // not show in this count.
    EXPECT_EQ(view->child_count(), before + 5);
    // Together with the first frame this is 71 / 60 = 1.18 s, longer than the longest life here,
    // the 0.9 s a heal is raised to.
    for (int i = 0; i < 70; ++i)
        tree.frame(1.0 / 60);
    EXPECT_EQ(view->child_count(), before);
}

TEST_F(Vfx3DTest, AFreedFollowEndsTheEffectInTheSameFrame) {
    auto* hero = tree.root()->add<eng::Node2D>("hero");
    hero->set_position({240, 0});
    Vfx3D* fx = Vfx3D::spawn("buff", {0, 0}, {{"life", 8.0}}, hero);
    // The raw pointer dangles once the effect is freed. The handle turns false instead, so it can
    // still be asked at the end.
    eng::Handle<eng::Node3D> h(fx);
    tree.frame(0.1);
    // The effect was spawned at the origin but takes the place of the node it follows: 240 px are
    // 10 m.
    EXPECT_NEAR(fx->position().x, 10.0f, 1e-5f);
    hero->queue_free();
    tree.frame(0.1); // the hero goes at the end of this frame
    tree.frame(0.1); // the effect sees it gone and goes too
    EXPECT_FALSE(h);
}

// k is time over life, so a life of zero or less must not lead to a division that gives infinity
// or NaN. Such an effect still has its step run with a k from 0 to 1, and is freed right after.
TEST_F(Vfx3DTest, ZeroLifeGivesFiniteTimesAndEndsAtOnce) {
    std::vector<double> ks;
    for (const char* kind : {"telegraph", "shield", "buff"})
        Vfx3D::builders[kind] = [&](Vfx3D& fx) {
            fx._anims.push_back([&](double k, double) { ks.push_back(k); });
        };
    std::vector<eng::Handle<eng::Node3D>> live;
    for (const char* kind : {"telegraph", "shield", "buff"})
        for (double life : {0.0, -0.5})
            live.emplace_back(Vfx3D::spawn(kind, {0, 0}, {{"life", life}}));
    // The first frame sets the effects up without time passing; the second, 1/60 s, takes them
    // past their end.
    tree.frame(0.0);
    tree.frame(1.0 / 60);
    // Without a recorded k the loop below would check nothing and pass.
    ASSERT_FALSE(ks.empty());
    for (double k : ks)
        EXPECT_TRUE(std::isfinite(k) && k >= 0.0 && k <= 1.0) << k;
    for (auto& h : live)
        EXPECT_FALSE(h);
}

TEST_F(Vfx3DTest, FreezeHoldsEffectsStill) {
    Vfx3D::freeze_k = 0.5;
    std::vector<double> ks;
    Vfx3D::builders["blast"] = [&](Vfx3D& fx) {
        fx._anims.push_back([&](double k, double) { ks.push_back(k); });
    };
    eng::Handle<eng::Node3D> h(Vfx3D::spawn("blast", {0, 0}, {{"life", 0.2}}));
    for (int i = 0; i < 100; ++i)
        tree.frame(1.0 / 60);
    ASSERT_TRUE(h);
    ASSERT_EQ(ks.size(), 1u);
    EXPECT_NEAR(ks[0], 0.5, 1e-12);
}

// Kind, place and skill are the same, so a seed made from these alone would match. The seeds are
// compared directly, as two drawn values could be equal by chance.
TEST_F(Vfx3DTest, EachEffectHasItsOwnRandomness) {
    Vfx3D* a = Vfx3D::spawn("blast", {0, 0}, {{"skill", "x"}});
    Vfx3D* b = Vfx3D::spawn("blast", {0, 0}, {{"skill", "x"}});
    tree.frame(0.0);
    EXPECT_NE(a->_rng.get_seed(), b->_rng.get_seed());
}

// The full amount holds at 6 m from the focus, half is left at 12 m and nothing at 18 m. An amount
// of 0.3 gives no shake even at the focus itself. Each expected value carries the same factor of
// 0.7.
TEST_F(Vfx3DTest, ShakeFallsOffWithDistanceFromTheFocus) {
    auto* fx = tree.root()->add<tol::Fx>();
    fx->set_name("Fx");
    const glm::vec3 focus(10, 0, 20);
    // The offset is 80 m back along the view at 40 degrees: 80 x 0.6427876 = 51.42 up and 80 x
    // 0.7660444 = 61.28 towards the viewer, so the camera looks at the focus.
    view->cam->set_position(focus + glm::vec3(0.0f, 51.42300877f, 61.28355545f));
    struct Case {
        glm::vec3 p;
        double amount;
        float want;
    };
    // Distance runs across x and down the screen (z times sin 40).
    const Case cases[] = {{{16, 0, 20}, 2.0, 2.0f * 0.7f},
                          {{10, 0, 20 + 6 / 0.6427876f}, 2.0, 2.0f * 0.7f},
                          {{22, 0, 20}, 2.0, 1.0f * 0.7f},
                          {{28, 0, 20}, 2.0, 0.0f},
                          {{10, 0, 20}, 0.3, 0.0f}};
    for (const Case& c : cases) {
        // A new node for each case, as shake left by the one before would count towards the next
        // reading.
        tree.root()->remove_child(fx);
        fx = tree.root()->add<tol::Fx>();
        fx->set_name("Fx");
        Vfx3D::shake_at(c.p, c.amount);
        EXPECT_NEAR(fx->shake_amount(), c.want, 1e-4f) << c.p.x << " " << c.p.z;
    }
    // Zero is a frozen state too. The last case left the node without shake, so an amount here
    // could come only from the next call.
    Vfx3D::freeze_k = 0.0;
    Vfx3D::shake_at(focus, 3.0);
    EXPECT_FLOAT_EQ(fx->shake_amount(), 0.0f);
}

TEST(Vfx3DHelpers, Curves) {
    // One minus the cube of what remains: 1 - 0.5 x 0.5 x 0.5 = 0.875. Input above 1 is held at 1.
    EXPECT_DOUBLE_EQ(Vfx3D::_ease_out(0.5), 0.875);
    EXPECT_DOUBLE_EQ(Vfx3D::_ease_out(2.0), 1.0);
    // Half faded in at 0.04, so the default fade-in lasts 0.08.
    EXPECT_DOUBLE_EQ(Vfx3D::_fade(0.04), 0.5);
    EXPECT_DOUBLE_EQ(Vfx3D::_fade(0.3), 1.0);
    EXPECT_DOUBLE_EQ(Vfx3D::_fade(1.0), 0.0);
    EXPECT_DOUBLE_EQ(Vfx3D::_fade(0.0, 0.0), 0.0); // fin 0 is a thousandth
    // "snap" uses the fifth power, hence 1/32 at the middle, and an unknown name falls back to
    // "out". "back" overshoots: at 0.5 it gives about 1.088 before it settles at 1. Input below 0
    // is held at 0.
    const std::tuple<const char*, double, double> table[] = {
        {"lin", 0.3, 0.3},   {"in", 0.5, 0.25},     {"snap", 0.5, 1.0 - 1.0 / 32.0},
        {"out", 0.5, 0.875}, {"other", 0.5, 0.875}, {"back", 0.0, 0.0},
        {"back", 1.0, 1.0},  {"lin", -1.0, 0.0},    {"back", 0.5, 1.0 - 2.70158 / 8 + 1.70158 / 4}};
    for (auto [mode, x, want] : table)
        EXPECT_NEAR(Vfx3D::_ease(x, mode), want, 1e-12) << mode << " " << x;
}

// The two colours differ in every channel, so a name that picks the wrong one cannot pass.
TEST(Vfx3DHelpers, NamedColoursAndReaders) {
    Vfx3D fx;
    fx.color = eng::Color(0.2f, 0.4f, 0.6f);
    fx.color2 = eng::Color(0.8f, 0.6f, 0.4f);
    EXPECT_EQ(fx._col("core"), fx.color);
    EXPECT_EQ(fx._col("class"), fx.color);
    EXPECT_EQ(fx._col("edge"), fx.color2);
    EXPECT_EQ(fx._col("white"), eng::Color(1, 1, 1));
    EXPECT_EQ(fx._col("black"), eng::Color(0, 0, 0));
    // "light" moves the main colour 55 % toward white, 0.2 + 0.8 x 0.55 = 0.64, and "hot" 80 %,
    // giving 0.84. "dark" is the second colour at half strength, not the main one.
    EXPECT_TRUE(fx._col("light").is_equal_approx(eng::Color(0.64f, 0.73f, 0.82f)));
    EXPECT_TRUE(fx._col("hot").is_equal_approx(eng::Color(0.84f, 0.88f, 0.92f)));
    EXPECT_TRUE(fx._col("dark").is_equal_approx(eng::Color(0.4f, 0.3f, 0.2f)));
    EXPECT_EQ(fx._col("#ff8000"), eng::Color::from_hex("#ff8000"));
    EXPECT_EQ(fx._col(eng::Json::array({0.1, 0.2, 0.3})), eng::Color(0.1f, 0.2f, 0.3f));

    const glm::vec3 d3(9, 9, 9);
    // Extra numbers are ignored, a missing third becomes 1 and a single number fills all three. A
    // text or a list of one is no vector and gives the default.
    EXPECT_EQ(Vfx3D::_vec({1, 2, 3, 4}, d3), glm::vec3(1, 2, 3));
    EXPECT_EQ(Vfx3D::_vec({1, 2}, d3), glm::vec3(1, 2, 1));
    EXPECT_EQ(Vfx3D::_vec(5, d3), glm::vec3(5));
    EXPECT_EQ(Vfx3D::_vec("x", d3), d3);
    EXPECT_EQ(Vfx3D::_vec({1}, d3), d3);
    EXPECT_EQ(Vfx3D::_v2({1, 2, 3}, {}), glm::vec2(1, 2));
    EXPECT_EQ(Vfx3D::_v2(4, {}), glm::vec2(4));
    // A list of one number is not spread the way a bare number is; the default is used.
    EXPECT_EQ(Vfx3D::_v2({1}, {7, 7}), glm::vec2(7));
}

// For the round kinds and the cone the unit is the radius in metres, 48 / 24 = 2. A heal of 12 px
// would be 0.5 but does not go below 1, a slash has a scale of its own, and beam and bolt ignore
// the radius.
TEST(Vfx3DHelpers, UnitAimAndStyle) {
    Vfx3D fx;
    const std::tuple<const char*, float, double> table[] = {
        {"blast", 48, 2.0}, {"ring", 48, 2.0}, {"telegraph", 48, 2.0}, {"cone", 48, 2.0},
        {"heal", 12, 1.0},  {"heal", 48, 2.0}, {"slash", 10, 1.35},    {"slash", 40, 3.0},
        {"beam", 48, 1.0},  {"bolt", 48, 1.0}};
    for (auto [kind, r, want] : table) {
        fx.kind = kind;
        fx.radius = r;
        EXPECT_NEAR(fx._unit(), want, 1e-6) << kind << " " << r;
    }
    fx.kind = "bolt";
    fx.to = {0, 10};
    fx.angle = 2.0f;
    // A bolt aims at its target and not along its angle: (0, 10) is straight down the canvas, a
    // quarter turn, although angle says 2.0.
    EXPECT_NEAR(fx._aim(), 1.5707963, 1e-6);
    fx.kind = "cone";
    EXPECT_NEAR(fx._aim(), 2.0, 1e-6);
    // The argument is the fallback, used while the look names no style.
    EXPECT_EQ(fx._style("slash"), "slash");
    fx.look = {{"style", "storm"}};
    EXPECT_EQ(fx._style("slash"), "storm");
}

TEST(Vfx3DHelpers, Coordinates) {
    // Across the screen 24 px are a metre. Down the screen the same metre covers only 24 x
    // 0.6427876 = 15.4 px, so both results are 1.
    const glm::vec3 g = Vfx3D::_g({24, 24 * 0.6427876f});
    EXPECT_NEAR(g.x, 1.0f, 1e-6f);
    EXPECT_NEAR(g.z, 1.0f, 1e-6f);
    EXPECT_EQ(Vfx3D::_g({24, 30}), tol::World3DView::to_3d({24, 30}));
    EXPECT_NEAR(Vfx3D::_dir3({0, 1}).z, 1.0f / 0.6427876f, 1e-5f);
    // The ground basis covers su px along the angle and sv across, on the canvas.
    const glm::mat3 b = Vfx3D::_gbasis(0.0, 48, 24);
    // 48 px along x are 2 m, while the 24 px across run into the depth and need 1 / 0.6427876 =
    // 1.556 m of ground to look as wide.
    EXPECT_NEAR(b[0].x, 2.0f, 1e-6f);
    EXPECT_EQ(b[1], glm::vec3(0, 1, 0));
    EXPECT_NEAR(b[2].z, 24.0f / (24.0f * 0.6427876f), 1e-5f);
    // At a quarter turn the direction across lies along the screen's x, where nothing is
    // foreshortened, so 24 px are exactly 1 m.
    EXPECT_NEAR(Vfx3D::_perp_m(1.5707963, 24), 1.0, 1e-5);
}

// One node is placed again and again. Each call replaces its whole transform, so the checks after
// a call see that call only.
TEST(Vfx3DHelpers, Placements) {
    Vfx3D fx;
    fx._cb = glm::mat3(glm::vec3(1, 0, 0), glm::vec3(0, 0.7660444f, -0.6427876f),
                       glm::vec3(0, 0.6427876f, 0.7660444f));
    eng::Node3D piece;
    // A billboard never dips into the ground.
    fx._place_bill(&piece, {1, 0, 2}, 2.0, 1.0, 0.0);
    // Asked for height 0, the piece is lifted to 2.0 x 0.5 x 0.766 x 0.95 = 0.728. One that is
    // high enough already, like the next at 5, keeps its height.
    EXPECT_NEAR(piece.position().y, 2.0 * 0.5 * 0.7660444 * 0.95, 1e-5);
    EXPECT_NEAR(glm::length(piece.transform().basis[0]), 2.0f, 1e-5f);
    EXPECT_NEAR(glm::length(piece.transform().basis[1]), 1.0f, 1e-5f);
    fx._place_bill(&piece, {0, 5, 0}, 1.0, -1.0, 1.5707963);
    EXPECT_NEAR(piece.position().y, 5.0f, 1e-6f);
    EXPECT_NEAR(piece.transform().basis[0].y, 0.7660444f, 1e-5f); // rolled a quarter turn
    // A strip runs from a to b; straight up or too short falls back to fixed axes.
    Vfx3D::_place_strip(&piece, {0, 0, 0}, {2, 0, 0}, 0.5);
    // The first axis is the whole way from a to b, so its length stretches the strip. The width
    // passed is half of the final one: 0.5 gives an axis of length 1.
    EXPECT_EQ(piece.transform().basis[0], glm::vec3(2, 0, 0));
    EXPECT_NEAR(glm::length(piece.transform().basis[1]), 1.0f, 1e-5f);
    Vfx3D::_place_strip(&piece, {0, 0, 0}, {0, 3, 0}, 0.5);
    EXPECT_EQ(piece.transform().basis[2], glm::vec3(1, 0, 0));
    // Short and level: the fallback side lies along the strip; still no NaN.
    for (glm::vec3 b : {glm::vec3(1, 1, 1), glm::vec3(1.05f, 1, 1)}) {
        // With both ends at one point there is no direction, and normalising it would fill the
        // basis with NaN.
        Vfx3D::_place_strip(&piece, {1, 1, 1}, b, 0.5);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_FALSE(std::isnan(piece.transform().basis[i][j]));
    }
    // The piece still holds the last strip of the loop. The fallback changes only its side, so the
    // real length of 0.05 is kept.
    EXPECT_NEAR(piece.transform().basis[0].x, 0.05f, 1e-6f);
    // A ground piece at its canvas offset, raised by y.
    fx._place_decal(&piece, {24, 0}, 0.0, 48, 48, 0.07);
    EXPECT_NEAR(piece.position().x, 1.0f, 1e-6f);
    EXPECT_NEAR(piece.position().y, 0.07f, 1e-6f);
}

TEST(Vfx3DHelpers, BuiltInMeshes) {
    // Two quads of four vertices that share the line from 0 to 1 on x: the first lies flat and is
    // 1 wide in z, the second stands upright and is 1 high in y.
    const eng::SurfaceArrays& xs = Vfx3D::crossed_strip()->surface_arrays(0);
    ASSERT_EQ(xs.vertices.size(), 8u);
    EXPECT_EQ(xs.uvs[1], glm::vec2(1, 0));
    EXPECT_EQ(xs.uvs[6], glm::vec2(1, 1));
    EXPECT_EQ(xs.vertices[2], glm::vec3(1, 0, 0.5f));
    EXPECT_EQ(xs.vertices[7], glm::vec3(0, 0.5f, 0));
    EXPECT_EQ(Vfx3D::unit_plane(), Vfx3D::unit_plane()); // shared

    // Points of the two edges alternate, so pair i is at 2i and 2i + 1. Three pairs make two quads
    // with six indices each, and u runs by pair: vertex 3 is on the second edge at 1/2.
    auto r = Vfx3D::_ribbon({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}});
    const eng::SurfaceArrays& ra = r->surface_arrays(0);
    EXPECT_EQ(ra.indices, (std::vector<std::uint32_t>{0, 2, 3, 0, 3, 1, 2, 4, 5, 2, 5, 3}));
    EXPECT_EQ(ra.uvs[3], glm::vec2(0.5f, 1.0f));
    for (auto n : ra.normals)
        EXPECT_EQ(n, glm::vec3(0, 1, 0));

    // Four segments need five pairs, so ten vertices, with the outer edge at the odd places.
    // Vertex 9 is the outer end of the quarter turn: its depth is 48 px stretched by the view to
    // 3.11 m, and its height has risen to 1.
    auto arc = Vfx3D::_arc_mesh(24, 48, 0.0, 1.5707963, 0.0, 1.0, 4);
    const eng::SurfaceArrays& aa = arc->surface_arrays(0);
    ASSERT_EQ(aa.vertices.size(), 10u);
    EXPECT_NEAR(aa.vertices[1].x, 2.0f, 1e-5f);
    EXPECT_NEAR(aa.vertices[9].z, 48.0f / (24.0f * 0.6427876f), 1e-4f);
    EXPECT_NEAR(aa.vertices[9].y, 1.0f, 1e-6f);

    // Eight segments use nine columns, one more than there are sides, so that the texture can end
    // at u 1 where it began at 0. Each column goes from 1 m at the bottom to 0.5 m at the top,
    // which is 2.0 above the base of 0.5.
    auto tube = Vfx3D::_tube_mesh(24, 12, 2.0, 0.5, 8);
    const eng::SurfaceArrays& ta = tube->surface_arrays(0);
    EXPECT_EQ(ta.vertices.size(), 18u);
    EXPECT_NEAR(ta.vertices[0].x, 1.0f, 1e-5f);
    EXPECT_NEAR(ta.vertices[1].x, 0.5f, 1e-5f);
    EXPECT_NEAR(ta.vertices[1].y, 2.5f, 1e-6f);

    Vfx3D fx;
    fx._cb = glm::mat3(glm::vec3(1, 0, 0), glm::vec3(0, 0.7660444f, -0.6427876f),
                       glm::vec3(0, 0.6427876f, 0.7660444f));
    // Seeded so that any random part of the shape is the same on each run.
    fx._rng.seed(3);
    auto bolt = fx._bolt_mesh({0, 1, 0}, {4, 1, 0}, 0.5, 0.2, 4, {0, 0.3});
    const eng::SurfaceArrays& ba = bolt->surface_arrays(0);
    ASSERT_EQ(ba.vertices.size(), 10u);
    EXPECT_NEAR(glm::length(ba.vertices[1] - ba.vertices[0]), 0.4f, 1e-5f);
    // The strip is 2 x 0.2 wide at the start and narrows to 0.4 of that at its far end.
    EXPECT_NEAR(glm::length(ba.vertices[9] - ba.vertices[8]), 0.4f * 0.4f, 1e-5f);
    // The middle of the second pair. On the straight line it would be (1, 1, 0), so its distance
    // from there is the offset alone.
    const glm::vec3 mid = (ba.vertices[2] + ba.vertices[3]) * 0.5f;
    EXPECT_NEAR(glm::length(mid - glm::vec3(1, 1, 0)), 0.3f, 1e-5f);        // the given offset
    EXPECT_NEAR(((ba.vertices[0] + ba.vertices[1]) * 0.5f).y, 1.0f, 1e-5f); // no offset at the ends
}

// Uniforms are read back from the material, with the gains already applied: an intensity of 1.6 is
// stored as 1.6 x 0.58 and a core of 0.6 as 0.6 x 0.4.
TEST_F(Vfx3DTest, MaterialUniformsAndGains) {
    Vfx3D fx;
    fx.color = eng::Color(1, 0.5f, 0);
    fx.color2 = eng::Color(0, 0, 1);
    auto plain = fx._mat("glow");
    EXPECT_NE(plain->uniform_as<eng::TextureRef>("tex"), nullptr);
    EXPECT_NE(plain->uniform_as<eng::TextureRef>("tex2"), nullptr);
    EXPECT_EQ(plain->uniform_as<glm::vec4>("color"), glm::vec4(1, 0.5f, 0, 1));
    EXPECT_EQ(plain->uniform_as<glm::vec4>("color2"), glm::vec4(0, 0, 1, 1));
    EXPECT_FLOAT_EQ(plain->uniform_as<float>("body"), 2.3f);
    EXPECT_FLOAT_EQ(plain->uniform_as<float>("cover"), 0.85f);
    EXPECT_FLOAT_EQ(plain->uniform_as<float>("grad"), 1.0f);
    EXPECT_FLOAT_EQ(plain->uniform_as<float>("intensity"), 1.6f * 0.58f);
    EXPECT_FLOAT_EQ(plain->uniform_as<float>("core"), 0.6f * 0.4f);
    // A picture that does not exist leaves "tex" null but still gives a material. The own colour
    // also replaces the second one, and the gain applies to a given intensity too, 2.0 x 0.58,
    // while "cover" is stored as given.
    auto own =
        fx._mat("nothing_here", {{"color", "white"}, {"cover", 0.5}, {"intensity", 2.0}, {"scroll", {0, 1}}});
    EXPECT_EQ(own->uniform_as<eng::TextureRef>("tex"), nullptr);
    EXPECT_EQ(own->uniform_as<glm::vec4>("color"), glm::vec4(1));
    EXPECT_EQ(own->uniform_as<glm::vec4>("color2"), glm::vec4(1));
    EXPECT_FLOAT_EQ(own->uniform_as<float>("body"), 1.0f);
    EXPECT_FLOAT_EQ(own->uniform_as<float>("cover"), 0.5f);
    EXPECT_FLOAT_EQ(own->uniform_as<float>("intensity"), 2.0f * 0.58f);
    EXPECT_EQ(own->uniform_as<glm::vec2>("scroll"), glm::vec2(0, 1));
    EXPECT_NE(fx._mat("glow"), fx._mat("glow")); // never shared

    auto* piece = fx._decal("circle_fire");
    // The copy shares the mesh but needs a material of its own: at intensity 0 it gives no light
    // and only covers what is behind, and priority -1 keeps it under the piece.
    auto* dark = fx._dark_copy(piece);
    ASSERT_NE(dark, nullptr);
    EXPECT_EQ(dark->mesh(), piece->mesh());
    EXPECT_EQ(dark->material_override()->render_priority(), -1);
    EXPECT_FLOAT_EQ(dark->material_override()->uniform_as<float>("intensity"), 0.0f);
    EXPECT_FLOAT_EQ(dark->material_override()->uniform_as<float>("cover"), 0.75f);
    EXPECT_FALSE(piece->cast_shadow());
}

// The first miss is stored as null, so a file of that name written later changes nothing while the
// cache stands. Hits are kept as well, so the same name gives the same texture.
TEST_F(Vfx3DTest, TextureMissesAreCachedToo) {
    EXPECT_EQ(Vfx3D::_t2d("not_there"), nullptr);
    write(dir.path / "art/fx/not_there.png", "late");
    EXPECT_EQ(Vfx3D::_t2d("not_there"), nullptr);
    EXPECT_EQ(Vfx3D::_t2d("glow"), Vfx3D::_t2d("glow"));
}

TEST(Vfx3DMeshes, CleaningScalesToTwoUnitsAndKeepsThePivot) {
    eng::Mesh m;
    eng::SurfaceArrays a;
    a.vertices = {{0, 0, 0}, {4, 0, 0}, {4, 1, 1}};
    a.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    a.uvs = {{0, 0}, {1, 0}, {1, 1}};
    a.colors = {glm::vec4(1), glm::vec4(1), glm::vec4(1)};
    m.add_surface(a);
    // Half size makes the longest side 4 x 0.5 = 2, already the wanted size, so the expected
    // corners are simply the moved ones: x 0 becomes 2 and x 4 becomes 4.
    const eng::Transform3D xf({glm::mat3(0.5f)}, {2, 0, 0});
    auto c = Vfx3D::_clean_mesh(m, xf);
    const eng::SurfaceArrays& out = c->surface_arrays(0);
    EXPECT_EQ(out.vertices[0], glm::vec3(2, 0, 0)); // the moved pivot is not re-centred
    EXPECT_EQ(out.vertices[1], glm::vec3(4, 0, 0));
    // The transform halves lengths, so the normals must come out at length 1 again.
    EXPECT_EQ(out.normals[0], glm::vec3(0, 0, 1));
    EXPECT_EQ(out.uvs, a.uvs);
    EXPECT_TRUE(out.colors.empty());
}

// Goes over the table itself, so a new entry is tested without being listed here; only the count
// has to be changed with it. An empty cache at the start makes the meshes load in this test.
TEST(Vfx3DMeshes, EveryGeneratedMeshLoadsCleanedToTwoUnits) {
    Vfx3D::reset_caches();
    ASSERT_EQ(Vfx3D::MESHES.size(), 28u);
    for (const auto& [key, stem] : Vfx3D::MESHES) {
        eng::MeshRef m = Vfx3D::_fx_mesh(key);
        ASSERT_NE(m, nullptr) << key;
        const glm::vec3 s = m->aabb().size;
        EXPECT_NEAR(std::max({s.x, s.y, s.z}), 2.0f, 1e-3f) << key;
        EXPECT_EQ(Vfx3D::_fx_mesh(key), m) << key; // cached
    }
    EXPECT_NE(Vfx3D::_fx_mesh("plane"), nullptr);
    EXPECT_EQ(Vfx3D::_fx_mesh("SM_DiscMiddle"), nullptr);
    // Pivots: ground rings centred on the origin, standing shapes on it, balls
    // round it.
    for (const char* key : {"disc", "disc_thin", "disc_fat", "rings", "torus", "swirl_disc", "ring_line"}) {
        const eng::AABB b = Vfx3D::_fx_mesh(key)->aabb();
        EXPECT_NEAR(b.center().x, 0.0f, 0.1f) << key;
        EXPECT_NEAR(b.center().z, 0.0f, 0.1f) << key;
        EXPECT_LT(b.size.y, 0.6f) << key;
    }
    for (const char* key : {"dome", "cyl", "spike", "spikes", "crystal", "splash1", "splash2"}) {
        // The lowest point is at 0, so a piece placed at ground height stands on the ground and
        // does not sink into it.
        EXPECT_NEAR(Vfx3D::_fx_mesh(key)->aabb().position.y, 0.0f, 1e-3f) << key;
        EXPECT_GT(Vfx3D::_fx_mesh(key)->aabb().size.y, 0.3f) << key;
    }
    for (const char* key : {"ball", "meteor"})
        EXPECT_NEAR(glm::length(Vfx3D::_fx_mesh(key)->aabb().center()), 0.0f, 0.15f) << key;
}

TEST(Vfx3DTextures, EveryEffectPictureLoads) {
    Vfx3D::reset_caches();
    const char* names[] = {"bolt_line",   "circle_fire", "circle_holy", "circle_holy_b",  "circle_rune",
                           "circle_sky",  "comet",       "cracks",      "cross",          "explosion",
                           "feather",     "flare",       "flash_rays",  "glow",           "ground_cave",
                           "ground_fire", "hex",         "holy_blade",  "moon",           "noise",
                           "ribbon",      "rift",        "ring_soft",   "ring_thin",      "rock",
                           "shield_icon", "shock",       "shock_rect",  "slash_crescent", "smoke",
                           "snow",        "soul",        "spike",       "star",           "streaks",
                           "swirl",       "trail",       "wing"};
    ASSERT_EQ(std::size(names), 38u);
    for (const char* n : names) {
        eng::TextureRef t = Vfx3D::_t2d(n);
        // Stops the test at a missing picture, since the next line reads through the pointer.
        ASSERT_NE(t, nullptr) << n;
        EXPECT_GT(t->width(), 0) << n;
    }
    // Pixels are stored row by row with four bytes each and alpha last. The coordinates are not
    // checked, so they must lie inside the picture.
    auto px = [](const eng::TextureRef& t, int x, int y) {
        return &t->rgba()[std::size_t(y * t->width() + x) * 4];
    };
    // The flipbook is a square of full colour.
    eng::TextureRef ex = Vfx3D::_t2d("explosion");
    EXPECT_EQ(ex->width(), ex->height());
    bool coloured = false;
    for (int i = 0; i < ex->width() * ex->height() && !coloured; ++i) {
        const std::uint8_t* p = &ex->rgba()[std::size_t(i) * 4];
        // Only pixels that are not fully transparent count, and one with unequal channels is
        // enough to end the search.
        coloured = p[3] > 0 && (p[0] != p[1] || p[1] != p[2]);
    }
    EXPECT_TRUE(coloured);
    // Masks are grey; the tiling pictures meet themselves across their borders.
    const std::uint8_t* g = px(Vfx3D::_t2d("glow"), 32, 32);
    EXPECT_TRUE(g[0] == g[1] && g[1] == g[2]);
    for (const char* n : {"noise", "hex", "streaks"}) {
        eng::TextureRef t = Vfx3D::_t2d(n);
        const int w = t->width(), h = t->height();
        double across = 0.0, inside = 0.0;
        for (int y = 0; y < h; ++y) {
            // Adds up the alpha steps between the last and first columns, which become neighbours
            // when the picture repeats, and on the next line those between two columns in the
            // middle for comparison.
            across += std::abs(int(px(t, 0, y)[3]) - int(px(t, w - 1, y)[3]));
            inside += std::abs(int(px(t, w / 2, y)[3]) - int(px(t, w / 2 - 1, y)[3]));
        }
        // The border may differ by twice the inner amount plus 8 levels a row. The second part
        // keeps a picture that is smooth in the middle from failing on small differences.
        EXPECT_LE(across, inside * 2.0 + h * 8.0) << n << " tiles in u";
    }
}

} // namespace
