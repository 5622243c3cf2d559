// TouchButtons: swipes against presses, cooldown texts, the mount hold, the
// taunt window and several fingers at once.
#include <gtest/gtest.h>

#include "engine/core/clock.hpp"
#include "engine/input/input_state.hpp"
#include "hud/attack_button.hpp"
#include "hud/joystick.hpp"
#include "hud/mount_button.hpp"
#include "hud/skill_button.hpp"
#include "hud/taunt_button.hpp"
#include "hud_fixture.hpp"
#include "scene/mount_controller.hpp"
#include "ui/ui_manager.hpp"

using tol::SkillButton;
using tol::testing::HudRun;

namespace {
// Drives the on-screen buttons with mouse and touch events at their centres, found from position
// and size, and reads the outcome from the hero, the windows or the draw lists. Two static helpers
// of the skill button, for swipes and cooldown texts, are checked through tables without a HUD.
// The other tests each start an offline run at 640 by 360, and the taunt test then goes online
// with a fake world that records requests. Events are sent at once, while holds, visibility and
// queued frees need stepped frames.
glm::vec2 middle(const eng::Control* c) {
    return c->global_position() + c->size() * 0.5f;
}
} // namespace

TEST(TouchButtons, SwipeIsMoreUpThanSidewaysAndOverTwelve) {
    const struct {
        glm::vec2 d;
        bool swipe;
    } table[] = {
        {{5, -13}, true},     {{-5, -13}, true},  {{20, -13}, false}, {{0, -12}, false},
        {{12.9f, -13}, true}, {{13, -13}, false}, {{0, 30}, false},   {{0, -40}, true},
    };
    // The upward part must exceed 12 and also exceed the sideways part. So (0,-12) fails on the
    // first rule, (13,-13) fails on the second because a tie is not enough, and (0,30) points
    // down.
    for (const auto& row : table)
        EXPECT_EQ(SkillButton::is_swipe(row.d), row.swipe) << row.d.x << "," << row.d.y;
}

TEST(TouchButtons, CooldownTexts) {
    const struct {
        double left;
        const char* text;
    } table[] = {{0.4, "0.4"}, {0.95, "0.9"}, {0.99, "1.0"}, {1.0, "1"},
                 {3.2, "4"},   {4.0, "4"},    {12.01, "13"}};
    // Below one second the text has one decimal, from one second on it is rounded up to a whole
    // number: 3.2 gives 4, while 4.0 stays 4. The double nearest 0.95 lies just under it, so it
    // prints as 0.9, and 0.99 prints as 1.0 rather than 1.
    for (const auto& row : table)
        EXPECT_EQ(SkillButton::cooldown_text(row.left), row.text) << row.left;
}

// Fans drawn in the cooldown pie's colour.
int pies(const SkillButton* b) {
    int n = 0;
    for (const eng::DrawCommand& c : b->draw_list().commands)
        n += c.kind == eng::DrawKind::POLYGON && std::abs(c.color.a - 0.62f) < 0.01f && c.color.r == 0.0f;
    return n;
}

TEST(TouchButtons, CooldownPieFromThreePercentAndBookEndsTheDrawing) {
    HudRun r({"--offline"}, {640.0f, 360.0f});
    tol::Hero* hero = r.hero();
    SkillButton* b = r.hud()->skill_btns[1];
    const eng::Json sk = hero->bar_skill(1);
    const std::string id = eng::jstr(sk, "id", "");
    const double full = eng::jnum(sk, "cd", 0.0);
    ASSERT_GT(full, 1.0);
    hero->cd[id] = full * 0.5;
    r.draw();
    EXPECT_EQ(pies(b), 1);
    EXPECT_FALSE(HudRun::texts(*b, SkillButton::cooldown_text(full * 0.5)).empty());
    // Two percent is under the limit for the pie, but the number stays. With a cooldown of 10
    // seconds that would be 0.2 left, drawn as text alone.
    hero->cd[id] = full * 0.02;
    b->queue_redraw();
    r.draw();
    EXPECT_EQ(pies(b), 0);
    EXPECT_FALSE(HudRun::texts(*b, SkillButton::cooldown_text(full * 0.02)).empty());
    // Online only the level-1 skills are known: a later one shows "BOOK" and no cooldown.
    hero->known = eng::Json::object();
    // Finds the first bar slot whose skill the hero does not know. The bound keeps the search
    // within six slots, and the assert stops the test before k is used as an index if each of them
    // is known.
    int k = 0;
    while (k < 6 && hero->knows_skill(hero->bar_skill(k)))
        ++k;
    ASSERT_LT(k, 6);
    SkillButton* book = r.hud()->skill_btns[k];
    const std::string bid = eng::jstr(hero->bar_skill(k), "id", "");
    // A half-run cooldown is planted on purpose. Without it the checks for no pie and no number
    // would pass for any button at rest.
    hero->cd[bid] = eng::jnum(hero->bar_skill(k), "cd", 10.0) * 0.5;
    book->queue_redraw();
    r.draw();
    EXPECT_EQ(HudRun::texts(*book, "BOOK").size(), 2u); // outline and fill
    EXPECT_EQ(pies(book), 0);
    EXPECT_TRUE(HudRun::texts(*book, SkillButton::cooldown_text(hero->cd[bid])).empty());
}

TEST(TouchButtons, SwipeUpTogglesAutoCastWithoutCasting) {
    HudRun r({"--offline"}, {640.0f, 360.0f});
    tol::Hero* hero = r.hero();
    // No monsters, so a cast does not wait to reach one.
    for (eng::Node* n : r.driver.tree().get_nodes_in_group("enemies"))
        n->queue_free();
    r.driver.step(1);
    SkillButton* b = r.hud()->skill_btns[3];
    const std::string id = eng::jstr(hero->bar_skill(3), "id", "");
    const glm::vec2 at = middle(b);
    // The whole gesture is press, move by (5,-13), release. The skill must still have no cooldown
    // afterwards, which shows that the release did not cast.
    r.driver.mouse_button(at, eng::MOUSE_LEFT, true);
    r.driver.move_mouse(at + glm::vec2(5, -13));
    r.driver.mouse_button(at + glm::vec2(5, -13), eng::MOUSE_LEFT, false);
    EXPECT_TRUE(hero->is_auto_cast(id));
    EXPECT_EQ(hero->cd_left(id), 0.0);
    // More sideways than up: a plain press, which casts (from corner to corner, inside the button).
    const glm::vec2 from = b->global_position() + glm::vec2(3, 25), to = from + glm::vec2(20, -13);
    r.driver.mouse_button(from, eng::MOUSE_LEFT, true);
    r.driver.move_mouse(to);
    r.driver.mouse_button(to, eng::MOUSE_LEFT, false);
    EXPECT_TRUE(hero->is_auto_cast(id));
    EXPECT_GT(hero->cd_left(id), 0.0);
    // A right click toggles too.
    r.driver.click(at, eng::MOUSE_RIGHT);
    EXPECT_FALSE(hero->is_auto_cast(id));
}

TEST(TouchButtons, EmptySlotPressDoesNothing) {
    HudRun r({"--offline"}, {640.0f, 360.0f});
    r.hero()->bar[0] = "";
    r.driver.click(middle(r.hud()->skill_btns[0]));
    // No skill may have gone on cooldown. An empty table passes too.
    for (const auto& [id, left] : r.hero()->cd)
        EXPECT_EQ(left, 0.0) << id;
}

TEST(TouchButtons, MountHoldOpensTheWindowAndTheReleaseDoesNotSummon) {
    HudRun r({"--offline"}, {640.0f, 360.0f});
    tol::MountButton* m = r.hud()->mount_btn;
    tol::UIManager* ui = r.hud()->ui;
    r.driver.mouse_button(middle(m), eng::MOUSE_LEFT, true);
    // At 60 frames a second, 25 frames are about 0.42 seconds and the 6 more make about 0.52, so
    // the hold time lies between the two.
    r.driver.step(25);
    EXPECT_FALSE(ui->is_open("mounts"));
    r.driver.step(6);
    EXPECT_TRUE(ui->is_open("mounts"));
    r.driver.mouse_button(middle(m), eng::MOUSE_LEFT, false);
    EXPECT_EQ(m->toggles, 0);
    EXPECT_FALSE(r.hero()->mount_ctl->casting);
    // Closed again so that the later check proves a short click leaves the window shut. The click
    // has to summon, the right click has to open the window.
    ui->close_all();
    r.driver.click(middle(m));
    EXPECT_EQ(m->toggles, 1);
    EXPECT_TRUE(r.hero()->mount_ctl->casting);
    EXPECT_EQ(m->shown_mount(), "terran_hoverbike");
    EXPECT_FALSE(ui->is_open("mounts"));
    r.driver.click(middle(m), eng::MOUSE_RIGHT);
    EXPECT_TRUE(ui->is_open("mounts"));
}

TEST(TouchButtons, SecondFingerAttacksWhileTheFirstHoldsTheStick) {
    HudRun r({"--offline"}, {640.0f, 360.0f});
    tol::AttackButton* a = r.hud()->attack_btn;
    r.driver.touch(0, {60, 300}, true);
    // The stick keeps the number of the finger that took it. Finger 1 going down and up on another
    // button must leave that number at 0.
    r.driver.drag(0, {90, 300});
    r.driver.step(1);
    EXPECT_TRUE((r.hud()->joystick->_finger == 0));
    r.driver.touch(1, middle(a), true);
    r.driver.touch(1, middle(a), false);
    EXPECT_GT(a->flash, 0.9);
    EXPECT_TRUE((r.hud()->joystick->_finger == 0));
    r.driver.touch(0, {90, 300}, false);
    // The first finger alone: its emulated mouse events press once.
    a->flash = 0.0;
    int presses = 0;
    a->pressed.connect(a, [&presses] { ++presses; });
    // Finger 0 was lifted above, so its number is free for a new touch. It arrives both as a touch
    // and as a left mouse button, and counting the signal shows that the pair gives one press.
    r.driver.touch(0, middle(a), true);
    r.driver.touch(0, middle(a), false);
    EXPECT_EQ(presses, 1);
}

TEST(TouchButtons, TauntShowsOnlyOnlineInItsWindowAndSendsOnce) {
    HudRun r({"--offline"}, {640.0f, 360.0f});
    tol::TauntButton* t = r.hud()->taunt_btn;
    r.driver.step(1);
    EXPECT_FALSE(t->is_visible());
    // A press while offline has to pass without effect, before there is a fake world to record
    // anything.
    t->press();
    tol::testing::FakeWorld* w = r.go_online();
    // The window is an absolute time in seconds on the engine clock, so 15 is added to the present
    // time.
    w->taunt_until = eng::Clock::ticks_msec() / 1000.0 + 15.0;
    r.driver.step(1);
    EXPECT_TRUE(t->is_visible());
    // The time window is still running here, so being offline is enough to hide the button.
    w->online = false;
    r.driver.step(1);
    EXPECT_FALSE(t->is_visible());
    w->online = true;
    r.driver.step(1);
    t->press();
    ASSERT_EQ(w->rival_requests.size(), 1u);
    EXPECT_EQ(eng::jstr(w->rival_requests[0], "a", ""), "taunt");
    // The press closes the window early: the button is gone on the next frame, and another press
    // adds no second request.
    r.driver.step(1);
    EXPECT_FALSE(t->is_visible());
    t->press();
    EXPECT_EQ(w->rival_requests.size(), 1u);
}
