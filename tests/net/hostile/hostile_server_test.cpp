// The game-server client against the hostile server: one row per scenario,
// each with what the client must do (a named error and never a false
// success, the deadline kept, memory bounded). Short deadlines come through
// the client's own settings; nothing here sleeps.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "engine/net/net.hpp"
#include "net/game_service.hpp"
#include "tools/test_server/hostile_server.hpp"

namespace {

constexpr double TIMEOUT = 0.5; // the client's request deadline in every row

enum class Op {
    login, // e-mail authentication
    logout,
    rpc,        // client RPC over HTTP
    connect,    // the socket's connect
    socket_rpc, // connect, then a socket RPC
    open,       // connect, then wait for the socket to close
    flood,      // connect, then 1 MB sends until one is refused
    stall,      // connect, then sends that back up behind a peer that never reads
};

struct Row {
    const char* scenario;
    Op op;
    int code;             // the status the call (or the socket's close) must give
    const char* message;  // a part of its message; "" for any
    int peer_close = 0;   // the close code the client must send the server; 0: not checked
    int min_messages = 0; // match data that must arrive before the close
};

// What the client does with each scenario. status -1: the answer never made
// a valid HTTP exchange (the transport's text); 3 "too large"; 4 deadline;
// 13 a bad answer or an error the client cannot read.
const Row kRows[] = {
    {"bad_json", Op::login, 13, "bad answer"},
    {"huge_json", Op::login, 3, "too large"},
    {"wrong_types", Op::login, 13, "bad answer"},
    {"status_0", Op::login, 13, "HTTP 0"},
    {"status_100", Op::login, 13, "HTTP 100"},
    {"status_101", Op::login, 13, "HTTP 101"},
    {"status_999", Op::login, 13, "HTTP 999"},
    {"code_overflow", Op::login, 13, "boom"},
    {"code_overflow", Op::rpc, 13, "boom"},
    {"code_overflow", Op::logout, 13, "boom"},
    {"code_underflow", Op::rpc, 13, "boom"},
    {"error_with_good_body", Op::logout, 13, "HTTP 500"},
    {"error_with_good_body", Op::rpc, 13, "HTTP 500"},
    {"length_bad", Op::login, -1, "bad Content-Length"},
    {"length_negative", Op::login, -1, "bad Content-Length"},
    {"length_overflow", Op::login, -1, "bad Content-Length"},
    {"length_duplicate", Op::login, -1, "bad Content-Length"},
    {"truncated", Op::login, -1, ""},
    {"chunked_endless", Op::login, 3, "too large"},
    {"close_endless", Op::login, 3, "too large"},
    {"slow_drip", Op::login, 4, "deadline exceeded"},
    {"silence", Op::login, 4, "deadline exceeded"},
    {"silence", Op::rpc, 4, "deadline exceeded"},
    {"header_5mb", Op::login, 3, "too large"},
    {"headers_200k", Op::login, 3, "too large"},
    {"garbage", Op::login, -1, ""},
    {"deep_json", Op::login, 13, "bad answer"},
    {"body_1mib", Op::login, 0, ""},
    {"body_1mib_plus", Op::login, 3, "too large"},
    {"token_crlf", Op::login, 13, "bad answer"},
    {"token_nul", Op::login, 13, "bad answer"},
    {"token_two_parts", Op::login, 13, "bad answer"},
    {"token_bad_base64", Op::login, 13, "bad answer"},
    {"refresh_crlf", Op::login, 13, "bad answer"},
    {"ws_refused", Op::connect, 16, "bad token"},
    {"ws_refused_overflow", Op::connect, 13, "bad token"},
    {"ws_upgrade_200", Op::connect, 13, "HTTP 200"},
    {"ws_silent", Op::connect, 4, "deadline exceeded"},
    {"ws_fragment_bomb", Op::open, 3, "too large", 1009},
    {"ws_frame_2_63", Op::open, 3, "too large", 1009},
    {"ws_oversize", Op::open, 3, "too large", 1009},
    {"ws_masked", Op::open, -1, "protocol", 1002},
    {"ws_reserved_bits", Op::open, -1, "protocol", 1002},
    {"ws_unknown_opcode", Op::open, -1, "protocol", 1002},
    {"ws_big_control", Op::open, -1, "protocol", 1002},
    {"ws_bad_utf8", Op::open, -1, "protocol", 1007},
    {"ws_ping_flood", Op::open, -1, "code 1000", 1000, 1},
    {"ws_message_flood", Op::open, -1, "code 1000", 1000, 20000},
    {"ws_rpc_error_overflow", Op::socket_rpc, 13, "boom"},
    {"ws_reset", Op::open, -1, "closed"},
    {"ws_never_reads", Op::flood, -1, "send queue full"},
    {"ws_never_reads_chatty", Op::stall, -1, "no progress"},
};

// The process's resident memory in bytes.
std::size_t rss_bytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

template <class T> bool settle(const eng::Future<T>& f, double max_seconds) {
    return eng::net::poll_until([&] { return f.is_ready(); }, max_seconds);
}

std::string row_name(const Row& row) {
    static const char* ops[] = {"login", "logout", "rpc", "connect", "socket_rpc", "open", "flood", "stall"};
    return std::string(row.scenario) + "_" + ops[static_cast<int>(row.op)];
}

void PrintTo(const Row& row, std::ostream* os) {
    *os << row_name(row);
}

class HostileServer : public ::testing::TestWithParam<Row> {
  protected:
    void SetUp() override {
        ASSERT_EQ(server.start(GetParam().scenario), "");
        client =
            tol::GameService::instance().create_client("key", "127.0.0.1", server.port(), "http", TIMEOUT);
        options.rpc_timeout = TIMEOUT;
        options.ping_interval = 0.1;
        options.missed_pongs = 2;
    }
    void TearDown() override { server.stop(); }

    tol::GameError run(const Row& row) {
        const tol::GameSession session = tol::GameSession::restore("aaaa.bbbb.cccc", "dddd.eeee.ffff");
        switch (row.op) {
        case Op::login: {
            auto f = client->authenticate_email("ava@example.com", "correct horse", false);
            if (!settle(f, 5)) return {99, "no result"};
            if (!f.value().is_error()) {
                EXPECT_TRUE(f.value().is_valid());
            }
            return f.value().error();
        }
        case Op::logout: {
            auto f = client->session_logout(session);
            return settle(f, 5) ? f.value().error : tol::GameError{99, "no result"};
        }
        case Op::rpc: {
            auto f = client->rpc(session, "echo", "{}");
            if (!settle(f, 5)) return {99, "no result"};
            if (f.value().is_error()) {
                EXPECT_EQ(f.value().payload, "");
            }
            return f.value().error;
        }
        default:
            break;
        }
        if (row.op == Op::stall) options.max_queue = 64u << 20; // the stall, not the bound, must close it
        socket = tol::GameService::instance().create_socket(*client, options);
        socket->closed.connect([&] { ++closed; });
        socket->match_data.connect([&](std::int64_t, const std::string&) { ++messages; });
        auto c = socket->connect(session);
        if (!settle(c, 5)) return {99, "no result"};
        if (row.op == Op::connect) {
            if (c.value().is_error()) {
                EXPECT_FALSE(socket->is_connected());
            }
            return c.value().error;
        }
        if (c.value().is_error()) return {98, "connect failed: " + c.value().error.message};
        if (row.op == Op::socket_rpc) {
            auto f = socket->rpc("echo", "{}");
            return settle(f, 5) ? f.value().error : tol::GameError{99, "no result"};
        }
        if (row.op == Op::flood) flood();
        if (row.op == Op::stall) {
            // More than the kernel's buffers hold, far below the queue bound.
            const std::string big(1000000, 'x');
            for (int i = 0; i < 16; ++i)
                socket->send_match_data("m", 1, big);
        }
        if (!eng::net::poll_until([&] { return closed > 0; }, 5)) return {99, "still open"};
        EXPECT_EQ(closed, 1);
        EXPECT_FALSE(socket->is_connected());
        return socket->close_reason();
    }

    // 400 sends of 1 MB against a peer that never reads: refused at the bound,
    // and the queue never holds more than it.
    void flood() {
        const std::size_t before = rss_bytes();
        const std::string big(1000000, 'x');
        int accepted = 0;
        std::size_t peak = 0;
        tol::RpcResult refused;
        std::vector<eng::Future<tol::RpcResult>> waiting;
        for (int i = 0; i < 400; ++i) {
            auto f = socket->rpc("echo", big);
            eng::net::poll();
            peak = std::max(peak, socket->queued_bytes());
            if (f.is_ready() && f.value().is_error()) {
                refused = f.value();
                break;
            }
            waiting.push_back(f);
            ++accepted;
        }
        EXPECT_LE(peak, options.max_queue);
        EXPECT_EQ(refused.error.code, tol::status::NOT_SENT);
        EXPECT_EQ(refused.error.message, "send queue full");
        EXPECT_LT(accepted, 400);
        EXPECT_LT(rss_bytes(), before + (64u << 20)) << accepted << " sends accepted";
        EXPECT_FALSE(socket->is_connected());
        eng::net::poll_until([&] { return false; }, 0.05);
        for (auto& w : waiting)
            ASSERT_TRUE(w.is_ready() && w.value().is_error());
    }

    tsrv::HostileServer server;
    std::shared_ptr<tol::GameClient> client;
    std::shared_ptr<tol::GameSocket> socket;
    tol::SocketOptions options;
    int messages = 0, closed = 0;
};

TEST_P(HostileServer, EndsInItsNamedError) {
    const Row& row = GetParam();
    const auto t0 = std::chrono::steady_clock::now();
    tol::GameError e = run(row);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(e.code, row.code) << e.message;
    EXPECT_NE(e.message.find(row.message), std::string::npos) << e.message;
    // A deadline is TIMEOUT or a few keep-alive ticks: a dripping peer must not
    // stretch it. Other rows are bounded by the waits above; under a loaded
    // machine their floods take what they take.
    if (row.code == 4) {
        EXPECT_LT(took, TIMEOUT + 1.5);
    }
    if (row.peer_close) {
        // The server's thread reads the close frame a moment later.
        eng::net::poll_until([&] { return server.close_code() != 0; }, 1);
        EXPECT_EQ(server.close_code(), row.peer_close);
    }
    EXPECT_GE(messages, row.min_messages);
    // The client stopped taking what the server kept writing.
    EXPECT_LT(server.bytes_written(), 32u << 20);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, HostileServer, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return row_name(info.param); });

// Every scenario of the server has a row.
TEST(HostileServerTable, CoversEveryScenario) {
    for (const std::string& name : tsrv::HostileServer::scenarios()) {
        bool found = false;
        for (const Row& r : kRows)
            found = found || name == r.scenario;
        EXPECT_TRUE(found) << name;
    }
}

} // namespace
