// The Bag window in an offline scene and online against recorded requests:
// the upgrade rule, the online view order, the actions by item kind, the
// auto-salvage cycle, the caption on the Upgrades tab and the skill-book label.
#include <gtest/gtest.h>

#include "net/client_ops.hpp"
#include "rules/class_data.hpp"
#include "ui/item_slot.hpp"
#include "ui/item_tooltip.hpp"
#include "ui/ui_theme.hpp"
#include "window_scene.hpp"
#include "windows/windows.hpp"

using eng::Json;
using tol::BagWindow;
using tol::testing::WindowScene;

namespace {

// Checks what the Bag window shows, offers and sends, by filling a scene's local or online bag,
// opening the window and pressing its controls from code. Offline, the window works on the scene's
// own bag and doll. Online, it works on the net object's records, and its requests are read back
// through sent() by op. A scene has to be put online before the window is opened, and most checks
// that follow a change of tab or of the local bag step the driver once first.
std::vector<std::string> labels(const std::vector<tol::TooltipAction>& actions) {
    std::vector<std::string> out;
    for (const tol::TooltipAction& a : actions)
        out.push_back(a.text);
    return out;
}

TEST(BagWindow, UpgradeRuleByKindAndWornPower) {
    struct Case {
        const char* what;
        Json item, worn;
        bool up;
    };
    // A piece counts as an upgrade when nothing is worn in its slot or when it beats the worn one,
    // and an equal tier is not enough. Stones, credit bags, books and potions never count, even at
    // tier 5 with nothing worn to compare with.
    const Case cases[] = {
        {"nothing worn", {{"slot", "chest"}, {"tier", 1}}, Json::object(), true},
        {"higher tier", {{"slot", "chest"}, {"tier", 3}}, {{"slot", "chest"}, {"tier", 2}}, true},
        {"same tier", {{"slot", "chest"}, {"tier", 2}}, {{"slot", "chest"}, {"tier", 2}}, false},
        {"weapon power doubles", {{"slot", "weapon"}, {"tier", 2}}, {{"slot", "weapon"}, {"tier", 1}}, true},
        {"stone", {{"slot", "stone"}, {"tier", 5}}, Json::object(), false},
        {"credit bag", {{"slot", "cbag"}, {"n", 10000}}, Json::object(), false},
        {"book", {{"slot", "book"}, {"tier", 5}}, Json::object(), false},
        {"potion", {{"slot", "potion"}, {"tier", 5}}, Json::object(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BagWindow::is_upgrade(c.item, c.worn), c.up) << c.what;
}

TEST(BagWindow, OnlineSortOrdersOnlyTheViewUnknownSlotsFirstInATier) {
    WindowScene s;
    s.go_online();
    const Json items = Json::array({{{"id", "a"}, {"slot", "ring"}, {"tier", 2}},
                                    {{"id", "b"}, {"slot", "helmet"}, {"tier", 2}},
                                    {{"id", "c"}, {"slot", "stone"}, {"tier", 2}, {"n", 3}},
                                    {{"id", "d"}, {"slot", "boots"}, {"tier", 4}},
                                    {{"id", "e"}, {"slot", "potion"}, {"set", "hp_s"}, {"n", 1}}});
    s.set_online_bag(items);
    auto* w = s.open<BagWindow>("bag");
    ASSERT_NE(w, nullptr);
    w->press_sort();
    std::vector<std::string> order;
    for (const Json& it : w->shown())
        order.push_back(eng::jstr(it, "id"));
    // Higher tiers come first, so d (tier 4) leads and e, which has no tier, ends the list. Within
    // tier 2 the stone precedes the gear as its slot has no place in the slot order, then the
    // helmet comes before the ring.
    EXPECT_EQ(order, (std::vector<std::string>{"d", "c", "b", "a", "e"}));
    EXPECT_EQ(s.net->bag, items) << "the server's bag order stays";
}

TEST(BagWindow, OfflineSortReordersTheLocalBag) {
    WindowScene s;
    s.bag->add("ring", "acc", 1);
    s.bag->add("chest", "nova", 3);
    auto* w = s.open<BagWindow>("bag");
    w->press_sort();
    s.run.driver.step(1);
    // Offline the sort changes the bag itself: the tier 3 chest, added second, moves ahead of the
    // tier 1 ring. Online only the window's view changes.
    EXPECT_EQ(eng::jstr(s.bag->items.front(), "slot"), "chest");
    EXPECT_EQ(eng::jstr(w->shown().front(), "slot"), "chest");
}

TEST(BagWindow, ActionsByItemKindOnlineAndOffline) {
    struct Case {
        const char* what;
        bool online;
        Json item;
        std::vector<std::string> actions;
    };
    const Json gear{{"id", "g"}, {"slot", "chest"}, {"set", "nova"}, {"tier", 3}};
    Json bound = gear;
    // The mark that makes the piece bound: the same gear online then loses "Sell on Market" and
    // keeps the rest.
    bound["b"] = 1;
    const Json cbag{{"id", "c"}, {"slot", "cbag"}, {"n", 10000}};
    const Json potion{{"id", "p"}, {"slot", "potion"}, {"set", "hp_s"}, {"n", 2}};
    const Json stone{{"id", "s"}, {"slot", "stone"}, {"n", 2}};
    // Gear can go to the market only online and unbound, while a credit bag lists that action
    // offline too. A stone has no action at all, so its list is empty.
    const Case cases[] = {
        {"gear offline", false, gear, {"Equip", "Salvage  +20 cr"}},
        {"gear online", true, gear, {"Equip", "Salvage  +20 cr", "Sell on Market"}},
        {"bound gear online", true, bound, {"Equip", "Salvage  +20 cr"}},
        {"credit bag offline", false, cbag, {"Unpack  +10000 cr", "Sell on Market"}},
        {"credit bag online", true, cbag, {"Unpack  +10000 cr", "Sell on Market"}},
        {"potion", true, potion, {"Drink", "Buy / auto-use"}},
        {"stone", true, stone, {}},
    };
    for (const Case& c : cases) {
        WindowScene s;
        if (c.online) s.go_online();
        // The item is handed straight to actions_for(), so it need not lie in the bag. Each case
        // gets a new scene, since going online would otherwise carry over to the next one.
        auto* w = s.open<BagWindow>("bag");
        EXPECT_EQ(labels(w->actions_for(c.item)), c.actions) << c.what;
    }
}

TEST(BagWindow, AutoSalvageCyclesAndSendsEachModeAtOnce) {
    WindowScene s;
    s.go_online();
    auto* w = s.open<BagWindow>("bag");
    ASSERT_TRUE(w->auto_button()->is_visible());
    EXPECT_EQ(w->auto_button()->text(), "Auto-salvage: Off");
    std::vector<long long> modes;
    const char* labels_seen[3];
    for (int i = 0; i < 3; ++i) {
        w->press_auto_salvage();
        // The expected text is looked up from the mode in the hero record, which has to hold the
        // new mode right after the press, with no answer from a server in between.
        labels_seen[i] = BagWindow::AUTO_TEXT[std::size_t(eng::jint(s.net->hero, "asv"))];
        EXPECT_EQ(w->auto_button()->text(), labels_seen[i]);
    }
    for (const auto& msg : s.sent(tol::OP_AUTO_SALVAGE)) {
        modes.push_back(eng::jint(msg.data, "m"));
        EXPECT_TRUE(eng::jbool(msg.data, "k"));
    }
    // From mode 0 the presses give 1, 2 and then 0 again, one request for each press, so the
    // button ends on the text it started with.
    EXPECT_EQ(modes, (std::vector<long long>{1, 2, 0}));
    EXPECT_EQ(w->auto_button()->text(), "Auto-salvage: Off");
}

TEST(BagWindow, OfflineHidesAutoSalvageAndUpgradesTabKeepsTheFullCount) {
    WindowScene s;
    for (int i = 0; i < 39; ++i)
        s.bag->add("legs", "nova", 1);
    s.bag->add("chest", "nova", 5);
    // The worn legs are tier 2, so none of the 39 tier 1 legs is an upgrade. The worn chest is
    // tier 1, so the tier 5 chest is the only one.
    s.doll->gear["legs"] = {{"set", "nova"}, {"tier", 2}};
    s.doll->gear["chest"] = {{"set", "nova"}, {"tier", 1}};
    auto* w = s.open<BagWindow>("bag");
    EXPECT_FALSE(w->auto_button()->is_visible());
    EXPECT_EQ(w->caption()->text(), "ITEMS  40 / 40");
    w->tabs->set_current_tab(BagWindow::UPGRADES);
    s.run.driver.step(1);
    // The caption counts the whole bag, 39 + 1 = 40, and not the single item left on this tab.
    EXPECT_EQ(w->caption()->text(), "ITEMS  40 / 40");
    ASSERT_EQ(w->shown().size(), 1u);
    EXPECT_EQ(w->cells()[0]->badge, "^");
    // The filtered items fill the cells from the front, so the chest sits in cell 0 and the cells
    // behind it are empty.
    EXPECT_TRUE(w->cells()[1]->item().empty());
}

TEST(BagWindow, PressingACellSelectsAndAnEmptyCellClearsTheSelection) {
    WindowScene s;
    s.bag->add("chest", "nova", 3);
    auto* w = s.open<BagWindow>("bag");
    EXPECT_TRUE(tol::testing::shows(w->details(), "Tap an item to see details."));
    w->press_cell(0);
    EXPECT_EQ(w->selected_id(), eng::jstr(s.bag->items.front(), "id"));
    EXPECT_TRUE(w->cells()[0]->selected());
    ASSERT_NE(tol::testing::find_button(w->details(), "Salvage  +20 cr"), nullptr);
    // Hovering another cell while one is selected changes nothing.
    w->hover_cell(5, true);
    EXPECT_NE(tol::testing::find_button(w->details(), "Equip"), nullptr);
    // The bag holds one item, so cell 5 is empty, and pressing it drops the selection made on cell
    // 0.
    w->press_cell(5);
    EXPECT_EQ(w->selected_id(), "");
    EXPECT_TRUE(tol::testing::shows(w->details(), "Tap an item to see details."));
}

TEST(BagWindow, BookLabelShowsTheNextRankBelowTheMaximum) {
    // An active skill of the hero's class that is learned later than level 1.
    Json skill;
    // The skill is looked up in the class table, so the test does not depend on a certain skill
    // id. The check after the loop stops the test if no skill fits.
    for (const Json& sk : tol::ClassData::skills("blade"))
        if (!tol::ClassData::is_passive(sk) && eng::jint(sk, "unlock", 1) > 1) {
            skill = sk;
            break;
        }
    ASSERT_TRUE(skill.is_object());
    const std::string id = eng::jstr(skill, "id");
    const Json book{{"id", "bk"}, {"slot", "book"}, {"set", id}};
    // Rank 2 has a next rank to buy and rank 5 is the maximum, where the first action stays in the
    // list but is disabled and carries a hint.
    for (int rank : {2, 5}) {
        WindowScene s;
        s.go_online();
        s.hero->cls = "blade";
        s.hero->known = {{id, true}};
        s.hero->ranks[id] = rank;
        // The rank 2 case expects an enabled button, so the hero is given plenty of credits and a
        // high level along with the known skill.
        s.net->hero["credits"] = 100000;
        s.run.game->_quest_level = 60;
        auto* w = s.open<BagWindow>("bag");
        const std::vector<tol::TooltipAction> a = w->actions_for(book);
        ASSERT_FALSE(a.empty());
        if (rank == 2) {
            // The cost is asked for the rank to be reached, 3, and not for the current rank 2.
            EXPECT_EQ(a[0].text, eng::format("Rank 3 (%lld cr)", tol::Hero::rank_cost(skill, 3)));
            EXPECT_FALSE(a[0].disabled);
        } else {
            EXPECT_EQ(a[0].text, "Read");
            EXPECT_TRUE(a[0].disabled);
            EXPECT_EQ(a[0].hint, "Max rank 5");
        }
        EXPECT_EQ(a[1].text, "Sell to vendor");
        EXPECT_EQ(a.back().text, "Sell on Market");
    }
}

TEST(BagWindow, UnpackAndDrinkGoOutOnlineOnly) {
    WindowScene s;
    s.go_online();
    s.set_online_bag(Json::array({{{"id", "c1"}, {"slot", "cbag"}, {"n", 10000}},
                                  {{"id", "p1"}, {"slot", "potion"}, {"set", "hp_s"}, {"n", 1}}}));
    auto* w = s.open<BagWindow>("bag");
    w->press_cell(0);
    // Emitting the button's signal runs its action as a press would, without placing a mouse on
    // it.
    tol::testing::find_button(w->details(), "Unpack  +10000 cr")->pressed.emit();
    ASSERT_EQ(s.sent(tol::OP_MARKET).size(), 1u);
    EXPECT_EQ(s.sent(tol::OP_MARKET)[0].data, (Json{{"a", "unpack"}, {"id", "c1"}}));
    EXPECT_EQ(w->selected_id(), "");
    // Nothing has answered the unpack request, so the bag is unchanged and the potion is still in
    // cell 1.
    w->press_cell(1);
    tol::testing::find_button(w->details(), "Drink")->pressed.emit();
    ASSERT_EQ(s.sent(tol::OP_POTION).size(), 1u);
    // A potion is named by its kind, "hp_s", taken from "set", and not by the item id "p1". The
    // unpack request above sends the item id.
    EXPECT_EQ(s.sent(tol::OP_POTION)[0].data, (Json{{"a", "use"}, {"id", "hp_s"}}));
    EXPECT_TRUE(s.net->_potion_manual);
}

} // namespace
