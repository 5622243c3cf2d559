// The tolmeric binary under Xvfb online against the test server program
// with seeded listings: --open=market asks the server for the market's
// terms and the Browse page, and the window is captured.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/io/image.hpp"
#include "support/game_binary.hpp"
#include "support/temp_dir.hpp"
#include "support/test_server_process.hpp"

namespace fs = std::filesystem;

namespace {

// The server and the game are tied together by two values: the port the server reports and a key
// made up for this run. The proof is in the server's log, which is searched for the two market
// requests; the screenshot just has to load as an image.
TEST(MarketWindow, OnlineOpenAsksTheTestServerForTermsAndListings) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string exe = eng::test::TestServerProcess::program();
    if (exe.empty() || !fs::exists(exe)) GTEST_SKIP() << "the test server program is not built";
    eng::test::TempDir dir("tol-e2e-market-");
    const std::string scenario = dir.file("scenario.json");
    // The stream is a temporary that closes at the end of this statement, so the scenario is fully
    // on disk before the server is started with it.
    std::ofstream(scenario)
        << R"({"listings": [{"seller": "Trader", "item": {"slot": "ring", "tier": 3}, "price": 40},
        {"seller": "Trader", "item": {"slot": "cbag", "n": 10000}, "price": 120}]})";
    // The clock count makes the key differ from run to run, and being letters and digits it needs
    // no escaping in the JSON below.
    const std::string key =
        "e2e" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    const std::string log = dir.file("server.log");
    eng::test::TestServerProcess server;
    const int port = server.start(exe, key, {"--log", "--scenario=" + scenario}, log);
    ASSERT_GT(port, 0) << eng::test::TestServerProcess::read_file(log);
    fs::create_directories(dir.path / "user");
    // The three pieces join to {"key": "e2e123"} for a count of 123. The game must find the
    // server's own key here before it starts; host and port come from its command line.
    std::ofstream(dir.path / "user" / "server.json") << R"({"key": ")" << key << R"("})";

    const std::string shot = dir.file("market.png");
    const eng::test::RunResult run =
        eng::test::run_game("--server=127.0.0.1:" + std::to_string(port) +
                                " --user=alice --nosound --open=market --shot-delay=8 --shot=" + shot,
                            dir.path / "user");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const std::string seen = eng::test::TestServerProcess::read_file(log);
    // Both searches match the logged text exactly, so a change in field order or spacing fails
    // them. Which request came first is not checked.
    EXPECT_NE(seen.find(R"( 44 {"a":"info"})"), std::string::npos) << seen;
    EXPECT_NE(seen.find(R"( 44 {"a":"search","page":0,"sort":"p"})"), std::string::npos) << seen;
    EXPECT_FALSE(eng::load_png_file(shot).empty());
    EXPECT_TRUE(server.stop());
}

} // namespace
