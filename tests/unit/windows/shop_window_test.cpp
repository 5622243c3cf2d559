// The Shop: dollar estimates, the three tabs from a server state, the item
// buttons, coupons, payments, run headers, the Ascent Pack, buying and
// collecting, the checkout opener and the status kept through a reload.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/box_container.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/url_opener.hpp"
#include "fake_calls.hpp"
#include "scene/launch.hpp"
#include "ui/ui_theme.hpp"
#include "window_scene.hpp"
#include "windows/windows.hpp"

namespace tol {
namespace {

using eng::Json;
using testing::FakeCalls;
using testing::find_button;
using testing::shows;
using testing::WindowScene;

// usd_of turns an amount of quanta into a dollar text at 0.99 dollars for every per_usd quanta,
// which the expected values pin down: 2000 at 100 is 2000 / 100 * 0.99 = 19.80.
TEST(ShopWindow, DollarEstimatesRoundHalvesAwayFromZero) {
    struct Case {
        long long quanta;
        double per_usd;
        const char* text;
    };
    // The halves decide the rounding: 50 at 100 is 0.495 and must read 0.50, 150 is 1.485 and must
    // read 1.49, and -50 goes away from zero to -0.50. A per_usd below 1 counts as 1, so 0 and 0.5
    // both give 1980.00 and a zero rate does not divide.
    const Case cases[] = {
        {2000, 100, "about $19.80"},   {50, 100, "about $0.50"},   {2000, 0, "about $1980.00"},
        {2000, 0.5, "about $1980.00"}, {1, 100, "about $0.01"},    {0, 100, "about $0.00"},
        {150, 100, "about $1.49"},     {-50, 100, "about $-0.50"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShopWindow::usd_of(c.quanta, c.per_usd), c.text) << c.quanta << " at " << c.per_usd;
    // money takes cents and puts in no thousands separator, while num groups the same digits with
    // commas.
    EXPECT_EQ(ShopWindow::money(198000), "$1980.00");
    EXPECT_EQ(ShopWindow::num(198000), "198,000");
}

// The first row (inset panel) on the page that shows the text.
eng::PanelContainer* row_with(eng::Node* n, const std::string& text) {
    // The search goes depth first and tests a panel before its children, so with nested panels the
    // outermost one that shows the text is returned. The result is null when no panel matches.
    for (eng::Node* c : n->get_children()) {
        if (auto* p = dynamic_cast<eng::PanelContainer*>(c); p && shows(p, text)) return p;
        if (eng::PanelContainer* p = row_with(c, text)) return p;
    }
    return nullptr;
}

// Each entry sets up one case for the tests. The hero is level 10 with 1000 paid Veviza, so pet_b
// is too dear and pet_e is locked; pet_c is owned but still pending, pet_d is owned outright. The
// coupon balance of 499 cents equals the price of q499 and is one cent short of q500. The mounts
// cover the hero's own race, another race and no race.
const Json SHOP{
    {"wallet", {{"paid", 1000}, {"free", 50}, {"coupon_cents", 499}}},
    {"per_usd", 100},
    {"payments_open", true},
    {"payments_note", "Pay on the web."},
    {"lvl", 10},
    {"items",
     {{{"id", "pet_a"}, {"pet", "spark_drone"}, {"name", "Sparky"}, {"price", 600}},
      {{"id", "pet_b"}, {"pet", "moss_pup"}, {"name", "Mossy"}, {"price", 5000}},
      {{"id", "pet_c"},
       {"pet", "glint_moth"},
       {"name", "Mothy"},
       {"price", 100},
       {"owned", true},
       {"pending", true}},
      {{"id", "pet_d"}, {"pet", "ember_hound"}, {"name", "Houndy"}, {"price", 100}, {"owned", true}},
      {{"id", "pet_e"}, {"pet", "sentinel_orb"}, {"name", "Orby"}, {"price", 100}, {"min_lvl", 20}},
      {{"id", "m_z"},
       {"kind", "mount"},
       {"mount", "zyra_skimmer"},
       {"race", "zyra"},
       {"name", "Skimmer"},
       {"price", 100}},
      {{"id", "m_t"},
       {"kind", "mount"},
       {"mount", "terran_interceptor"},
       {"race", "terran"},
       {"name", "Interceptor"},
       {"price", 100}},
      {{"id", "m_any"}, {"kind", "mount"}, {"mount", "comet_cruiser"}, {"name", "Cruiser"}, {"price", 100}}}},
    {"packs",
     {{{"id", "q499"}, {"name", "Small"}, {"quanta", 500}, {"usd_cents", 499}},
      {{"id", "q500"}, {"name", "Big"}, {"quanta", 600}, {"bonus", 50}, {"usd_cents", 500}},
      {{"id", "vip"}, {"kind", "supply"}, {"name", "Not a top-up"}}}},
    {"supply", {{"active", true}, {"days_left", 9}, {"can_claim", true}}}};

// Opens the window against faked server calls. Members are destroyed in reverse order, so the
// scene goes before the fake calls and the list of opened addresses.
class ShopWindowOnline : public ::testing::Test {
  protected:
    void SetUp() override {
        // Records the address in place of opening a browser. The handler is global and captures
        // this fixture, so TearDown has to remove it before the fixture is gone.
        eng::UrlOpener::set_handler([this](const std::string& url) {
            opened.push_back(url);
            return std::string();
        });
    }
    void TearDown() override { eng::UrlOpener::set_handler(nullptr); }
    // The order matters: the window asks for shop_info as it opens, so the answer, the race that
    // filters the mounts and the online state must be in place first. That first load is why the
    // tests count one shop_info call before they do anything.
    ShopWindow* open(const Json& shop = SHOP) {
        calls.answer("shop_info", shop);
        s.doll->race = "zyra";
        s.go_online();
        ShopWindow* w = s.open<ShopWindow>("shop");
        // Drops whatever was reported while opening, so a later s.message() comes from the test's
        // own action.
        s.messages.clear();
        return w;
    }
    // Looks for the button inside the matching row, since texts such as Buy occur in several rows.
    // Null means that either the row or the button is missing.
    eng::Button* button(ShopWindow* w, const std::string& row, const std::string& text) {
        eng::PanelContainer* r = row_with(w->panel().page, row);
        return r ? find_button(r, text) : nullptr;
    }
    std::string status(ShopWindow* w) { return w->panel().status_text(); }

    std::vector<std::string> opened;
    FakeCalls calls;
    WindowScene s;
};

TEST_F(ShopWindowOnline, ItemButtonsFollowOwnershipLevelAndWallet) {
    ShopWindow* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(shows(w, "1,000 Veviza + 50 Bound   Coupons $4.99"));
    struct Case {
        const char* row;
        const char* text;
        bool disabled;
        const char* variation;
    };
    // The accent marks a button that leads somewhere now: Sparky at 600 fits into the 1000 paid
    // Veviza, Mossy at 5000 does not. Owned with pending gives Collect, owned alone gives a
    // disabled Owned, and Orby shows its level 20 because the hero is at 10.
    const Case cases[] = {
        {"Sparky", "Buy", false, "AccentButton"},
        {"Mossy", "Buy", false, ""}, // short of Veviza, still pressable
        {"Mothy", "Collect", false, "AccentButton"},
        {"Houndy", "Owned", true, ""},
        {"Orby", "Lv 20", true, ""},
        {"Skimmer", "Buy", false, "AccentButton"},
        {"Cruiser", "Buy", false, "AccentButton"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        eng::Button* b = button(w, c.row, c.text);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->is_disabled(), c.disabled);
        EXPECT_EQ(b->theme_type_variation(), c.variation);
    }
    // The tooltip compares the price with the paid balance of 1,000; the 50 Bound are not added.
    EXPECT_EQ(button(w, "Mossy", "Buy")->tooltip_text(), "Not enough Veviza (1,000 / 5,000)");
    EXPECT_TRUE(shows(w, "Unlocks at hero level 20.  Same stat curve"));
    EXPECT_TRUE(shows(w, "Sparky  -  Common companion"));
    EXPECT_FALSE(shows(w, "Interceptor")) << "a mount of another race";

    // An unaffordable item answers with a message and stops before the question.
    button(w, "Mossy", "Buy")->pressed.emit();
    EXPECT_EQ(s.message(), "Not enough Veviza - see the Veviza tab");
    EXPECT_FALSE(w->panel().asking());
}

// Follows a purchase from the Buy button through the question to shop_buy, the two claim messages
// and the second shop_info.
TEST_F(ShopWindowOnline, BuyingAskSendsBothClaimsAndReloads) {
    ShopWindow* w = open();
    button(w, "Sparky", "Buy")->pressed.emit();
    ASSERT_TRUE(w->panel().asking());
    // The estimate follows from the price and rate: 600 / 100 * 0.99 = 5.94.
    EXPECT_EQ(
        w->panel().question->text(),
        "Buy Sparky for 600 Veviza (about $5.94)?\nA companion: same stats as every earnable pet.\nBound to "
        "your account, no refund in Veviza.");
    find_button(w->panel().overlay, "Confirm")->pressed.emit();
    ASSERT_EQ(calls.count("shop_buy"), 1);
    // Index 0 holds the shop_info call made on opening, so the purchase is at index 1.
    EXPECT_EQ(calls.calls[1].payload, Json({{"item", "pet_a"}}));
    EXPECT_EQ(s.last_sound(), "buy");
    EXPECT_EQ(status(w), "Bought Sparky");
    ASSERT_EQ(s.sent(28).size(), 1u);
    EXPECT_EQ(s.sent(28)[0].data, Json({{"claim", true}}));
    ASSERT_EQ(s.sent(30).size(), 1u);
    EXPECT_EQ(s.sent(30)[0].data, Json({{"claim", true}}));
    EXPECT_EQ(calls.count("shop_info"), 2);
    EXPECT_EQ(status(w), "Bought Sparky") << "the reload keeps the result";
}

// The refusal text loses its leading call name and everything from the line break on before it is
// shown, so the player sees neither the prefix nor the trace.
TEST_F(ShopWindowOnline, RefusedBuyShowsTheCutText) {
    calls.refuse("shop_buy", "shop_buy: Not enough Veviza\ntrace");
    ShopWindow* w = open();
    // Calling _buy directly skips the question that the button would ask first.
    w->_buy("pet_a", "Sparky");
    EXPECT_EQ(status(w), "Not enough Veviza");
    EXPECT_EQ(s.message(), "Not enough Veviza");
    EXPECT_EQ(s.last_sound(), "error");
    // Nothing was bought, so no claim may go out.
    EXPECT_TRUE(s.sent(28).empty());
}

// A purchase sends messages 28 and 30, but collecting a pet sends 28 alone.
TEST_F(ShopWindowOnline, CollectSendsOnlyThePetClaimThenLoads) {
    ShopWindow* w = open();
    button(w, "Mothy", "Collect")->pressed.emit();
    EXPECT_EQ(s.sent(28).size(), 1u);
    EXPECT_TRUE(s.sent(30).empty());
    // The reload is delayed: the count stays at the opening load until the driver is stepped.
    EXPECT_EQ(calls.count("shop_info"), 1);
    s.run.driver.step(1);
    EXPECT_EQ(calls.count("shop_info"), 2);
}

// The limit is inclusive: a balance of 499 cents covers the 499 cent pack, and the 500 cent pack
// gets no coupon button.
TEST_F(ShopWindowOnline, CouponShowsForPacksTheBalanceCovers) {
    ShopWindow* w = open();
    w->show_tab(ShopWindow::VEVIZA);
    EXPECT_NE(button(w, "Small  -  500 Veviza", "Coupon"), nullptr);
    EXPECT_EQ(button(w, "Big  -  600 Veviza  + 50 bonus", "Coupon"), nullptr);
    // The pack of kind supply is left out of the top-up list.
    EXPECT_FALSE(shows(w, "Not a top-up"));
    EXPECT_TRUE(shows(w, "Quorin VIP active: 9 day(s) left"));
    eng::Button* price = button(w, "Big", "$5.00");
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->theme_type_variation(), "AccentButton");
    EXPECT_EQ(price->tooltip_text(), "Pay on the web.");
}

TEST_F(ShopWindowOnline, RefusalsOfTheVipClaimAndCouponOutliveTheReload) {
    calls.refuse("shop_redeem_coupon", "shop_redeem_coupon: Coupon expired\nx");
    calls.answer("shop_claim_supply", {{"quanta", 60}});
    ShopWindow* w = open();
    // A refused coupon reloads the shop as well, which makes two shop_info calls, and that load
    // must not replace the reason with its own status.
    w->_redeem("q499");
    EXPECT_EQ(calls.count("shop_info"), 2);
    EXPECT_EQ(status(w), "Coupon expired");
    // Empties the status so that the next check sees the text of the claim and not the kept
    // refusal.
    w->panel().set_status("", UITheme::TEXT_DIM);
    w->_claim_supply();
    EXPECT_EQ(status(w), "+60 Bound Veviza (Quorin VIP daily, spend them in the Bound Shop)");
    EXPECT_EQ(calls.count("shop_info"), 3);
    // An empty status does show the load.
    w->panel().set_status("", UITheme::TEXT_DIM);
    // Holding the calls leaves the request unanswered, so the loading text stays up long enough to
    // be checked.
    calls.hold = true;
    w->_load();
    EXPECT_EQ(status(w), PremiumPanel::LOADING);
}

TEST_F(ShopWindowOnline, CheckoutOpensOnlyHttpsAddresses) {
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {{"https://pay.test/abc", true},
                          {"http://pay.test/abc", false},
                          {"javascript:alert(1)", false},
                          {"HTTPS-lookalike://x", false}};
    ShopWindow* w = open();
    w->show_tab(ShopWindow::VEVIZA);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // The list is shared by the passes, so an address from an earlier pass would spoil the
        // check for a refused one.
        opened.clear();
        calls.answer("create_checkout", {{"checkout_url", c.url}});
        button(w, "Big", "$5.00")->pressed.emit();
        ASSERT_TRUE(w->panel().asking());
        find_button(w->panel().overlay, "Confirm")->pressed.emit();
        // The last recorded call must be create_checkout, so this also requires that no other call
        // follows it on Confirm.
        EXPECT_EQ(calls.calls.back().payload, Json({{"pack", "q500"}, {"consent", true}}));
        if (c.opens) {
            EXPECT_EQ(opened, std::vector<std::string>{c.url});
            EXPECT_EQ(status(w), "Checkout opened in the browser");
        } else {
            EXPECT_TRUE(opened.empty());
            EXPECT_EQ(status(w), ShopWindow::NOT_SECURE);
        }
    }
}

TEST_F(ShopWindowOnline, ClosedPaymentsStillAnswerThePriceButton) {
    // Works on a copy, because SHOP is shared by the other tests.
    Json shop = SHOP;
    shop["payments_open"] = false;
    ShopWindow* w = open(shop);
    w->show_tab(ShopWindow::VEVIZA);
    eng::Button* price = button(w, "Big", "$5.00");
    ASSERT_NE(price, nullptr);
    EXPECT_FALSE(price->is_disabled());
    EXPECT_EQ(price->theme_type_variation(), "");
    // The button stays pressable so that it can explain itself: the server's note becomes the
    // message, and neither a question nor a checkout call follows.
    price->pressed.emit();
    EXPECT_EQ(s.message(), "Pay on the web.");
    EXPECT_EQ(status(w), "Payments open soon");
    EXPECT_FALSE(w->panel().asking());
    EXPECT_EQ(calls.count("create_checkout"), 0);
}

TEST_F(ShopWindowOnline, PacksTabHeadersAscentTailAndPurchase) {
    // The paid balance is 1000 and the free one 9000, so a price of 2000 tells whether Bound
    // Veviza are wrongly counted. At level 25 with one step claimed, the step at 20 is ready and
    // the one at 30 is not, which gives 1 / 3 claimed and 1 ready.
    calls.answer(
        "monet_info",
        {{"wallet", {{"paid", 1000}, {"free", 9000}}},
         {"lvl", 25},
         {"products",
          {{{"id", "supply30"}, {"name", "Quorin VIP"}, {"kind", "supply"}, {"limit", ""}, {"price", 900}},
           {{"id", "d1"},
            {"name", "Daily A"},
            {"kind", "goods"},
            {"limit", "day"},
            {"price", 60},
            {"goods", {{"stone", 5}}}},
           {{"id", "d2"},
            {"name", "Daily B"},
            {"kind", "goods"},
            {"limit", "day"},
            {"price", 2000},
            {"quanta", 50}},
           {{"id", "w1"},
            {"name", "Weekly A"},
            {"kind", "goods"},
            {"limit", "week"},
            {"price", 300},
            {"can", false},
            {"why", "Bought this week"}}}},
         {"growth", {{"owned", true}, {"gs", 1}, {"steps", {{{"lvl", 10}}, {{"lvl", 20}}, {{"lvl", 30}}}}}}});
    calls.answer("pack_buy", {{"text", "Bought Daily A"}});
    ShopWindow* w = open();
    w->show_tab(ShopWindow::PACKS);
    EXPECT_EQ(calls.count("monet_info"), 1);
    std::vector<std::string> all;
    testing::texts(w->panel().page, all);
    // Gives the position of an exact text. A missing text gets the position past the end, so a
    // missing header fails the order checks below.
    auto at = [&](const std::string& t) { return std::find(all.begin(), all.end(), t) - all.begin(); };
    EXPECT_LT(at("Quorin VIP - 30 days, no auto-renew"), at("Quorin VIP"));
    EXPECT_LT(at("Daily packs - one each per day (reset 00:00 UTC)"), at("Daily A"));
    // Both daily products stand under a single header.
    EXPECT_EQ(std::count(all.begin(), all.end(), "Daily packs - one each per day (reset 00:00 UTC)"), 1);
    EXPECT_TRUE(shows(w, "Bought with Veviza - you have 1,000 Veviza."));
    EXPECT_TRUE(
        shows(w, "+10 % hero XP, +3 % max HP and attack, 60 Veviza every day you claim, the VIP Shop"));
    EXPECT_TRUE(shows(w, "50 Veviza"));
    EXPECT_TRUE(shows(w, "Bought this week"));
    // The can flag from the server disables the button even though 300 is affordable, and why
    // supplies the text shown.
    EXPECT_TRUE(button(w, "Weekly A", "300 Q")->is_disabled());
    EXPECT_EQ(button(w, "Daily B", "2,000 Q")->theme_type_variation(), "");
    EXPECT_TRUE(shows(w, "Ascent Pack: 1 / 3 claimed  -  1 ready"));
    EXPECT_FALSE(button(w, "Ascent Pack: 1 / 3", "Claim")->is_disabled());

    // Bound Veviza do not pay for a product.
    button(w, "Daily B", "2,000 Q")->pressed.emit();
    EXPECT_EQ(status(w), MonetWindow::not_enough_text(1000, 2000));
    EXPECT_EQ(s.last_sound(), "error");

    button(w, "Daily A", "60 Q")->pressed.emit();
    ASSERT_TRUE(w->panel().asking());
    find_button(w->panel().overlay, "Confirm")->pressed.emit();
    EXPECT_EQ(calls.calls.back().id == "pack_buy" || calls.count("pack_buy") == 1, true);
    EXPECT_EQ(status(w), "Bought Daily A");
    // Exactly one claim after two presses: the refused Daily B sent none.
    ASSERT_EQ(s.sent(MonetWindow::OP_MONET).size(), 1u);
    EXPECT_EQ(s.sent(MonetWindow::OP_MONET)[0].data, Json({{"claim", true}}));
    // The Packs state is asked again after the action.
    EXPECT_EQ(calls.count("monet_info"), 2);
}

TEST_F(ShopWindowOnline, EveryAscentStepClaimedHasNoTail) {
    calls.answer(
        "monet_info",
        {{"lvl", 50}, {"growth", {{"owned", true}, {"gs", 2}, {"steps", {{{"lvl", 10}}, {{"lvl", 20}}}}}}});
    ShopWindow* w = open();
    w->show_tab(ShopWindow::PACKS);
    std::vector<std::string> all;
    testing::texts(w->panel().page, all);
    // Compares the whole text, because a partial match would also accept a line with a ready count
    // behind it. Level 50 is past both steps, but with 2 of 2 claimed nothing is left to collect.
    EXPECT_NE(std::find(all.begin(), all.end(), "Ascent Pack: 2 / 2 claimed"), all.end());
    EXPECT_TRUE(button(w, "Ascent Pack", "Claim")->is_disabled());
}

// Without go_online the window fills itself from built-in preview data and must not make a server
// call at any point here.
TEST(ShopWindowOffline, PreviewListsWithoutLocksAndShowsTheSampleQuestion) {
    FakeCalls calls;
    WindowScene s;
    // The flag has to be set before the window opens, since the question is already up right after
    // opening.
    Launch::extra.push_back("--shop-confirm");
    auto* w = s.open<ShopWindow>("shop");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(calls.calls.empty());
    EXPECT_TRUE(eng::jbool(w->info(), "offline"));
    EXPECT_TRUE(shows(w, "(offline preview)"));
    ASSERT_TRUE(w->panel().asking());
    EXPECT_EQ(w->panel().question->text(), ShopWindow::SAMPLE_QUESTION);
    // Confirming the sample question just closes it; no purchase is sent.
    find_button(w->panel().overlay, "Confirm")->pressed.emit();
    EXPECT_FALSE(w->panel().asking());
    EXPECT_TRUE(calls.calls.empty());

    EXPECT_FALSE(shows(w, "Lv ")) << "the preview locks nothing";
    EXPECT_TRUE(shows(w, "Comet Cruiser"));
    EXPECT_NE(row_with(w->panel().page, "Comet Cruiser"), nullptr);
    EXPECT_NE(find_button(row_with(w->panel().page, "Comet Cruiser"), "Owned"), nullptr);
    w->_buy("halo_wisp", "Halo Wisp");
    EXPECT_EQ(s.message(), ShopWindow::OFFLINE);
    w->show_tab(ShopWindow::PACKS);
    EXPECT_TRUE(shows(w, "Quorin VIP - 30 days, no auto-renew"));
    EXPECT_TRUE(calls.calls.empty());
    // The launch arguments are shared by the whole test program, so a leftover flag would raise
    // the question in later tests.
    Launch::extra.clear();
}

TEST(ShopWindowOffline, AnEmptyItemListShowsOneLine) {
    WindowScene s;
    s.go_online();
    FakeCalls calls;
    calls.answer("shop_info", {{"items", Json::array()}, {"wallet", {{"paid", 5}}}});
    auto* w = s.open<ShopWindow>("shop");
    std::vector<std::string> all;
    testing::texts(w->panel().page, all);
    // Comparing the full list shows that the page holds nothing besides this line, so the wallet
    // text is not part of the page node.
    EXPECT_EQ(all, std::vector<std::string>{"Nothing for sale yet."});
}

} // namespace
} // namespace tol
