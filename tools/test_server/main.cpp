// tol_test_server: the local game test server as a program, for manual
// two-client runs and end-to-end tests. Listens on 127.0.0.1 only.
//   tol_test_server --key=<server key> [--port=N] [--cert=PEM --keyfile=PEM] [--echo] [--log]
//                   [--monsters=N] [--loot=N] [--no-strikes]
//                   [--reports=take|too-large|bad-json|bad-type|unavailable]
//                   [--scenario=FILE]   (answers of the windows' calls; its "listings"
//                                        [{"seller", "item", "price"}] open on the market;
//                                        its "pets" roster is every account's first)
//   tol_test_server --hostile=<scenario> [--port=N]   (plays it on every connection)
//   tol_test_server --hostile=list                    (prints the scenario names)
// The key may also come from the environment (TOL_SERVER_KEY) so it stays
// out of process listings. Prints "listening <port>" once ready; with --log
// also one flushed line per event: "enter <uid> <match> <meta JSON>",
// "recv <uid> <op> <data>", "rpc <uid> <id> <payload>", and for each zone's
// first viewer "spawn monster <id> <x> <y>" and "spawn loot <id> <x> <y>".
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/json.hpp"

#include "tools/test_server/hostile_server.hpp"
#include "tools/test_server/test_server.hpp"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) { g_stop = 1; }

void wait_for_signal() {
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

int run_hostile(const std::string& scenario, std::uint16_t port) {
    if (scenario == "list") {
        for (auto& n : tsrv::HostileServer::scenarios()) std::printf("%s\n", n.c_str());
        return 0;
    }
    tsrv::HostileServer server;
    std::string err = server.start(scenario, port);
    if (!err.empty()) {
        std::fprintf(stderr, "%s\n", err.c_str());
        return 2;
    }
    std::printf("listening %u\n", static_cast<unsigned>(server.port()));
    std::fflush(stdout);
    wait_for_signal();
    server.stop();
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    tsrv::Options o;
    o.strikes = true;
    o.start_kit = true;
    if (const char* k = std::getenv("TOL_SERVER_KEY")) o.key = k;
    bool echo = false;
    tsrv::ReportMode reports = tsrv::ReportMode::take;
    std::string hostile, scenario;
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
        else if (auto v5 = val("--hostile=")) hostile = v5;
        else if (auto v7 = val("--scenario=")) scenario = v7;
        else if (auto vm = val("--monsters=")) o.monsters = std::max(0, std::atoi(vm));
        else if (a == "--no-strikes")
            o.strikes = false;
        else if (auto vl = val("--loot=")) o.loot = std::max(0, std::atoi(vl));
        else if (a == "--echo") echo = true;
        else if (auto v6 = val("--reports=")) {
            const std::string m = v6;
            if (m == "too-large")
                reports = tsrv::ReportMode::too_large;
            else if (m == "bad-json")
                reports = tsrv::ReportMode::bad_json;
            else if (m == "bad-type")
                reports = tsrv::ReportMode::bad_type;
            else if (m == "unavailable")
                reports = tsrv::ReportMode::unavailable;
            else if (m != "take") {
                std::fprintf(stderr, "unknown --reports= mode: %s\n", v6);
                return 2;
            }
        } else if (a == "--log")
            o.log = [](const std::string& line) {
                std::printf("%s\n", line.c_str());
                std::fflush(stdout);
            };
        else {
            std::fprintf(stderr,
                         "usage: %s --key=KEY [--port=N] [--cert=PEM --keyfile=PEM] [--echo] [--log] "
                         "[--reports=MODE] [--scenario=FILE] [--monsters=N] [--loot=N] [--no-strikes]\n"
                         "       %s --hostile=SCENARIO|list [--port=N]\n",
                         argv[0], argv[0]);
            return 2;
        }
    }
    if (!hostile.empty()) return run_hostile(hostile, o.port);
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
    server.set_report_mode(reports);
    if (!scenario.empty()) {
        std::ifstream in(scenario);
        std::stringstream text;
        text << in.rdbuf();
        const eng::Json j = eng::json_parse(text.str());
        if (!in || !j.is_object()) {
            std::fprintf(stderr, "cannot read the scenario %s\n", scenario.c_str());
            return 2;
        }
        server.set_scenario(text.str());
        for (const eng::Json& l : eng::jget(j, "listings").is_array() ? j["listings"] : eng::Json::array())
            server.seed_listing(eng::jstr(l, "seller", "Trader"), eng::json_dump(eng::jget(l, "item")),
                                eng::jint(l, "price", 1));
    }
    std::printf("listening %u\n", static_cast<unsigned>(server.port()));
    std::fflush(stdout);
    wait_for_signal();
    server.stop();
    return 0;
}
