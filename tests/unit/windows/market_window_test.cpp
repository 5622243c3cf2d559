// The Market window online against recorded requests and fed answers: the
// search payloads, answer dispatch, the seller's share, pack costs,
// durations, the two-press buy and the offline line.
#include <gtest/gtest.h>

#include "engine/core/clock.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/label.hpp"
#include "net/client_ops.hpp"
#include "window_scene.hpp"
#include "windows/windows.hpp"

using eng::Json;
using tol::MarketWindow;
using tol::testing::WindowScene;

namespace {

// Tests the Market window's static sums first, then the open window through a fixture that goes
// online, opens it and feeds answers by hand. Requests are read back from the scene, questions
// under one op and actions under another. Answers are emitted on the net object's signal, and the
// window takes them in at once, without a driver step. Changes made by tab or by credits do get a
// step before they are checked.
TEST(MarketWindow, SellerShareTakesAtLeastOneAndPackCostsAddTheFee) {
    // The tax is rounded down but is never less than 1: 8 % of 10 is 0.8 and becomes 1, leaving 9,
    // and a price of 1 leaves nothing. 8 % of 100 is 8, leaving 92.
    EXPECT_EQ(MarketWindow::seller_share(10, 0.08), 9);
    EXPECT_EQ(MarketWindow::seller_share(1, 0.08), 0);
    EXPECT_EQ(MarketWindow::seller_share(100, 0.08), 92);
    EXPECT_EQ(MarketWindow::seller_share(1000, 0.08), 920);
    // The fee goes on top of the contents: 10000 + 2 % of 10000 = 10200.
    EXPECT_EQ(MarketWindow::pack_cost(10000, 0.02), 10200);
    EXPECT_EQ(MarketWindow::pack_cost(100000, 0.02), 102000);
    EXPECT_EQ(MarketWindow::pack_cost(10000, 0.0), 10000);
}

TEST(MarketWindow, Durations) {
    struct Case {
        double s;
        const char* text;
    };
    // The two largest units are shown and the rest is cut off: 90061 s is a day, an hour, a minute
    // and a second and reads "1d 1h". Below an hour only minutes remain, with a floor of "1m" that
    // also covers zero and negative times.
    const Case cases[] = {{90061, "1d 1h"}, {86400, "1d 0h"}, {3600, "1h 0m"}, {3599, "59m"},
                          {30, "1m"},       {0, "1m"},        {-5, "1m"}};
    for (const Case& c : cases)
        EXPECT_EQ(MarketWindow::duration(c.s), c.text) << c.s;
}

TEST(MarketWindow, SearchPayloadSendsFiltersOnlyWhenSet) {
    struct Case {
        const char* what;
        int kind, tier, slot, sort, page;
        Json want;
    };
    // Zero means not set, and such a filter is left out of the payload, not sent as 0. In the last
    // case tier 4 and slot 1 are set, yet a book search drops both and sends the class instead,
    // which the armour search does not send.
    const Case cases[] = {
        {"nothing set", 0, 0, 0, 0, 0, {{"a", "search"}, {"sort", "p"}, {"page", 0}}},
        {"armour T3 chest priciest",
         1,
         3,
         2,
         1,
         2,
         {{"a", "search"}, {"sort", "-p"}, {"page", 2}, {"k", "gear"}, {"t", 3}, {"sl", "chest"}}},
        {"books by class only",
         3,
         4,
         1,
         2,
         0,
         {{"a", "search"}, {"sort", "new"}, {"page", 0}, {"k", "book"}, {"cls", "gunner"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MarketWindow::search_payload(c.kind, c.tier, c.slot, c.sort, c.page, "gunner"), c.want)
            << c.what;
}

class MarketWindowOnline : public ::testing::Test {
  protected:
    void SetUp() override {
        // Has to come before the window is opened, since opening it already sends the first
        // questions.
        s.go_online();
        w = s.open<MarketWindow>("market");
        ASSERT_NE(w, nullptr);
    }
    void answer(const Json& d) { s.net->econ_changed.emit(MarketWindow::OP_MARKET_R, d); }
    // Copies out the payloads of the questions sent so far, oldest first, so back() is the latest
    // one.
    std::vector<Json> queries() const {
        std::vector<Json> out;
        for (const auto& m : s.sent(tol::OP_MARKET_Q))
            out.push_back(m.data);
        return out;
    }
    WindowScene s;
    MarketWindow* w = nullptr;
};

TEST_F(MarketWindowOnline, OpeningAsksForTermsAndTheBrowsePageConnectedOnce) {
    const std::vector<Json> q = queries();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0], (Json{{"a", "info"}}));
    EXPECT_EQ(eng::jstr(q[1], "a"), "search");
    w->close_window();
    s.run.driver.step(10);
    // Closing and opening again must not connect the window to the answers a second time. With two
    // connections, the one answer below would redraw it twice. The redraw count is taken after the
    // reopen, so the redraws of opening are left out.
    s.m->open("market");
    s.run.driver.step(2);
    const int before = w->redraws;
    answer({{"a", "search"}, {"rows", Json::array()}, {"more", false}});
    EXPECT_EQ(w->redraws, before + 1) << "one connection, one redraw";
    EXPECT_TRUE(tol::testing::shows(w->page_area(), "No listings match."));
    EXPECT_TRUE(tol::testing::shows(w->page_area(), "Sales tax 8 %  -  listings last 3 days"));
    // Answers of other ops are not the market's.
    s.net->econ_changed.emit(131, {{"a", "search"}, {"rows", Json::array({{{"l", "x"}}})}});
    // The data looks like a search answer, but op 131 is not the market's, so the window does not
    // redraw.
    EXPECT_EQ(w->redraws, before + 1);
}

TEST_F(MarketWindowOnline, PriceRangeForAnotherItemIsIgnored) {
    s.set_online_bag(Json::array({{{"id", "i1"}, {"slot", "chest"}, {"set", "nova"}, {"tier", 2}}}));
    w->sell_item("i1");
    EXPECT_EQ(queries().back(), (Json{{"a", "info"}, {"id", "i1"}}));
    EXPECT_TRUE(tol::testing::shows(w->page_area(), "Loading the price range..."));
    answer({{"a", "info"}, {"id", "other"}, {"lo", 5}, {"hi", 50}});
    // The answer names another item than the one being sold, so its range must not be taken over.
    EXPECT_TRUE(w->price_range().empty());
    answer({{"a", "info"}, {"id", "i1"}, {"lo", 5}, {"hi", 50}, {"med", 80}});
    // The suggested price is the median held within lo..hi, so 80 becomes 50, while the text still
    // quotes the median as sent.
    EXPECT_EQ(w->price(), 50) << "the median is clamped into the range";
    EXPECT_TRUE(tol::testing::shows(w->page_area(), "Price 5 - 50 Veviza  (recent median 80)"));
    // 8 % of 50 is 4, which leaves 46.
    EXPECT_TRUE(tol::testing::shows(w->page_area(), "You get 46 Veviza after 8 % tax"));
    w->step_price(-10);
    EXPECT_EQ(w->price(), 40);
    // A price typed below the range is raised to its lower end, 5.
    w->set_price(1);
    EXPECT_EQ(w->price(), 5);
}

TEST_F(MarketWindowOnline, TwoPressBuyMovesWithAnotherListingAndDropsOnATabChange) {
    // The wallet covers either listing, at 100 and at 200.
    answer({{"a", "info"}, {"wallet", {{"spend", 500}}}});
    // Half a second short of two hours. All values from 7140 up to 7200 read "1h 59m", so the time
    // the test itself takes does not change the text.
    const double later = eng::Clock::unix_time() + 7199.5;
    answer({{"a", "search"},
            {"rows", Json::array({{{"l", "L1"},
                                   {"p", 100},
                                   {"sn", "bob"},
                                   {"exp", later},
                                   {"it", {{"slot", "ring"}, {"tier", 2}}}},
                                  {{"l", "L2"},
                                   {"p", 200},
                                   {"sn", "eve"},
                                   {"exp", later},
                                   {"it", {{"slot", "legs"}, {"tier", 1}}}}})}});
    EXPECT_TRUE(tol::testing::shows(w->page_area(), "bob  -  1h 59m left"));
    // The first press only asks for confirmation. A press on another listing moves the question
    // there, and only a second press on the same listing sends the purchase.
    w->press_buy("L1", 100);
    EXPECT_EQ(w->confirming(), "L1");
    EXPECT_NE(tol::testing::find_button(w->page_area(), "Confirm"), nullptr);
    w->press_buy("L2", 200);
    EXPECT_EQ(w->confirming(), "L2");
    EXPECT_TRUE(s.sent(tol::OP_MARKET).empty());
    w->press_buy("L2", 200);
    ASSERT_EQ(s.sent(tol::OP_MARKET).size(), 1u);
    EXPECT_EQ(s.sent(tol::OP_MARKET)[0].data, (Json{{"a", "buy"}, {"l", "L2"}, {"p", 200}}));
    EXPECT_EQ(w->status()->text(), "Buying...");
    // Asks about L1 again, so that the change of tab has an open confirmation to drop.
    w->press_buy("L1", 100);
    w->tabs->set_current_tab(MarketWindow::MINE);
    s.run.driver.step(1);
    EXPECT_EQ(w->confirming(), "");
    EXPECT_EQ(queries().back(), (Json{{"a", "mine"}}));
}

TEST_F(MarketWindowOnline, ActionAnswerShowsStatusPlaysItsSoundAndAsksAgain) {
    s.set_online_bag(Json::array({{{"id", "i1"}, {"slot", "chest"}, {"set", "nova"}, {"tier", 2}}}));
    w->sell_item("i1");
    answer({{"a", "info"}, {"id", "i1"}, {"lo", 5}, {"hi", 50}});
    const std::size_t before = queries().size();
    // A successful listing shows the server's text, clears the picked item and asks for the terms
    // again. The refused purchase further down shows its text in the same way, but with the error
    // sound.
    answer({{"a", "list"}, {"ok", true}, {"t", "Listed."}});
    EXPECT_EQ(w->status()->text(), "Listed.");
    EXPECT_EQ(s.last_sound(), "market_list");
    EXPECT_EQ(w->picked(), "");
    const std::vector<Json> q = queries();
    ASSERT_EQ(q.size(), before + 1) << "the Sell tab asks only for the terms";
    EXPECT_EQ(q.back(), (Json{{"a", "info"}}));
    answer({{"a", "buy"}, {"ok", false}, {"t", "Sold out"}});
    EXPECT_EQ(s.last_sound(), "error");
    EXPECT_EQ(w->status()->text(), "Sold out");
}

TEST_F(MarketWindowOnline, CreditBagsPageDefaultsAndRedrawsOnCreditChange) {
    // Enough for the small pack at 10200 but not for the large one at 102000, so only the large
    // one is disabled.
    s.run.game->credits = 20000;
    w->tabs->set_current_tab(MarketWindow::BAGS);
    s.run.driver.step(1);
    EXPECT_NE(tol::testing::find_button(w->page_area(), "Pack Small  (10200 cr)"), nullptr);
    eng::Button* large = tol::testing::find_button(w->page_area(), "Pack Large  (102000 cr)");
    ASSERT_NE(large, nullptr);
    EXPECT_TRUE(large->is_disabled());
    tol::testing::find_button(w->page_area(), "Pack Small  (10200 cr)")->pressed.emit();
    EXPECT_EQ(s.sent(tol::OP_MARKET).back().data, (Json{{"a", "pack"}, {"t", 1}}));
    const int before = w->redraws;
    // Credits are changed on the game directly, with no market answer, so the window has to notice
    // it during the step.
    s.run.game->credits = 200000;
    s.run.driver.step(1);
    EXPECT_GT(w->redraws, before);
    // The button is looked up again and the older pointer left alone, because the page was redrawn
    // in between.
    EXPECT_FALSE(tol::testing::find_button(w->page_area(), "Pack Large  (102000 cr)")->is_disabled());
}

TEST(MarketWindow, OfflineShowsOneLineAndSendsNothing) {
    WindowScene s;
    auto* w = s.open<MarketWindow>("market");
    EXPECT_EQ(w->head()->text(), "Offline");
    EXPECT_TRUE(tol::testing::shows(w->page_area(), "The Market needs the online server."));
    // No request of any kind has gone out, not even the questions that opening the window online
    // sends.
    EXPECT_TRUE(s.messages.empty());
}

} // namespace
