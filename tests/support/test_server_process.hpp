// TestServerProcess: the tol_test_server program run as its own process for
// end-to-end tests, on a free loopback port, started and ended by its pid.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace eng::test {

class TestServerProcess {
  public:
    TestServerProcess() = default;
    TestServerProcess(const TestServerProcess&) = delete;
    TestServerProcess& operator=(const TestServerProcess&) = delete;
    ~TestServerProcess() { stop(); }

    // The program in the build tree, found through TOL_BUILD_DIR; empty when unknown.
    static std::string program() {
        const char* build = std::getenv("TOL_BUILD_DIR");
        return build ? std::string(build) + "/tools/test_server/tol_test_server" : "";
    }

    // Starts `exe` with the server key (through the environment, so it stays
    // out of process listings) and the extra arguments, and waits for its
    // "listening <port>" line. With a log file its output goes there (and
    // can be read while it runs). Returns the port, 0 when it did not come up.
    int start(const std::string& exe, const std::string& key, const std::vector<std::string>& extra = {},
              const std::string& log_file = "") {
        int out[2] = {-1, -1};
        if (log_file.empty() && pipe(out) != 0) return 0;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        if (log_file.empty()) {
            posix_spawn_file_actions_adddup2(&fa, out[1], 1);
            posix_spawn_file_actions_addclose(&fa, out[0]);
        } else {
            posix_spawn_file_actions_addopen(&fa, 1, log_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        }
        std::vector<std::string> env_s;
        for (char** e = environ; *e; ++e)
            env_s.emplace_back(*e);
        env_s.push_back("TOL_SERVER_KEY=" + key);
        std::vector<char*> envp;
        for (auto& e : env_s)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> args{exe, "--port=0"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = posix_spawn(&_pid, exe.c_str(), &fa, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&fa);
        if (out[1] >= 0) close(out[1]);
        if (rc != 0) {
            _pid = 0;
            if (out[0] >= 0) close(out[0]);
            return 0;
        }
        std::string line;
        for (int i = 0; i < 100 && line.find('\n') == std::string::npos; ++i) {
            if (!log_file.empty()) {
                usleep(50000);
                line = read_file(log_file);
                continue;
            }
            pollfd p{out[0], POLLIN, 0};
            if (::poll(&p, 1, 50) > 0) {
                char buf[128];
                ssize_t n = read(out[0], buf, sizeof buf);
                if (n <= 0) break;
                line.append(buf, static_cast<std::size_t>(n));
            }
        }
        if (out[0] >= 0) close(out[0]);
        int port = 0;
        std::sscanf(line.c_str(), "listening %d", &port);
        return port;
    }

    static std::string read_file(const std::string& path) {
        std::string text;
        if (FILE* f = std::fopen(path.c_str(), "r")) {
            char buf[4096];
            while (std::size_t n = std::fread(buf, 1, sizeof buf, f))
                text.append(buf, n);
            std::fclose(f);
        }
        return text;
    }

    // Asks it to end, then forces it after two seconds. True when it ended on being asked.
    bool stop() {
        if (_pid <= 0) return true;
        kill(_pid, SIGTERM);
        int status = 0;
        bool ended = false;
        for (int i = 0; i < 100 && !ended; ++i) {
            ended = waitpid(_pid, &status, WNOHANG) == _pid;
            if (!ended) usleep(20000);
        }
        if (!ended) {
            kill(_pid, SIGKILL);
            waitpid(_pid, &status, 0);
        }
        _pid = 0;
        return ended;
    }

  private:
    pid_t _pid = 0;
};

} // namespace eng::test
