// SkillFx: routing between the canvas and the 3D view, the canvas drawing of
// every kind, the props it reads and its life.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/skill_fx.hpp"
#include "effects/vfx3d.hpp"
#include "engine/canvas/canvas.hpp"
#include "engine/core/core.hpp"
#include "scene/hero.hpp"
#include "scene/slash.hpp"
#include "world/world3d_view.hpp"

using tol::SkillFx;

namespace {

// Checks SkillFx by reading back its draw commands instead of rendered pixels. record() sets the
// effect's clock, redraws it and copies each command into a Drawn, in drawing order, so tests pick
// out layers by index. The drawing tests use make(), which builds an effect outside any scene
// tree; the entry and life tests go through SkillFx::spawn(), which adds a node to the parent or,
// with a World3DView in the tree, passes the effect on and returns null. The freeze value and the
// spawn hooks are static, so the test that sets them also puts them back.
struct Drawn {
    eng::DrawKind kind;
    eng::Color color;
    float width;
    bool aa;
    std::vector<glm::vec2> pts;
    float extent; // farthest visible vertex from the first point
};

// Jumps straight to time `t`, so the same effect can be looked at several times without running
// frames. `t` is in seconds, not a share of life: with a life of 4, three quarters is t = 3.
std::vector<Drawn> record(SkillFx& fx, double t) {
    fx.t = t;
    fx.queue_redraw();
    fx.update_draw_list();
    const eng::DrawList& dl = fx.draw_list();
    std::vector<Drawn> out;
    for (const eng::DrawCommand& c : dl.commands) {
        Drawn d{c.kind, c.color, c.width, c.antialiased, {}, 0.0f};
        // Commands hold only ranges into arrays shared by the whole list. The points are copied
        // out because the next record() on this effect rebuilds that list.
        d.pts.assign(dl.points.begin() + c.first_point, dl.points.begin() + c.first_point + c.point_count);
        for (std::uint32_t i = 0; i < c.vertex_count; ++i) {
            const eng::CanvasVertex& v = dl.vertices[c.first_vertex + i];
            // Fully transparent vertices, such as the outer rim of a soft edge, are left out, as
            // they could make a shape seem larger than it looks. Without points there is nothing
            // to measure from and the extent stays 0.
            if (v.color.a > 0.0f && !d.pts.empty())
                d.extent = std::max(d.extent, glm::length(v.pos - d.pts[0]));
        }
        out.push_back(d);
    }
    return out;
}

// The caller owns the effect and no tree ever ages or frees it. With the default life of 1,
// seconds and share of life are the same number.
std::unique_ptr<SkillFx> make(const std::string& kind, double life = 1.0) {
    auto fx = std::make_unique<SkillFx>();
    fx->kind = kind;
    fx->life = life;
    fx->color = eng::Color(0.2f, 0.6f, 1.0f);
    return fx;
}

TEST(SkillFxEntry, DrawsOnTheCanvasWithoutAView) {
    eng::SceneTree tree;
    auto* world = tree.root()->add<eng::Node2D>("world");
    SkillFx* fx = SkillFx::spawn(world, "blast", {100, 50}, {{"radius", 60}, {"life", 0.5}});
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->parent(), world);
    EXPECT_EQ(fx->kind, "blast");
    EXPECT_FLOAT_EQ(fx->radius, 60.0f);
    EXPECT_EQ(fx->position(), glm::vec2(100, 50));
}

TEST(SkillFxEntry, HandsOverToTheViewAndLeavesTheParentAlone) {
    eng::SceneTree tree;
    auto* world = tree.root()->add<eng::Node2D>("world");
    auto* view = tree.root()->add<tol::World3DView>();
    // The view may have children of its own, so the new effect is counted against this number.
    const int before = view->child_count();
    EXPECT_EQ(SkillFx::spawn(world, "bolt", {0, 0}, {{"to", {100, 0}}}), nullptr);
    EXPECT_EQ(world->child_count(), 0);
    EXPECT_EQ(view->child_count(), before + 1);
    EXPECT_NE(dynamic_cast<tol::Vfx3D*>(view->child(view->child_count() - 1)), nullptr);
}

TEST(SkillFxEntry, ReadsOnlyTheEffectPropsKeys) {
    eng::SceneTree tree;
    auto* world = tree.root()->add<eng::Node2D>("world");
    // Server data may carry anything: unknown keys, member names that are not
    // props, and props of the wrong type.
    const eng::Json props = {{"remote", true}, {"kind", "beam"},     {"t", 5.0},     {"bogus", {1, 2}},
                             {"life", "long"}, {"color", "#ff0000"}, {"to", {3, 4}}, {"dot", nullptr}};
    SkillFx* fx = SkillFx::spawn(world, "cone", {0, 0}, props);
    ASSERT_NE(fx, nullptr);
    // Only "color" and "to" get through. "kind" and "t" are members but not props, so the argument
    // "cone" and a clock of 0 stand. "life" is text and "dot" is null, so both end up at their
    // fallback values, 0.25 and 0.3.
    EXPECT_EQ(fx->kind, "cone");
    EXPECT_EQ(fx->t, 0.0);
    EXPECT_DOUBLE_EQ(fx->life, 0.25);
    EXPECT_FLOAT_EQ(fx->dot, 0.3f);
    EXPECT_EQ(fx->color, eng::Color(1, 0, 0));
    EXPECT_EQ(fx->to, glm::vec2(3, 4));
}

TEST(SkillFxEntry, LiftByKind) {
    // The last row is a name that is no kind, which gets no lift.
    const std::pair<const char*, float> table[] = {
        {"cone", 10},     {"beam", 14}, {"blast", 6}, {"bolt", 14},  {"slash", 12}, {"ring", 8},
        {"telegraph", 0}, {"heal", 0},  {"buff", 0},  {"shield", 0}, {"other", 0}};
    for (auto [kind, lift] : table)
        EXPECT_FLOAT_EQ(SkillFx::lift(kind), lift) << kind;
}

TEST(SkillFxEntry, InstallFillsTheHooksAndReadsTheFreezeOption) {
    // Values above 1 are cut to 1 and negative ones become -1, which means no freeze. The text
    // must be a number as a whole: "0.4x" gives -1, not 0.4.
    const std::pair<const char*, double> table[] = {{"--fx-freeze=0.5", 0.5},  {"--fx-freeze=0", 0.0},
                                                    {"--fx-freeze=3", 1.0},    {"--fx-freeze=-2", -1.0},
                                                    {"--fx-freeze=abc", -1.0}, {"--fx-freeze=0.4x", -1.0},
                                                    {"--other", -1.0}};
    for (auto [arg, want] : table) {
        // Reset for each row, so that a value accepted in one row cannot be mistaken for the
        // result of the next.
        tol::Vfx3D::freeze_k = -1.0;
        SkillFx::install({"--offline", arg});
        EXPECT_DOUBLE_EQ(tol::Vfx3D::freeze_k, want) << arg;
    }
    tol::Vfx3D::freeze_k = -1.0;
    ASSERT_TRUE(tol::Hero::spawn_effect);
    ASSERT_TRUE(tol::Slash::spawn_3d);
    eng::SceneTree tree;
    auto* world = tree.root()->add<eng::Node2D>("world");
    // There is no view in the tree yet, so the hook lands on the canvas. Once the view is added
    // below, the slash hook must reach it without being given a parent.
    tol::Hero::spawn_effect(world, "heal", {5, 5}, {{"radius", 30}}, nullptr);
    ASSERT_EQ(world->child_count(), 1);
    EXPECT_EQ(dynamic_cast<SkillFx*>(world->child(0))->kind, "heal");
    auto* view = tree.root()->add<tol::World3DView>();
    const int before = view->child_count();
    tol::Slash::spawn_3d("ring", {0, 0}, {{"radius", 20}});
    EXPECT_EQ(view->child_count(), before + 1);
    tol::Hero::spawn_effect = nullptr;
    tol::Slash::spawn_3d = nullptr;
}

TEST(SkillFxDrawing, LayersUnderAndOverTheMeleeArcs) {
    eng::SceneTree tree;
    for (const char* kind : {"telegraph", "heal", "cone", "buff"}) {
        SkillFx* fx = SkillFx::spawn(tree.root(), kind, {0, 0});
        const bool under = std::string(kind) == "telegraph" || std::string(kind) == "heal";
        EXPECT_EQ(fx->z_index(), under ? SkillFx::LAYER_UNDER : SkillFx::LAYER_OVER) << kind;
    }
}

TEST(SkillFxDrawing, KindsTable) {
    // telegraph: the inner disc fills the circle exactly at the end of its life.
    {
        auto fx = make("telegraph");
        fx->radius = 50;
        // With a life of 1, t = 1 is the very last moment, where the inner disc must match the 50
        // px radius.
        auto d = record(*fx, 1.0);
        ASSERT_EQ(d.size(), 3u);
        EXPECT_NEAR(d[1].extent, 50.0f, 1e-3f);
        EXPECT_FLOAT_EQ(d[1].color.a, 0.22f);
        EXPECT_FLOAT_EQ(d[2].color.a, 0.8f); // no fade
        for (auto& c : d)
            EXPECT_TRUE(c.aa);
    }
    // bolt: the head reaches the target at k = 0.625, the tail trails 0.35 behind.
    {
        auto fx = make("bolt");
        fx->to = {160, 0};
        auto d = record(*fx, 0.625);
        ASSERT_EQ(d.size(), 2u);
        EXPECT_NEAR(d[0].pts[1].x, 160.0f, 1e-3f);
        // The head has gone the full 160 px and the tail is 0.35 of that distance, 56 px, behind
        // it, at 104.
        EXPECT_NEAR(d[0].pts[0].x, 160.0f * (1.0f - 0.35f), 1e-3f);
        EXPECT_NEAR(d[1].pts[0].x, 160.0f, 1e-3f);
        EXPECT_FALSE(d[0].aa);
        EXPECT_FALSE(d[1].aa);
        // A bolt going nowhere is only its dot at the spawn point.
        fx->to = {0, 0};
        // A zero vector has no direction. Dividing by its length would give NaN, which equals
        // nothing, so this comparison also rules that out.
        d = record(*fx, 0.5);
        EXPECT_EQ(d[1].pts[0], glm::vec2(0, 0));
    }
    // cone: dot 1 or more is a line (the fan has no area), -1 or less a full disc.
    for (auto [dot, half] :
         {std::pair{1.5f, 0.0f}, {1.0f, 0.0f}, {-1.0f, 3.14159265f}, {-3.0f, 3.14159265f}}) {
        auto fx = make("cone");
        fx->dot = dot;
        fx->angle = 0.5f;
        auto d = record(*fx, 0.0);
        ASSERT_GE(d.size(), 2u);
        // Counted from the end because the filled fan, when it is drawn, comes before the arc and
        // its closing command.
        const Drawn& arc = d[d.size() - 2];
        ASSERT_EQ(arc.kind, eng::DrawKind::ARC);
        ASSERT_EQ(arc.pts.size(), 20u);
        const glm::vec2 first = arc.pts.front(), last = arc.pts.back();
        // The arc runs from angle - half to angle + half, where half is the arc cosine of dot.
        // That is undefined outside -1 to 1, so 1.5 has to behave as 1 (half 0) and -3 as -1 (half
        // pi).
        const glm::vec2 want_first(std::cos(0.5f - half), std::sin(0.5f - half));
        const glm::vec2 want_last(std::cos(0.5f + half), std::sin(0.5f + half));
        EXPECT_NEAR(glm::length(first - want_first * 24.0f), 0.0f, 1e-3f) << dot;
        EXPECT_NEAR(glm::length(last - want_last * 24.0f), 0.0f, 1e-3f) << dot;
        if (half > 3.0f) {
            ASSERT_EQ(d.size(), 3u);
            EXPECT_EQ(d[0].kind, eng::DrawKind::POLYGON);
            EXPECT_EQ(d[0].pts.size(), 18u); // the centre and 17 arc points
            EXPECT_NEAR(d[0].color.a, 0.35f, 1e-6f);
        }
        for (auto& c : d)
            EXPECT_FALSE(c.aa);
    }
    // heal: the plus signs turn by one radian and rise 26 px over any life.
    for (double life : {0.9, 3.0}) {
        auto fx = make("heal", life);
        fx->radius = 40;
        auto d = record(*fx, life);
        ASSERT_EQ(d.size(), 13u);
        // The middle of the first stroke is the centre of its plus sign. It circles at half the
        // radius, 20 px: at the end of life it has turned by one radian and risen 26 px, to about
        // (10.8, -9.2). Two different lives show that this depends on the share of life, not on
        // seconds.
        const glm::vec2 centre = (d[1].pts[0] + d[1].pts[1]) * 0.5f;
        EXPECT_NEAR(centre.x, std::cos(1.0f) * 20.0f, 1e-3f);
        EXPECT_NEAR(centre.y, std::sin(1.0f) * 20.0f - 26.0f, 1e-3f);
        EXPECT_TRUE(d[1].aa);
    }
    // shield and buff: full strength until the last quarter, then fading.
    for (const char* kind : {"shield", "buff"}) {
        auto fx = make(kind, 4.0);
        // With a life of 4 the samples lie at 0.5, 0.75 and 0.875 of it. The fade covers the last
        // quarter, so the third is halfway through and has half the strength.
        const float full = record(*fx, 2.0)[0].color.a;
        const float at_three_quarters = record(*fx, 3.0)[0].color.a;
        const float late = record(*fx, 3.5)[0].color.a;
        // The shield's pulse follows seconds, not the share of life: the sine takes 10 times t, so
        // 20, 30 and 35 for the three samples. A buff has no pulse.
        const float pulse2 = std::string(kind) == "shield" ? 0.85f + 0.15f * std::sin(20.0f) : 1.0f;
        const float pulse3 = std::string(kind) == "shield" ? 0.85f + 0.15f * std::sin(30.0f) : 1.0f;
        const float pulse35 = std::string(kind) == "shield" ? 0.85f + 0.15f * std::sin(35.0f) : 1.0f;
        const float base = std::string(kind) == "shield" ? 0.85f : 0.8f;
        EXPECT_NEAR(full, base * pulse2, 1e-4f) << kind;
        EXPECT_NEAR(at_three_quarters, base * pulse3, 1e-4f) << kind;
        EXPECT_NEAR(late, base * pulse35 * 0.5f, 1e-4f) << kind;
    }
    // beam narrows to 30 % of its width.
    {
        auto fx = make("beam");
        fx->width = 20;
        auto d = record(*fx, 1.0 - 1e-9);
        ASSERT_EQ(d.size(), 3u);
        // 30 % of 20 px leaves 6. The outer line is 1.8 times that, 10.8 px, and the core a
        // quarter, 1.5 px, never thinner than 1.
        EXPECT_NEAR(d[0].width, 1.8f * 6.0f, 1e-3f);
        EXPECT_NEAR(d[2].width, std::max(1.0f, 0.25f * 6.0f), 1e-3f);
    }
    // slash, ring and unknown kinds draw nothing.
    for (const char* kind : {"slash", "ring", "sparkle"}) {
        auto fx = make(kind);
        EXPECT_TRUE(record(*fx, 0.5).empty()) << kind;
    }
}

TEST(SkillFxLife, FreedAtItsLifeAndFollowsUntilItsNodeGoes) {
    eng::SceneTree tree;
    auto* hero = tree.root()->add<eng::Node2D>("hero");
    hero->set_position({10, 20});
    SkillFx* fx = SkillFx::spawn(tree.root(), "buff", {0, 0}, {{"life", 0.5}}, hero);
    // The effect frees itself, so its end is read through a handle; `fx` may be used only while
    // this is true.
    eng::Handle<eng::Node2D> h(fx);
    tree.frame(0.1);
    EXPECT_EQ(fx->global_position(), glm::vec2(10, 20));
    hero->queue_free();
    tree.frame(0.1);
    tree.frame(0.1);
    ASSERT_TRUE(h);
    EXPECT_EQ(fx->global_position(), glm::vec2(10, 20)); // stays where it was
    // Time goes from 0.3 s to 0.7 s, well past the life of 0.5, so the result does not hang on how
    // the sums of 0.1 round.
    for (int i = 0; i < 4; ++i)
        tree.frame(0.1);
    EXPECT_FALSE(h);
}

TEST(SkillFxLife, ZeroOrNegativeLifeDrawsNoNaN) {
    for (double life : {0.0, -1.0}) {
        for (const char* kind : {"cone", "beam", "telegraph", "blast", "bolt", "heal", "shield", "buff"}) {
            // At t = 0 and life = 0 a plain t / life would be 0 / 0. The NaN would spread to
            // colours, widths and points, so all three are checked for every command.
            auto fx = make(kind, life);
            fx->to = {50, 0};
            for (const Drawn& d : record(*fx, 0.0)) {
                EXPECT_FALSE(std::isnan(d.color.a) || std::isnan(d.width)) << kind;
                for (auto p : d.pts)
                    EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y)) << kind;
            }
        }
        eng::SceneTree tree;
        eng::Handle<eng::Node2D> h(SkillFx::spawn(tree.root(), "heal", {0, 0}, {{"life", life}}));
        // A life of zero or less must end at the first frame rather than never.
        tree.frame(1.0 / 60);
        EXPECT_FALSE(h);
    }
}

} // namespace
