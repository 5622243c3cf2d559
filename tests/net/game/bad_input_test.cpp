// Hostile or broken frames from the server: the client drops and counts
// them, keeps running, and still delivers the next good message.
#include "fixture.hpp"

using namespace nettest;

namespace {
// The name labels a failed check and also goes into the good message sent after the frame,
// unescaped, so it must hold no quotes or backslashes.
struct BadFrame {
    const char* name;
    std::string text;
};

// The list runs from text that is not JSON, through JSON of the wrong kind, to envelopes with one
// field missing, of the wrong type or out of range. The last entries carry ids that match no
// waiting call.
std::vector<BadFrame> bad_frames() {
    return {
        {"empty", ""},
        {"truncated", R"({"msg":{"match":"m","op":101,"da)"},
        {"non-json", "hello there"},
        {"array", "[1,2,3]"},
        {"number", "42"},
        {"string", "\"text\""},
        {"null", "null"},
        {"deep-array", std::string(100000, '[') + std::string(100000, ']')},
        {"deep-object", [] {
             // The loop writes 100,000 openings of 5 bytes each, so the whole is valid JSON of
             // 600,001 bytes. A parser that recurses once per level could run out of stack on it.
             std::string s;
             for (int i = 0; i < 100000; ++i) s += "{\"a\":";
             s += "1";
             s += std::string(100000, '}');
             return s;
         }()},
        {"unknown-envelope", R"({"hello":1})"},
        {"msg-not-object", R"({"msg":5})"},
        {"msg-op-string", R"({"msg":{"match":"m","op":"101","data":"{}"}})"},
        {"msg-op-missing", R"({"msg":{"match":"m","data":"{}"}})"},
        {"msg-data-object", R"({"msg":{"match":"m","op":101,"data":{}}})"},
        {"msg-data-missing", R"({"msg":{"match":"m","op":101}})"},
        {"msg-match-number", R"({"msg":{"match":7,"op":101,"data":"{}"}})"},
        {"msg-op-huge", R"({"msg":{"match":"m","op":1e400,"data":"{}"}})"},
        {"result-payload-without-id", R"({"result":{"payload":"{}"}})"},
        {"error-without-id", R"({"error":{"code":5,"message":"x"}})"},
        {"push-not-object", R"({"push":[]})"},
        {"push-data-number", R"({"push":{"data":5}})"},
        {"id-string", R"({"id":"1","result":{"payload":"{}"}})"},
        {"id-float", R"({"id":1.5,"result":{"payload":"{}"}})"},
        {"id-unknown", R"({"id":424242,"result":{"payload":"{}"}})"},
        {"id-null", R"({"id":null})"},
    };
}
} // namespace

TEST_F(NetTest, BadFramesAreDroppedAndCounted) {
    tol::GameSession s = sign_up("ava@example.com");
    auto sock = connected_socket(s);
    std::vector<std::string> got;
    // Both signals feed one list, so a bad frame delivered through either of them would show up in
    // the comparison below.
    sock->match_data.connect([&](std::int64_t, const std::string& d) { got.push_back(d); });
    sock->stream_data.connect([&](const std::string& d) { got.push_back(d); });
    int closed = 0;
    sock->closed.connect([&] { ++closed; });
    // The socket's counter is not reset between frames, so the expected value is a running total.
    int expect_dropped = 0;
    for (auto& bf : bad_frames()) {
        server.send_raw(s.user_id(), bf.text);
        ++expect_dropped;
        // A good message follows each bad frame on the same connection. Frames arrive in order, so
        // once this one is delivered the bad one has been dealt with and the counter can be read
        // without a further wait.
        server.push_match(s.user_id(), "m", 101, std::string("{\"after\":\"") + bf.name + "\"}");
        ASSERT_TRUE(eng::net::poll_until([&] { return !got.empty(); }, 3)) << bf.name;
        EXPECT_EQ(got.back(), std::string("{\"after\":\"") + bf.name + "\"}") << bf.name;
        EXPECT_EQ(sock->dropped_frames(), expect_dropped) << bf.name;
        EXPECT_TRUE(sock->is_connected()) << bf.name;
        // Without this the next wait would end at once on the old message.
        got.clear();
    }
    EXPECT_EQ(closed, 0);
}

TEST_F(NetTest, WrongTypesInAnAnswerFailTheWaitingCall) {
    tol::GameSession s = sign_up("ava@example.com");
    auto sock = connected_socket(s);
    // The server is told not to answer these calls, so they stay pending until the raw frames
    // below answer them in its place.
    server.set_drop("ws:rpc:x", true);
    server.add_match("m");
    server.set_drop("ws:enter", true);
    // Calls are numbered from 1 per socket.
    auto r1 = sock->rpc("x", "{}");
    auto r2 = sock->rpc("x", "{}");
    auto r3 = sock->rpc("x", "{}");
    auto m4 = sock->join_match("m");
    auto m5 = sock->join_match("m");
    // The ids follow the order of the calls above, so reordering those calls would send the
    // answers to the wrong futures. The first four answers have a field of the wrong type and give
    // 13.
    server.send_raw(s.user_id(), R"({"id":1,"result":{"payload":5}})");
    server.send_raw(s.user_id(), R"({"id":2,"result":"text"})");
    server.send_raw(s.user_id(), R"({"id":3,"error":{"code":"7","message":"x"}})");
    server.send_raw(s.user_id(), R"({"id":4,"entered":{"match":12}})");
    // This answer is well formed, so its own code 5 must come through unchanged.
    server.send_raw(s.user_id(), R"({"id":5,"error":{"code":5,"message":"gone"}})");
    EXPECT_EQ(await(r1).error.code, 13);
    EXPECT_EQ(await(r2).error.code, 13);
    EXPECT_EQ(await(r3).error.code, 13);
    EXPECT_EQ(await(m4).error.code, 13);
    EXPECT_EQ(await(m5).error.code, 5);
    EXPECT_TRUE(sock->is_connected());
}

TEST_F(NetTest, HugeFrameClosesTheSocketWithAReason) {
    tol::GameSession s = sign_up("ava@example.com");
    auto sock = connected_socket(s);
    int closed = 0;
    sock->closed.connect([&] { ++closed; });
    // 2u << 20 is 2,097,152 bytes. Unlike the malformed frames above, one that is too large ends
    // the connection.
    server.send_raw(s.user_id(), std::string(2u << 20, 'x'));
    ASSERT_TRUE(eng::net::poll_until([&] { return closed > 0; }, 5));
    EXPECT_EQ(sock->close_reason().code, 3);
    EXPECT_EQ(sock->close_reason().message, "too large");
    // The extra time gives a second closed signal the chance to arrive; the count must stay at 1.
    pump(0.1);
    EXPECT_EQ(closed, 1);
    // The client goes on: a new connection works.
    EXPECT_FALSE(await(sock->connect(s)).is_error());
}

TEST_F(NetTest, OversizeSendsAreRefusedLocally) {
    tol::GameSession s = sign_up("ava@example.com");
    auto sock = connected_socket(s);
    tol::RpcResult r = await(sock->rpc("echo", std::string(1100000, 'x')));
    EXPECT_EQ(r.error.code, 3);
    sock->send_match_data("m", 1, std::string(1100000, 'x'));  // dropped, no crash
    // send_match_data gives no result to check, so the open connection is the evidence that the
    // refusal stayed local.
    EXPECT_TRUE(sock->is_connected());
}

// This test uses the plain WebSocket to set a small limit of its own, so it must supply the key
// and token headers itself.
TEST_F(NetTest, ASendOfExactlyTheFrameMaximumGoesAndOneByteMoreDoesNot) {
    tol::GameSession s = sign_up("ava@example.com");
    eng::net::WebSocket ws;
    eng::net::WsOptions o;
    o.headers = {{"X-Server-Key", key}, {"Authorization", "Bearer " + s.token()}};
    o.max_frame = 4096;
    const eng::net::Error e = await(ws.connect(client->socket_url(), o));
    ASSERT_FALSE(e) << e.message;
    // Each space is one byte, so the string length is the frame's payload size: 4096 is accepted
    // and 4097 refused. The 4095 after that shows that a refused send leaves the connection
    // usable.
    EXPECT_TRUE(ws.send(std::string(4096, ' ')));
    EXPECT_FALSE(ws.send(std::string(4097, ' ')));
    EXPECT_TRUE(ws.send(std::string(4095, ' ')));
    EXPECT_TRUE(ws.is_open());
}

TEST_F(NetTest, InvalidUtf8FailsTheConnectionOnce) {
    // RFC 6455: a text frame that is not UTF-8 fails the connection.
    tol::GameSession s = sign_up("ava@example.com");
    auto sock = connected_socket(s);
    int closed = 0;
    sock->closed.connect([&] { ++closed; });
    // The length is given because the third byte is zero and would otherwise end the string. The
    // byte 0xff cannot occur in UTF-8.
    server.send_raw(s.user_id(), std::string("\xff\xfe\x00\x01", 4));
    ASSERT_TRUE(eng::net::poll_until([&] { return closed > 0; }, 5));
    pump(0.1);
    EXPECT_EQ(closed, 1);
    // The code is negative, unlike the 3 reported for a frame that is too large.
    EXPECT_LT(sock->close_reason().code, 0);
}

TEST_F(NetTest, ErrorCodesThatDoNotFitInAnIntStayFailures) {
    tol::GameSession s = sign_up("ava@example.com");
    auto sock = connected_socket(s);
    server.set_drop("ws:rpc:x", true);
    auto r1 = sock->rpc("x", "{}");
    auto r2 = sock->rpc("x", "{}");
    // Both codes are multiples of 2^32, so their low 32 bits are zero and a plain cast to a 32-bit
    // int would report success. The HTTP path keeps the same rule in error_from_http.
    server.send_raw(s.user_id(), R"({"id":1,"error":{"code":4294967296,"message":"boom"}})");
    server.send_raw(s.user_id(), R"({"id":2,"error":{"code":-4294967296,"message":"boom"}})");
    for (auto* f : {&r1, &r2}) {
        tol::RpcResult r = await(*f);
        EXPECT_EQ(r.error.code, tol::status::INTERNAL);
        EXPECT_EQ(r.error.message, "boom");
        EXPECT_EQ(r.payload, "");
    }
}
