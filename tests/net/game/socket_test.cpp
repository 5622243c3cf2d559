// The realtime socket over real loopback WebSocket connections.
#include "fixture.hpp"

#include "engine/core/json.hpp"
#include "engine/core/scene_tree.hpp"

#include <thread>

using namespace nettest;

// Both refusals must come back as a result with code 16: a token that is not valid, and one that
// was good until the server expired it. The second socket object is reused after its first
// refusal, so a failed connect has to leave it ready for another attempt.
TEST_F(NetTest, SocketConnectsWithASessionAndRefusesABadOne) {
    tol::GameSession s = sign_up("ava@example.com");
    auto sock = connected_socket(s);
    EXPECT_TRUE(sock->is_connected());
    EXPECT_EQ(server.socket_count(), 1);

    auto other = tol::GameService::instance().create_socket(*client);
    tol::GameResult bad = await(other->connect(tol::GameSession::restore("x.y.z", "")));
    EXPECT_EQ(bad.error.code, 16);
    // The session object in the client is unchanged by this, so the refusal that follows can only
    // come from the server's own check.
    server.expire_tokens(s.user_id());
    tol::GameResult expired = await(other->connect(s));
    EXPECT_EQ(expired.error.code, 16);
}

TEST_F(NetTest, MatchJoinWithMetadata) {
    tol::GameSession s = sign_up("ava@example.com");
    auto sock = connected_socket(s);
    server.add_match("m-1");
    tol::MatchResult m = await(sock->join_match("m-1", {{"from", "hub"}}));
    ASSERT_FALSE(m.is_error()) << m.error.message;
    EXPECT_EQ(m.match_id, "m-1");
    EXPECT_FALSE(m.self_sid.empty());
    // The metadata is read from the server's record of the join, because the client's result does
    // not show whether it arrived.
    auto joins = server.joins();
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins[0].uid, s.user_id());
    EXPECT_EQ(joins[0].meta.at("from"), "hub");

    // An unknown match gives an error result on the same connection.
    tol::MatchResult none = await(sock->join_match("no-such-match"));
    EXPECT_EQ(none.error.code, 5);
}

TEST_F(NetTest, MatchDataBothWaysInOrder) {
    tol::GameSession s = sign_up("ava@example.com");
    auto sock = connected_socket(s);
    server.add_match("m-1");
    ASSERT_FALSE(await(sock->join_match("m-1")).is_error());

    std::vector<std::pair<std::int64_t, std::string>> got;
    // The handler is connected before the server pushes anything, so no message can be missed. It
    // fills a local by reference while the test polls.
    sock->match_data.connect([&](std::int64_t op, const std::string& data) { got.emplace_back(op, data); });
    const int N = 200;
    // The op cycles through 1 to 50: i = 49 gives 50 and i = 50 gives 1 again. Messages therefore
    // share ops, and the number in the payload is what proves their order.
    for (int i = 0; i < N; ++i) sock->send_match_data("m-1", 1 + i % 50, "{\"i\":" + std::to_string(i) + "}");
    // Sending match data returns nothing to await, so the server's count is the signal that all of
    // it arrived. Stopping here on failure also keeps the loop below from indexing past the end.
    ASSERT_TRUE(eng::net::poll_until([&] { return server.match_data().size() == static_cast<size_t>(N); }, 5));
    auto md = server.match_data();
    for (int i = 0; i < N; ++i) {
        EXPECT_EQ(md[i].op, 1 + i % 50);
        EXPECT_EQ(md[i].match, "m-1");
        EXPECT_EQ(eng::jint(eng::json_parse(md[i].data), "i"), i);
    }
    // The other direction uses ops 101 to 148, a range apart from the one sent above: i = 47 gives
    // 148 and i = 48 starts again at 101.
    for (int i = 0; i < N; ++i) server.push_match(s.user_id(), "m-1", 101 + i % 48, "{\"n\":" + std::to_string(i) + "}");
    ASSERT_TRUE(eng::net::poll_until([&] { return got.size() == static_cast<size_t>(N); }, 5));
    for (int i = 0; i < N; ++i) {
        EXPECT_EQ(got[i].first, 101 + i % 48);
        EXPECT_EQ(eng::jint(eng::json_parse(got[i].second), "n"), i);
    }
}

TEST_F(NetTest, SendBeforeConnectOrAfterCloseIsDropped) {
    tol::GameSession s = sign_up("ava@example.com");
    auto sock = tol::GameService::instance().create_socket(*client);
    sock->send_match_data("m", 1, "{}");  // not connected: nothing happens
    ASSERT_FALSE(await(sock->connect(s)).is_error());
    sock->close();
    sock->send_match_data("m", 1, "{}");
    // A message sent by mistake would need a moment to reach the server; checking at once could
    // pass while it was still on its way.
    pump(0.1);
    EXPECT_TRUE(server.match_data().empty());
}

TEST_F(NetTest, SocketRpcAnswerErrorAndJoinZone) {
    tol::GameSession s = sign_up("ava@example.com");
    auto sock = connected_socket(s);
    tol::RpcResult echo = await(sock->rpc("echo", R"({"a":1})"));
    ASSERT_FALSE(echo.is_error());
    EXPECT_EQ(echo.payload, R"({"a":1})");

    // The request carries ch 0 and the answer must carry ch 1, so the value is the server's choice
    // and not an echo.
    tol::RpcResult zone = await(sock->rpc("join_zone", R"({"v":4,"map":"ferrune","ch":0})"));
    ASSERT_FALSE(zone.is_error()) << zone.error.message;
    eng::Json z = eng::json_parse(zone.payload);
    EXPECT_EQ(eng::jint(z, "ch"), 1);
    // Entering a zone takes two steps: the RPC answers with a match id, and that id is what the
    // socket then joins.
    EXPECT_FALSE(await(sock->join_match(eng::jstr(z, "match_id"), {{"from", "hub"}})).is_error());

    // The error text holds a line break and must reach the caller whole, including the part after
    // the break.
    server.fail_next("ws:rpc:echo", 3, "shop_buy: Not enough Veviza\ntrace");
    tol::RpcResult err = await(sock->rpc("echo", "{}"));
    EXPECT_EQ(err.error.code, 3);
    EXPECT_EQ(err.error.message, "shop_buy: Not enough Veviza\ntrace");
    // The handler wraps the payload it received, so one answer proves both that this handler ran
    // and that the payload arrived unchanged.
    server.on_socket_rpc("arena_queue", [](const tsrv::Call& c) { return tsrv::Reply{0, "", "{\"seen\":" + c.payload + "}"}; });
    tol::RpcResult aq = await(sock->rpc("arena_queue", R"({"a":"join"})"));
    EXPECT_EQ(aq.payload, R"({"seen":{"a":"join"}})");
}

TEST_F(NetTest, SocketRpcTimesOutWithStatus4) {
    tol::GameSession s = sign_up("ava@example.com");
    tol::SocketOptions o;
    // This deadline covers joins as well as RPCs: the join further down, whose answer is dropped
    // too, must end with the same code 4.
    o.rpc_timeout = 0.3;
    auto sock = connected_socket(s, o);
    server.set_drop("ws:rpc:stall", true);
    tol::RpcResult r = await(sock->rpc("stall", "{}"), 3);
    EXPECT_EQ(r.error.code, 4);
    server.add_match("m");
    server.set_drop("ws:enter", true);
    EXPECT_EQ(await(sock->join_match("m"), 3).error.code, 4);
    // A timeout fails only the call that waited; the connection stays up.
    EXPECT_TRUE(sock->is_connected());
}

TEST_F(NetTest, SocketConnectTimesOutOrFailsWithTheServerStatus) {
    tol::GameSession s = sign_up("ava@example.com");
    // The last argument is this client's deadline in seconds. The socket is created without
    // options of its own, and its connect must give up within the client's deadline.
    auto quick = tol::GameService::instance().create_client(key, "127.0.0.1", server.port(), "http", 0.3);
    server.set_drop("ws:upgrade", true);  // the upgrade is never answered
    auto sock = tol::GameService::instance().create_socket(*quick);
    EXPECT_EQ(await(sock->connect(s)).error.code, 4);
    server.set_drop("ws:upgrade", false);
    // This failure applies to one upgrade only: the next connect gets 14 with the server's text,
    // and the one after it succeeds. All three attempts use the same socket object.
    server.fail_next("ws:upgrade", 14, "busy");
    tol::GameResult r = await(sock->connect(s));
    EXPECT_EQ(r.error.code, 14);
    EXPECT_EQ(r.error.message, "busy");
    EXPECT_FALSE(await(sock->connect(s)).is_error());
}

TEST_F(NetTest, ServerCloseGivesOneClosedEvent) {
    for (bool abrupt : {false, true}) {
        // Each pass signs up its own account, so nothing left from the orderly close can affect
        // the abrupt one.
        tol::GameSession s = sign_up(abrupt ? "b@example.com" : "a@example.com");
        auto sock = connected_socket(s);
        int closed = 0;
        sock->closed.connect([&] { ++closed; });
        // The server never answers this call, so it is still pending when the connection goes
        // away.
        server.set_drop("ws:rpc:never", true);
        auto waiting = sock->rpc("never", "{}");
        server.close_socket(s.user_id(), abrupt);
        ASSERT_TRUE(eng::net::poll_until([&] { return closed > 0; }, 5)) << "abrupt=" << abrupt;
        // Polling goes on after the first event so that a second one would have time to show up.
        pump(0.2);
        EXPECT_EQ(closed, 1);
        EXPECT_FALSE(sock->is_connected());
        // Losing the connection must settle the pending call with a negative code, so that its
        // caller is not left waiting.
        ASSERT_TRUE(waiting.is_ready());
        EXPECT_LT(waiting.value().error.code, 0);
        // Closing a socket that the server has already closed must not raise the event again.
        sock->close();
        pump(0.05);
        EXPECT_EQ(closed, 1);
    }
}

TEST_F(NetTest, OwnCloseGivesNoClosedEvent) {
    tol::GameSession s = sign_up("ava@example.com");
    auto sock = connected_socket(s);
    int closed = 0;
    sock->closed.connect([&] { ++closed; });
    sock->close();
    pump(0.3);
    EXPECT_EQ(closed, 0);
    // The local close is silent only towards the client's own handler; the server must still see
    // the connection end.
    EXPECT_TRUE(eng::net::poll_until([&] { return server.socket_count() == 0; }, 3));
}

TEST_F(NetTest, DeadPeerIsFoundByTheKeepAlive) {
    tol::GameSession s = sign_up("ava@example.com");
    tol::SocketOptions o;
    // Two missed pongs at this interval take far less than the 3 seconds allowed below for finding
    // the frozen peer.
    o.ping_interval = 0.25;
    o.missed_pongs = 2;
    auto sock = connected_socket(s, o);
    int closed = 0;
    sock->closed.connect([&] { ++closed; });
    pump(1.0);  // four pings, each answered: still alive
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(sock->is_connected());
    server.freeze_socket(s.user_id());
    ASSERT_TRUE(eng::net::poll_until([&] { return closed > 0; }, 3));
    // A silent peer is reported with the status of a missed deadline.
    EXPECT_EQ(sock->close_reason().code, 4);
    pump(0.2);
    EXPECT_EQ(closed, 1);
}

TEST_F(NetTest, StreamMessagesAndTheKickOfAnOlderSocket) {
    tol::GameSession s = sign_up("ava@example.com");
    auto first = connected_socket(s);
    std::vector<std::string> streams;
    int closed = 0;
    first->stream_data.connect([&](const std::string& d) { streams.push_back(d); });
    first->closed.connect([&] { ++closed; });
    server.push_stream(s.user_id(), R"({"op":106,"d":{"t":"hello"}})");
    ASSERT_TRUE(eng::net::poll_until([&] { return streams.size() == 1; }, 3));
    EXPECT_EQ(streams[0], R"({"op":106,"d":{"t":"hello"}})");

    auto second = connected_socket(s);  // same account logs in again
    // The wait is for the close, not for the message: the older socket must have been given its
    // notice, op 121, before its closed event. The notice is then the second entry in the list,
    // after the pushed hello.
    ASSERT_TRUE(eng::net::poll_until([&] { return closed == 1; }, 3));
    ASSERT_EQ(streams.size(), 2u);
    eng::Json k = eng::json_parse(streams[1]);
    EXPECT_EQ(eng::jint(k, "op"), 121);
    EXPECT_TRUE(second->is_connected());
}

TEST_F(NetTest, PollingFromTheSceneTree) {
    eng::SceneTree tree;
    // Attaching makes each tree frame poll the network, so the loop below gets its answer without
    // calling poll itself.
    eng::net::attach(tree);
    auto f = client->authenticate_email("ava@example.com", "correct horse", true);
    for (int i = 0; i < 500 && !f.is_ready(); ++i) {
        tree.frame(1.0 / 60);
        // The frame's time step is only a number, while the loopback exchange needs real time. 500
        // rounds of 2 ms give it at least a second.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(f.is_ready());
    EXPECT_FALSE(f.value().is_error());
}

// A server that stops reading: sends fill the queue up to its bound, the one
// over it is refused and the socket closes with the reason.
TEST_F(NetTest, SendQueueIsBoundedAgainstAPeerThatNeverReads) {
    tol::GameSession s = sign_up("ava@example.com");
    tol::SocketOptions o;
    // The bound is 1,048,576 bytes. Ten chunks of 100,000 fit and an eleventh would not, but more
    // sends than that can succeed because the system's socket buffers take some of the data first.
    o.max_queue = 1u << 20;
    o.ping_interval = 0;  // only the bound may close it here
    auto sock = connected_socket(s, o);
    int closed = 0;
    sock->closed.connect([&] { ++closed; });
    server.freeze_socket(s.user_id());
    const std::string chunk(100000, 'x');
    tol::RpcResult refused;
    std::size_t peak = 0;
    int sent = 0;
    // The cap of 1000 sends, about 100 MB, makes a queue without a working bound fail the check
    // below and not run forever.
    for (; sent < 1000 && !refused.is_error(); ++sent) {
        auto f = sock->rpc("echo", chunk);
        eng::net::poll();
        peak = std::max(peak, sock->queued_bytes());
        // The frozen server answers nothing, so a call that is ready right after sending is the
        // refused one.
        if (f.is_ready()) refused = f.value();
    }
    EXPECT_LT(sent, 1000);
    EXPECT_LE(peak, o.max_queue);
    EXPECT_EQ(refused.error.code, tol::status::NOT_SENT);
    EXPECT_EQ(refused.error.message, "send queue full");
    ASSERT_TRUE(eng::net::poll_until([&] { return closed > 0; }, 2));
    // The two texts differ on purpose of place: the refused call gets the short one, and the
    // socket's close reason also names the cause.
    EXPECT_EQ(sock->close_reason().message, "send queue full: the server is not reading");
    EXPECT_FALSE(sock->is_connected());
    pump(0.05);  // the aborted write lets go of its frame
    EXPECT_EQ(sock->queued_bytes(), 0u);
}
