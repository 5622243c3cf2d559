// LoggedServer: the tol_test_server program with --log, run as its own
// process for end-to-end tests, its event lines written to a file that the
// test reads while the game runs.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/json.hpp"

namespace eng::test {

inline std::string slurp_file(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The server key the game reads from its packaged server.json.
inline std::string packaged_server_key() {
    const char* root = std::getenv("TOL_CONTENT_ROOT");
    return eng::jstr(
        eng::json_parse(slurp_file(std::filesystem::path(root ? root : "content") / "data" / "server.json")),
        "key");
}

class LoggedServer {
  public:
    // Port 0 takes a free one; `extra` are further arguments of the program.
    LoggedServer(const std::filesystem::path& log, int port, std::vector<std::string> extra = {})
        : _log(log) {
        const std::string key = packaged_server_key();
        const char* build = std::getenv("TOL_BUILD_DIR");
        const std::string bin = std::string(build ? build : ".") + "/tools/test_server/tol_test_server";
        std::vector<std::string> args = {bin, "--log", "--port=" + std::to_string(port)};
        args.insert(args.end(), extra.begin(), extra.end());
        _pid = ::fork();
        if (_pid == 0) {
            FILE* out = std::freopen(log.c_str(), "w", stdout);
            if (!out) ::_exit(127);
            // Through the environment, out of the process list.
            ::setenv("TOL_SERVER_KEY", key.c_str(), 1);
            std::vector<char*> argv;
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(bin.c_str(), argv.data());
            ::_exit(127);
        }
    }
    ~LoggedServer() { stop(); }
    LoggedServer(const LoggedServer&) = delete;
    LoggedServer& operator=(const LoggedServer&) = delete;

    // The port it listens on, 0 when it did not start within 5 s.
    int wait_listening() {
        const std::regex re(R"(listening (\d+))");
        for (int i = 0; i < 500; ++i) {
            std::smatch m;
            const std::string text = slurp_file(_log);
            if (std::regex_search(text, m, re)) return std::stoi(m[1]);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return 0;
    }
    bool wait_for(const std::string& part, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 100); ++i) {
            if (slurp_file(_log).find(part) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    void stop() {
        if (_pid <= 0) return;
        ::kill(_pid, SIGTERM);
        int st = 0;
        ::waitpid(_pid, &st, 0);
        _pid = -1;
    }
    std::string log() const { return slurp_file(_log); }

  private:
    std::filesystem::path _log;
    pid_t _pid = -1;
};

} // namespace eng::test
