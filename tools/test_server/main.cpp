// tol_test_server: the local game test server as a program, for manual
// two-client runs and end-to-end tests. Listens on 127.0.0.1 only.
//   tol_test_server --key=<server key> [--port=N] [--cert=PEM --keyfile=PEM] [--echo]
// The key may also come from the environment (TOL_SERVER_KEY) so it stays
// out of process listings. Prints "listening <port>" once ready.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "tools/test_server/test_server.hpp"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) { g_stop = 1; }
} // namespace

int main(int argc, char** argv) {
    tsrv::Options o;
    if (const char* k = std::getenv("TOL_SERVER_KEY")) o.key = k;
    bool echo = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto val = [&](const char* name) -> const char* {
            std::size_t n = std::strlen(name);
            return a.compare(0, n, name) == 0 ? argv[i] + n : nullptr;
        };
        if (auto v = val("--port=")) o.port = static_cast<std::uint16_t>(std::atoi(v));
        else if (auto v2 = val("--key=")) o.key = v2;
        else if (auto v3 = val("--cert=")) o.cert_file = v3;
        else if (auto v4 = val("--keyfile=")) o.key_file = v4;
        else if (a == "--echo") echo = true;
        else {
            std::fprintf(stderr, "usage: %s --key=KEY [--port=N] [--cert=PEM --keyfile=PEM] [--echo]\n", argv[0]);
            return 2;
        }
    }
    if (o.key.empty()) {
        std::fprintf(stderr, "a server key is needed (--key= or TOL_SERVER_KEY)\n");
        return 2;
    }
    tsrv::TestServer server;
    std::string err = server.start(o);
    if (!err.empty()) {
        std::fprintf(stderr, "%s\n", err.c_str());
        return 1;
    }
    server.set_match_echo(echo);
    std::printf("listening %u\n", static_cast<unsigned>(server.port()));
    std::fflush(stdout);
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.stop();
    return 0;
}
