// PotionButton: which potion a drink asks for, manual drinks offline and in
// the arena, tap against hold against right click, and automatic use.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/ui/label.hpp"
#include "hud/potion_button.hpp"
#include "hud_fixture.hpp"
#include "ui/potion_catalog.hpp"
#include "ui/ui_manager.hpp"

using tol::PotionButton;
using tol::testing::FakeWorld;
using tol::testing::HudRun;

namespace {

// A catalogue of A (level 1), B (10) and C (10), in that order.
class Catalogue {
  public:
    // The stream is a temporary, so the file is closed and complete at the end of that statement.
    // Only then is the shared catalogue reset, so that the next use reads this file.
    Catalogue() {
        std::ofstream(files.dir / "data" / "potions.json") << R"({"potions": [
            {"id": "hp_a", "name": "A", "heal": 0.1, "min_lvl": 1, "price": 5},
            {"id": "hp_b", "name": "B", "heal": 0.2, "min_lvl": 10, "price": 9},
            {"id": "hp_c", "name": "C", "heal": 0.3, "min_lvl": 10, "price": 9}]})";
        tol::PotionCatalog::reset();
    }
    // The body runs before the member files are destroyed. The reset keeps these three potions
    // from reaching later tests through the shared catalogue.
    ~Catalogue() { tol::PotionCatalog::reset(); }
    tol::testing::MapFiles files;
};

// HUD units are used as screen pixels here, which fits a run whose HUD scale is 1, such as one of
// 640 by 360.
glm::vec2 middle(const eng::Control* c) {
    return c->global_position() + c->size() * 0.5f;
}

} // namespace

TEST(PotionButton, PickIdTable) {
    Catalogue cat;
    HudRun r;
    PotionButton* p = r.hud()->potion_btn;
    EXPECT_EQ(p->pick_id(), "hp_a"); // offline: level 1, the bag is not asked
    FakeWorld* w = r.go_online();
    // The pick is the held potion with the highest level the player meets. B and C both need level
    // 10, and the tie goes to B, which comes first in the catalogue. At level 5 only A is left. A
    // potion chosen in the settings skips these tests.
    const struct {
        int level;
        std::map<std::string, int> bag;
        const char* chosen;
        const char* want;
    } table[] = {
        {12, {{"hp_a", 1}, {"hp_b", 1}, {"hp_c", 1}}, "", "hp_b"},
        {12, {{"hp_a", 1}, {"hp_c", 1}}, "", "hp_c"},
        {5, {{"hp_a", 1}, {"hp_b", 1}, {"hp_c", 1}}, "", "hp_a"},
        {12, {}, "", ""},
        {12, {}, "hp_c", "hp_c"}, // chosen, held or not
    };
    for (const auto& row : table) {
        w->quests->level = row.level;
        w->bag = row.bag;
        r.hud()->ui->settings["potion_id"] = row.chosen;
        EXPECT_EQ(p->pick_id(), row.want) << row.level << " " << row.bag.size() << " " << row.chosen;
    }
    // Without a tracker the level falls back to 1, so B is out of reach although two are held.
    w->quests.reset(); // no quest tracker: level 1
    w->bag = {{"hp_a", 2}, {"hp_b", 2}};
    r.hud()->ui->settings["potion_id"] = "";
    EXPECT_EQ(p->pick_id(), "hp_a");
}

TEST(PotionButton, ManualDrinksOfflineAndInTheArenaSayWhyAndSendNothing) {
    HudRun r;
    PotionButton* p = r.hud()->potion_btn;
    // The argument tells a drink by hand from an automatic one. Only the first explains a refusal;
    // the second stays silent, or the message would come back again and again.
    p->drink(true);
    EXPECT_EQ(r.hud()->msg->text(), "Potions need the online server");
    r.hud()->msg->set_text("");
    p->drink(false);
    EXPECT_EQ(r.hud()->msg->text(), "");
    FakeWorld* w = r.go_online();
    w->arena = true;
    p->drink(true);
    EXPECT_EQ(r.hud()->msg->text(), "No potions in the Arena");
    r.hud()->msg->set_text("");
    p->drink(false);
    EXPECT_EQ(r.hud()->msg->text(), "");
    // Checked once for both refusals in the arena, by hand and automatic.
    EXPECT_TRUE(w->potion_requests.empty());
    w->arena = false;
    // Zero turns automatic use off, yet a drink by hand must still go out.
    r.hud()->ui->settings["potion_pct"] = 0;
    p->drink(true);
    ASSERT_EQ(w->potion_requests.size(), 1u);
    EXPECT_EQ(eng::jstr(w->potion_requests[0].first, "a", ""), "use");
    // The flag travels with the request, so the receiver can tell that it was made by hand.
    EXPECT_TRUE(w->potion_requests[0].second);
}

TEST(PotionButton, TapDrinksHoldAndRightClickOpenThePotionsWindow) {
    HudRun r({"--offline"}, {640.0f, 360.0f});
    PotionButton* p = r.hud()->potion_btn;
    tol::UIManager* ui = r.hud()->ui;
    FakeWorld* w = r.go_online();
    // With automatic use off, each request counted below comes from a tap.
    ui->settings["potion_pct"] = 0;
    r.driver.click(middle(p));
    EXPECT_EQ(w->potion_requests.size(), 1u);
    r.driver.mouse_button(middle(p), eng::MOUSE_LEFT, true);
    r.driver.step(28); // 0.47 s
    // The window opens while the button is still down, and the release afterwards must not drink,
    // so the count stays at 1.
    EXPECT_TRUE(ui->is_open("potions"));
    r.driver.mouse_button(middle(p), eng::MOUSE_LEFT, false);
    EXPECT_EQ(w->potion_requests.size(), 1u);
    // The window is closed and a frame passes before the next click, so that the click reaches the
    // button and the window found open afterwards is a new one.
    ui->close_all();
    r.driver.step(1);
    r.driver.click(middle(p), eng::MOUSE_RIGHT);
    EXPECT_TRUE(ui->is_open("potions"));
    EXPECT_EQ(w->potion_requests.size(), 1u);
    ui->close_all();
    r.driver.step(1);
    // A tap of the first finger drinks once; a second finger drinks while the first holds the stick.
    r.driver.touch(0, middle(p), true);
    r.driver.touch(0, middle(p), false);
    EXPECT_EQ(w->potion_requests.size(), 2u);
    // The first finger stays down away from the button, so only the tap of finger 1 may add to the
    // count.
    r.driver.touch(0, {60, 300}, true);
    r.driver.touch(1, middle(p), true);
    r.driver.touch(1, middle(p), false);
    r.driver.touch(0, {60, 300}, false);
    EXPECT_EQ(w->potion_requests.size(), 3u);
}

TEST(PotionButton, AutoUseBelowTheThresholdOnlyAndSpacedOut) {
    HudRun r;
    tol::Hero* h = r.hero();
    FakeWorld* w = r.go_online();
    w->bag = {{"hp_a", 3}};
    r.hud()->ui->settings["potion_pct"] = 50;
    // With a threshold of 50 percent the line is at 500 health. Exactly 500 does not drink, 499
    // does on the next frame.
    h->max_hp = 1000.0;
    h->hp = 500.0; // exactly at the threshold
    r.driver.step(5);
    EXPECT_TRUE(w->potion_requests.empty());
    h->hp = 499.0;
    r.driver.step(1);
    ASSERT_EQ(w->potion_requests.size(), 1u);
    EXPECT_FALSE(w->potion_requests[0].second);
    // Frames at low health (regeneration must not lift it over the line).
    auto low = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            h->hp = 300.0;
            r.driver.step(1);
        }
    };
    // After 60 frames the gap still holds; 13 more make about 1217 ms, and by then the second
    // drink has gone out.
    low(60); // 1000 ms: still within the gap
    EXPECT_EQ(w->potion_requests.size(), 1u);
    low(13);
    EXPECT_EQ(w->potion_requests.size(), 2u);
    // Never during the cooldown, never without a potion, never when off or in the arena.
    w->cd_left = 3.0;
    // 200 frames last about 3.3 s, well past the gap, so the cooldown alone holds the drink back.
    low(200);
    EXPECT_EQ(w->potion_requests.size(), 2u);
    w->cd_left = 0.0;
    w->bag.clear();
    // 80 frames are about 1.3 s, again longer than the gap. Each case restores the condition
    // before it, so just one reason to refuse is active at a time.
    low(80);
    EXPECT_EQ(w->potion_requests.size(), 2u);
    w->bag = {{"hp_a", 3}};
    r.hud()->ui->settings["potion_pct"] = 0;
    low(80);
    EXPECT_EQ(w->potion_requests.size(), 2u);
    r.hud()->ui->settings["potion_pct"] = 50;
    w->arena = true;
    low(80);
    EXPECT_EQ(w->potion_requests.size(), 2u);
    w->arena = false;
    // One frame is enough, because refused attempts do not start the gap anew.
    low(1);
    EXPECT_EQ(w->potion_requests.size(), 3u);
}

TEST(PotionButton, FaceShowsCountTagAndAutoLabel) {
    // The catalogue is declared before the run so that the HUD sees only its potions, whose
    // one-letter names make the tag easy to find.
    Catalogue cat;
    HudRun r;
    PotionButton* p = r.hud()->potion_btn;
    r.driver.step(1);
    r.draw();
    // No threshold is set here, so the label shows the default of 50 percent.
    EXPECT_EQ(HudRun::texts(*p, "AUTO 50%").size(), 2u); // outline and fill
    EXPECT_FALSE(HudRun::texts(*p, "0").empty());
    EXPECT_FALSE(HudRun::texts(*p, "A").empty());
    FakeWorld* w = r.go_online();
    r.hud()->ui->settings["potion_pct"] = 0;
    r.driver.step(1);
    r.draw();
    EXPECT_FALSE(HudRun::texts(*p, "AUTO off").empty());
    EXPECT_TRUE(HudRun::texts(*p, "A").empty()); // nothing held: no size tag
    // At level 20 the only potion held is picked, so the count and the tag must both change to
    // C's.
    w->bag = {{"hp_c", 4}};
    w->quests->level = 20;
    r.driver.step(1);
    r.draw();
    EXPECT_FALSE(HudRun::texts(*p, "4").empty());
    EXPECT_FALSE(HudRun::texts(*p, "C").empty());
}
