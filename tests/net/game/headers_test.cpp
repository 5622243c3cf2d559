// Header names and values with CR, LF or NUL would add header lines to a
// request: the platform layer refuses them and sends nothing.
#include "fixture.hpp"

using namespace nettest;

namespace {
const eng::net::Headers kBad[] = {
    {{"X-Token", "a\r\nX-Evil: 1"}},       {{"X-Token", "a\nb"}},        {{"X-Token", "a\rb"}},
    {{"X-Token", std::string("a\0b", 3)}}, {{"X-Evil\r\nX-Other", "v"}}, {{std::string("X\0", 2), "v"}},
};
} // namespace

TEST_F(NetTest, HttpHeadersWithLineBreaksOrNulAreRefused) {
    for (const auto& h : kBad) {
        eng::net::HttpRequest rq;
        rq.method = "POST";
        rq.url = client->base_url() + "/api/rpc/echo";
        rq.headers = h;
        eng::net::HttpResponse r = await(eng::net::http_request(rq));
        EXPECT_EQ(r.error.kind, eng::net::ErrorKind::bad_header) << h[0].first << ": " << h[0].second;
    }
    pump(0.05);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(NetTest, WebSocketHeadersWithLineBreaksOrNulAreRefused) {
    for (const auto& h : kBad) {
        eng::net::WebSocket ws;
        eng::net::WsOptions o;
        o.headers = h;
        eng::net::Error e = await(ws.connect(client->socket_url(), o));
        EXPECT_EQ(e.kind, eng::net::ErrorKind::bad_header) << h[0].first << ": " << h[0].second;
        EXPECT_FALSE(ws.is_open());
    }
    pump(0.05);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(server.socket_count(), 0);
}

// A stored token with a line break never reaches the wire through the client.
TEST_F(NetTest, ATokenWithALineBreakIsNotSent) {
    tol::GameSession s = tol::GameSession::restore("a.b.c\r\nX-Evil: 1", "d.e.f");
    EXPECT_LT(await(client->rpc(s, "echo", "{}")).error.code, 0);
    EXPECT_LT(await(client->session_logout(s)).error.code, 0);
    auto sock = tol::GameService::instance().create_socket(*client);
    EXPECT_LT(await(sock->connect(s)).error.code, 0);
    pump(0.05);
    EXPECT_TRUE(server.requests().empty());
}
