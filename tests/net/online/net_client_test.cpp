// NetClient against the test server over loopback: zone and arena joins,
// every failure with its text and kind, the watchdog, stop, the kick, the
// socket's messages and the gate on send.
#include "fixture.hpp"

#include "engine/core/text.hpp"
#include "net/device_id.hpp"
#include "net/net_client.hpp"

using namespace onlinenet;
using tol::NetClient;
using Failure = tol::NetClient::Failure;

namespace {

// Everything the connection emitted, in order.
struct Events {
    // order records only joined, failed and disconnected, so their sequence can be checked across
    // signals; status texts and messages have their own lists.
    std::vector<std::string> status, failed, order;
    std::vector<std::pair<std::int64_t, eng::Json>> received;
    int joined = 0, disconnected = 0;
    // The value of kicked at the moment failed was emitted; reading it later could not show which
    // came first.
    bool kicked_at_failure = false;
};

// Each test drives one NetClient under the tree and reads what it emitted from ev. Nothing happens
// on the connection until run_until or pump polls the network and runs frames, so checks made
// straight after a call see only what that call did itself.
class NetClientTest : public OnlineNetTest {
  protected:
    // world must be set before the base SetUp, which starts the server with opts.
    void SetUp() override {
        // The connection alone: no zone world to send snapshots.
        opts.world = false;
        OnlineNetTest::SetUp();
        make_net();
    }
    // Replaces the connection and its record together, so a test can make several attempts with
    // counters that start at zero.
    void make_net() {
        if (net) net->queue_free();
        net = tree.root()->add_child(std::make_unique<NetClient>());
        ev = std::make_shared<Events>();
        // The handlers hold their own reference to the record. A late signal from the old
        // connection therefore lands in the old Events and cannot disturb the new one.
        auto e = ev;
        NetClient* n = net;
        net->status.connect([e](const std::string& t) { e->status.push_back(t); });
        net->failed.connect([e, n](const std::string& t) {
            e->failed.push_back(t);
            e->order.push_back("failed");
            // Read inside the handler, before anything after the emission can change the flag.
            e->kicked_at_failure = n->kicked;
        });
        net->joined.connect([e] {
            ++e->joined;
            e->order.push_back("joined");
        });
        net->disconnected.connect([e] {
            ++e->disconnected;
            e->order.push_back("disconnected");
        });
        net->received.connect([e](std::int64_t op, const eng::Json& d) { e->received.push_back({op, d}); });
    }
    // True once the attempt has come to either result, so waits need not know which to expect.
    bool ended() { return ev->joined + static_cast<int>(ev->failed.size()) > 0; }
    // Hides the base fixture's join for a Peer. The ASSERTs leave only this helper, not the
    // calling test.
    void join(const std::string& name = "Ace") {
        net->device_login = true;
        net->start(name);
        ASSERT_TRUE(run_until([&] { return ended(); }));
        // On failure the connection's own text is printed, which tells why the join did not
        // happen.
        ASSERT_EQ(ev->joined, 1) << (ev->failed.empty() ? "" : ev->failed[0]);
    }
    // Searches the raw envelope text, so it depends on compact JSON with no space after the colon.
    int socket_rpcs(const std::string& id) {
        int n = 0;
        for (const tsrv::Envelope& e : server.envelopes())
            if (e.text.find("\"rpc\":\"" + id + "\"") != std::string::npos) ++n;
        return n;
    }

    NetClient* net = nullptr;
    std::shared_ptr<Events> ev;
};

TEST_F(NetClientTest, DeviceLoginJoinsTheZone) {
    net->map_id = "asterra";
    join("Ace");
    EXPECT_TRUE(net->is_online);
    EXPECT_EQ(net->user_name, "Ace");
    EXPECT_FALSE(net->user_id.empty());
    EXPECT_EQ(server.username_of(net->user_id), "Ace");
    // Made of the map and the channel the server chose: asterra, channel 1.
    EXPECT_EQ(net->match_id, "zone:asterra:1");
    EXPECT_EQ(net->channel, 1);
    EXPECT_EQ(net->map_id, "asterra");
    EXPECT_EQ(net->failure, Failure::none);
    EXPECT_EQ(ev->status, (std::vector<std::string>{
                              eng::format("Connecting to 127.0.0.1:%d as Ace ...", port),
                              "Opening socket ...",
                              "Joining zone ...",
                          }));
    // The device id is derived, never the name itself.
    std::string id;
    // Must run while the same user directory is set, because the id depends on more than the name;
    // another directory gives another id.
    ASSERT_EQ(tol::DeviceId::for_name("Ace", id), "");
    // Without this flag the loop would pass even if no device log-in had been sent.
    bool seen = false;
    for (const tsrv::Request& r : server.requests()) {
        if (r.target != "/api/account/device") continue;
        eng::Json body = eng::json_parse(r.body);
        EXPECT_EQ(eng::jstr(body, "id"), id);
        EXPECT_EQ(eng::jstr(body, "username"), "Ace");
        EXPECT_TRUE(eng::jbool(body, "create"));
        seen = true;
    }
    EXPECT_TRUE(seen);
    ASSERT_EQ(server.joins().size(), 1u);
    // Launch::from_map is empty here, so no "from" goes along with the join.
    EXPECT_TRUE(server.joins()[0].meta.empty());
}

TEST_F(NetClientTest, ServerNameReplacesTheGivenOne) {
    // A second install with the same name gets a provisional user name.
    net->device_login = true;
    join("Ace");
    eng::test::TempDir other("tol-online-other-");
    // Another user directory stands for another install: the same name then gives a different
    // device id, hence a second account for which "Ace" is already taken.
    eng::UserDir::set_path(other.str());
    make_net();
    join("Ace");
    // Put back before other goes out of scope and its directory with it.
    eng::UserDir::set_path(user.str());
    EXPECT_NE(net->user_name, "Ace");
    EXPECT_EQ(net->user_name, server.username_of(net->user_id));
}

TEST_F(NetClientTest, JoinZoneRequestAndAnswerDefaults) {
    std::string payload;
    // The replaced join_zone only names a match. It must exist on the server as well, or entering
    // it would fail.
    server.add_match("zone:x");
    server.on_socket_rpc("join_zone", [&payload](const tsrv::Call& c) {
        payload = c.payload;
        return tsrv::Reply{0, "", R"({"match_id": "zone:x"})"};
    });
    tol::Launch::from_map = "virelia";
    net->map_id = "asterra";
    net->channel = 3;
    join();
    // The channel and map set on the connection are sent along with "v"; the text is compared
    // whole, with its keys in sorted order.
    EXPECT_EQ(payload, R"({"ch":3,"map":"asterra","v":4})");
    // The 3 asked for does not survive: an answer without "ch" means channel 1, whereas an answer
    // without "map" keeps the requested map.
    EXPECT_EQ(net->channel, 1);        // no ch in the answer
    EXPECT_EQ(net->map_id, "asterra"); // no map in the answer
    EXPECT_EQ(net->match_id, "zone:x");
    ASSERT_EQ(server.joins().size(), 1u);
    EXPECT_EQ(server.joins()[0].meta, (std::map<std::string, std::string>{{"from", "virelia"}}));

    // The new connection has no map or channel set, so the request below carries neither and the
    // answer decides both.
    make_net();
    server.on_socket_rpc("join_zone", [&payload](const tsrv::Call& c) {
        payload = c.payload;
        return tsrv::Reply{0, "", R"({"match_id": "zone:x", "ch": 4, "map": "ferrune"})"};
    });
    tol::Launch::from_map.clear();
    join();
    EXPECT_EQ(payload, R"({"v":4})");
    EXPECT_EQ(net->channel, 4);
    EXPECT_EQ(net->map_id, "ferrune");
    ASSERT_EQ(server.joins().size(), 2u);
    EXPECT_TRUE(server.joins()[1].meta.empty());
}

TEST_F(NetClientTest, ArenaPathSkipsJoinZoneAndSendsNoFrom) {
    server.add_match("arena:7");
    // Set on purpose: a zone join would send it as "from", and the arena join must not.
    tol::Launch::from_map = "asterra";
    net->arena_match = "arena:7";
    net->map_id = "asterra";
    join();
    EXPECT_EQ(socket_rpcs("join_zone"), 0);
    EXPECT_EQ(net->match_id, "arena:7");
    // The arena path replaces the requested map with its own.
    EXPECT_EQ(net->map_id, "arena_ring");
    EXPECT_EQ(ev->status.back(), "Entering the arena ...");
    ASSERT_EQ(server.joins().size(), 1u);
    EXPECT_EQ(server.joins()[0].match, "arena:7");
    EXPECT_TRUE(server.joins()[0].meta.empty());
}

// One row of the failure table: setup breaks one step of the join, text gives the exact message
// and kind says whether it counts as a refusal or a transport failure. The text takes the port
// because that is known only at run time.
struct FailCase {
    const char* name;
    std::function<void(tsrv::TestServer&, NetClient&)> setup;
    std::function<std::string(int port)> text;
    Failure kind;
};

// A free function with the port as argument, so that it can stand in the table directly as a
// case's text.
std::string reach(int port) {
    return eng::format("Cannot reach the server (127.0.0.1:%d). Check your connection or try again later.",
                       port);
}
// For messages that do not name the address; the port is ignored.
auto fixed(std::string t) {
    return [t](int) { return t; };
}
// Makes join_zone succeed with the given payload, to test how the client reads a bad answer. Only
// the pointer is kept, so pass string literals.
auto returns(const char* payload) {
    return [payload](tsrv::TestServer& s, NetClient&) {
        s.on_socket_rpc("join_zone", [payload](const tsrv::Call&) { return tsrv::Reply{0, "", payload}; });
    };
}

TEST_F(NetClientTest, EachFailureHasItsTextAndKind) {
    const FailCase cases[] = {
        // The text names the configured address (Account::address).
        {"auth unreachable", [](tsrv::TestServer&, NetClient& n) { n.port = 1; },
         [](int p) { return "Login failed:\n" + reach(p); }, Failure::transport},
        {"auth unavailable",
         [](tsrv::TestServer& s, NetClient&) { s.fail_next("/api/account/device", 14, "unavailable"); },
         [](int p) { return "Login failed:\n" + reach(p); }, Failure::transport},
        {"auth banned",
         [](tsrv::TestServer& s, NetClient&) { s.fail_next("/api/account/device", 7, "account banned"); },
         [](int) {
             return "Login failed:\nThis account is banned. If you think this is a mistake, contact us on "
                    "our "
                    "Discord: " +
                    tol::Account::invite_link();
         },
         Failure::refusal},
        {"auth bad id",
         [](tsrv::TestServer& s, NetClient&) { s.fail_next("/api/account/device", 3, "bad id"); },
         fixed("Login failed:\nbad id"), Failure::refusal},
        {"socket refused",
         [](tsrv::TestServer& s, NetClient&) { s.fail_next("ws:upgrade", 16, "token revoked"); },
         fixed("Socket failed:\ntoken revoked"), Failure::refusal},
        {"socket unavailable",
         [](tsrv::TestServer& s, NetClient&) { s.fail_next("ws:upgrade", 14, "starting up"); },
         fixed("Socket failed:\nstarting up"), Failure::transport},
        {"join_zone refused",
         [](tsrv::TestServer& s, NetClient&) {
             s.fail_next("ws:rpc:join_zone", 3, "client out of date, please update");
         },
         fixed("client out of date, please update"), Failure::refusal},
        {"join_zone unavailable",
         [](tsrv::TestServer& s, NetClient&) { s.fail_next("ws:rpc:join_zone", 14, "zone down"); }, reach,
         Failure::transport},
        {"join_zone no match_id", returns(R"({"ch": 2})"), fixed("join_zone returned no match_id"),
         Failure::refusal},
        {"join_zone not an object", returns("[]"), fixed("join_zone returned no match_id"), Failure::refusal},
        {"zone join refused",
         [](tsrv::TestServer& s, NetClient&) { s.fail_next("ws:enter", 5, "match not found"); },
         fixed("Join match failed:\nmatch not found"), Failure::refusal},
        {"zone join timed out",
         [](tsrv::TestServer& s, NetClient&) { s.fail_next("ws:enter", 4, "too slow"); },
         fixed("Join match failed:\ntoo slow"), Failure::transport},
        {"arena over", [](tsrv::TestServer&, NetClient& n) { n.arena_match = "arena:gone"; },
         fixed("The arena match is over or full:\nmatch not found"), Failure::refusal},
        {"arena unavailable",
         [](tsrv::TestServer& s, NetClient& n) {
             // The match has to exist, or the join would end with "match not found" before showing
             // the difference between a refusal and an outage.
             s.add_match("arena:1");
             n.arena_match = "arena:1";
             s.fail_next("ws:enter", 14, "arena down");
         },
         fixed("The arena match is over or full:\narena down"), Failure::transport},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.name);
        make_net();
        // Takes away the handler a previous case may have set. Otherwise the cases after the
        // returns(...) ones would never get as far as entering a match.
        server.on_socket_rpc("join_zone", nullptr);
        // Runs after make_net and before start, since some cases change the new connection itself.
        c.setup(server, *net);
        net->device_login = true;
        net->start("Ace");
        ASSERT_TRUE(run_until([&] { return ended(); }));
        ASSERT_EQ(ev->failed.size(), 1u);
        EXPECT_EQ(ev->failed[0], c.text(port));
        EXPECT_EQ(net->failure, c.kind);
        EXPECT_EQ(ev->joined, 0);
        EXPECT_FALSE(net->is_online);
        EXPECT_EQ(net->socket, nullptr);
        // The watchdog of a failed attempt stays quiet.
        pump(0.1, 100.0);
        EXPECT_EQ(ev->failed.size(), 1u);
        EXPECT_EQ(ev->disconnected, 0);
    }
}

TEST_F(NetClientTest, WatchdogEndsAStalledJoinAndTheLateAnswerChangesNothing) {
    // The answer comes a full second of real time after the request, long after the sped-up
    // watchdog has ended the attempt.
    server.set_delay("ws:rpc:join_zone", 1.0);
    net->device_login = true;
    net->start("Ace");
    // Waits until the server holds the request, so that the attempt stalls in join_zone and not in
    // an earlier step.
    ASSERT_TRUE(run_until([&] { return socket_rpcs("join_zone") > 0; }));
    // Eight seconds of the tree's real clock pass in a moment.
    ASSERT_TRUE(run_until([&] { return !ev->failed.empty(); }, 1.0, 200.0));
    ASSERT_EQ(ev->failed.size(), 1u);
    EXPECT_EQ(ev->failed[0], eng::format("Server at 127.0.0.1:%d did not answer in 8 s.", port));
    EXPECT_EQ(net->failure, Failure::transport);
    EXPECT_EQ(net->socket, nullptr);
    // Taken after the failure: the late answer must not move the connection on to another attempt.
    const std::uint64_t gen = net->generation();
    // 1.5 s of real time outlasts the 1 s delay, so the late answer has arrived when the checks
    // run.
    pump(1.5);
    EXPECT_EQ(ev->failed.size(), 1u);
    EXPECT_EQ(ev->joined, 0);
    EXPECT_EQ(ev->disconnected, 0);
    EXPECT_FALSE(net->is_online);
    EXPECT_TRUE(net->match_id.empty());
    EXPECT_TRUE(server.joins().empty());
    EXPECT_EQ(net->generation(), gen);
}

TEST_F(NetClientTest, StopDuringJoinZoneIsSilent) {
    server.set_delay("ws:rpc:join_zone", 0.5);
    net->device_login = true;
    net->start("Ace");
    ASSERT_TRUE(run_until([&] { return socket_rpcs("join_zone") > 0; }));
    // A stop asked for by the caller is no failure, so neither failed nor disconnected may be
    // emitted, now or when the answer arrives.
    net->stop();
    EXPECT_EQ(net->socket, nullptr);
    // Longer than the 0.5 s delay, so the answer to the stopped attempt comes in during this wait.
    pump(1.0);
    pump(0.1, 100.0); // past the watchdog
    EXPECT_EQ(ev->joined, 0);
    EXPECT_TRUE(ev->failed.empty());
    EXPECT_EQ(ev->disconnected, 0);
    EXPECT_TRUE(server.joins().empty());

    // A new start after the stop joins normally.
    net->start("Ace");
    // ended() still works without a new record, because the stopped attempt left both counters at
    // zero.
    ASSERT_TRUE(run_until([&] { return ended(); }, 5.0));
    EXPECT_EQ(ev->joined, 1);
    EXPECT_TRUE(ev->failed.empty());
}

TEST_F(NetClientTest, KickSetsKickedBeforeFailedAndNoDisconnectFollows) {
    join();
    server.kick(net->user_id, "Logged in on another device.");
    // A kick is reported through failed although the join had already succeeded.
    ASSERT_TRUE(run_until([&] { return !ev->failed.empty(); }));
    EXPECT_EQ(ev->failed, (std::vector<std::string>{"Logged in on another device."}));
    // Whoever handles failed can rely on kicked being set already.
    EXPECT_TRUE(ev->kicked_at_failure);
    EXPECT_TRUE(net->kicked);
    EXPECT_EQ(net->failure, Failure::refusal);
    EXPECT_FALSE(net->is_online);
    EXPECT_EQ(net->socket, nullptr);
    // Gives the closing socket time to report; a disconnected signal would come on top of the
    // failed one.
    pump(0.3);
    EXPECT_EQ(ev->disconnected, 0);
    EXPECT_EQ(ev->order, (std::vector<std::string>{"joined", "failed"}));

    // start resets the flag.
    net->start("Ace");
    // Checked before any frame runs, so start itself must clear the flag.
    EXPECT_FALSE(net->kicked);
}

TEST_F(NetClientTest, KickWithoutTextHasTheDefault) {
    join();
    // The kick message sent by hand with no text in it, so the client has to supply its own.
    server.push_stream(net->user_id, R"({"op": 121, "d": {}})");
    ASSERT_TRUE(run_until([&] { return !ev->failed.empty(); }));
    EXPECT_EQ(ev->failed[0], "Your account logged in from another place.");
    EXPECT_TRUE(net->kicked);
}

TEST_F(NetClientTest, MessagesFromTheServer) {
    join();
    const std::string uid = net->user_id, match = net->match_id;
    // Eight messages go out and four are delivered: 101, 140, the one without an op, and 104.
    // Match and stream messages end up in the same received signal.
    server.push_match(uid, match, 101, R"({"e": [1, 2]})");
    server.push_match(uid, match, 102, "[1]"); // not an object: dropped
    server.push_match(uid, match, 103, "not json");
    server.push_stream(uid, R"({"op": 140, "d": {"t": "hello"}})");
    server.push_stream(uid, R"({"d": {"x": 1}})");     // op 0
    server.push_stream(uid, R"({"op": 141, "d": 5})"); // d not an object: dropped
    server.push_stream(uid, "[]");
    // Sent last as a marker: once it has arrived, the dropped messages before it have been dealt
    // with too.
    server.push_match(uid, match, 104, "{}");
    ASSERT_TRUE(run_until([&] { return ev->received.size() >= 4; }));
    // Leaves time for a message that should have been dropped to show up as a fifth.
    pump(0.1);
    ASSERT_EQ(ev->received.size(), 4u);
    EXPECT_EQ(ev->received[0].first, 101);
    EXPECT_EQ(ev->received[0].second, eng::json_parse(R"({"e": [1, 2]})"));
    EXPECT_EQ(ev->received[1].first, 140);
    EXPECT_EQ(ev->received[1].second, eng::json_parse(R"({"t": "hello"})"));
    EXPECT_EQ(ev->received[2].first, 0);
    EXPECT_EQ(ev->received[3].first, 104);
    // Malformed messages are skipped one by one and do not end the connection.
    EXPECT_TRUE(net->is_online);
}

TEST_F(NetClientTest, DestroyedWhileTheSocketOpensReportsNothing) {
    // The server leaves the upgrade unanswered, which keeps the socket in its opening state.
    server.set_drop("ws:upgrade", true);
    net->device_login = true;
    net->start("Ace");
    ASSERT_TRUE(run_until([&] { return !ev->status.empty() && ev->status.back() == "Opening socket ..."; }));
    pump(0.1);
    // The tree frees the connection with its socket still opening.
    net->queue_free();
    // The tree frees the node, so the pointer must not be used again. The record stays valid
    // because ev shares it.
    net = nullptr;
    pump(0.2);
    EXPECT_TRUE(ev->failed.empty());
    EXPECT_EQ(ev->joined, 0);
    EXPECT_EQ(ev->disconnected, 0);
}

TEST_F(NetClientTest, SocketCloseWhileOnlineDisconnectsOnce) {
    join();
    server.close_socket(net->user_id);
    ASSERT_TRUE(run_until([&] { return ev->disconnected > 0; }));
    // Time for a second signal, in case both the socket and the connection reported the close.
    pump(0.2);
    EXPECT_EQ(ev->disconnected, 1);
    EXPECT_TRUE(ev->failed.empty());
    EXPECT_FALSE(net->is_online);
    pump(0.1, 100.0); // a watchdog left over would fail now
    EXPECT_TRUE(ev->failed.empty());
}

TEST_F(NetClientTest, SendIsGatedOnTheJoin) {
    net->device_login = true;
    // Of the six sends in this test only the two made while online may reach the server. The x
    // values 1 to 4 mark the four that must not: before start, after start, while joining and
    // after stop.
    net->send(1, {{"x", 1}});
    net->start("Ace");
    net->send(1, {{"x", 2}});
    // Sent from the status itself: a poll may carry the join's last steps too.
    bool sent_while_joining = false;
    // Connected after start but still in time, as the join moves on only when run_until polls.
    net->status.connect([&](const std::string& t) {
        if (t != "Joining zone ...") return;
        net->send(1, {{"x", 3}});
        sent_while_joining = true;
    });
    ASSERT_TRUE(run_until([&] { return ended(); }));
    ASSERT_TRUE(sent_while_joining);
    ASSERT_EQ(ev->joined, 1);
    net->send(2, {{"t", "m1"}});
    // Without data an empty object is sent, as the last check shows.
    net->send(20);
    ASSERT_TRUE(run_until([&] { return server.match_data().size() >= 2; }));
    net->stop();
    net->send(3, {{"x", 4}});
    // Gives a message sent after the stop time to reach the server, so that its absence means
    // something.
    pump(0.2);
    std::vector<tsrv::MatchData> got = server.match_data();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].op, 2);
    EXPECT_EQ(got[0].data, R"({"t":"m1"})");
    EXPECT_EQ(got[0].match, net->match_id);
    EXPECT_EQ(got[1].op, 20);
    EXPECT_EQ(got[1].data, "{}");
}

TEST_F(NetClientTest, StoredLoginIsUsedAndRefreshedWhenItExpiresSoon) {
    ASSERT_EQ(await(tol::Account::sign_up("ava@example.com", "correct horse", "correct horse")), "");
    const std::string uid = tol::Account::session->user_id();
    const std::string name = tol::Account::session->username();
    // Far from its expiry: used as it is.
    server.clear_logs();
    // device_login stays false, so the stored login is used and the given name has no effect;
    // user_name comes from the session.
    net->start("ignored");
    ASSERT_TRUE(run_until([&] { return ended(); }));
    ASSERT_EQ(ev->joined, 1) << (ev->failed.empty() ? "" : ev->failed[0]);
    EXPECT_EQ(net->user_id, uid);
    EXPECT_EQ(net->user_name, name);
    // Neither path may appear: the first would be a device log-in, the second a refresh that is
    // not due yet.
    for (const std::string& p : paths()) {
        EXPECT_NE(p, "/api/account/device");
        EXPECT_NE(p, "/api/session/refresh");
    }

    // Within 300 s of its expiry: refreshed first.
    const double exp = static_cast<double>(tol::Account::session->expire_time());
    // Leaves 200 s of life, under the 300 s limit.
    tol::GameSession::set_clock([exp] { return exp - 200; });
    const std::string old_token = tol::Account::session->token();
    make_net();
    server.clear_logs();
    net->start("ignored");
    ASSERT_TRUE(run_until([&] { return ended(); }));
    ASSERT_EQ(ev->joined, 1) << (ev->failed.empty() ? "" : ev->failed[0]);
    // The refresh has to be the first request, since the socket is opened with the token it
    // brings.
    EXPECT_EQ(paths().front(), "/api/session/refresh");
    EXPECT_NE(tol::Account::session->token(), old_token);
    // The connection must carry on with the refreshed token, not with the one it found at the
    // start.
    EXPECT_EQ(net->session.token(), tol::Account::session->token());
}

TEST_F(NetClientTest, RefreshFailureEndsTheAttemptWithItsKind) {
    ASSERT_EQ(await(tol::Account::sign_up("ava@example.com", "correct horse", "correct horse")), "");
    const double exp = static_cast<double>(tol::Account::session->expire_time());
    // With 10 s left each attempt has to refresh first, which is where it is made to fail.
    tol::GameSession::set_clock([exp] { return exp - 10; });
    const std::pair<int, Failure> cases[] = {{16, Failure::refusal}, {14, Failure::transport}};
    // The session is set up once for both rounds, so the second relies on the refusal in the first
    // leaving Account::session in place.
    for (auto [code, kind] : cases) {
        make_net();
        server.fail_next("/api/session/refresh", code, "nope");
        net->start("ignored");
        ASSERT_TRUE(run_until([&] { return ended(); }));
        ASSERT_EQ(ev->failed.size(), 1u);
        // Code 16 means the login is no longer accepted and trying again will not help; code 14 is
        // reported like a server that cannot be reached.
        EXPECT_EQ(ev->failed[0], code == 16 ? "Your login expired. Please log in again." : reach(port));
        EXPECT_EQ(net->failure, kind);
    }
}

} // namespace
