// The test server as a separate process (end-to-end runs): started by its
// pid, reached over loopback, ended by the same pid.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fixture.hpp"

extern char** environ;

using namespace nettest;

TEST(TestServerProcess, ServesALoginOverLoopback) {
#ifdef TOL_TEST_SERVER_EXE
    std::string exe = TOL_TEST_SERVER_EXE;
#else
    const char* build = std::getenv("TOL_BUILD_DIR");
    if (!build) GTEST_SKIP() << "TOL_BUILD_DIR not set";
    std::string exe = std::string(build) + "/tools/test_server/tol_test_server";
#endif
    ASSERT_TRUE(std::filesystem::exists(exe)) << exe;
    std::string key = random_key();

    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    // The key goes through the environment, not the command line.
    std::vector<std::string> env_s;
    for (char** e = environ; *e; ++e) env_s.emplace_back(*e);
    env_s.push_back("TOL_SERVER_KEY=" + key);
    std::vector<char*> envp;
    for (auto& e : env_s) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string a0 = exe, a1 = "--port=0";
    char* argv[] = {a0.data(), a1.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);

    std::string line;
    for (int i = 0; i < 100 && line.find('\n') == std::string::npos; ++i) {
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, 50) > 0) {
            char buf[128];
            ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0) break;
            line.append(buf, static_cast<std::size_t>(n));
        }
    }
    close(out[0]);
    int port = 0;
    std::sscanf(line.c_str(), "listening %d", &port);
    EXPECT_GT(port, 0) << line;
    if (port > 0) {
        auto c = tol::GameService::instance().create_client(key, "127.0.0.1", port, "http", 5);
        tol::GameSession s = await(c->authenticate_device("proc-device", "hero1234"));
        EXPECT_FALSE(s.is_error()) << s.error().message;
        EXPECT_EQ(s.username(), "hero1234");
        auto sock = tol::GameService::instance().create_socket(*c);
        EXPECT_FALSE(await(sock->connect(s)).is_error());
    }
    kill(pid, SIGTERM);
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 100 && !ended; ++i) {
        ended = waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) usleep(20000);
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    EXPECT_TRUE(ended);
}
