// HeroBar and TargetFrame: what they show, when they repaint and where the
// target frame sits.
#include <gtest/gtest.h>

#include <memory>

#include "hud/hero_bar.hpp"
#include "hud/target_frame.hpp"
#include "hud_fixture.hpp"
#include "scene/monster.hpp"

using tol::HeroBar;
using tol::testing::HudRun;

namespace {

// Creates a monster at an offset from the hero. The world owns it, and the returned pointer is
// only good until the monster is freed. The default empty `look` suits tests that do not check
// names.
tol::Enemy* spawn(HudRun& r, glm::vec2 at, const std::string& look = "",
                  const std::string& rank = "regular") {
    auto m = std::make_unique<tol::Enemy>();
    m->setup("skitter", r.hero(), 1.0);
    m->rank = rank;
    m->look = look;
    // Out of reach and tough, so the hero's chase does not end the lock.
    m->max_hp = m->hp = 1e6;
    tol::Enemy* e = r.game->world->add_child(std::move(m));
    // The global position is set once the monster is in the tree, since it depends on the parent.
    e->set_global_position(r.hero()->global_position() + at);
    return e;
}

} // namespace

// In the last second the strength equals the time left, but not below 0.35: 0.5 s gives 0.5 and
// 0.2 s gives 0.35. Longer times are capped at 1. Without damage reduction the result is 0
// whatever the time, while a reduction with 0 s left still gives 0.35.
TEST(HeroBar, ShieldStrengthFollowsTheBuffsLastSecond) {
    const struct {
        double dr, left, want;
    } table[] = {{0.3, 0.2, 0.35}, {0.3, 0.5, 0.5}, {0.3, 3.0, 1.0}, {0.0, 3.0, 0.0}, {0.3, 0.0, 0.35}};
    for (const auto& row : table)
        EXPECT_DOUBLE_EQ(HeroBar::shield_strength(row.dr, row.left), row.want) << row.dr << " " << row.left;
}

// Level 0 and a negative fraction are the values for "nothing to show"; a fraction of 0 would mean
// an empty experience bar.
TEST(HeroBar, OfflineShowsNoLevelWithoutTheTestOption) {
    HudRun plain;
    plain.driver.step(1);
    EXPECT_EQ(plain.hud()->hp_bar->level, 0);
    EXPECT_LT(plain.hud()->hp_bar->xp_frac, 0.0);
    EXPECT_EQ(plain.hud()->hp_bar->name, eng::jstr(plain.hero()->cdef, "name", ""));
}

TEST(HeroBar, TestLevelAndOnlineQuestData) {
    // The option is written level:fraction. Once a world is online, its quest data replaces both
    // values.
    HudRun r({"--offline", "--ui-level=7:0.25"});
    HeroBar* b = r.hud()->hp_bar;
    r.driver.step(1);
    EXPECT_EQ(b->level, 7);
    EXPECT_DOUBLE_EQ(b->xp_frac, 0.25);
    tol::testing::FakeWorld* w = r.go_online();
    w->user_name = "Mira";
    w->quests->level = 31;
    w->quests->xp = 150;
    w->quests->xp_need = 100;
    r.driver.step(1);
    EXPECT_EQ(b->level, 31);
    // 150 of 100 would be 1.5, so the fraction is capped at 1.
    EXPECT_DOUBLE_EQ(b->xp_frac, 1.0);
    EXPECT_EQ(b->name, "Mira");
}

TEST(HeroBar, PercentageTurnsRedAtThirtyAndZeroMaximumCountsAsOne) {
    HudRun r;
    HeroBar* b = r.hud()->hp_bar;
    tol::Hero* h = r.hero();
    // The two sides of the limit: 30 percent is already red, 31 is not.
    for (int pct : {30, 31}) {
        h->hp = h->max_hp * pct / 100.0;
        // A fresh bar drops the value and trail left by the previous percentage.
        b->bar = tol::HpBar();
        r.driver.step(1);
        r.draw();
        const auto runs = HudRun::texts(*b, std::to_string(pct) + "%");
        ASSERT_FALSE(runs.empty()) << pct;
        // The same text may be drawn more than once, and the last run lies on top, so its colour
        // is the one compared.
        EXPECT_EQ(runs.back()->color.to_hex(false),
                  eng::Color::from_hex(pct == 30 ? "ff9a8a" : "bff3ff").to_hex(false));
    }
    // Dividing by a maximum of 0 would give NaN here; counting it as 1 gives 0 / 1 = 0.
    h->max_hp = 0.0;
    h->hp = 0.0;
    r.driver.step(1);
    EXPECT_DOUBLE_EQ(b->bar.target(), 0.0);
}

TEST(HeroBar, RepaintsOnlyWhenTheSignatureChangesOrTheBarMoves) {
    HudRun r;
    HeroBar* b = r.hud()->hp_bar;
    // Lets the bar settle first, because a moving bar repaints by itself and would spoil the
    // count. Drawing after the steps is what lets a pending repaint be counted.
    r.driver.step(30);
    r.draw();
    const int before = b->repaints;
    r.driver.step(5);
    r.draw();
    EXPECT_EQ(b->repaints, before);
    r.hero()->hp -= 100.0;
    r.driver.step(1);
    r.draw();
    EXPECT_EQ(b->repaints, before + 1);
}

// A failed lookup is remembered too: two calls for the same missing class add one to the counter.
// The cache and counter are static, so they are reset before and after the test.
TEST(HeroBar, PortraitMissesAreLookedUpOncePerClass) {
    HeroBar::reset_portraits();
    EXPECT_EQ(HeroBar::portrait("no_such_class"), nullptr);
    EXPECT_EQ(HeroBar::portrait("no_such_class"), nullptr);
    EXPECT_EQ(HeroBar::portrait_lookups(), 1);
    HeroBar::reset_portraits();
}

// Each change is followed by a single step, so a frame that lags one update behind its target
// fails here.
TEST(TargetFrame, LiveLockShowsADeadOrFreedOneHidesInTheSameFrame) {
    HudRun r;
    tol::TargetFrame* f = r.hud()->target_frame;
    r.driver.step(1);
    EXPECT_FALSE(f->is_visible());
    tol::Enemy* a = spawn(r, {400, 0});
    r.hero()->lock_target(a);
    r.driver.step(1);
    EXPECT_TRUE(f->is_visible());
    a->dead = true;
    r.driver.step(1);
    EXPECT_FALSE(f->is_visible());
    tol::Enemy* b = spawn(r, {420, 0});
    b->hp = b->max_hp * 0.4;
    r.hero()->lock_target(b);
    r.driver.step(1);
    EXPECT_TRUE(f->is_visible());
    EXPECT_NEAR(f->bar.frac, 0.4, 1e-6); // its own fraction, no trail from the last target
    EXPECT_NEAR(f->bar.trail, 0.4, 1e-6);
    // After the next step `b` may point to a destroyed monster, so only the frame is read from
    // here on.
    b->queue_free();
    r.driver.step(1);
    EXPECT_FALSE(f->is_visible());
}

TEST(TargetFrame, NamesComeFromTheCatalogueOrTheKind) {
    HudRun r;
    tol::TargetFrame* f = r.hud()->target_frame;
    // Maps a look to a name and level. Level 0 drops the "Lv" prefix, an empty name falls back to
    // the monster's kind but keeps the level, and an unlisted look gives the kind alone.
    f->names = {{"spit_a", {"Spitter Queen", 14}}, {"spit_b", {"Spitter", 0}}, {"spit_c", {"", 3}}};
    const struct {
        const char* look;
        const char* want;
    } table[] = {{"spit_a", "Lv14  Spitter Queen"},
                 {"spit_b", "Spitter"},
                 {"spit_c", "Lv3  Skitter"},
                 {"unknown", "Skitter"}};
    for (const auto& row : table)
        EXPECT_EQ(f->name_of(spawn(r, {0, 0}, row.look)), row.want) << row.look;
}

TEST(TargetFrame, NeverLeftOfTheHeroBar) {
    for (float w : {320.0f, 400.0f, 1280.0f}) {
        HudRun r({"--offline"}, {w, 360.0f});
        tol::TargetFrame* f = r.hud()->target_frame;
        r.hero()->lock_target(spawn(r, {400, 0}));
        r.driver.step(1);
        EXPECT_GE(f->position().x, 183.0f) << w;
        // Width 320 gives 160 - 119 = 41 and 400 gives 81, both raised to 183. Width 1280 gives
        // 640 - 119 = 521, which is used as it is.
        EXPECT_EQ(f->position().x, std::max(183.0f, std::floor(w / 2.0f - 119.0f))) << w;
        EXPECT_EQ(f->position().y, 5.0f);
    }
}

TEST(TargetFrame, TestModePromotesTheNearestMonster) {
    HudRun r({"--offline", "--ui-test=boss", "--ui-shield"});
    // The test neither spawns nor locks a monster itself; the option has to do it within these 70
    // frames.
    r.driver.step(70);
    tol::TargetFrame* f = r.hud()->target_frame;
    auto* e = dynamic_cast<tol::Enemy*>(r.hero()->locked.get());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->rank, "boss");
    EXPECT_EQ(f->kind, tol::HpBar::BOSS);
    EXPECT_TRUE(f->is_visible());
    EXPECT_GE(e->max_hp, 40.0 * 10.0);
    EXPECT_GT(r.hud()->hp_bar->shield, 0.0);
}
