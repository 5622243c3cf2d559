// The online world on the manual clock, its connection driven by hand
// (nothing is polled, so no attempt ever reaches a network): the reconnect
// schedule with its texts, final failures, the arena paths, the snapshot
// watchdog, the own hero's part of a snapshot and the speed bonus.
#include <gtest/gtest.h>

#include "net_world_fixture.hpp"

namespace {

// Adds nothing to the fixture. game, world and net are null until start() has run, so each test
// calls it first, and sent stays empty until join() installs the outbox.
class NetWorldTest : public tol::testing::NetWorldFixture {};

} // namespace

// An option given twice takes its last value, so channel 5 wins over 2. The expected status text
// is built from the connection's own host and port and so does not depend on their defaults.
// Creating the world starts an attempt but does not put it online; that needs a join.
TEST_F(NetWorldTest, CreationTakesMapChannelAndTracker) {
    start({"--user=ace", "--map=alpha", "--channel=2", "--channel=5"});
    EXPECT_EQ(net->map_id, "alpha");
    EXPECT_EQ(net->channel, 5);
    EXPECT_TRUE(net->device_login);
    ASSERT_TRUE(world->quests);
    EXPECT_EQ(world->quests->net_world, world);
    EXPECT_EQ(status(), eng::format("Connecting to %s:%d as ace ...", net->host.c_str(), net->port));
    EXPECT_FALSE(world->is_online());
}

// The label and the message show the connection's user name "Ace", which join() sets, and not the
// "ace" of the launch option. A joined world clears the status text, as the connection box has
// nothing left to say.
TEST_F(NetWorldTest, JoinShowsTheZoneHidesTheBoxAndPutsTheNameLabel) {
    start({"--user=ace", "--map=alpha"});
    join();
    EXPECT_TRUE(world->_joined);
    EXPECT_TRUE(status().empty());
    EXPECT_EQ(message(), "Online: Alpha · Ch 1 (as Ace)");
    EXPECT_TRUE(game->hud->_msg_big);
    ASSERT_TRUE(world->_name_label);
    EXPECT_EQ(world->_name_label->text(), "Ace");
    EXPECT_EQ(world->_name_label->parent(), game->player.get());
    // A second join keeps the one label.
    join();
    // Counts the hero's direct children by type, so a second label would be found even if
    // _name_label pointed to just one of them.
    int labels = 0;
    for (eng::Node* n : game->player->get_children())
        if (dynamic_cast<tol::FxLabel*>(n)) ++labels;
    EXPECT_EQ(labels, 1);
}

// The empty id and "zyrath4" share one fixed name. Other ids are turned into words: underscores
// become spaces and each word gets a capital, so "arena_ring" reads "Arena Ring".
TEST_F(NetWorldTest, ZoneNames) {
    struct Row {
        const char* map;
        const char* shown;
    } rows[] = {
        {"", "Zyrath-4"}, {"zyrath4", "Zyrath-4"}, {"arena_ring", "Arena Ring"}, {"ferrune", "Ferrune"}};
    for (const Row& r : rows)
        EXPECT_EQ(NetWorld::zone_name(r.map), r.shown) << r.map;
}

// Walks through the whole reconnect schedule. Nothing is polled, so the connection's generation,
// which rises with each attempt, is the sign that an attempt has started.
TEST_F(NetWorldTest, EightFailedReconnectsThenGiveUp) {
    start({"--user=ace", "--map=alpha"});
    join();
    // Set after the join and before the loss, so that the check inside the loop can show that it
    // is emptied by the time the first reconnect starts.
    Launch::from_map = "beta";
    disconnect();
    EXPECT_TRUE(log.warnings().size() > 0);
    EXPECT_TRUE(log.contains("[net] reconnect 1 in 1 s (Disconnected from the server.)"));
    // The wait in seconds before each try. The loss itself schedules the first wait, and each
    // failed try schedules the next one.
    const double delays[] = {1, 2, 3, 5, 8, 10, 15, 20};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(status(), eng::format("Connection lost. Reconnecting (%d / 8) ...", i + 1));
        EXPECT_FALSE(status_error());
        // Read anew in each round, just before the wait, so that only an attempt started during
        // this wait can raise it.
        const std::uint64_t gen = net->generation();
        // Stops just short of the wait and then steps just past it. For the 1 s wait this is 57
        // frames (0.95 s) without an attempt, then 6 more frames to 1.05 s, by which time the
        // attempt must have begun.
        seconds(delays[i] - 0.05);
        EXPECT_EQ(net->generation(), gen) << "too early, try " << i + 1;
        seconds(0.1);
        ASSERT_GT(net->generation(), gen) << "no attempt, try " << i + 1;
        // The reconnect's join carries no "from".
        EXPECT_TRUE(Launch::from_map.empty());
        // The port differs in each round, so every failure text is unique and the log lines
        // checked below can be matched to the failure that caused them.
        fail(eng::format("Cannot reach the server (127.0.0.1:%d)", 7000 + i), Failure::transport);
    }
    // The eighth failure, with port 7007, finds no wait left in the schedule. Its text stays in
    // the box with one line added, and no ninth try is planned.
    EXPECT_FALSE(world->is_reconnecting());
    EXPECT_EQ(status(), "Cannot reach the server (127.0.0.1:7007)\nCould not reconnect.");
    // Reconnect i is caused by the failure of try i - 1, which the loop above counted as i - 2.
    // Reconnect 2 therefore waits 2 s and names port 7000, and reconnect 8 waits 20 s and names
    // port 7006. Reconnect 1 was caused by the loss and is checked above.
    for (int i = 2; i <= 8; ++i)
        EXPECT_TRUE(
            log.contains(eng::format("[net] reconnect %d in %.0f s (Cannot reach the server (127.0.0.1:%d))",
                                     i, delays[i - 1], 7000 + i - 2)));
    const std::uint64_t gen = net->generation();
    // Longer than the longest wait of 20 s, so a try that was still scheduled would show up here.
    seconds(25);
    EXPECT_EQ(net->generation(), gen);
}

// The kind of a failure is decided before its words. A refusal is final if it is a kick or its
// text has one of the final words, while a transport failure is retried whatever the text says.
TEST_F(NetWorldTest, FinalFailuresStopTheScheduleAndTransportOnesNever) {
    struct Row {
        std::string text;
        Failure kind;
        bool kicked;
        bool final;
    };
    // The last three rows hold "Login failed", "update" and "maintenance", the last two as parts
    // of host names. Matched by words alone they would end the schedule, but their transport kind
    // keeps it running. "Join match failed" is a refusal without a final word and is retried too.
    const std::vector<Row> rows{
        {"Your account logged in from another place.", Failure::refusal, true, true},
        {"Removed by a moderator", Failure::refusal, true, true}, // any kick text
        {"Your login expired. Please log in again.", Failure::refusal, false, true},
        {"Login failed:\nWrong email or password", Failure::refusal, false, true},
        {"Join match failed:\nmatch not found", Failure::refusal, false, false},
        {"Login failed:\nCannot reach the server (127.0.0.1:7350)", Failure::transport, false, false},
        {"Cannot reach the server (update.example.org:7350)", Failure::transport, false, false},
        {"Server at maintenance.example.org:7350 did not answer in 8 s.", Failure::transport, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        // Each row gets a new scene. start() replaces the current one and sets game, world and net
        // again, so no pointer from the row before may be kept.
        start({"--user=ace", "--map=alpha"});
        join();
        disconnect();
        // Passes the first wait of 1 s, so the failure hits a running reconnect attempt and not
        // the countdown.
        seconds(1.1);
        fail(r.text, r.kind, r.kicked);
        EXPECT_EQ(world->is_reconnecting(), !r.final);
        if (r.final) {
            EXPECT_EQ(status(), r.text);
            EXPECT_TRUE(status_error());
        } else {
            // A failure that is not final moves straight on to the second try, and the box shows
            // the schedule instead of the failure's text.
            EXPECT_EQ(status(), "Connection lost. Reconnecting (2 / 8) ...");
        }
    }
}

// This check sees only the text and knows nothing of the failure's kind. It ignores letter case,
// as "UPDATE" shows, and takes the words anywhere in the text. "Login failed" is final whatever
// reason follows it.
TEST_F(NetWorldTest, FinalFailureWords) {
    for (const char* t :
         {"Please UPDATE the game", "account banned", "Down for maintenance", "Login failed:\nx",
          "Please log in again.", "from another place", "You logged in elsewhere", "removed from the server",
          "Not allowed here", "Wrong email or password"})
        EXPECT_TRUE(NetWorld::is_final_failure(t)) << t;
    for (const char* t : {"Cannot reach the server (x)", "Join match failed:\nmatch not found",
                          "join_zone returned no match_id"})
        EXPECT_FALSE(NetWorld::is_final_failure(t)) << t;
}

// Retries belong to a match that was joined and then lost. Without a join before it, even a
// transport failure ends at once in the error box.
TEST_F(NetWorldTest, FirstAttemptFailureIsNotRetried) {
    start({"--user=ace", "--map=alpha"});
    fail("Cannot reach the server (127.0.0.1:7350)", Failure::transport);
    EXPECT_FALSE(world->is_reconnecting());
    EXPECT_EQ(status(), "Cannot reach the server (127.0.0.1:7350)");
    EXPECT_TRUE(status_error());
}

TEST_F(NetWorldTest, KickedLossGivesUpWithTheText) {
    start({"--user=ace", "--map=alpha"});
    join();
    // Must be set before the loss is announced, because the handler decides during the signal
    // whether to schedule a reconnect. The same loss without the flag starts the countdown.
    net->kicked = true;
    disconnect();
    EXPECT_FALSE(world->is_reconnecting());
    EXPECT_EQ(status(), "Disconnected from the server.");
    EXPECT_TRUE(status_error());
}

// With an arena match set, a failed first join leads to travel back and not to the error box that
// an ordinary first failure ends in.
TEST_F(NetWorldTest, ArenaJoinFailureGoesBackToThePlanet) {
    start({"--user=ace", "--map=alpha", "--race=terran"});
    net->arena_match = "arena-7";
    // Where the way back leads. Its map must turn up as a launch option for the next scene, which
    // the last check looks for.
    Launch::arena_return = {{"map", "alpha"}, {"ch", 2}};
    fail("The arena match is over or full:\nmatch not found", Failure::refusal);
    // The failure text holds a line break, which the log shows as a space so that the entry stays
    // on one line.
    EXPECT_TRUE(log.contains(
        "[net] arena join failed (The arena match is over or full: match not found): back to the planet"));
    EXPECT_FALSE(world->is_reconnecting());
    EXPECT_FALSE(status_error()); // no error box
    EXPECT_TRUE(game->_travelling);
    EXPECT_NE(std::find(Launch::extra.begin(), Launch::extra.end(), "--map=alpha"), Launch::extra.end());
}

// Once a result is recorded, the closing of the arena match is its normal end, so the loss leads
// to travel and no try is scheduled.
TEST_F(NetWorldTest, ArenaLossAfterTheResultGoesBackWithoutReconnect) {
    start({"--user=ace", "--map=alpha"});
    net->arena_match = "arena-7";
    join();
    world->arena_result = {{"win", true}};
    disconnect();
    EXPECT_TRUE(log.contains("[net] arena match closed after the result: back to the planet"));
    EXPECT_FALSE(world->is_reconnecting());
    EXPECT_TRUE(game->_travelling);
}

// The counterpart of the test above: the same loss without a recorded result is treated as a
// broken connection, and the hero stays in the scene.
TEST_F(NetWorldTest, ArenaLossBeforeTheResultReconnects) {
    start({"--user=ace", "--map=alpha"});
    net->arena_match = "arena-7";
    join();
    disconnect();
    EXPECT_TRUE(world->is_reconnecting());
    EXPECT_FALSE(game->_travelling);
}

// The watchdog's limit is 4 s without a snapshot, and each snapshot starts the count again. Three
// silences of 3.9 s, 11.7 s in all, therefore pass without a loss. A snapshot with an empty player
// list counts as a sign of life too.
TEST_F(NetWorldTest, SnapshotWatchdogFiresOncePerSilence) {
    start({"--user=ace", "--map=alpha"});
    join();
    for (int i = 0; i < 3; ++i) {
        seconds(3.9);
        snapshot({{"full", 1}, {"p", eng::Json::object()}});
    }
    EXPECT_FALSE(world->is_reconnecting());
    seconds(4.1);
    EXPECT_TRUE(world->is_reconnecting());
    EXPECT_TRUE(log.contains("[net] no SNAPSHOT for 4 s - zone stopped"));
    EXPECT_TRUE(log.contains("[net] reconnect 1 in 1 s (The zone server stopped sending updates.)"));
    // No disconnect signal was emitted here. The watchdog itself takes the connection offline and
    // ends the joined state before it schedules the reconnect.
    EXPECT_FALSE(net->is_online);
    EXPECT_FALSE(world->_joined);
    // One loss: the next try comes from the countdown alone.
    seconds(0.5);
    // The silence goes on, yet no second loss is counted. Half a second is also short of the first
    // wait of 1 s, so the try number has to stay at 1.
    EXPECT_EQ(world->_reconnect_try, 1);
}

// Passes two waits: 1.1 s covers the first of 1 s, the failure then schedules the second of 2 s,
// and 2.1 s covers that. The join during the second attempt reports two tries.
TEST_F(NetWorldTest, ReconnectedAfterTries) {
    start({"--user=ace", "--map=alpha"});
    join();
    disconnect();
    seconds(1.1);
    fail("Cannot reach the server (x)", Failure::transport);
    seconds(2.1);
    join();
    EXPECT_FALSE(world->is_reconnecting());
    EXPECT_TRUE(log.contains("[net] reconnected after 2 tries"));
    // "Reconnected" first, then the zone line over it.
    EXPECT_EQ(message(), "Online: Alpha · Ch 1 (as Ace)");
}

// The server names heroes by session id, here "s1" and "s2". An entry that carries the own user id
// in "u" ties its session id to the own hero, and later entries with that id are recognised
// without "u".
TEST_F(NetWorldTest, OwnEntryPlacesTheHeroAndResyncsBeyond160) {
    start({"--user=ace", "--map=alpha"});
    join("u-me");
    tol::Hero* h = game->player.get();
    // An entry that never carried the own u is not the own hero.
    snapshot({{"full", 1}, {"p", {{"s9", {{"x", 500}, {"y", 500}}}}}});
    EXPECT_FALSE(world->_have_spawn);
    snapshot({{"full", 1},
              {"p", {{"s1", {{"u", "u-me"}, {"x", 100}, {"y", 50}, {"hp", 300}, {"mhp", 800}, {"pv", 1}}}}}});
    EXPECT_TRUE(world->_have_spawn);
    EXPECT_EQ(h->position(), glm::vec2(100, 50));
    EXPECT_DOUBLE_EQ(h->max_hp, 800.0);
    EXPECT_DOUBLE_EQ(h->hp, 300.0);
    EXPECT_TRUE(world->my_pvp);
    // Partial entries keep what they lack.
    h->set_position({260, 50});
    snapshot({{"p", {{"s1", {{"hp", 250}}}}}});
    EXPECT_EQ(h->position(), glm::vec2(260, 50)); // 160 px: left alone
    EXPECT_DOUBLE_EQ(h->max_hp, 800.0);
    EXPECT_DOUBLE_EQ(h->hp, 250.0);
    EXPECT_TRUE(world->my_pvp);
    // The server's last position is still (100, 50), so this is 161 px away, just over the limit.
    // The entry below brings only "pv", yet the hero is put back, so the distance is measured to
    // the remembered position.
    h->set_position({261, 50});
    snapshot({{"p", {{"s1", {{"pv", 0}}}}}});
    EXPECT_EQ(h->position(), glm::vec2(100, 50));
    EXPECT_FALSE(world->my_pvp);
    // A maximum never below 1; a full snapshot keeps the keys a listed entry lacks.
    snapshot({{"full", 1}, {"p", {{"s1", {{"mhp", 0}}}}}});
    EXPECT_DOUBLE_EQ(h->max_hp, 1.0);
    // The hit points are not cut down to the new maximum: they stay at 250 although the maximum is
    // now 1.
    EXPECT_DOUBLE_EQ(h->hp, 250.0);
    // A fresh entry (the session left and came back): 600 maximum, hit points at the maximum.
    snapshot({{"gp", {"s1"}}});
    // "gp" has removed "s1" with all that was remembered of it, so "s2" starts from defaults and
    // does not inherit the maximum of 1 or the 250 hit points.
    snapshot({{"full", 1}, {"p", {{"s2", {{"u", "u-me"}, {"x", 100}, {"y", 50}}}}}});
    EXPECT_DOUBLE_EQ(h->max_hp, 600.0);
    EXPECT_DOUBLE_EQ(h->hp, 600.0);
    // A new match forgets the session ids.
    net->match_id = "zone:alpha:2";
    // The hero is moved away from the server's point first. If the entry below were still taken
    // for the own one, its 400, 400 would be far beyond the limit and would move the hero.
    h->set_position({0, 0});
    snapshot({{"full", 1}, {"p", {{"s1", {{"x", 400}, {"y", 400}}}}}});
    EXPECT_EQ(h->position(), glm::vec2(0, 0));
}

// Op 1 is the hero's move message. It is sent on a timer even when the hero stands still, but not
// before a snapshot has given a position.
TEST_F(NetWorldTest, MovesEveryTenthOfASecondOnceTheHeroIsPlaced) {
    start({"--user=ace", "--map=alpha"});
    join();
    sent.clear();
    driver.step(12, 0.05);
    EXPECT_TRUE(sent_of(1).empty()); // not before the first snapshot placed the hero
    place_hero();
    sent.clear();
    // 2 s in frames of 0.05 s, standing still: one move every second frame.
    for (int i = 0; i < 40; ++i) {
        // Comes once a second to keep the snapshot watchdog quiet. It repeats the same position,
        // so the expected move does not change.
        if (i % 20 == 0) place_hero();
        driver.step(1, 0.05);
    }
    std::vector<eng::Json> moves = sent_of(1);
    // 40 frames of 0.05 s are 2 s, and one move per 0.1 s makes 20.
    EXPECT_EQ(moves.size(), 20u);
    EXPECT_EQ(moves.front(), (eng::Json{{"x", 100.0}, {"y", 50.0}, {"f", 1}, {"m", 0}}));
    // Facing left in a dash, between two tenths of a pixel.
    tol::Hero* h = game->player.get();
    // Coordinates are sent rounded to a tenth of a pixel: 130.04 becomes 130.0 and 80.06 becomes
    // 80.1.
    h->set_position({130.04f, 80.06f});
    h->_facing = -1;
    // Much longer than the 0.1 s stepped below, so the dash is still running when the move is
    // built and "m" is 1 instead of 0.
    h->_dash_t = 1.0;
    sent.clear();
    driver.step(2, 0.05);
    moves = sent_of(1);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_NEAR(eng::jnum(moves[0], "x"), 130.0, 1e-9);
    EXPECT_NEAR(eng::jnum(moves[0], "y"), 80.1, 1e-9);
    EXPECT_EQ(eng::jint(moves[0], "f"), -1);
    EXPECT_EQ(eng::jint(moves[0], "m"), 1);
}

TEST_F(NetWorldTest, LootWithinReachIsAskedForAtMostTwiceASecond) {
    start({"--user=ace", "--map=alpha"});
    join();
    place_hero();
    // Server loot lies 29 px and 31 px from the hero at (100, 50).
    const eng::Json loot{{"l-near", {{"x", 129}, {"y", 50}}}, {"l-far", {{"x", 100}, {"y", 81}}}};
    // The list holds both pieces and both are created, since reach decides only what is asked for
    // and not what is shown.
    snapshot({{"full", 1}, {"p", {{"s1", {{"x", 100}, {"y", 50}}}}}, {"l", loot}});
    ASSERT_EQ(world->loots.size(), 2u);
    sent.clear();
    // 1.2 s: requests at once, just after 0.5 s and just after 1.0 s.
    for (int i = 0; i < 60; ++i) {
        // These partial snapshots have no loot list, and the loot stays as it was.
        if (i % 10 == 0) snapshot({{"p", eng::Json::object()}});
        driver.step(1, 0.02);
    }
    const std::vector<eng::Json> picks = sent_of(4);
    EXPECT_EQ(picks.size(), 3u);
    for (const eng::Json& p : picks)
        EXPECT_EQ(p, (eng::Json{{"id", "l-near"}}));
    // Out of view: never asked for again.
    snapshot({{"gl", {"l-near"}}});
    EXPECT_FALSE(world->loots.contains("l-near"));
    sent.clear();
    // Another 1.2 s, more than twice the pause between requests, so a forgotten id would be asked
    // for again. The far piece still lies there, just out of reach.
    driver.step(60, 0.02);
    EXPECT_TRUE(sent_of(4).empty());
}

// join() installs the outbox before it emits the signal, so requests made inside the join handler
// are caught. The look goes out first as op 6 and the block list request follows as op 45; later
// requests may come after them.
TEST_F(NetWorldTest, JoinSendsTheLookWishAndAsksForTheBlockList) {
    start({"--user=ace", "--map=alpha", "--race=solari", "--class=medic"});
    join();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], (std::pair<std::int64_t, eng::Json>{6, {{"race", "solari"}, {"cls", "medic"}}}));
    EXPECT_EQ(sent[1], (std::pair<std::int64_t, eng::Json>{45, {{"list", true}}}));
}

// A pet bonus of 0.25 makes the hero's speed factor 1.25. Using a skill counts as combat, which
// drops the factor to 1 on the next frame.
TEST_F(NetWorldTest, SpeedBonusDropsAtOnceInCombatAndReturnsAfterFiveSeconds) {
    start({"--user=ace", "--map=alpha"});
    join();
    snapshot({{"full", 1}, {"p", {{"s1", {{"u", "u-me"}, {"x", 0}, {"y", 0}}}}}});
    world->set_pet_ooc(0.25);
    driver.step(1);
    EXPECT_DOUBLE_EQ(game->player->speed_mult, 1.25);
    world->local_skill("slash", {0, 1});
    driver.step(1);
    EXPECT_DOUBLE_EQ(game->player->speed_mult, 1.0);
    // Snapshots keep the zone alive meanwhile.
    seconds(2.5);
    snapshot({{"p", eng::Json::object()}});
    // 2.5 s and 2.4 s make 4.9 s since the skill, still inside the 5 s. The 0.2 s further down
    // pass that limit. Neither silence reaches the 4 s at which the watchdog would end the zone.
    seconds(2.4);
    EXPECT_DOUBLE_EQ(game->player->speed_mult, 1.0);
    snapshot({{"p", eng::Json::object()}});
    seconds(0.2);
    EXPECT_DOUBLE_EQ(game->player->speed_mult, 1.25);
    // The factor lives on the hero, who is not owned by the online world, so shutting down has to
    // take the bonus back.
    world->shutdown();
    EXPECT_DOUBLE_EQ(game->player->speed_mult, 1.0);
}

TEST_F(NetWorldTest, ClearingTheWorldFreesNodesAndAnnouncesEmptyRecords) {
    start({"--user=ace", "--map=alpha"});
    join();
    auto* loot = game->world->add<tol::Loot>();
    world->loots["l1"] = loot;
    world->party = {{"id", "p1"}};
    int trade = 0, party = 0;
    // An empty record adds 1 and a filled one 100, so a total of exactly 1 proves both that there
    // was a single signal and that its record was empty. The trade signal comes although no trade
    // was open.
    world->trade_changed.connect([&](const eng::Json& r) { trade += r.empty() ? 1 : 100; });
    world->party_changed.connect([&](const eng::Json& r) { party += r.empty() ? 1 : 100; });
    disconnect();
    EXPECT_TRUE(world->loots.empty());
    // No frame has run since the loss, so the node is only marked for deletion and its pointer can
    // still be read.
    EXPECT_TRUE(loot->is_queued_for_deletion());
    EXPECT_EQ(trade, 1);
    EXPECT_EQ(party, 1);
    EXPECT_TRUE(world->party.empty());
}

// Only entries in the potion slot count, and one without "n" adds nothing. That gives 3 + 2 = 5 in
// all and 3 for "hp_a", while the chest's 9 are ignored.
TEST_F(NetWorldTest, PotionCountAndCooldownLeft) {
    start({"--user=ace", "--map=alpha"});
    EXPECT_DOUBLE_EQ(world->potion_cd_left(), 0.0);
    EXPECT_EQ(world->potion_count(), 0);
    world->bag = eng::json_parse(
        R"([{"slot": "potion", "set": "hp_a", "n": 3}, {"slot": "potion", "set": "hp_b", "n": 2},
                                    {"slot": "chest", "set": "nova", "n": 9}, {"slot": "potion", "set": "hp_a"}])");
    EXPECT_EQ(world->potion_count(), 5);
    EXPECT_EQ(world->potion_count("hp_a"), 3);
    EXPECT_EQ(world->potion_count("hp_c"), 0);
    // "cd" is the time left at the moment "_at", so the value is worked out from the clock on each
    // call: 4.0 - 1.5 = 2.5 s. After 4.5 s it would be negative and is held at 0.
    world->potion = {{"cd", 4.0}, {"cdf", 10.0}, {"_at", static_cast<double>(eng::Clock::ticks_msec())}};
    seconds(1.5);
    EXPECT_NEAR(world->potion_cd_left(), 2.5, 0.02);
    seconds(3.0);
    EXPECT_DOUBLE_EQ(world->potion_cd_left(), 0.0);
}

// Without a connection the future is ready at once and carries an error record, so a caller can
// treat it like any other answer and never waits for a reply that cannot come.
TEST_F(NetWorldTest, ArenaRpcWhileNotConnected) {
    start({"--user=ace", "--map=alpha"});
    eng::Future<eng::Json> f = world->arena_rpc({{"a", "join"}});
    ASSERT_TRUE(f.is_ready());
    EXPECT_EQ(f.value(), (eng::Json{{"_err", "Not connected"}}));
}
