// UIDemo: the sample world behind the social panels and the --open= hook.
#include <gtest/gtest.h>

#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "net/player_menu.hpp"
#include "net/report_dialog.hpp"
#include "net/trade_panel.hpp"
#include "net/trade_popup.hpp"
#include "social_fixture.hpp"
#include "ui/ui_demo.hpp"
#include "ui/ui_manager.hpp"

using tol::UIDemo;
using tol::testing::HudRun;

// Starts an offline HUD with an --open= argument, steps it past the hook's delay, then reads the
// panel that came up and presses its buttons. Actions are judged by what they leave behind: a
// closed panel or a "[ui-demo]" log line. The last test reads the sample JSON itself, whose values
// also appear in the trade panel, such as the offered d1.
TEST(UIDemo, OpenTradeShowsTheDemoTradeLockedAndCancelCloses) {
    HudRun run({"--offline", "--open=trade"});
    // The bag is opened first so that the later is_open("bag") check shows the hook's panel taking
    // its place.
    run.hud()->ui->open("bag");
    run.driver.step(80); // past the 1.2 s of the hook
    EXPECT_TRUE(run.log.contains("[ui] --open=trade"));
    tol::TradePanel* t = run.hud()->trade_panel;
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->is_visible());
    EXPECT_FALSE(run.hud()->ui->is_open("bag"));
    EXPECT_EQ(t->title()->text(), "TRADE  -  StarPilot42");
    EXPECT_EQ(t->status()->text(), "You: LOCKED    StarPilot42: editing");
    EXPECT_TRUE(t->lock_button()->is_disabled());
    EXPECT_TRUE(t->confirm_button()->is_disabled());
    EXPECT_EQ(t->offer_credits, 120);
    EXPECT_EQ(t->offer_items, std::vector<std::string>{"d1"});
    EXPECT_EQ(t->own_list()->get_children().size(), 4u);
    EXPECT_EQ(t->their_list()->get_children().size(), 3u);
    // The cast gives null both for a missing child and for one of another type, so one check
    // covers both.
    auto* demo = dynamic_cast<UIDemo*>(run.hud()->ui->find_child("UIDemoNet", false));
    ASSERT_NE(demo, nullptr);
    t->cancel_button()->pressed.emit();
    EXPECT_FALSE(t->is_visible());
}

TEST(UIDemo, PlayerMenuHasNoPartyButtonsAndThePetLine) {
    HudRun run({"--offline", "--open=player"});
    // 80 steps get past 1.2 s as long as one step lasts more than 15 ms (1.2 / 80).
    run.driver.step(80);
    tol::PlayerMenu* m = run.hud()->player_menu;
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->is_visible());
    // A button that does not exist and one that is hidden count the same here. The order comes
    // from the list below, not from the layout of the menu.
    std::vector<std::string> shown;
    for (const char* t : {"Trade", "Whisper", "Invite to party", "Make leader", "Remove from party", "Block",
                          "Unblock", "Report", "Close"})
        if (eng::Button* b = m->button(t); b && b->is_visible()) shown.push_back(t);
    EXPECT_EQ(shown, (std::vector<std::string>{"Trade", "Whisper", "Block", "Report", "Close"}));
    EXPECT_EQ(m->pet_label()->text(), tol::PlayerMenu::pet_line("0.0.5"));
    EXPECT_TRUE(m->pet_label()->text().ends_with("(5*)"));
    m->button("Trade")->pressed.emit();
    EXPECT_TRUE(run.log.contains("[ui-demo] request_trade"));
    // A request popup answered in the demo only logs.
    run.hud()->trade_panel->popup->answer(true);
    EXPECT_TRUE(run.log.contains("[ui-demo] respond_trade"));
}

TEST(UIDemo, OpenReportShowsTheDialogAndOtherIdsOnlyLog) {
    {
        // The inner block ends this run before the second HUD is made, so the two never exist
        // together.
        HudRun run({"--offline", "--open=report"});
        run.driver.step(80);
        tol::ReportDialog* d = run.hud()->report_dialog;
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->is_visible());
        EXPECT_EQ(d->name_label()->text(), "StarPilot42");
        d->pick("spam");
        d->send(); // the demo takes the report and drops it
        EXPECT_FALSE(d->is_visible());
    }
    HudRun run({"--offline", "--open=nothing"});
    run.driver.step(80);
    EXPECT_TRUE(run.log.contains("[ui] --open=nothing"));
    // The panel pointer stays null for an id that opens nothing, which shows that the trade panel
    // is not built in advance.
    EXPECT_EQ(run.hud()->trade_panel, nullptr);
    EXPECT_EQ(run.hud()->ui->find_child("UIDemoNet", false), nullptr);
}

TEST(UIDemo, SampleData) {
    const eng::Json bag = UIDemo::sample_bag();
    ASSERT_EQ(bag.size(), 4u);
    EXPECT_EQ(bag[1], (eng::Json{{"id", "d2"}, {"slot", "helmet"}, {"set", "nova"}, {"tier", 5}}));
    const eng::Json t = UIDemo::sample_trade();
    EXPECT_EQ(eng::jstr(t, "phase"), "open");
    EXPECT_EQ(t["mine"]["items"], eng::Json::array({eng::Json{{"id", "d1"}}}));
    EXPECT_EQ(t["theirs"]["credits"], 50);
    // Own side first, then the partner's, matching "You: LOCKED" and "StarPilot42: editing" in the
    // panel.
    EXPECT_EQ(t["locked"], eng::Json::array({true, false}));
}
