// AutoTest: made only when asked for, with its warning; its timeline on its
// own clock (joined time only), the trade steps with their repeats, and the
// answers to requests.
#include <gtest/gtest.h>

#include "net/auto_test.hpp"
#include "net/trade_panel.hpp"
#include "net/trade_popup.hpp"
#include "social_fixture.hpp"
#include "ui/ui_manager.hpp"

using eng::Json;
using tol::AutoTest;
using tol::testing::SocialRun;

namespace {

// Gives null when the world has no bot: find_child finds nothing and dynamic_cast passes the null
// on. Tests that go on to use the bot assert on it or rely on their flags having made one.
AutoTest* bot_of(SocialRun& run) {
    return dynamic_cast<AutoTest*>(run.world->find_child("AutoTest", false));
}

// Steps the bot in frames of 0.1 s up to `until` seconds on its clock.
void run_to(AutoTest* bot, double until) {
    // The small tolerance absorbs the error of adding 0.1 many times, which could otherwise drop
    // the last frame. The loop ends only because step advances the clock, so it must not be called
    // while the world is offline: the clock would stand still and the loop would not finish.
    while (bot->clock + 0.1 <= until + 1e-9)
        bot->step(0.1);
}

// Builds the trade record the fake world holds for the bot. In both lists index 0 is the own side
// and index 1 the partner's; empty lists mean that nobody has locked or confirmed.
Json trade(const std::string& phase, Json locked = Json::array(), Json confirmed = Json::array()) {
    return {{"phase", phase},
            {"with", "u-b"},
            {"with_name", "Bob"},
            {"locked", locked},
            {"confirmed", confirmed}};
}

} // namespace

TEST(AutoTest, MadeOnlyWhenAskedAndSaysSo) {
    const std::vector<std::vector<std::string>> asks{
        {"--autotrade=Bob"}, {"--autotrade"}, {"--autoaccept"}, {"--open-bag"}, {"--autoactions"}};
    for (const auto& ask : asks) {
        std::vector<std::string> args{"--offline"};
        args.insert(args.end(), ask.begin(), ask.end());
        // A fresh run per flag, so that both the bot and the logged warning come from this flag
        // alone. The bot must already exist when the constructor returns, as no frame is stepped
        // here.
        SocialRun run(args);
        EXPECT_NE(bot_of(run), nullptr) << ask[0];
        EXPECT_TRUE(run.log.contains(AutoTest::WARNING)) << ask[0];
    }
    EXPECT_EQ(std::string(AutoTest::WARNING), "[autotest] test bot active: it takes part in every trade");
    SocialRun plain({"--offline", "--autotrader-x"}); // begins with --autotrade: asks too
    EXPECT_NE(bot_of(plain), nullptr);
    // Sharing the word "open" with --open-bag is not enough to ask for the bot.
    SocialRun none({"--offline", "--open=bag"});
    EXPECT_EQ(bot_of(none), nullptr);
    EXPECT_FALSE(none.log.contains(AutoTest::WARNING));
}

TEST(AutoTest, ActionsAndBagOnJoinedTimeOnly) {
    SocialRun run({"--offline", "--autoactions", "--open-bag"});
    AutoTest* bot = bot_of(run);
    ASSERT_NE(bot, nullptr);
    run.world->online = false;
    // Steps directly instead of using run_to, which would loop forever on a clock that stands
    // still. Twenty seconds of frames pass here without counting.
    for (int i = 0; i < 200; ++i)
        bot->step(0.1);
    EXPECT_EQ(bot->clock, 0.0);
    run.world->online = true;
    // The EQUIP step below needs an item in the bag; its log line carries this record, starting
    // with its id.
    run.world->set_items(Json::array({Json{{"id", "i1"}, {"slot", "chest"}, {"set", "nova"}, {"tier", 3}}}));
    // The checks bracket each step in time: the bag opens between 2.9 and 3.2 s, RACE + HELM is
    // logged by 5.2 s, FORGE between 5.2 and 7.2 s, and EQUIP by 9.2 s.
    run_to(bot, 2.9);
    EXPECT_FALSE(bot->bag_opened);
    run_to(bot, 3.2);
    EXPECT_TRUE(run.hud()->ui->is_open("bag"));
    run_to(bot, 5.2);
    EXPECT_TRUE(run.log.contains("[autotest] RACE + HELM"));
    EXPECT_FALSE(run.log.contains("[autotest] FORGE"));
    run_to(bot, 7.2);
    EXPECT_TRUE(run.log.contains("[autotest] FORGE (credits "));
    run_to(bot, 9.2);
    EXPECT_TRUE(run.log.contains("[autotest] EQUIP {\"id\":\"i1\""));
    EXPECT_EQ(bot->action_step, 4);
    // Each step ran once.
    run_to(bot, 30.0);
    int equips = 0;
    for (const std::string& l : run.log.lines())
        if (l.find("[autotest] EQUIP") != std::string::npos) ++equips;
    EXPECT_EQ(equips, 1);
}

TEST(AutoTest, RequestsOnlyAHeroInViewAndRepeatsEverySixSeconds) {
    SocialRun run({"--offline", "--autotrade=Bob"});
    AutoTest* bot = bot_of(run);
    ASSERT_NE(bot, nullptr);
    run_to(bot, 20.0);
    EXPECT_TRUE(run.world->sends.empty()); // Bob is not in view: nothing sent
    // A full node is needed here, unlike the empty handle that see() stores, because the flag
    // names the hero by display name and the bot has to get from that name to the id "u-b".
    auto bob = std::make_unique<tol::RemotePlayer>();
    bob->uid = "u-b";
    bob->display_name = "Bob";
    // Ownership moves to the game, so bob is empty after this line and the returned pointer is the
    // one to use.
    tol::RemotePlayer* rp = run.game->add_child(std::move(bob));
    run.world->players["u-b"] = rp;
    bot->step(0.1);
    EXPECT_EQ(run.world->sends, std::vector<std::string>{"trade u-b"});
    EXPECT_TRUE(run.log.contains("[autotest] requesting trade with Bob"));
    // The two runs bracket the interval: 5.8 s after the first request there is still one, and 0.4
    // s more passes the six-second mark.
    run_to(bot, bot->clock + 5.8);
    EXPECT_EQ(run.world->sends.size(), 1u);
    run_to(bot, bot->clock + 0.4);
    EXPECT_EQ(run.world->sends.size(), 2u);
    // A trade under way stops the requests; one done ends them.
    run.world->trade = trade("open");
    run_to(bot, bot->clock + 10.0);
    // The count is taken after ten seconds of the open trade, so whatever the bot sent for that
    // trade is included. Only sends after the end of the trade would change it.
    const std::size_t n = run.world->sends.size();
    run.world->trade = Json::object();
    // The bot is told directly, without the world's signal. A done trade also clears the partner's
    // name, which is why twenty more seconds bring no request even though Bob is still in view.
    bot->on_trade(Json{{"phase", "done"}});
    run_to(bot, bot->clock + 20.0);
    EXPECT_EQ(run.world->sends.size(), n);
    EXPECT_TRUE(bot->partner_name.empty());
}

TEST(AutoTest, OffersLocksAndConfirmsWithRepeats) {
    SocialRun run({"--offline", "--autoaccept"});
    // Below the bot's usual 10, so the offer is min(10, 7) = 7.
    run.game->credits = 7;
    AutoTest* bot = bot_of(run);
    // Time passes before the trade begins, which keeps the offer's short delay, counted from the
    // start of the trade, apart from the lock, which waits for the bot's overall clock.
    run_to(bot, 10.0);
    // An empty bag: credits only, the smaller of 10 and the hero's credits.
    run.world->trade = trade("open");
    // One frame into the trade there is no offer yet; it follows within the next second.
    bot->step(0.1);
    EXPECT_TRUE(run.world->sends.empty());
    run_to(bot, bot->clock + 1.0);
    EXPECT_EQ(run.world->sends, std::vector<std::string>{"offer 7"});
    EXPECT_TRUE(run.log.contains("[autotest] offering 7 credits + 0 item(s)"));
    EXPECT_EQ(run.hud()->trade_panel->offer_credits, 7);
    // No lock before 18 s of joined time.
    run_to(bot, 17.9);
    EXPECT_EQ(run.world->sends.size(), 1u);
    run_to(bot, 18.2);
    EXPECT_EQ(run.world->sends.back(), "lock");
    // Repeated every 1.5 s until the server reports it.
    run_to(bot, bot->clock + 1.5);
    EXPECT_EQ(run.world->sends, (std::vector<std::string>{"offer 7", "lock", "lock"}));
    // Index 0 is the own lock. Once it is reported true the repeats stop: five seconds would have
    // room for three more.
    run.world->trade = trade("open", Json::array({true, false}));
    run_to(bot, bot->clock + 5.0);
    EXPECT_EQ(run.world->sends.size(), 3u);
    run.world->trade = trade("confirm", Json::array({true, true}));
    // Unlike the offer, the confirmation goes out on the first frame that sees the confirm phase,
    // then repeats like the lock until index 0 of the confirmed list is true.
    bot->step(0.1);
    EXPECT_EQ(run.world->sends.back(), "confirm");
    run_to(bot, bot->clock + 1.6);
    EXPECT_EQ(std::count(run.world->sends.begin(), run.world->sends.end(), "confirm"), 2);
    run.world->trade = trade("confirm", Json::array({true, true}), Json::array({true, false}));
    run_to(bot, bot->clock + 5.0);
    EXPECT_EQ(std::count(run.world->sends.begin(), run.world->sends.end(), "confirm"), 2);

    // A cancellation forgets the offer: the next trade gets one again.
    bot->on_trade(Json{{"phase", "cancelled"}});
    EXPECT_FALSE(bot->offered);
    // The phase timer restarts as well, so the next trade's offer waits its full delay again.
    EXPECT_EQ(bot->phase_t, 0.0);
}

TEST(AutoTest, AcceptsOthersButNotItsOwnRequestsEcho) {
    SocialRun run({"--offline", "--autoaccept"});
    AutoTest* bot = bot_of(run);
    ASSERT_NE(bot, nullptr);
    // The fake stores "u-d" as the pending partner, which is what marks the next request record as
    // an echo. The recorded send is cleared so that only the bot's answers are counted.
    run.world->request_trade("u-d");
    run.world->sends.clear();
    run.world->trade_changed.emit(Json{{"phase", "request"}, {"with", "u-d"}, {"with_name", "Dee"}});
    EXPECT_TRUE(run.world->sends.empty());
    // The pending id is still "u-d", so a request from another id is a real one and gets accepted.
    run.world->trade_changed.emit(Json{{"phase", "request"}, {"with", "u-b"}, {"with_name", "Bob"}});
    EXPECT_EQ(run.world->sends, std::vector<std::string>{"accept u-b"});
    EXPECT_TRUE(run.log.contains("[autotest] accepting trade from Bob"));
    EXPECT_TRUE(
        run.log.contains("[autotest] TRADE phase=request with=Bob locked=null confirmed=null mine=null "
                         "theirs=null"));

    // Without --autoaccept the request is left to the player.
    SocialRun quiet({"--offline", "--open-bag"});
    // A bot exists in this run too, made by --open-bag, so it is the missing --autoaccept that
    // leaves the popup on screen.
    quiet.world->trade_changed.emit(Json{{"phase", "request"}, {"with", "u-b"}, {"with_name", "Bob"}});
    EXPECT_TRUE(quiet.world->sends.empty());
    EXPECT_TRUE(quiet.hud()->trade_panel->popup->is_visible());
}
