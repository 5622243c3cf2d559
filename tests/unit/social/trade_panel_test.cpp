// TradePanel: following the server's records by phase, the credits clamp,
// the status words and the Lock and Confirm rules, the own list, the popup
// and the drag that survives a resize.
#include <gtest/gtest.h>

#include "engine/input/input_event.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "net/trade_panel.hpp"
#include "net/trade_popup.hpp"
#include "social_fixture.hpp"
#include "ui/ui_manager.hpp"

using eng::Json;
using tol::TradePanel;
using tol::TradePopup;
using tol::testing::SocialRun;

namespace {

// The smallest record the panel accepts. Offers, locks and confirmations are left out, and tests
// add them as needed.
Json record(const std::string& phase, const std::string& with = "u-b", const std::string& name = "Bob") {
    return {{"phase", phase}, {"with", with}, {"with_name", name}};
}

// Reads labels and buttons in child order and skips other nodes. Lists are refilled after a
// change, so tests step a frame before reading them.
std::vector<std::string> texts(eng::Node* box) {
    std::vector<std::string> out;
    for (eng::Node* c : box->get_children()) {
        if (auto* l = dynamic_cast<eng::Label*>(c)) out.push_back(l->text());
        if (auto* b = dynamic_cast<eng::Button*>(c)) out.push_back(b->text());
    }
    return out;
}

} // namespace

TEST(TradePanel, RequestShowsThePopupOrTheWaitingNote) {
    SocialRun run;
    TradePanel* t = run.hud()->trade_panel;
    ASSERT_NE(t, nullptr);
    TradePopup* p = t->popup;
    ASSERT_NE(p, nullptr);
    run.world->trade_changed.emit(record("request"));
    EXPECT_TRUE(p->is_visible());
    // A request concerns the popup alone; the panel waits for the open phase.
    EXPECT_FALSE(t->is_visible());
    EXPECT_EQ(p->text()->text(), "Bob wants to trade");
    p->accept_button()->pressed.emit();
    EXPECT_FALSE(p->is_visible());
    // The record has no with_name, which is why the text falls back to "someone". The answer still
    // goes to the right hero because it uses the id.
    run.world->trade_changed.emit(Json{{"phase", "request"}, {"with", "u-c"}});
    EXPECT_EQ(p->text()->text(), "someone wants to trade");
    p->decline_button()->pressed.emit();
    EXPECT_EQ(run.world->sends, (std::vector<std::string>{"accept u-b", "decline u-c"}));

    // The own request's echo only says that it waits.
    run.world->sends.clear();
    // Sets the pending id that the panel compares with the record's partner; without it the same
    // record would bring up the popup.
    run.world->request_trade("u-d");
    run.world->trade_changed.emit(record("request", "u-d", "Dee"));
    EXPECT_FALSE(p->is_visible());
    EXPECT_EQ(run.hud()->msg->text(), "Waiting for Dee to accept...");
    // The popup is centred horizontally, 60 from the top.
    run.world->trade_changed.emit(record("request"));
    run.driver.step(1);
    EXPECT_EQ(p->position().y, 60.0f);
}

TEST(TradePanel, OpenTakesTheRecordAndANewPartnerResetsTheOffer) {
    SocialRun run;
    // Enough credits that the step of 100 below is not capped.
    run.game->credits = 500;
    TradePanel* t = run.hud()->trade_panel;
    run.world->trade_changed.emit(record("open"));
    ASSERT_TRUE(t->is_visible());
    EXPECT_EQ(t->title()->text(), "TRADE  -  Bob");
    t->step_credits(100);
    t->toggle_item("i1");
    EXPECT_EQ(t->offer_credits, 100);
    // The same partner without an own offer in the record keeps the local one.
    run.world->trade_changed.emit(record("open"));
    EXPECT_EQ(t->offer_credits, 100);
    EXPECT_EQ(t->offer_items, std::vector<std::string>{"i1"});
    // The server's offer overrides; entries are ids or records with an id.
    Json r = record("open");
    // The list mixes a bare id with a record holding an id, and both must end up as plain ids. The
    // local 100 credits and i1 are replaced, not merged.
    r["mine"] = {{"credits", 40}, {"items", Json::array({"i2", Json{{"id", "i3"}}})}};
    run.world->trade_changed.emit(r);
    EXPECT_EQ(t->offer_credits, 40);
    EXPECT_EQ(t->offer_items, (std::vector<std::string>{"i2", "i3"}));
    // A new partner starts from nothing, then takes that record's offer.
    Json other = record("open", "u-c", "Cy");
    // No credits are given here, so the expected 0 shows that the 40 from the trade with Bob were
    // dropped before this record was read.
    other["mine"] = {{"items", Json::array({"i9"})}};
    run.world->trade_changed.emit(other);
    EXPECT_EQ(t->offer_credits, 0);
    EXPECT_EQ(t->offer_items, std::vector<std::string>{"i9"});
    EXPECT_EQ(t->partner, "u-c");
    EXPECT_EQ(t->partner_name, "Cy");

    // The empty string stands for a record without any phase, which must end the trade just like
    // the two named endings.
    for (const char* end : {"done", "cancelled", ""}) {
        run.world->trade_changed.emit(record("open"));
        // Shown by hand, since the open phase does not bring the popup up; otherwise the check
        // that it is hidden would prove nothing.
        t->popup->show();
        run.world->trade_changed.emit(std::string(end).empty() ? Json::object() : record(end));
        EXPECT_FALSE(t->is_visible()) << end;
        EXPECT_FALSE(t->popup->is_visible()) << end;
        EXPECT_TRUE(t->partner.empty()) << end;
        EXPECT_EQ(t->offer_credits, 0) << end;
        EXPECT_TRUE(t->offer_items.empty()) << end;
    }
}

TEST(TradePanel, CreditsClampAndTheWholeOfferGoesOut) {
    SocialRun run;
    run.game->credits = 150;
    TradePanel* t = run.hud()->trade_panel;
    // The bare string "junk" is not an item record and must get no button, which leaves two of the
    // three entries.
    run.world->set_items(
        Json::array({Json{{"id", "i1"}, {"slot", "chest"}, {"set", "nova"}, {"tier", 3}}, "junk",
                     Json{{"id", "i2"}, {"slot", "boots"}, {"set", "recruit"}, {"tier", 1}}}));
    run.world->trade_changed.emit(record("open"));
    // Buttons 0 to 3 are -100, -10, +10 and +100. The offer goes 0, 100, 150, 140: the first press
    // stops at zero and the third at the 150 the hero owns.
    t->step_button(0)->pressed.emit(); // -100 from 0
    EXPECT_EQ(t->offer_credits, 0);
    t->step_button(3)->pressed.emit(); // +100
    t->step_button(3)->pressed.emit(); // +100, capped at 150
    EXPECT_EQ(t->offer_credits, 150);
    t->step_button(1)->pressed.emit(); // -10
    EXPECT_EQ(t->credits_line()->text(), "Credits: 140   (you have 150)");
    EXPECT_EQ(t->step_button(0)->text(), "-100");
    EXPECT_EQ(t->step_button(2)->text(), "+10");

    // One button per item record, in bag order; a press toggles the item.
    std::vector<std::string> own = texts(t->own_list());
    // Guards the indexing below, and the cast that takes the first child to be a button.
    ASSERT_EQ(own.size(), 2u);
    EXPECT_TRUE(own[0].starts_with("[ ] "));
    static_cast<eng::Button*>(t->own_list()->get_children()[0])->pressed.emit();
    // The press changes the offer at once, but the list has to be read again after a frame to show
    // the new mark.
    run.driver.step(1);
    own = texts(t->own_list());
    EXPECT_TRUE(own[0].starts_with("[x] "));
    EXPECT_TRUE(own[1].starts_with("[ ] "));
    // Toggling adds at the end and removes in place: [i1] becomes [i1, i2], and toggling i1 again
    // leaves [i2].
    t->toggle_item("i2");
    t->toggle_item("i1");
    // Four credit steps and three toggles give seven sends. The first press changed nothing and
    // still sent "offer 0", and each message holds the full offer, not the difference.
    EXPECT_EQ(run.world->sends,
              (std::vector<std::string>{"offer 0", "offer 100", "offer 150", "offer 140", "offer 140 i1",
                                        "offer 140 i1 i2", "offer 140 i2"}));

    // The own list follows the bag.
    run.world->set_items(Json::array());
    run.driver.step(1);
    EXPECT_TRUE(texts(t->own_list()).empty());
}

TEST(TradePanel, StatusWordsLockAndConfirm) {
    SocialRun run;
    TradePanel* t = run.hud()->trade_panel;
    // A null locked or confirmed means that the field is left out of the record altogether.
    struct Case {
        std::string phase;
        Json locked, confirmed;
        std::string status;
        bool lock_enabled, confirm_enabled;
    };
    // Index 0 is the own side, index 1 the partner's. A value that is not a list, or an entry
    // missing from a short list, counts as false. CONFIRMED takes the place of LOCKED in the
    // status. Lock is enabled until the own side has locked; Confirm is enabled in the confirm
    // phase until the own side has confirmed.
    const std::vector<Case> table{
        {"open", nullptr, nullptr, "You: editing    Bob: editing", true, false},
        {"open", "yes", Json{{"own", true}}, "You: editing    Bob: editing", true, false},
        {"open", {true}, nullptr, "You: LOCKED    Bob: editing", false, false},
        {"confirm", {true, true}, {false, false}, "You: LOCKED    Bob: LOCKED", false, true},
        {"confirm", {true, true}, {false, true}, "You: LOCKED    Bob: CONFIRMED", false, true},
        {"confirm", {true, true}, {true, false}, "You: CONFIRMED    Bob: LOCKED", false, false},
    };
    // The rows share one panel with the same partner, so each result must come from the latest
    // record and not from flags kept from the row before.
    for (const Case& c : table) {
        Json r = record(c.phase);
        if (!c.locked.is_null()) r["locked"] = c.locked;
        if (!c.confirmed.is_null()) r["confirmed"] = c.confirmed;
        run.world->trade_changed.emit(r);
        EXPECT_EQ(t->status()->text(), c.status) << r.dump();
        EXPECT_EQ(t->lock_button()->is_disabled(), !c.lock_enabled) << r.dump();
        EXPECT_EQ(t->confirm_button()->is_disabled(), !c.confirm_enabled) << r.dump();
    }
    // The last row leaves Lock and Confirm disabled, but emitting pressed directly still runs the
    // handlers, so this checks just what each of them sends.
    t->lock_button()->pressed.emit();
    t->confirm_button()->pressed.emit();
    t->cancel_button()->pressed.emit();
    EXPECT_EQ(run.world->sends, (std::vector<std::string>{"lock", "confirm", "cancel"}));
}

TEST(TradePanel, PartnerListSkipsNonRecordsAndStartsWithCredits) {
    SocialRun run;
    TradePanel* t = run.hud()->trade_panel;
    Json r = record("open");
    // No credits are given, so the list opens with "0 credits". The bare id and the number are not
    // item records and are skipped, leaving one item and two lines in all. The own offer differs
    // here, as it accepts bare ids.
    r["theirs"] = {{"items", Json::array({Json{{"id", "x1"}, {"slot", "legs"}, {"set", "nova"}, {"tier", 4}},
                                          "x2", 7})}};
    run.world->trade_changed.emit(r);
    run.driver.step(1);
    const std::vector<std::string> theirs = texts(t->their_list());
    ASSERT_EQ(theirs.size(), 2u);
    EXPECT_EQ(theirs[0], "0 credits");
    EXPECT_NE(theirs[1].find("Legs"), std::string::npos) << theirs[1];
}

TEST(TradePanel, FirstShowingClosesWindowsLaterRecordsDoNot) {
    SocialRun run;
    tol::UIManager* ui = run.hud()->ui;
    ui->open("bag");
    run.world->trade_changed.emit(record("open"));
    EXPECT_FALSE(ui->is_open("bag"));
    // The panel is already showing, so the next record is a mere update and must not close a
    // window the player opened during the trade.
    ui->open("bag");
    run.world->trade_changed.emit(record("open"));
    EXPECT_TRUE(ui->is_open("bag"));
}

TEST(TradePanel, DragIsClampedAndKeptAfterAResize) {
    SocialRun run;
    TradePanel* t = run.hud()->trade_panel;
    run.world->trade_changed.emit(record("open"));
    run.driver.step(1);
    const glm::vec2 s = run.hud()->ui->root->size();
    // Centred and rounded down to whole pixels. The frame stepped above gives the panel its size
    // before the comparison.
    EXPECT_EQ(t->position(), glm::floor((s - t->size()) / 2.0f));
    EXPECT_FALSE(t->dragged);

    eng::InputEventMouseButton down;
    down.button = eng::MOUSE_LEFT;
    down.pressed = true;
    // The grab point inside the title bar; later pointer positions are taken relative to it.
    down.position = {10.0f, 5.0f};
    t->title_bar()->gui_input.emit(down);
    eng::InputEventMouseMotion move;
    // Far past the corner, so the panel must stop at (0, 0).
    move.position = {-5000.0f, -5000.0f};
    t->title_bar()->gui_input.emit(move);
    EXPECT_TRUE(t->dragged);
    EXPECT_EQ(t->position(), glm::vec2(0.0f));
    move.position = {60.0f, 45.0f};
    t->title_bar()->gui_input.emit(move);
    const glm::vec2 at = t->position();
    // The panel now stands at (0, 0), so the pointer at (60, 45) less the grab point (10, 5) puts
    // it at (50, 40).
    EXPECT_EQ(at, glm::vec2(50.0f, 40.0f));
    eng::InputEventMouseButton up = down;
    up.pressed = false;
    t->title_bar()->gui_input.emit(up);

    // A relayout keeps the dragged panel where it was, clamped to the layer.
    run.hud()->layout();
    EXPECT_EQ(t->position(), at);
    // Set directly, past the clamp of the drag, so that the layout has to bring the panel back by
    // itself.
    t->set_position({5000.0f, 5000.0f});
    run.hud()->layout();
    // The furthest position that keeps the whole panel inside the layer. The max with zero covers
    // a panel larger than the layer, which then sits at the top left.
    EXPECT_EQ(t->position(), glm::max(s - t->size(), glm::vec2(0.0f)));
}
