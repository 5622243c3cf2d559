// Hud online: the connection box's states, the party invitation popup and the
// social panels across detach and attach.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "hud/chat_box.hpp"
#include "hud/connection_box.hpp"
#include "hud/party_frame.hpp"
#include "hud/party_popup.hpp"
#include "hud_fixture.hpp"
#include "ui/ui_manager.hpp"

using tol::ChatBox;
using tol::PartyPopup;
using tol::testing::FakeWorld;
using tol::testing::HudRun;

namespace {

// Counts the popups under the UI root, leaving out those queued for deletion, because a removed
// popup stays among the children until it is freed.
int popups(tol::Hud* h) {
    int n = 0;
    for (eng::Node* c : h->ui->root->get_children())
        if (dynamic_cast<PartyPopup*>(c) && !c->is_queued_for_deletion()) ++n;
    return n;
}

} // namespace

// Walks the box from progress to failure, back to progress and then hidden. The open bag shows the
// difference in effect: a progress message leaves windows open, while a failure closes them.
TEST(HudOnline, ConnectionBoxStates) {
    HudRun r;
    tol::Hud* h = r.hud();
    tol::ConnectionBox* b = h->net_box;
    EXPECT_FALSE(b->is_visible());
    h->ui->open("bag");
    h->show_net_status("Joining zone ...", false);
    EXPECT_TRUE(b->is_visible());
    EXPECT_FALSE(b->buttons()->is_visible());
    EXPECT_TRUE(h->ui->is_open("bag"));
    const glm::vec2 s = h->hud_size();
    // Computed afresh on each call, since the box changes size with its content. The expected
    // position is rounded down to whole pixels.
    auto centred = [&] {
        return b->position() ==
               glm::vec2(std::floor((s.x - b->size().x) / 2.0f), std::floor((s.y - b->size().y) / 2.0f));
    };
    EXPECT_TRUE(centred());
    // The height without buttons, kept to show that the failure state grows the box and centres it
    // again.
    const float progress_h = b->size().y;
    h->show_net_status("Server at 127.0.0.1:7350 did not answer in 8 s.", true);
    EXPECT_TRUE(b->buttons()->is_visible());
    EXPECT_EQ(b->retry_button()->text(), "Retry");
    EXPECT_EQ(b->offline_button()->text(), "Play offline");
    EXPECT_GT(b->size().y, progress_h);
    EXPECT_TRUE(centred());
    EXPECT_FALSE(h->ui->is_open("bag"));
    EXPECT_EQ(b->label()->get_theme_color("font_color"), eng::Color::from_hex("ff8a9a"));
    // Going back to progress has to undo the failure look: the buttons disappear and the red text
    // returns to light blue.
    h->show_net_status("Connection lost. Reconnecting (1 / 8) ...", false);
    EXPECT_FALSE(b->buttons()->is_visible());
    EXPECT_EQ(b->label()->get_theme_color("font_color"), eng::Color::from_hex("bfe9ff"));
    h->hide_net_status();
    EXPECT_FALSE(b->is_visible());
}

TEST(HudOnline, PartyInvitationReplacesRestartsAndLapses) {
    HudRun r;
    tol::Hud* h = r.hud();
    FakeWorld* w = r.go_online();
    EXPECT_EQ(h->party_popup, nullptr);
    // The popup does not exist until a world is attached, and it starts hidden. Replacing the
    // world alone does not create it.
    h->attach_net(w);
    ASSERT_NE(h->party_popup, nullptr);
    PartyPopup* p = h->party_popup;
    EXPECT_FALSE(p->is_visible());
    ChatBox::history.clear();
    w->party_invited.emit("u-k", "Korr");
    EXPECT_TRUE(p->is_visible());
    EXPECT_EQ(p->title()->text(), "Korr invites you to a party");
    EXPECT_EQ(eng::jstr(ChatBox::history.back(), "t"), "Korr invites you to a party");
    EXPECT_EQ(p->position().y, 104.0f);
    // 600 frames at 60 per second use 10 of the 30 seconds. The wide tolerance allows for small
    // differences in when counting starts.
    r.driver.step(600); // 10 s
    EXPECT_NEAR(p->time_left(), 20.0, 0.5);
    // A second invitation takes over the same popup and starts a full 30 seconds, instead of
    // keeping the 20 that were left.
    w->party_invited.emit("u-m", "Mira");
    EXPECT_EQ(p->title()->text(), "Mira invites you to a party");
    EXPECT_DOUBLE_EQ(p->time_left(), 30.0);
    // 29 seconds are still within the limit, and two more make 31, which is past it.
    r.driver.step(29 * 60);
    EXPECT_TRUE(p->is_visible());
    r.driver.step(2 * 60);
    EXPECT_FALSE(p->is_visible());
    // Letting the invitation lapse sends neither "join" nor "decline"; an answer goes out only
    // when a button is pressed.
    EXPECT_TRUE(w->sends.empty());

    w->party_invited.emit("u-k", "Korr");
    p->join_button()->pressed.emit();
    EXPECT_FALSE(p->is_visible());
    w->party_invited.emit("u-k", "Korr");
    p->decline_button()->pressed.emit();
    EXPECT_EQ(w->sends, (std::vector<std::string>{"join", "decline"}));
}

// The option answers on the signal itself. No frame is stepped, so the popup must already be
// hidden and the reply recorded when `emit` returns.
TEST(HudOnline, AutoacceptJoinsAtOnce) {
    HudRun r({"--offline", "--autoaccept"});
    FakeWorld* w = r.go_online();
    r.hud()->attach_net(w);
    w->party_invited.emit("u-k", "Korr");
    EXPECT_FALSE(r.hud()->party_popup->is_visible());
    EXPECT_EQ(w->sends, std::vector<std::string>{"join"});
}

TEST(HudOnline, DetachThenAttachLeavesOneSet) {
    HudRun r;
    tol::Hud* h = r.hud();
    FakeWorld* w = r.go_online();
    h->attach_net(w);
    h->party_frame->set_party({{"id", "p1"}, {"members", {{{"u", "u-a"}, {"n", "A"}}}}});
    EXPECT_TRUE(h->party_frame->is_visible());
    // Detaching clears the popup pointer, hides the party frame and disconnects the world's
    // signals. The world object itself lives on, so it can still emit below.
    h->detach_net();
    EXPECT_EQ(h->party_popup, nullptr);
    EXPECT_FALSE(h->party_frame->is_visible());
    // The detached world's records no longer reach the frame.
    w->party_changed.emit({{"id", "p1"}, {"members", {{{"u", "u-a"}, {"n", "A"}}}}});
    EXPECT_FALSE(h->party_frame->is_visible());
    // Attaching again must make one new popup and connect the signals again. The step gives the
    // old popup time to be freed before the count.
    h->attach_net(w);
    r.driver.step(1);
    EXPECT_EQ(popups(h), 1);
    w->party_changed.emit({{"id", "p1"}, {"members", {{{"u", "u-a"}, {"n", "A"}}}}});
    EXPECT_TRUE(h->party_frame->is_visible());
}

// Offline, a report is answered with a chat line, while the player menu adds none, so the history
// still holds one line at the end.
TEST(HudOnline, OfflineReportAndPlayerMenu) {
    HudRun r;
    ChatBox::history.clear();
    r.hud()->open_report("u-x", "X");
    EXPECT_EQ(eng::jstr(ChatBox::history.back(), "t"), "Reports need the server (offline)");
    r.hud()->open_player_menu("u-x", "X");
    EXPECT_EQ(ChatBox::history.size(), 1u);
}
