// HpBar: loss trail and gain flash over time, painting limits, ticks, numbers and kinds.
#include <gtest/gtest.h>

#include <functional>

#include "engine/canvas/canvas.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "ui/hp_bar.hpp"

using tol::HpBar;

namespace {

// Checks a health bar's motion over time, the draw commands it produces and the helpers for
// numbers, kinds and shapes. The motion tests hand set_value() a target and let update() carry the
// bar there, mostly in frames of DT through run(). The painting tests put a draw_bar() call into a
// Paper and look through the commands it recorded, so they need neither a window nor pixels.
constexpr double DT = 1.0 / 60.0;

// Records what a painter draws.
class Paper : public eng::CanvasItem {
public:
    // Runs inside _draw(), so a new function has no effect until the next record(). While it is
    // empty, nothing is drawn.
    std::function<void(eng::CanvasItem&)> paint;
    // Asks for a redraw on every call, so one Paper can be given another paint function and
    // recorded again. Finish reading the returned list before that, because it is the item's own
    // and not a copy.
    const eng::DrawList& record() {
        queue_redraw();
        update_draw_list();
        return draw_list();
    }

protected:
    void _draw() override {
        if (paint) paint(*this);
    }
};

int count_kind(const eng::DrawList& l, eng::DrawKind k) {
    int n = 0;
    for (const auto& c : l.commands) n += c.kind == k;
    return n;
}

// Rounds to whole frames: 0.43 s is 25.8 frames, and 25.8 + 0.5 cut to an integer gives 26, about
// 0.433 s. Limits close to a frame boundary have to allow for this.
void run(HpBar& b, double seconds) {
    for (int i = 0, n = static_cast<int>(seconds / DT + 0.5); i < n; ++i) b.update(DT);
}

TEST(HpBarMotion, FirstValueShowsAtOnceWithoutTrailOrFlash) {
    HpBar b;
    b.set_value(0.3);
    EXPECT_DOUBLE_EQ(b.frac, 0.3);
    EXPECT_DOUBLE_EQ(b.trail, 0.3);
    EXPECT_DOUBLE_EQ(b.flash, 0.0);
    EXPECT_FALSE(b.animating());
    // update() returns false when nothing is left to move, as here where the first value set the
    // bar and its trail together.
    EXPECT_FALSE(b.update(DT));
    // Out of range values are clamped.
    HpBar c;
    c.set_value(1.7);
    EXPECT_DOUBLE_EQ(c.frac, 1.0);
}

TEST(HpBarMotion, LossDropsAtOnceTrailHoldsThenDrains) {
    HpBar b;
    b.set_value(1.0);
    b.set_value(0.6);
    EXPECT_DOUBLE_EQ(b.frac, 0.6);
    EXPECT_DOUBLE_EQ(b.trail, 1.0);
    EXPECT_TRUE(b.animating());
    run(b, 0.43);
    EXPECT_DOUBLE_EQ(b.trail, 1.0); // still holding
    // Three more frames make 29, about 0.483 s, which is past the 0.45 s hold that the small gap
    // below also counts on. Less than 0.05 s of draining has gone by, hence the lower bound.
    run(b, 0.05);
    // Draining at 3 x gap (1.2 of the bar per second) while the gap is wide.
    EXPECT_LT(b.trail, 1.0);
    EXPECT_GT(b.trail, 1.0 - 1.2 * 0.05);
    // The slowest drain is 0.315 per second: a 0.05 gap closes within 0.16 s + a frame.
    HpBar s;
    s.set_value(1.0);
    s.set_value(0.95);
    // Three times a gap of 0.05 would be 0.15 per second, so the minimum rate applies: 0.45 +
    // 0.159 + one frame is about 0.625 s, which run() turns into 38 frames.
    run(s, 0.45 + 0.05 / 0.315 + DT);
    EXPECT_DOUBLE_EQ(s.trail, s.frac);
    run(b, 3.0);
    // Exact on purpose. A rate that only shrinks with the gap would come ever closer without
    // arriving; the minimum rate lets the trail end on the value itself.
    EXPECT_DOUBLE_EQ(b.trail, 0.6);
    EXPECT_FALSE(b.animating());
    EXPECT_FALSE(b.update(DT));
}

TEST(HpBarMotion, LossDuringTheHoldRestartsItAndKeepsTheHighEnd) {
    HpBar b;
    b.set_value(1.0);
    b.set_value(0.6);
    run(b, 0.3);
    b.set_value(0.4);
    EXPECT_DOUBLE_EQ(b.trail, 1.0);
    EXPECT_DOUBLE_EQ(b.hold_left(), HpBar::HOLD);
    // 0.3 s of the first hold had passed. Without the restart, 0.3 + 0.43 s would be well beyond
    // one hold and the trail would have begun to fall.
    run(b, 0.43);
    EXPECT_DOUBLE_EQ(b.trail, 1.0);
}

TEST(HpBarMotion, GainFlashesAndClimbs) {
    HpBar b;
    b.set_value(0.5);
    b.set_value(0.8);
    EXPECT_DOUBLE_EQ(b.flash, 1.0); // 0.35 + 0.9, capped
    EXPECT_DOUBLE_EQ(b.frac, 0.5);
    // A gain climbs at six times the gap per second: 6 x 0.3 x 0.01 = 0.018 takes frac to 0.518.
    // In the same time the flash fades at 2.2 per second to 0.978.
    b.update(0.01);
    EXPECT_NEAR(b.frac, 0.5 + 6.0 * 0.3 * 0.01, 1e-9);
    EXPECT_NEAR(b.flash, 1.0 - 2.2 * 0.01, 1e-9);
    run(b, 1.0);
    EXPECT_DOUBLE_EQ(b.frac, 0.8);
    EXPECT_DOUBLE_EQ(b.flash, 0.0);
    EXPECT_FALSE(b.animating());

    HpBar small;
    small.set_value(0.5);
    // A gain of 0.003 is too small to flash, but frac still has to climb.
    small.set_value(0.503);
    EXPECT_DOUBLE_EQ(small.flash, 0.0);
    // Six times the gap would be 0.018 per second, so the floor decides: 0.25 x 0.004 = 0.001 on
    // top of 0.5.
    small.update(0.004); // the floor of 0.25 per second
    EXPECT_NEAR(small.frac, 0.501, 1e-9);
    // A repeat of the target changes nothing.
    small.set_value(0.503000001);
    EXPECT_DOUBLE_EQ(small.flash, 0.0);
}

TEST(HpBarPaint, TooSmallRectanglesPaintNothing) {
    Paper p;
    // Each rectangle misses just one limit: 2.9 is under the width of 3, 1.9 under the height of
    // 2.
    for (eng::Rect2 r : {eng::Rect2(0, 0, 2.9f, 10), eng::Rect2(0, 0, 40, 1.9f)}) {
        p.paint = [r](eng::CanvasItem& ci) { HpBar::draw_bar(ci, r, 0.5, 0.8, HpBar::BOSS, 0.5, 0.5); };
        EXPECT_TRUE(p.record().empty());
    }
    // Exactly 3 x 2 does paint, so both limits are inclusive.
    p.paint = [](eng::CanvasItem& ci) { HpBar::draw_bar(ci, eng::Rect2(0, 0, 3, 2), 0.5, 0.5, HpBar::MONSTER); };
    EXPECT_FALSE(p.record().empty());
}

TEST(HpBarPaint, TinyFractionStillShowsOneUnitOfFill) {
    // h = 6: inset 1, so the inner part is 100 wide from x = 1.
    Paper p;
    // 0.0001 of 100 units would be 0.01 wide. The fill is raised to one unit, so the polygon to
    // look for runs from x = 1 to x = 2.
    p.paint = [](eng::CanvasItem& ci) {
        HpBar::draw_bar(ci, eng::Rect2(0, 0, 102, 6), 0.0001, 0.0001, HpBar::MONSTER);
    };
    const eng::DrawList& l = p.record();
    bool found = false;
    for (const auto& c : l.commands) {
        if (c.kind != eng::DrawKind::POLYGON || c.point_count < 3) continue;
        // Starts with the ends the wrong way round, so that the first point replaces both.
        float lo = 1e9f, hi = -1e9f;
        for (std::uint32_t i = 0; i < c.point_count; ++i) {
            lo = std::min(lo, l.points[c.first_point + i].x);
            hi = std::max(hi, l.points[c.first_point + i].x);
        }
        if (std::abs(lo - 1.0f) < 1e-3f && std::abs(hi - 2.0f) < 1e-3f) found = true;
    }
    EXPECT_TRUE(found);
}

TEST(HpBarPaint, DefaultTicksByKindAndHeight) {
    struct Case {
        float h;
        int kind;
        // Lines stand between the parts of the bar, so 3 of them make quarters and 9 make tenths.
        // A boss bar has them at a height of 7 but not at 6, and a monster bar has none at 7.
        int lines;
    };
    // Full bars (no fill edge line): ticks only.
    for (Case c : {Case{7.0f, HpBar::BOSS, 3}, Case{6.0f, HpBar::BOSS, 0}, Case{7.0f, HpBar::MONSTER, 0},
                   Case{10.0f, HpBar::ALLY, 18}}) { // big: 9 ticks, each with its highlight
        Paper p;
        p.paint = [c](eng::CanvasItem& ci) { HpBar::draw_bar(ci, eng::Rect2(0, 0, 120, c.h), 1.0, 1.0, c.kind); };
        EXPECT_EQ(count_kind(p.record(), eng::DrawKind::LINE), c.lines) << c.h << " " << c.kind;
    }
    // On a big bar the fifth tick is the major one.
    Paper p;
    p.paint = [](eng::CanvasItem& ci) { HpBar::draw_bar(ci, eng::Rect2(0, 0, 120, 10), 1.0, 1.0, HpBar::ALLY); };
    std::vector<float> widths;
    for (const auto& c : p.record().commands)
        if (c.kind == eng::DrawKind::LINE && c.width > 0.6f) widths.push_back(c.width);
    // The bar has 18 lines; the width test above leaves out the 9 highlights, which are at most
    // 0.6 wide.
    ASSERT_EQ(widths.size(), 9u);
    for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(widths[i], i == 4 ? 1.0f : 0.75f) << i;
    // Explicit ticks win.
    p.paint = [](eng::CanvasItem& ci) {
        // The last argument asks for 5 parts, which 4 lines divide. They appear at a height of 4,
        // though a boss bar gets none by default even at 6.
        HpBar::draw_bar(ci, eng::Rect2(0, 0, 120, 4), 1.0, 1.0, HpBar::BOSS, 0, 0, eng::Color(0, 0, 0, 0), 5);
    };
    EXPECT_EQ(count_kind(p.record(), eng::DrawKind::LINE), 4);
}

TEST(HpBarPaint, ShortNumbers) {
    struct Case {
        double v;
        const char* text;
    };
    // Negative values show as 0, and 0.2 is rounded up so that a small remainder does not read as
    // nothing. From 12345 on the text is shortened; 999999 stays at "999k" and is not rounded up
    // to 1000k.
    for (Case c : {Case{-5, "0"}, Case{0.2, "1"}, Case{9999, "9999"}, Case{12345, "12.3k"}, Case{99999.5, "100k"},
                   Case{123456, "123k"}, Case{999999, "999k"}, Case{2500000, "2.5m"}})
        EXPECT_EQ(HpBar::short_num(c.v), c.text) << c.v;
}

TEST(HpBarPaint, KindOfNodes) {
    eng::HeadlessDriver d;
    eng::Node* root = d.root();
    auto* plain = root->add<eng::Node>("plain");
    auto* hostile = root->add<eng::Node>("hostile");
    hostile->add_to_group("hostiles");
    auto* mob = root->add<eng::Node>("mob");
    mob->add_to_group("enemies");
    auto* boss = root->add<eng::Node>("boss");
    boss->add_to_group("enemies");
    // This node is in "enemies" as well, so the rank has to win over the group. The elite node
    // below shows that a rank works without any group.
    boss->set_meta("rank", std::string("boss"));
    auto* elite = root->add<eng::Node>("elite");
    elite->set_meta("rank", std::string("elite"));
    EXPECT_EQ(HpBar::kind_of(nullptr), HpBar::MONSTER);
    EXPECT_EQ(HpBar::kind_of(plain), HpBar::ALLY);
    EXPECT_EQ(HpBar::kind_of(hostile), HpBar::HOSTILE);
    EXPECT_EQ(HpBar::kind_of(mob), HpBar::MONSTER);
    EXPECT_EQ(HpBar::kind_of(boss), HpBar::BOSS);
    EXPECT_EQ(HpBar::kind_of(elite), HpBar::ELITE);
}

TEST(HpBarShapes, OctagonCutIsClampedAndClippingKeepsTheLeftPart) {
    std::vector<glm::vec2> oct, cut;
    // oct[0].x is the cut itself, since the rectangle starts at 0: half the short side is 1, less
    // 0.05.
    HpBar::octagon(eng::Rect2(0, 0, 10, 2), 4.0f, oct); // cut limited to 1 - 0.05
    ASSERT_EQ(oct.size(), 8u);
    EXPECT_FLOAT_EQ(oct[0].x, 0.95f);
    // Reuses the same vector: the function replaces its content, so the points do not add up to
    // 16.
    HpBar::octagon(eng::Rect2(0, 0, 10, 10), 0.0f, oct); // at least 0.3
    EXPECT_FLOAT_EQ(oct[0].x, 0.3f);
    HpBar::clip_max(oct, 0, 5.0f, cut);
    float hi = 0.0f;
    for (auto p : cut) hi = std::max(hi, p.x);
    EXPECT_FLOAT_EQ(hi, 5.0f);
    // The left half is 5 x 10 = 50, less the two corners still on it, each a triangle of 0.3 x 0.3
    // / 2 = 0.045.
    EXPECT_NEAR(HpBar::area(cut), 50.0f - 2 * 0.5f * 0.3f * 0.3f, 1e-3f);
    // Axis 1 is y. The whole octagon lies at y >= 0, so a limit of -1 leaves nothing, and cut is
    // emptied of its earlier points.
    HpBar::clip_max(oct, 1, -1.0f, cut);
    EXPECT_TRUE(cut.empty());
}

TEST(HpBarShapes, GlowTextureIsMadeOnce) {
    const auto& a = HpBar::glow();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width(), 64);
    EXPECT_EQ(a.get(), HpBar::glow().get());
}

} // namespace
