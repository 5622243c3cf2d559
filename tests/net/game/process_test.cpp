// The test server as a separate process (end-to-end runs): started by its
// pid, reached over loopback, ended by the same pid.
#include "fixture.hpp"
#include "support/test_server_process.hpp"

using namespace nettest;

TEST(TestServerProcess, ServesALoginOverLoopback) {
#ifdef TOL_TEST_SERVER_EXE
    std::string exe = TOL_TEST_SERVER_EXE;
#else
    std::string exe = eng::test::TestServerProcess::program();
    if (exe.empty()) GTEST_SKIP() << "TOL_BUILD_DIR not set";
#endif
    ASSERT_TRUE(std::filesystem::exists(exe)) << exe;
    std::string key = random_key();
    eng::test::TestServerProcess proc;
    const int port = proc.start(exe, key);
    EXPECT_GT(port, 0);
    if (port > 0) {
        auto c = tol::GameService::instance().create_client(key, "127.0.0.1", port, "http", 5);
        tol::GameSession s = await(c->authenticate_device("proc-device", "hero1234"));
        EXPECT_FALSE(s.is_error()) << s.error().message;
        EXPECT_EQ(s.username(), "hero1234");
        auto sock = tol::GameService::instance().create_socket(*c);
        EXPECT_FALSE(await(sock->connect(s)).is_error());
    }
    const bool ended = proc.stop();
    EXPECT_TRUE(ended);
}
