// The Forge window offline and online against recorded requests: chance,
// colour, cost and note from +0 to +12, the result watch with its silent
// end, sounds by the new level, short credits and empty armour slots.
#include <gtest/gtest.h>

#include "engine/core/text.hpp"
#include "engine/ui/label.hpp"
#include "net/client_ops.hpp"
#include "ui/ui_theme.hpp"
#include "window_scene.hpp"
#include "windows/windows.hpp"

using tol::ForgeWindow;
using tol::UITheme;
using tol::testing::WindowScene;

namespace {

// Compares two colours with a small tolerance on red, green and blue and leaves alpha out. The
// tests set the weapon's forge level on the doll, or an armour piece's level in its gear record,
// let the window read it by refresh() or a driver step, and then check labels, button, sounds and
// requests. Offline, a press rolls the result on the spot. Online, it sends a request and the
// window watches the doll for a changed level, for about three seconds at the most.
bool same(eng::Color a, eng::Color b) {
    return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f && std::abs(a.b - b.b) < 1e-3f;
}

eng::Color colour(eng::Label* l) {
    return l->get_theme_color("font_color");
}

TEST(ForgeWindow, EveryStepShowsItsChanceColourCostAndNote) {
    WindowScene s;
    s.run.game->credits = 1000000;
    auto* w = s.open<ForgeWindow>("forge");
    ASSERT_NE(w, nullptr);
    for (int f = 0; f <= 12; ++f) {
        s.doll->forge = f;
        // The level is changed behind the window's back and no frame is stepped, so the window has
        // to be told to read it again.
        w->refresh();
        // Level 12 has no next step and so no chance to look up. It is dealt with before the table
        // is indexed, which keeps the index within 0..11.
        if (f == 12) {
            EXPECT_EQ(w->step_label()->text(), "MAX  +12");
            EXPECT_EQ(w->chance_label()->text(), "-");
            EXPECT_EQ(w->cost_label()->text(), "-");
            EXPECT_EQ(w->note_label()->text(), "Fully forged.");
            EXPECT_EQ(w->forge_button()->text(), "MAXED");
            EXPECT_TRUE(w->forge_button()->is_disabled());
            continue;
        }
        const double ch = tol::Game::FORGE_CHANCE[std::size_t(f)];
        EXPECT_EQ(w->step_label()->text(), eng::format("+%d  ->  +%d", f, f + 1));
        // Rounded before the cast, because a product such as 0.29 * 100 comes out just below 29
        // and would be cut to 28.
        EXPECT_EQ(w->chance_label()->text(), eng::format("%d%%", int(std::lround(ch * 100))));
        // Three bands: +0 to +5 good, +6 to +8 warning, +9 to +11 bad. The first band is also the
        // one whose note promises no failure.
        const eng::Color want = f <= 5 ? UITheme::GOOD : f <= 8 ? UITheme::WARN : UITheme::BAD;
        EXPECT_TRUE(same(colour(w->chance_label()), want)) << f;
        // The cost grows by 40 a step, from 40 at +0 to 480 at +11.
        EXPECT_EQ(w->cost_label()->text(), eng::format("%d cr", 40 * (f + 1)));
        EXPECT_EQ(w->note_label()->text(), f <= 5 ? std::string("Safe: never fails.")
                                                  : eng::format("On fail it drops to +%d.", f - 1));
        EXPECT_EQ(w->forge_button()->text(), eng::format("FORGE  (%d cr)", 40 * (f + 1)));
        EXPECT_EQ(w->view()->forge, f);
    }
    // The second argument adds the sentence on damage taken to the plain note.
    EXPECT_EQ(ForgeWindow::note_for(6, true), "On fail it drops to +5.  Each + = 0.4% less damage taken.");
}

TEST(ForgeWindow, EmptyArmourSlotsAreDisabledAndTheSelectionFallsBack) {
    WindowScene s;
    s.doll->gear = eng::Json::object();
    s.doll->gear["chest"] = {{"set", "nova"}, {"tier", 2}, {"fg", 3}};
    auto* w = s.open<ForgeWindow>("forge");
    EXPECT_TRUE(w->pick_button("helmet")->is_disabled());
    EXPECT_FALSE(w->pick_button("chest")->is_disabled());
    EXPECT_EQ(w->pick_button("chest")->text(), "Chest +3");
    w->pick("chest");
    EXPECT_EQ(w->piece(), "chest");
    // The chest is at +3, so its next step costs 40 * (3 + 1) = 160.
    EXPECT_EQ(w->cost_label()->text(), "160 cr");
    // With the picked piece gone, the next refresh has to leave the chest and go back to the
    // weapon.
    s.doll->gear.erase("chest");
    w->refresh();
    EXPECT_EQ(w->piece(), "weapon");
}

// The argument is the level just reached: +7 and +10 have the glow sound, +12 its own, and the
// other levels tried here the plain one.
TEST(ForgeWindow, SuccessSoundsByTheNewLevel) {
    EXPECT_STREQ(ForgeWindow::success_sound(1), "forge_ok");
    EXPECT_STREQ(ForgeWindow::success_sound(7), "forge_glow");
    EXPECT_STREQ(ForgeWindow::success_sound(8), "forge_ok");
    EXPECT_STREQ(ForgeWindow::success_sound(10), "forge_glow");
    EXPECT_STREQ(ForgeWindow::success_sound(12), "forge_max");
}

TEST(ForgeWindow, OfflineSuccessAtElevenMaxesThePiece) {
    WindowScene s;
    // A try at +11 costs 480, so 200 tries need at most 96000 and the credits cannot run out
    // first.
    s.run.game->credits = 100000;
    s.doll->forge = 11;
    auto* w = s.open<ForgeWindow>("forge");
    // The roll is random: try until a success (20 % each) shows.
    for (int i = 0; i < 200 && s.doll->forge < 12; ++i) {
        // A failed try drops the piece to +10, so the level is put back to +11 before each press.
        // All 200 tries fail with a chance of 0.8 to the power of 200, about 4 in 10^20.
        s.doll->forge = 11;
        w->refresh();
        w->press_forge();
        s.run.driver.step(1);
    }
    ASSERT_EQ(s.doll->forge, 12);
    EXPECT_EQ(w->result_label()->text(), "SUCCESS!  +12");
    EXPECT_EQ(s.last_sound(), "forge_max");
    EXPECT_EQ(w->step_label()->text(), "MAX  +12");
    EXPECT_EQ(w->forge_button()->text(), "MAXED");
    EXPECT_GT(w->view()->flash, 0.0f);
}

TEST(ForgeWindow, OnlineWatchEndsSilentlyAfterThreeSeconds) {
    WindowScene s;
    s.go_online();
    s.run.game->credits = 1000;
    s.doll->forge = 2;
    auto* w = s.open<ForgeWindow>("forge");
    w->press_forge();
    ASSERT_EQ(s.sent(tol::OP_FORGE).size(), 1u);
    EXPECT_TRUE(w->pending());
    EXPECT_TRUE(w->forge_button()->is_disabled());
    // Picks are ignored while the answer is awaited.
    s.doll->gear["chest"] = {{"set", "nova"}, {"tier", 2}, {"fg", 0}};
    w->pick("chest");
    EXPECT_EQ(w->piece(), "weapon");
    s.run.driver.step(150); // 2.5 s
    EXPECT_TRUE(w->pending());
    // That makes 190 steps at 60 a second, about 3.2 s, which is past the end of the watch. No
    // result is shown, and the button is free again because 1000 credits cover the 120 for the
    // step from +2.
    s.run.driver.step(40);
    EXPECT_FALSE(w->pending());
    EXPECT_FALSE(w->result_label()->is_visible());
    EXPECT_FALSE(w->forge_button()->is_disabled());
}

TEST(ForgeWindow, OnlineAnswerInTheWatchShowsTheResult) {
    WindowScene s;
    s.go_online();
    s.run.game->credits = 1000;
    s.doll->forge = 8;
    auto* w = s.open<ForgeWindow>("forge");
    w->press_forge();
    s.run.driver.step(30);
    // No message is fed in: the window finds the result by seeing the level change. 8 to 7 is a
    // drop, so it reads as a failure.
    s.doll->forge = 7; // the hero record's new level
    s.run.driver.step(1);
    EXPECT_FALSE(w->pending());
    EXPECT_EQ(w->result_label()->text(), "FAILED  ->  +7");
    EXPECT_EQ(s.last_sound(), "forge_fail");
    EXPECT_GT(w->view()->flash, 0.5f);
    s.run.driver.step(60);
    // One step after the result the flash is still above half, and 60 steps later it has run out
    // entirely.
    EXPECT_FLOAT_EQ(w->view()->flash, 0.0f);
}

TEST(ForgeWindow, ShortCreditsSayNotEnoughAndSendNothing) {
    WindowScene s;
    s.go_online();
    // Less than the 40 that the first step costs. The window checks this itself, so the press ends
    // in an error and never starts a watch.
    s.run.game->credits = 10;
    auto* w = s.open<ForgeWindow>("forge");
    w->press_forge();
    EXPECT_EQ(w->result_label()->text(), "Not enough credits");
    EXPECT_EQ(s.last_sound(), "error");
    EXPECT_FALSE(w->pending());
    EXPECT_TRUE(s.sent(tol::OP_FORGE).empty());
    EXPECT_EQ(s.message(), "Forge needs 40 credits");
}

} // namespace
