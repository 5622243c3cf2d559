// TLS: a test CA made with `openssl req` at test time, a server certificate
// for "localhost" signed by it, and the client's verification.
#include "fixture.hpp"

using namespace nettest;

// Every test gets its own certificates, key and TLS server. The trust settings are global to the
// process, so each test sets them before its first request and TearDown puts the defaults back.
class TlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(make_test_certs(dir)) << "openssl could not make the test certificates";
        key = random_key();
        tsrv::Options o;
        o.key = key;
        o.hash_iterations = 1000;
        o.cert_file = dir.file("server.pem");
        o.key_file = dir.file("server.key");
        // The server's start returns an error text; an empty one means it is running.
        ASSERT_EQ(server.start(o), "");
        ASSERT_TRUE(server.tls());
    }
    void TearDown() override {
        server.stop();
        eng::net::set_tls_settings({});
    }
    // The host is a parameter because verification compares the certificate with the name used to
    // connect, while the server behind both names is the same.
    std::shared_ptr<tol::GameClient> client(const std::string& host) {
        return tol::GameService::instance().create_client(key, host, server.port(), "https", 5);
    }
    TempDir dir;
    std::string key;
    tsrv::TestServer server;
};

TEST_F(TlsTest, TrustedTestCaPassesForHttpsAndWss) {
    // The first setting says whether the system's store is used, the second names an extra CA
    // file.
    eng::net::set_tls_settings({true, dir.file("ca.pem")});
    auto c = client("localhost");
    tol::GameSession s = await(c->authenticate_email("ava@example.com", "correct horse", true));
    ASSERT_FALSE(s.is_error()) << s.error().code << " " << s.error().message;
    auto sock = tol::GameService::instance().create_socket(*c);
    tol::GameResult r = await(sock->connect(s));
    ASSERT_FALSE(r.is_error()) << r.error.message;
    EXPECT_EQ(await(sock->rpc("echo", "[1]")).payload, "[1]");
}

TEST_F(TlsTest, OnlyTheTestCaFileAlsoPasses) {
    // With the system store off, the test CA file alone must be enough.
    eng::net::set_tls_settings({false, dir.file("ca.pem")});
    tol::GameSession s = await(client("localhost")->authenticate_email("ava@example.com", "correct horse", true));
    EXPECT_FALSE(s.is_error()) << s.error().message;
}

TEST_F(TlsTest, WrongHostNameFails) {
    eng::net::set_tls_settings({true, dir.file("ca.pem")});
    // The certificate names "localhost" only; 127.0.0.1 is not in it.
    tol::GameSession s = await(client("127.0.0.1")->authenticate_email("ava@example.com", "correct horse", true));
    ASSERT_TRUE(s.is_error());
    EXPECT_LT(s.error().code, 0);
    // The text must name TLS, so that a refused certificate can be told from an ordinary
    // connection failure.
    EXPECT_NE(s.error().message.find("TLS"), std::string::npos) << s.error().message;
    auto sock = tol::GameService::instance().create_socket(*client("127.0.0.1"));
    // The made-up token does not matter here. A server that got to judge it would answer with a
    // positive status, so a negative code shows that the connection failed before that.
    EXPECT_LT(await(sock->connect(tol::GameSession::restore("a.b.c", ""))).error.code, 0);
}

TEST_F(TlsTest, UntrustedCaFails) {
    eng::net::set_tls_settings({true, ""});  // the system store does not know the test CA
    tol::GameSession s = await(client("localhost")->authenticate_email("ava@example.com", "correct horse", true));
    ASSERT_TRUE(s.is_error());
    EXPECT_LT(s.error().code, 0);
    EXPECT_NE(s.error().message.find("TLS"), std::string::npos) << s.error().message;
}

TEST_F(TlsTest, NoCaAtAllFails) {
    eng::net::set_tls_settings({false, ""});
    tol::GameSession s = await(client("localhost")->authenticate_email("ava@example.com", "correct horse", true));
    ASSERT_TRUE(s.is_error());
    EXPECT_LT(s.error().code, 0);
    // Having nothing to verify against is an error with its own text; it must not turn
    // verification off.
    EXPECT_NE(s.error().message.find("no CA"), std::string::npos) << s.error().message;
    // A CA file that cannot be found must fail too, for the HTTP request and for the socket alike.
    eng::net::set_tls_settings({false, dir.file("missing.pem")});
    tol::GameSession m = await(client("localhost")->authenticate_email("ava@example.com", "correct horse", true));
    EXPECT_LT(m.error().code, 0);
    auto sock = tol::GameService::instance().create_socket(*client("localhost"));
    EXPECT_LT(await(sock->connect(tol::GameSession::restore("a.b.c", ""))).error.code, 0);
}
