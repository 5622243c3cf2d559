// Shared fixture of the net tests: a test server in this process on a free
// loopback port, a client for it, and bounded waits that poll the client's
// loop (eng::net::poll) for real.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/net/net.hpp"
#include "net/game_service.hpp"
#include "support/temp_dir.hpp"
#include "tools/test_server/test_server.hpp"

namespace nettest {

// A fresh random server key per test: the key is a setting, never a literal.
inline std::string random_key() { return "k" + eng::net::sha256_hex(eng::net::random_bytes(16)).substr(0, 20); }

template <class T> T await(const eng::Future<T>& f, double max_seconds = 5.0) {
    bool ok = eng::net::poll_until([&] { return f.is_ready(); }, max_seconds);
    EXPECT_TRUE(ok) << "no result within " << max_seconds << " s";
    return ok ? f.value() : T{};
}

inline void pump(double seconds) {
    eng::net::poll_until([] { return false; }, seconds);
}

class NetTest : public ::testing::Test {
protected:
    void SetUp() override {
        key = random_key();
        opts.key = key;
        opts.hash_iterations = 1000;
        // The client's transport alone: no zone world sending snapshots.
        opts.world = false;
        ASSERT_EQ(server.start(opts), "");
        client = tol::GameService::instance().create_client(key, "127.0.0.1", server.port(), "http", 5.0);
    }
    void TearDown() override {
        tol::GameSession::set_clock(nullptr);
        server.stop();
        eng::net::set_tls_settings({});
    }

    tol::GameSession sign_up(const std::string& email, const std::string& pw = "correct horse") {
        tol::GameSession s = await(client->authenticate_email(email, pw, true));
        EXPECT_FALSE(s.is_error()) << s.error().code << " " << s.error().message;
        return s;
    }

    std::shared_ptr<tol::GameSocket> connected_socket(const tol::GameSession& s, tol::SocketOptions o = {}) {
        auto sock = tol::GameService::instance().create_socket(*client, o);
        tol::GameResult r = await(sock->connect(s));
        EXPECT_FALSE(r.is_error()) << r.error.code << " " << r.error.message;
        return sock;
    }

    std::string key;
    tsrv::Options opts;
    tsrv::TestServer server;
    std::shared_ptr<tol::GameClient> client;
};

using eng::test::TempDir;

// A test CA and a server certificate for "localhost" signed by it, made with
// `openssl req` at test time. Gives false when openssl is missing or fails.
inline bool make_test_certs(const TempDir& d) {
    std::string q = "'" + d.path.string() + "'";
    std::string cmd =
        "cd " + q + " && "
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
        "-subj /CN=tolmeric-test-ca -keyout ca.key -out ca.pem >/dev/null 2>&1 && "
        "openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj /CN=localhost "
        "-keyout server.key -out server.csr >/dev/null 2>&1 && "
        "printf 'subjectAltName=DNS:localhost\\nbasicConstraints=CA:FALSE\\n' > ext.cnf && "
        "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 "
        "-extfile ext.cnf -out server.pem >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0 && std::filesystem::exists(d.path / "server.pem");
}

} // namespace nettest
