// PetDraw and PetPortrait: tints, the picture cache, star rows, the preview
// option, visibility, tap against hold, the mode request, the cooldown arc
// and the passive mark.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/canvas/node_2d.hpp"
#include "engine/core/clock.hpp"
#include "hud/hero_bar.hpp"
#include "hud/pet_portrait.hpp"
#include "hud_fixture.hpp"
#include "ui/pet_draw.hpp"
#include "ui/ui_manager.hpp"

using tol::PetDraw;
using tol::PetPortrait;
using tol::testing::HudRun;

namespace {

// With no picture for this id, draw_pet falls back to the glyph drawn from shapes, which is what
// the tests count.
const eng::Json COMMON{{"id", "no_picture_pet"}, {"rarity", "common"}, {"family", "creature"}};

// Counts draw commands, not shapes, so a figure made of two commands in one colour counts twice.
int count_colour(const eng::DrawList& l, eng::Color c) {
    return int(std::count_if(l.commands.begin(), l.commands.end(),
                             [&](const eng::DrawCommand& d) { return d.color.to_hex() == c.to_hex(); }));
}

// A roster with one active pet. The mode key is left out altogether when no mode is given, so a
// test can cover a roster without one. The order of the skills matters, because the cooldown test
// needs the passive one first.
eng::Json roster(const std::string& mode = "") {
    eng::Json r{
        {"active", "p1"},
        {"list", eng::Json::array({{{"id", "p1"},
                                    {"sp", "spark_drone"},
                                    {"star", 3},
                                    {"skills", eng::Json::array({"keen_nose:1", "swarm_bite:2"})}}})}};
    if (!mode.empty()) r["mode"] = mode;
    return r;
}

} // namespace

TEST(PetDraw, PictureTintByColourAndSilhouette) {
    const eng::Color rare = PetDraw::RARITY_COLOR.at("rare");
    const eng::Json sp{{"id", "x"}, {"rarity", "rare"}};
    // The colour passed in decides the tint: the plain rarity colour leaves the picture as it is,
    // a darkened one turns it grey, and the silhouette flag overrides both.
    EXPECT_EQ(PetDraw::picture_tint(sp, rare, false).to_hex(), eng::Color(1, 1, 1, 1).to_hex());
    EXPECT_EQ(PetDraw::picture_tint(sp, rare.darkened(0.55f), false).to_hex(), PetDraw::GREY.to_hex());
    EXPECT_EQ(PetDraw::picture_tint(sp, rare, true).to_hex(), PetDraw::SILHOUETTE.to_hex());
    // The two fallbacks differ: an unknown rarity gives white, a missing one counts as common.
    EXPECT_EQ(PetDraw::rarity_color(eng::Json{{"rarity", "mythic"}}).to_hex(),
              eng::Color(1, 1, 1, 1).to_hex());
    EXPECT_EQ(PetDraw::rarity_color(eng::Json::object()).to_hex(),
              PetDraw::RARITY_COLOR.at("common").to_hex());
}

TEST(PetDraw, MissingPicturesAreRememberedAndOddIdsNameNoFile) {
    // The cache is shared by the whole process, so it is emptied first, and the lookup counter is
    // compared with its value before the calls.
    PetDraw::clear_cache();
    const int before = PetDraw::lookups;
    EXPECT_FALSE(PetDraw::icon("no_such_pet"));
    EXPECT_FALSE(PetDraw::icon("no_such_pet"));
    // The second call must be answered from the remembered miss, so two calls cost one lookup.
    EXPECT_EQ(PetDraw::lookups, before + 1);
    EXPECT_FALSE(PetDraw::icon("../../data/pets"));
}

TEST(PetDraw, DarkGlyphHasNoEyesAndStarsFillTheFirstN) {
    eng::Node2D lit, dark;
    PetDraw::draw_pet(lit, {0, 0, 40, 40}, COMMON, PetDraw::RARITY_COLOR.at("common"));
    PetDraw::draw_pet(dark, {0, 0, 40, 40}, COMMON, PetDraw::RARITY_COLOR.at("common"), true);
    EXPECT_EQ(count_colour(lit.draw_list(), eng::Color(1, 1, 1, 1)), 2); // the eyes
    EXPECT_EQ(count_colour(dark.draw_list(), eng::Color(1, 1, 1, 1)), 0);
    EXPECT_GT(count_colour(dark.draw_list(), PetDraw::DARK_BODY), 0);
    // The dark glyph leaves the eyes out rather than painting them dark, hence the shorter list.
    EXPECT_LT(dark.draw_list().commands.size(), lit.draw_list().commands.size());

    eng::Node2D stars;
    PetDraw::draw_stars(stars, {0, 0}, 3, 10.0f);
    // A row has five stars in all: three filled and two faint ones for the rest.
    EXPECT_EQ(count_colour(stars.draw_list(), PetDraw::STAR_FILL), 3);
    EXPECT_EQ(count_colour(stars.draw_list(), eng::Color(1, 1, 1, 0.22f)), 2);
    // A size of 10 gives an outer radius of 5, so the first point lies at y = 0 - 5. The ten
    // points alternate between the outer radius and the inner one of 2.2.
    const auto pts = PetDraw::star_points({10.0f, 0.0f}, 10.0f);
    ASSERT_EQ(pts.size(), 10u);
    EXPECT_NEAR(pts[0].x, 10.0f, 1e-4);
    EXPECT_NEAR(pts[0].y, -5.0f, 1e-4); // straight up, outer radius
    EXPECT_NEAR(glm::distance(pts[1], glm::vec2(10.0f, 0.0f)), 2.2f, 1e-4);
    EXPECT_GT(pts[1].x, 10.0f); // clockwise
}

TEST(PetPortrait, PreviewOptionParsing) {
    // Stars are held within 1 to 5, so 9 becomes 5 and 0 becomes 1. A missing or unreadable number
    // gives 1, and anything after a second colon is ignored. The species is not checked here, as
    // the made-up id in the last row shows.
    const struct {
        const char* value;
        const char* sp;
        int star;
    } table[] = {{"spark_drone:9", "spark_drone", 5}, {"spark_drone", "spark_drone", 1},
                 {"moss_pup:0", "moss_pup", 1},       {"moss_pup:3", "moss_pup", 3},
                 {"moss_pup:x", "moss_pup", 1},       {"a:2:4", "a", 2}};
    for (const auto& row : table) {
        auto [sp, star] = PetPortrait::parse_preview(row.value);
        EXPECT_EQ(sp, row.sp) << row.value;
        EXPECT_EQ(star, row.star) << row.value;
    }
}

TEST(PetPortrait, VisibleOnlyForAKnownSpecies) {
    const struct {
        std::vector<std::string> args;
        bool shown;
    } table[] = {{{"--offline"}, false},
                 {{"--offline", "--pet=no_such_pet:2"}, false},
                 {{"--offline", "--pet=spark_drone:9"}, true}};
    for (const auto& row : table) {
        // Each row needs a run of its own, because the options are handed over when the run is
        // built.
        HudRun r(row.args);
        r.driver.step(2);
        PetPortrait* p = r.hud()->pet_portrait;
        EXPECT_EQ(p->is_visible_in_tree(), row.shown) << row.args.back();
        if (row.shown) {
            EXPECT_EQ(p->entry.star, 5);
            // The portrait has to start at least 4 units to the right of the health bar's end.
            EXPECT_GE(p->position().x, r.hud()->hp_bar->position().x + r.hud()->hp_bar->size().x + 4.0f);
        }
    }
}

TEST(PetPortrait, OfflineTapOnlyTellsAndAHoldOpensThePetWindow) {
    HudRun r({"--offline", "--pet=spark_drone"});
    r.driver.step(2);
    PetPortrait* p = r.hud()->pet_portrait;
    p->press(true);
    r.driver.step(6); // 0.1 s
    p->press(false);
    // A short tap would ask for another mode, but offline there is no one to ask, so the counter
    // stays at zero.
    EXPECT_EQ(p->mode_requests, 0);
    EXPECT_FALSE(r.hud()->ui->is_open("pets"));
    p->press(true);
    // 31 frames at 60 per second are about 0.52 s. The window opens during the hold, so the
    // release that follows must not count as a tap as well.
    r.driver.step(31); // just past 0.5 s, the finger still down
    EXPECT_TRUE(r.hud()->ui->is_open("pets"));
    p->press(false);
    EXPECT_EQ(p->mode_requests, 0);
    // A negative press_t means that no press is being timed.
    EXPECT_LT(p->press_t, 0.0);
}

TEST(PetPortrait, OnlineModeRequestCooldownAndPassiveMark) {
    HudRun r;
    tol::testing::FakeWorld* w = r.go_online();
    PetPortrait* p = r.hud()->pet_portrait;
    r.driver.step(1);
    EXPECT_FALSE(p->is_visible_in_tree()); // no active pet yet
    // The signal stands for the server's roster, which is the only source of the pet in an online
    // run without the preview option.
    w->pets_changed.emit(roster());
    r.driver.step(1);
    ASSERT_TRUE(p->is_visible_in_tree());
    EXPECT_EQ(p->entry.sp, "spark_drone");
    // No mode in the roster counts as assist.
    p->press(true);
    p->press(false);
    EXPECT_EQ(p->last_request, "passive");
    // The passive first skill is skipped; the next one (cd 10) was used 4 s ago.
    const double now = eng::Clock::ticks_sec();
    // The time of use is passed in, so the result is exact: (10 - 4) / 10 = 0.6. After 20 more
    // seconds the fraction stops at zero instead of going negative.
    p->on_pet_fx("swarm_bite", now - 4.0);
    EXPECT_NEAR(p->cooldown_frac(now), 0.6, 1e-9);
    EXPECT_DOUBLE_EQ(p->cooldown_frac(now + 20.0), 0.0);
    r.draw();
    // The tap above only asked for passive; the mark must wait until a roster confirms it.
    EXPECT_TRUE(HudRun::texts(*p, "P").empty());
    w->pets_changed.emit(roster("passive"));
    r.driver.step(1);
    EXPECT_TRUE(p->passive());
    EXPECT_EQ(PetPortrait::next_mode(p->roster), "assist");
    r.draw();
    EXPECT_FALSE(HudRun::texts(*p, "P").empty());
}
