// Hud: the layout in HUD units, relayout on resize and scale, the info and
// message lines, the developer buttons and the auto-cast toggle.
#include <gtest/gtest.h>

#include "engine/core/text.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "hud/attack_button.hpp"
#include "hud/auto_hunt_button.hpp"
#include "hud/hud_relayout.hpp"
#include "hud/mount_button.hpp"
#include "hud/potion_button.hpp"
#include "hud/skill_button.hpp"
#include "hud/taunt_button.hpp"
#include "hud_fixture.hpp"
#include "ui/ui_manager.hpp"

using tol::testing::HudRun;

namespace {

eng::Rect2 rect(const eng::Control* c) {
    return eng::Rect2(c->position(), c->size());
}

// It joins the group in its constructor, so it counts relayouts from the moment it is added to the
// game. Each relayout() call adds one, which lets a test tell one announcement from several.
class Listener : public eng::Node, public tol::HudRelayout {
  public:
    Listener() : eng::Node("Listener") { add_to_group("hud_relayout"); }
    void relayout() override { ++calls; }
    int calls = 0;
};

} // namespace

TEST(Hud, LayoutOfA320By180Hud) {
    // A canvas of 640 by 360 divided by a scale of 2 gives the 320 by 180 HUD units that the table
    // below is written in.
    HudRun r({"--offline"}, {640.0f, 360.0f});
    tol::Hud* h = r.hud();
    h->set_ui_scale(2.0f);
    EXPECT_EQ(h->hud_size(), glm::vec2(320, 180));
    EXPECT_EQ(h->scale(), glm::vec2(2, 2));
    // The places follow from the bottom right corner. The attack button ends at 264 + 46 = 310 and
    // 124 + 46 = 170, 10 units short of both edges. Slots 0 to 4 step left by 34, a width of 28
    // plus a gap of 6, and the larger slot 5 ends at 53 + 33 = 86, again 6 units before slot 4.
    const struct {
        const char* what;
        const eng::Control* c;
        eng::Rect2 want;
    } table[] = {
        {"attack", h->attack_btn, {264, 124, 46, 46}},
        {"mount", h->mount_btn, {272, 86, 30, 30}},
        {"auto", h->auto_btn, {234, 86, 30, 30}},
        {"potion", h->potion_btn, {196, 86, 30, 30}},
        {"taunt", h->taunt_btn, {232, 44, 34, 34}},
        {"slot 0", h->skill_btns[0], {228, 142, 28, 28}},
        {"slot 1", h->skill_btns[1], {194, 142, 28, 28}},
        {"slot 2", h->skill_btns[2], {160, 142, 28, 28}},
        {"slot 3", h->skill_btns[3], {126, 142, 28, 28}},
        {"slot 4", h->skill_btns[4], {92, 142, 28, 28}},
        {"slot 5", h->skill_btns[5], {53, 137, 33, 33}},
        {"page", h->page_btn, {50, 114, 40, 16}},
        {"RACE", h->race_btn, {258, 46, 54, 18}},
        {"HELM", h->helm_btn, {258, 68, 54, 18}},
        {"FORGE", h->forge_btn, {258, 90, 54, 18}},
        {"CLASS", h->class_btn, {258, 112, 54, 18}},
        {"root", h->root, {0, 0, 320, 180}},
    };
    // Position and size are checked apart and tagged with the control's name, so a failure tells
    // which value of which control moved.
    for (const auto& row : table) {
        EXPECT_EQ(rect(row.c).position, row.want.position) << row.what;
        EXPECT_EQ(rect(row.c).size, row.want.size) << row.what;
    }
    // The two pointers must stay the same button, so code that uses either one acts on slot 0.
    EXPECT_EQ(h->skill_btn, h->skill_btns[0]);
    // Hidden developer buttons are laid out all the same.
    EXPECT_FALSE(h->race_btn->is_visible());
}

TEST(Hud, ScaleAndResizeLayOutAgainAndTellTheRelayoutGroup) {
    HudRun r({"--offline", "--devbuttons"}, {800.0f, 450.0f});
    tol::Hud* h = r.hud();
    auto* l = r.game->add<Listener>();
    // 800 / 1.25 = 640 and 450 / 1.25 = 360. No frame is stepped before the checks, so
    // set_ui_scale must lay out and tell the group before it returns.
    h->set_ui_scale(1.25f);
    EXPECT_EQ(h->hud_size(), glm::vec2(640, 360));
    EXPECT_EQ(h->attack_btn->position(), glm::vec2(584, 304));
    // Slot 5 keeps its distance from the right and bottom edges: 320 - 53 = 267 in the small HUD
    // and 640 - 373 = 267 here.
    EXPECT_EQ(h->skill_btns[5]->position(), glm::vec2(373, 317));
    EXPECT_EQ(l->calls, 1);
    EXPECT_TRUE(h->race_btn->is_visible());
    eng::CanvasView::set_size({1000.0f, 500.0f});
    r.driver.step(2);
    // Dividing by the scale the HUD holds now keeps this check true whether or not the resize
    // changes that scale.
    EXPECT_EQ(h->hud_size(), glm::vec2(1000.0f, 500.0f) / h->ui_scale);
    EXPECT_EQ(h->attack_btn->position(), h->hud_size() - glm::vec2(56.0f));
    // The resize must add at least one call to the first; the exact number is left open.
    EXPECT_GE(l->calls, 2);
}

TEST(Hud, InfoLineNamesThePlaceAndOpensChannelsOnlyOnline) {
    HudRun r;
    tol::Hud* h = r.hud();
    r.game->credits = 1234;
    r.driver.step(1);
    EXPECT_EQ(h->info->text(), "Zyrath-4     Credits 1234");
    const glm::vec2 at = h->info->global_position() + glm::vec2(4.0f);
    r.driver.click(at);
    EXPECT_FALSE(h->ui->is_open("channels"));
    tol::testing::FakeWorld* w = r.go_online();
    r.driver.step(1);
    EXPECT_EQ(h->info->text(), "Alpha  Ch 1     Credits 1234");
    r.driver.click(h->info->global_position() + glm::vec2(4.0f));
    EXPECT_TRUE(h->ui->is_open("channels"));
    // Clearing the flag is enough, since the next frame builds the line again from the current
    // state.
    w->online = false;
    r.driver.step(1);
    EXPECT_EQ(h->info->text(), "Zyrath-4     Credits 1234");
}

TEST(Hud, InfoLineShowsTheMapIdAsATitle) {
    // The files are declared before the run because --map is handled while the run starts, and
    // this order also makes them outlive it.
    tol::testing::MapFiles maps;
    maps.add("arena_ring2", R"({"id": "arena_ring2", "size": [40, 40]})");
    HudRun r({"--offline", "--map=arena_ring2"});
    ASSERT_TRUE(r.game->map);
    r.driver.step(1);
    // The map file gives no name, so the title is made from the id: the underscore becomes a
    // space, words get capitals and the trailing digit is split off.
    EXPECT_EQ(r.hud()->info->text(), "Arena Ring 2     Credits 0");
}

TEST(Hud, MessageFadesInItsLastHalfSecondAndANewOneRestarts) {
    HudRun r;
    tol::Hud* h = r.hud();
    // A small message lasts 2 seconds, or 120 frames. After 90 + 15 frames 0.25 s remain, and 0.25
    // / 0.5 gives the alpha of 0.5.
    h->show_message("one", eng::Color(1, 0, 0), false);
    EXPECT_EQ(h->msg->text(), "one");
    EXPECT_EQ(h->msg->get_theme_font_size("font_size"), 11);
    EXPECT_FLOAT_EQ(h->msg->modulate().a, 1.0f);
    r.driver.step(90); // 1.5 s: 0.5 s left
    EXPECT_NEAR(h->msg->modulate().a, 1.0f, 0.05f);
    r.driver.step(15); // 0.25 s left
    EXPECT_NEAR(h->msg->modulate().a, 0.5f, 0.05f);
    // The first message is half faded here, so the new one must restore full alpha at once,
    // without waiting for a frame.
    h->show_message("two", eng::Color(0, 1, 0), true);
    EXPECT_EQ(h->msg->text(), "two");
    EXPECT_EQ(h->msg->get_theme_font_size("font_size"), 16);
    EXPECT_FLOAT_EQ(h->msg->modulate().a, 1.0f);
    r.driver.step(150); // 2.5 s of 3.0
    EXPECT_NEAR(h->msg->modulate().a, 1.0f, 0.05f);
    // 150 + 40 frames are about 3.17 s, just past the 3 seconds of a large message.
    r.driver.step(40);
    EXPECT_FLOAT_EQ(h->msg->modulate().a, 0.0f);
}

TEST(Hud, PageClassAndForgeButtonsFollowTheGame) {
    HudRun r;
    tol::Hud* h = r.hud();
    r.driver.step(1);
    EXPECT_EQ(h->page_btn->text(), "1/2");
    EXPECT_EQ(h->class_btn->text(), eng::to_upper(eng::jstr(r.hero()->cdef, "name", "")));
    EXPECT_EQ(h->forge_btn->text(), eng::format("FORGE %lld", r.game->forge_cost()));
    r.hero()->flip_page();
    // Credits are topped up before each call so that the cost cannot stop the climb. The cap of
    // 2000 keeps calls that do not raise the level from looping forever, and the assertion after
    // it catches a run that fell short.
    for (int i = 0; i < 2000 && r.game->forge_of("weapon") < 12; ++i) {
        r.game->credits = 1000000000;
        r.game->forge_weapon();
    }
    ASSERT_EQ(r.game->forge_of("weapon"), 12);
    r.driver.step(1);
    EXPECT_EQ(h->page_btn->text(), "2/2");
    EXPECT_EQ(h->forge_btn->text(), "MAX +12");
}

TEST(Hud, ToggleAutoIgnoresEmptyAndPassiveSlotsAndSavesTheRest) {
    HudRun r;
    tol::Hud* h = r.hud();
    tol::Hero* hero = r.hero();
    hero->bar[0] = "";
    hero->bar[1] = "blade_grit";
    // Clearing the line first means that any text found later was written by toggle_auto.
    h->msg->set_text("");
    for (int slot : {0, 1}) {
        h->toggle_auto(slot);
        EXPECT_TRUE(hero->auto_cast.empty()) << slot;
        EXPECT_EQ(h->msg->text(), "") << slot;
        EXPECT_TRUE(eng::jget(h->ui->settings, "auto_cast").empty()) << slot;
    }
    const eng::Json sk = hero->bar_skill(2);
    const std::string id = eng::jstr(sk, "id", "");
    h->toggle_auto(2);
    EXPECT_TRUE(hero->is_auto_cast(id));
    EXPECT_EQ(h->msg->text(), "Auto-cast ON: " + eng::jstr(sk, "name", ""));
    EXPECT_EQ(eng::jget(h->ui->settings, "auto_cast").size(), 1u);
    // With false as second argument the hero's set and the message change but the settings do not,
    // so the saved list still holds the skill.
    h->toggle_auto(2, false);
    EXPECT_FALSE(hero->is_auto_cast(id));
    EXPECT_EQ(h->msg->text(), "Auto-cast off: " + eng::jstr(sk, "name", ""));
    EXPECT_EQ(eng::jget(h->ui->settings, "auto_cast").size(), 1u); // not saved
}
