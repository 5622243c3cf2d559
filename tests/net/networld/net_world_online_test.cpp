// The online world of a whole play scene against the test server over
// loopback: the first snapshot places the hero, the join's requests and
// moves, reconnects after a closed socket, a closed listener and a silent
// zone, the kick, the refresh of an expiring stored login, arena auto, and
// every sender as the server received it.
#include <algorithm>
#include <memory>

#include "../online/fixture.hpp"
#include "engine/core/text.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/label.hpp"
#include "hud/chat_box.hpp"
#include "hud/connection_box.hpp"
#include "hud/hud.hpp"
#include "net/game_session.hpp"
#include "net/net_client.hpp"
#include "net/net_world.hpp"
#include "scene/game.hpp"
#include "scene/hero.hpp"
#include "scene/loot.hpp"
#include "scene/monster.hpp"
#include "unit/offline/offline_fixture.hpp"

using tol::Game;
using tol::Launch;
using tol::NetWorld;

namespace {

// Runs a whole play scene in a headless driver against the test server and compares what both
// sides ended up with: the world's state, log lines and labels on one, the recorded joins, match
// messages and request paths on the other. A test starts the scene with join_game, provokes
// something through the server or a sender, then runs frames until the effect shows or the time
// limit passes. The game and world pointers are set by start_game and must not be used before it.
class NetWorldOnline : public onlinenet::OnlineNetTest {
  protected:
    void SetUp() override {
        opts.snapshot_hz = 0; // one round per tick() unless a test wants more
        OnlineNetTest::SetUp();
        onlinenet::use_wall_clock_for_logins();
        maps.add("alpha", R"({"size": [600, 600]})");
    }

    // Launch settings and the chat history are static, so they are set and cleared before the Game
    // is built. The tree owns the new scene; game and world only borrow from it. The return type
    // must be void for ASSERT_TRUE to be usable here.
    void start_game(std::vector<std::string> args) {
        Launch::debug_build = false;
        Launch::set_user_args(std::move(args));
        tol::ChatBox::history.clear();
        game = static_cast<Game*>(driver.tree().set_current_scene(std::make_unique<Game>(), "main"));
        ASSERT_TRUE(game->net_world);
        world = game->net_world.get();
    }
    // Frames of the given length (the real time that passed when 0), with
    // the network polled before each, until done() or max_seconds of real time.
    bool play_until(const std::function<bool()>& done, double max_seconds = 5.0, double dt = 0.0) {
        return run_until(done, max_seconds, 1.0, dt);
    }
    void frame(double dt) override { driver.step(1, dt); }
    bool joined() { return world->is_online() && world->_have_spawn; }
    // The wait itself ticks the server, because at a zero rate no snapshot would come and
    // _have_spawn would stay false until the limit. On a timeout the connection box text tells
    // what the client was stuck on.
    void join_game(std::vector<std::string> args) {
        start_game(std::move(args));
        ASSERT_TRUE(play_until([&] {
            server.tick();
            return joined();
        })) << game->hud->net_box->text();
    }
    // Copies the recorded match messages in the order the server lists them. Op 0 means no filter,
    // so messages with that number cannot be asked for alone.
    std::vector<tsrv::MatchData> sent(std::int64_t op = 0) {
        std::vector<tsrv::MatchData> out;
        for (const tsrv::MatchData& m : server.match_data())
            if (op == 0 || m.op == op) out.push_back(m);
        return out;
    }

    tol::testing::MapFiles maps;
    eng::LogCapture log;
    // Declared after maps and log, so it is destroyed before them and the scene goes away while
    // the map files and the log capture still exist.
    eng::HeadlessDriver driver;
    Game* game = nullptr;
    NetWorld* world = nullptr;
};

TEST_F(NetWorldOnline, FirstSnapshotPlacesTheHeroAndTheServerRecordsTheJoin) {
    Launch::from_map = "beta";
    join_game({"--user=alice", "--race=zyra", "--map=alpha"});
    EXPECT_EQ(game->player->position(), glm::vec2(120, 80));
    EXPECT_DOUBLE_EQ(game->player->max_hp, 600.0);
    EXPECT_TRUE(
        log.contains("[net] joined alpha channel 1 match zone:alpha:1 as alice (" + world->my_uid() + ")"));
    EXPECT_EQ(game->hud->msg->text(), "Online: Alpha · Ch 1 (as alice)");
    ASSERT_EQ(server.joins().size(), 1u);
    EXPECT_EQ(server.joins()[0].match, "zone:alpha:1");
    EXPECT_EQ(server.joins()[0].meta.at("from"), "beta");
    // The join's own requests precede the moves, so waiting for three moves ensures that the first
    // three messages are there: the race, the list request, then a move that repeats the start
    // place 120, 80.
    ASSERT_TRUE(play_until([&] { return sent(1).size() >= 3; }));
    std::vector<tsrv::MatchData> all = sent();
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(all[0].op, 6);
    EXPECT_EQ(eng::json_parse(all[0].data), (eng::Json{{"race", "zyra"}}));
    EXPECT_EQ(all[1].op, 45);
    EXPECT_EQ(eng::json_parse(all[1].data), (eng::Json{{"list", true}}));
    EXPECT_EQ(all[2].op, 1);
    EXPECT_EQ(eng::json_parse(all[2].data), (eng::Json{{"x", 120.0}, {"y", 80.0}, {"f", 1}, {"m", 0}}));
    EXPECT_EQ(all[2].uid, world->my_uid());
}

TEST_F(NetWorldOnline, ClosedSocketReconnects) {
    join_game({"--user=alice", "--map=alpha"});
    const std::string uid = world->my_uid();
    server.close_socket(uid);
    // Seen first, because joined() may still hold for the old connection and the next wait could
    // pass before the loss is noticed.
    ASSERT_TRUE(play_until([&] { return world->is_reconnecting(); }));
    EXPECT_TRUE(log.contains("[net] reconnect 1 in 1 s (Disconnected from the server.)"));
    ASSERT_TRUE(live_until([&] { return !world->is_reconnecting() && joined(); }, 6.0))
        << game->hud->net_box->text();
    EXPECT_TRUE(log.contains("[net] reconnected after 1 tries"));
    EXPECT_EQ(server.joins().size(), 2u);
    // The reconnect's join carries no "from".
    EXPECT_TRUE(server.joins()[1].meta.empty());
}

TEST_F(NetWorldOnline, KickIsNeverRetried) {
    join_game({"--user=alice", "--map=alpha"});
    server.kick(world->my_uid(), "You were removed from the server.");
    ASSERT_TRUE(
        play_until([&] { return game->hud->net_box->is_visible() && game->hud->net_box->is_error(); }));
    EXPECT_EQ(game->hud->net_box->text(), "You were removed from the server.");
    EXPECT_FALSE(world->is_reconnecting());
    // The condition is false on purpose, so this runs for the full 2.5 s and its result is
    // ignored. The first retry after a closed socket comes after 1 s, so a retry here would have
    // had time to show as a second join.
    play_until([] { return false; }, 2.5);
    EXPECT_EQ(server.joins().size(), 1u);
}

TEST_F(NetWorldOnline, ListenerClosedForThreeSecondsIsRiddenOut) {
    join_game({"--user=alice", "--map=alpha"});
    // The first retry comes after 1 s and finds the listener still closed; the second waits 2 s
    // more, which ends about when the listener opens again. It may take a further try, so the
    // success line is checked without its count.
    server.close_listener(3.0);
    ASSERT_TRUE(live_until([&] { return world->is_reconnecting(); }, 5.0));
    ASSERT_TRUE(live_until([&] { return !world->is_reconnecting() && joined(); }, 15.0))
        << game->hud->net_box->text();
    EXPECT_TRUE(log.contains("[net] reconnect 2 in 2 s (Login failed: Cannot reach the server"));
    EXPECT_TRUE(log.contains("[net] reconnected after"));
    // The same account, kept by the server.
    EXPECT_EQ(server.joins().back().uid, server.joins().front().uid);
}

TEST_F(NetWorldOnline, SilentZoneIsLostOnceAndJoinedAgain) {
    join_game({"--user=alice", "--map=alpha"});
    server.pause_snapshots(world->my_uid());
    // The client gives up after 4 s without a snapshot, so the limit of 6 s leaves room to spare.
    // A try count of 1 shows that the silence was taken as one loss.
    ASSERT_TRUE(play_until([&] { return world->is_reconnecting(); }, 6.0));
    EXPECT_TRUE(log.contains("[net] no SNAPSHOT for 4 s - zone stopped"));
    EXPECT_EQ(world->_reconnect_try, 1);
    // The new connection gets its snapshots again.
    ASSERT_TRUE(live_until([&] { return !world->is_reconnecting() && joined(); }, 5.0));
    EXPECT_TRUE(log.contains("[net] reconnected after 1 tries"));
    EXPECT_EQ(server.joins().size(), 2u);
}

TEST_F(NetWorldOnline, ArenaAutoQueuesTwoSecondsAfterTheJoin) {
    server.on_socket_rpc("arena_queue", [](const tsrv::Call&) {
        return tsrv::Reply{0, "", R"({"st":"queued"})"};
    });
    join_game({"--user=alice", "--map=alpha", "--arena-auto"});
    EXPECT_TRUE(world->_arena_auto);
    ASSERT_TRUE(live_until([&] { return log.contains("[arena] join -> "); }, 4.0));
    EXPECT_TRUE(log.contains(R"([arena] join -> {"st":"queued"})"));
    int calls = 0;
    for (const tsrv::Envelope& e : server.envelopes())
        if (e.text.find(R"("rpc":"arena_queue")") != std::string::npos) {
            ++calls;
            // The payload is JSON text inside the JSON envelope, so its quotes are escaped and the
            // raw string looks for the backslashes too.
            EXPECT_NE(e.text.find(R"(\"a\":\"join\")"), std::string::npos) << e.text;
        }
    EXPECT_EQ(calls, 1);
}

TEST_F(NetWorldOnline, ExpiringStoredLoginIsRefreshedBeforeEverySocket) {
    // Set before the sign-up so that the stored login already has the short lifetime and counts as
    // expiring at each connect. Clearing the logs afterwards keeps the sign-up's own requests out
    // of the path order below.
    server.set_token_ttl(100, 3600);
    const std::string mail = "ava@example.com", pw = "correct horse";
    ASSERT_EQ(await(tol::Account::sign_up(mail, pw, pw)), "");
    ASSERT_TRUE(tol::Account::session);
    server.clear_logs();
    join_game({"--map=alpha"});
    EXPECT_FALSE(world->device_login);
    server.close_socket(world->my_uid());
    ASSERT_TRUE(live_until(
        [&] { return world->_reconnect_try == -1 && server.joins().size() == 2 && joined(); }, 6.0));
    std::vector<std::string> order;
    for (const std::string& p : paths())
        if (p == "/api/session/refresh" || p == "/ws") order.push_back(p);
    EXPECT_EQ(order,
              (std::vector<std::string>{"/api/session/refresh", "/ws", "/api/session/refresh", "/ws"}));
}

TEST_F(NetWorldOnline, EverySenderAsTheServerReceivedIt) {
    join_game({"--user=alice", "--map=alpha"});
    // Drops the messages of the join itself, which would otherwise stand ahead of the expected
    // list.
    server.clear_logs();
    auto puppet = [&](const std::string& id) {
        auto e = std::make_unique<tol::Enemy>();
        e->puppet = true;
        e->net_id = id;
        e->set_position({-400, -400});
        return game->world->add_child(std::move(e));
    };
    tol::Enemy* monster = puppet("m7");
    tol::Enemy* plain = puppet(""); // no net id: never sent
    NetWorld* w = world;
    w->local_attack(monster);
    w->local_attack(plain);
    // The direction is sent as an angle rounded to three places: (0, 1) gives atan2(1, 0) =
    // 1.5708, so a is 1.571.
    w->local_skill("slash", {0.0f, 1.0f});
    w->send_pvp(true);
    w->send_talk("npc_marshal");
    w->send_collect(3);
    w->send_class("medic");
    w->send_look("solari", false);
    w->send_forge();
    w->send_forge("legs");
    w->send_equip("it1");
    w->send_unequip("chest");
    w->send_salvage("it2");
    w->send_auto_salvage(7);
    w->send_reroll("", "ring", 0);
    w->request_trade("u-bob");
    w->respond_trade("u-bob", true);
    w->offer_trade(50, {"it3"});
    w->lock_trade();
    w->confirm_trade();
    w->cancel_trade();
    w->send_chat("z", "hello");
    w->send_chat("w", "psst", "Bob");
    w->rival_send({{"a", "list"}});
    w->potion_send({{"a", "use"}}, true);
    // Marked until the server's potion answer comes back.
    EXPECT_TRUE(w->_potion_manual);
    w->mod_list();
    w->block_player("u-bob", "Bob");
    w->unblock_player("u-bob");
    w->report_player("u-bob", "Bob", "spam", "note", {"[z] Bob: buy"});
    w->party_invite_uid("u-bob");
    w->party_invite_name("Bob");
    w->party_respond(false);
    w->party_leave();
    w->party_kick("u-bob");
    w->party_lead("u-bob");
    w->pet_summon("p1");
    w->pet_dismiss();
    w->pet_mode("passive");
    w->pet_cmd({{"claim", true}});
    w->pet_merge("p1", {"p2"}, 0);
    // The call with 0 cores sends the partner list; this one with 4 sends cores alone, although p2
    // is passed too.
    w->pet_merge("p1", {"p2"}, 4);
    w->pet_learn("p1", "bk1");
    w->send_econ(42, {{"a", "board"}});
    using J = eng::Json;
    // One entry per expected message, in the order of the calls above, so a new call needs its
    // entry at the same place. The attack on the puppet with an empty net id has none.
    const std::vector<std::pair<std::int64_t, J>> want{
        {2, {{"t", "m7"}}},
        {3, {{"k", "slash"}, {"a", 1.571}}},
        {16, {{"on", true}}},
        {14, {{"npc", "npc_marshal"}}},
        {15, {{"k", 3}}},
        {6, {{"cls", "medic"}}},
        {6, {{"race", "solari"}, {"helm", false}}},
        {5, J::object()},
        {5, {{"slot", "legs"}}},
        {7, {{"id", "it1"}}},
        {23, {{"slot", "chest"}}},
        {24, {{"id", "it2"}}},
        {50, {{"m", 2}, {"k", true}}},
        {29, {{"o", 1}, {"slot", "ring"}}},
        {8, {{"to", "u-bob"}}},
        {9, {{"from", "u-bob"}, {"ok", true}}},
        {10, {{"credits", 50}, {"items", {"it3"}}}},
        {11, J::object()},
        {12, J::object()},
        {13, J::object()},
        {17, {{"c", "z"}, {"t", "hello"}}},
        {17, {{"c", "w"}, {"t", "psst"}, {"to", "Bob"}}},
        {31, {{"a", "list"}}},
        {48, {{"a", "use"}}},
        {45, {{"list", true}}},
        {45, {{"block", {{"u", "u-bob"}, {"name", "Bob"}}}}},
        {45, {{"unblock", "u-bob"}}},
        {45,
         {{"report",
           {{"u", "u-bob"}, {"n", "Bob"}, {"r", "spam"}, {"t", "note"}, {"lines", {"[z] Bob: buy"}}}}}},
        {18, {{"to", "u-bob"}}},
        {18, {{"name", "Bob"}}},
        {19, {{"ok", false}}},
        {20, J::object()},
        {21, {{"u", "u-bob"}}},
        {22, {{"u", "u-bob"}}},
        {25, {{"id", "p1"}}},
        {25, {{"id", ""}}},
        {28, {{"mode", "passive"}}},
        {28, {{"claim", true}}},
        {26, {{"id", "p1"}, {"with", {"p2"}}}},
        {26, {{"id", "p1"}, {"cores", 4}}},
        {27, {{"id", "p1"}, {"book", "bk1"}}},
        {42, {{"a", "board"}}},
    };
    // Moves go out between the other messages while frames run, so op 1 is left out of the count
    // and of the comparison. The exact size is checked afterwards, since this wait also ends on
    // too many.
    ASSERT_TRUE(play_until([&] {
        server.tick();
        std::size_t n = 0;
        for (const tsrv::MatchData& m : sent())
            if (m.op != 1) ++n;
        return n >= want.size();
    }));
    std::vector<std::pair<std::int64_t, J>> got;
    for (const tsrv::MatchData& m : sent())
        if (m.op != 1) got.push_back({m.op, eng::json_parse(m.data)});
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].first, want[i].first) << i;
        EXPECT_EQ(got[i].second, want[i].second) << i << ": " << got[i].second.dump();
    }
    // Still set although cancel_trade ran after the request.
    EXPECT_EQ(w->pending_trade_to, "u-bob");
}

TEST_F(NetWorldOnline, ArenaRpcAnswers) {
    join_game({"--user=alice", "--map=alpha"});
    // Three shapes of answer: an object is handed on as it is, valid JSON that is no object, here
    // [1], becomes an empty object, and an error code turns into an object with its message under
    // _err.
    server.on_socket_rpc("arena_queue", [](const tsrv::Call& c) {
        if (c.payload.find("join") != std::string::npos) return tsrv::Reply{0, "", R"({"st":"queued"})"};
        if (c.payload.find("leave") != std::string::npos) return tsrv::Reply{0, "", "[1]"};
        return tsrv::Reply{3, "bad action"};
    });
    EXPECT_EQ(await(world->arena_rpc({{"a", "join"}})), (eng::Json{{"st", "queued"}}));
    EXPECT_EQ(await(world->arena_rpc({{"a", "leave"}})), eng::Json::object());
    EXPECT_EQ(await(world->arena_rpc({{"a", "x"}})), (eng::Json{{"_err", "bad action"}}));
}

} // namespace
