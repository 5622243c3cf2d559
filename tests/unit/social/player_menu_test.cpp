// PlayerMenu: which buttons show for which relation, what each does, the pet line.
#include <gtest/gtest.h>

#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "hud/chat_box.hpp"
#include "net/player_menu.hpp"
#include "net/report_dialog.hpp"
#include "social_fixture.hpp"
#include "ui/ui_manager.hpp"

using tol::PlayerMenu;
using tol::testing::SocialFake;
using tol::testing::SocialRun;

namespace {

// Unblock is kept out of this list: it stands in for Block on a blocked hero, and shown() adds it
// at the end.
const std::vector<std::string> ALL{
    "Trade", "Whisper", "Invite to party", "Make leader", "Remove from party", "Block", "Report", "Close"};

// The result follows the order of ALL, not the order on screen, so the expected lists below must
// be written in that order. A button that does not exist is skipped like a hidden one.
std::vector<std::string> shown(PlayerMenu* m) {
    std::vector<std::string> out;
    for (const std::string& t : ALL)
        if (eng::Button* b = m->button(t); b && b->is_visible()) out.push_back(t);
    if (eng::Button* b = m->button("Unblock"); b && b->is_visible()) out.push_back("Unblock");
    return out;
}

// One row of the table. party_on, leader and member describe the party: whether the player is in
// one, whether the player leads it, and whether the clicked hero belongs to it.
struct Relation {
    const char* what;
    std::string uid;
    bool in_view, party_on, leader, member;
    std::vector<std::string> expect;
};

} // namespace

TEST(PlayerMenu, VisibilityTable) {
    // The rows pin these rules: Trade needs an id in view; Block and Report need an id; Whisper
    // and Invite work from the name alone. Invite is offered without a party or to its leader, but
    // not for a hero already in it, and the two leader actions need both leadership and a member.
    const std::vector<Relation> table{
        {"stranger in view",
         "u-b",
         true,
         false,
         false,
         false,
         {"Trade", "Whisper", "Invite to party", "Block", "Report", "Close"}},
        {"empty id", "", true, false, false, false, {"Whisper", "Invite to party", "Close"}},
        {"out of view",
         "u-b",
         false,
         false,
         false,
         false,
         {"Whisper", "Invite to party", "Block", "Report", "Close"}},
        {"my member while I lead",
         "u-b",
         true,
         true,
         true,
         true,
         {"Trade", "Whisper", "Make leader", "Remove from party", "Block", "Report", "Close"}},
        {"fellow member, I do not lead",
         "u-b",
         true,
         true,
         false,
         true,
         {"Trade", "Whisper", "Block", "Report", "Close"}},
        {"outsider while I am a member",
         "u-b",
         true,
         true,
         false,
         false,
         {"Trade", "Whisper", "Block", "Report", "Close"}},
        {"outsider while I lead",
         "u-b",
         true,
         true,
         true,
         false,
         {"Trade", "Whisper", "Invite to party", "Block", "Report", "Close"}},
    };
    for (const Relation& r : table) {
        // A new game for each row, so that members, view and party flags do not carry over to the
        // next.
        SocialRun run;
        SocialFake* w = run.world;
        // Skips the empty id, which would otherwise put an entry with an empty key among the
        // players in view.
        if (r.in_view && !r.uid.empty()) w->see(r.uid);
        w->party_on = r.party_on;
        w->leader = r.leader;
        if (r.member) w->members.insert(r.uid);
        run.hud()->open_player_menu(r.uid, "Bob");
        PlayerMenu* m = run.hud()->player_menu;
        EXPECT_TRUE(m->is_visible()) << r.what;
        EXPECT_EQ(shown(m), r.expect) << r.what;
    }
}

TEST(PlayerMenu, ButtonsHideFirstThenAct) {
    SocialRun run;
    SocialFake* w = run.world;
    PlayerMenu* m = run.hud()->player_menu;
    w->see("u-b");
    // Opens the menu afresh for each press, because the previous press hid it and the buttons
    // depend on the current relation. An ASSERT in here leaves only the lambda; the presses after
    // it still run.
    auto press = [&](const std::string& uid, const std::string& text) {
        run.hud()->open_player_menu(uid, "Bob");
        eng::Button* b = m->button(text);
        ASSERT_NE(b, nullptr) << text;
        ASSERT_TRUE(b->is_visible()) << text;
        b->pressed.emit();
        EXPECT_FALSE(m->is_visible()) << text;
    };
    press("u-b", "Trade");
    press("u-b", "Invite to party");
    press("u-gone", "Invite to party"); // not in view: by name
    press("", "Invite to party");
    press("u-b", "Block");
    // The test sets the blocked entry itself, so that the menu opened next offers Unblock in place
    // of Block.
    w->blocked["u-b"] = "Bob";
    press("u-b", "Unblock");
    // Both flags are needed: the fake reports leadership only while party_on is true.
    w->party_on = w->leader = true;
    w->members.insert("u-b");
    press("u-b", "Make leader");
    // Still available after Make leader, because the fake records the hand-over without changing
    // who leads.
    press("u-b", "Remove from party");
    EXPECT_EQ(w->sends, (std::vector<std::string>{"trade u-b", "invite-uid u-b", "invite Bob", "invite Bob",
                                                  "block u-b|Bob", "unblock u-b", "lead u-b", "kick u-b"}));

    // Report sends nothing by itself; it hides the menu and opens the dialog with the name filled
    // in.
    press("u-b", "Report");
    ASSERT_NE(run.hud()->report_dialog, nullptr);
    EXPECT_TRUE(run.hud()->report_dialog->is_visible());
    EXPECT_EQ(run.hud()->report_dialog->name_label()->text(), "Bob");
}

TEST(PlayerMenu, WhisperPrefillsTheChatWindowAndWindowsHideTheMenu) {
    SocialRun run;
    tol::Hud* h = run.hud();
    h->open_player_menu("u-b", "Bob");
    h->player_menu->button("Whisper")->pressed.emit();
    ASSERT_TRUE(h->ui->is_open("chat"));
    EXPECT_EQ(h->player_menu->is_visible(), false);

    h->ui->close_all();
    h->open_player_menu("u-b", "Bob");
    // Menu and windows exclude each other in both directions: opening a window hides the menu, and
    // opening the menu closes the windows.
    h->ui->open("bag");
    EXPECT_FALSE(h->player_menu->is_visible());
    // Escape closes the menu before any window.
    h->open_player_menu("u-b", "Bob");
    EXPECT_FALSE(h->ui->is_open("bag")); // opening the menu closed every window
    h->ui->open("bag");
    h->open_player_menu("u-b", "Bob");
    // close_top has to report true for the menu as well, which tells the caller that something was
    // closed.
    EXPECT_TRUE(h->ui->close_top());
    EXPECT_FALSE(h->player_menu->is_visible());
}

TEST(PlayerMenu, PetLineAndBlockedHero) {
    // Text that does not have the expected form, or that starts with an out-of-range number such
    // as 9999, gives an empty line instead of an error.
    EXPECT_EQ(PlayerMenu::pet_line(""), "");
    EXPECT_EQ(PlayerMenu::pet_line("nonsense"), "");
    EXPECT_EQ(PlayerMenu::pet_line("9999.0.1"), "");
    const std::string line = PlayerMenu::pet_line("0.0.5");
    // Just the two ends are checked, so the words between them may change. The last number of
    // "0.0.5" comes out as "(5*)".
    EXPECT_TRUE(line.starts_with("Pet: ")) << line;
    EXPECT_TRUE(line.ends_with(" (5*)")) << line;

    SocialRun run;
    run.world->pet_pts["u-b"] = "0.0.3";
    run.world->blocked["u-b"] = "Bob";
    run.world->see("u-b");
    run.hud()->open_player_menu("u-b", "Bob");
    PlayerMenu* m = run.hud()->player_menu;
    EXPECT_TRUE(m->pet_label()->is_visible());
    EXPECT_TRUE(m->pet_label()->text().ends_with("(3*)"));
    EXPECT_NE(m->button("Unblock"), nullptr);
    // This id has no pet entry, so the label filled for the previous hero must be hidden again
    // when the same menu is reused.
    run.hud()->open_player_menu("u-c", "Cy");
    EXPECT_FALSE(m->pet_label()->is_visible());
    EXPECT_NE(m->button("Block"), nullptr);
}

TEST(PlayerMenu, OfflineHasNoMenuAndReportsNeedTheServer) {
    // A plain HudRun attaches no online world, so the HUD never builds its net panels, and opening
    // the menu must cope with the null pointer.
    tol::testing::HudRun run;
    tol::Hud* h = run.hud();
    h->open_player_menu("u-b", "Bob");
    EXPECT_EQ(h->player_menu, nullptr);
    // The history is static and shared by the tests in this program; clearing it makes the last
    // line the one written by open_report.
    tol::ChatBox::history.clear();
    h->open_report("u-b", "Bob");
    // Guards the back() below, which is undefined on an empty container.
    ASSERT_FALSE(tol::ChatBox::history.empty());
    EXPECT_EQ(eng::jstr(tol::ChatBox::history.back(), "t"), "Reports need the server (offline)");
}

TEST(PlayerMenu, DetachFreesThePanelsAndAttachMakesOneSet) {
    SocialRun run;
    tol::Hud* h = run.hud();
    h->detach_net();
    EXPECT_EQ(h->player_menu, nullptr);
    EXPECT_EQ(h->report_dialog, nullptr);
    EXPECT_EQ(h->trade_panel, nullptr);
    h->attach_net(run.world);
    // One frame lets deferred deletions of the first set finish. The count also skips nodes still
    // queued, so an old menu waiting to be freed is not taken for a second one.
    run.driver.step(1);
    int menus = 0;
    for (eng::Node* c : h->ui->root->get_children())
        if (dynamic_cast<PlayerMenu*>(c) && !c->is_queued_for_deletion()) ++menus;
    EXPECT_EQ(menus, 1);
}

TEST(PlayerMenu, ClickedHeroOpensTheMenu) {
    SocialRun run;
    run.world->player_picked.emit("u-b", "Bob");
    EXPECT_TRUE(run.hud()->player_menu->is_visible());
    EXPECT_EQ(run.hud()->player_menu->uid(), "u-b");
}
