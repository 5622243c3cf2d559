// Two tolmeric programs trade unattended through their test bots against the
// local test server program: bob accepts, alice asks for the trade, and both
// bots offer, lock and confirm until the server moves the goods.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <future>
#include <regex>
#include <sstream>
#include <string>

#include "support/game_binary.hpp"
#include "support/logged_server.hpp"

namespace fs = std::filesystem;

namespace {

std::string game_args(int port, const std::string& own, const fs::path& shot, int seconds) {
    return "--server=127.0.0.1:" + std::to_string(port) + " " + own +
           " --gfx=performance --nosound --shot='" + shot.string() +
           "' --shot-delay=" + std::to_string(seconds);
}

// The first match of `re`'s first group in `text`, "" for none.
std::string first(const std::string& text, const std::string& re) {
    std::smatch m;
    return std::regex_search(text, m, std::regex(re)) ? m[1].str() : "";
}

TEST(TradeRun, TwoBotsFinishATrade) {
    const fs::path dir = fs::temp_directory_path() / ("tol_e2e_trade_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "alice");
    fs::create_directories(dir / "bob");
    eng::test::LoggedServer server(dir / "server.log", 0);
    const int port = server.wait_listening();
    ASSERT_GT(port, 0) << server.log();

    auto bob = std::async(std::launch::async, [&] {
        return eng::test::run_game(game_args(port, "--user=bob --autoaccept", dir / "bob.png", 60),
                                   dir / "bob");
    });
    // One Xvfb at a time picks its display number.
    ASSERT_TRUE(server.wait_for("enter ", 30.0)) << server.log();
    auto alice = std::async(std::launch::async, [&] {
        return eng::test::run_game(
            game_args(port, "--user=alice --autotrade=bob --autoactions", dir / "alice.png", 50),
            dir / "alice");
    });
    const eng::test::RunResult a = alice.get();
    const eng::test::RunResult b = bob.get();
    const std::string log = server.log();
    server.stop();
    ASSERT_EQ(a.exit_code, 0) << a.output;
    ASSERT_EQ(b.exit_code, 0) << b.output;

    for (const eng::test::RunResult* r : {&a, &b}) {
        EXPECT_NE(r->output.find("[autotest] test bot active: it takes part in every trade"),
                  std::string::npos);
        EXPECT_NE(r->output.find("[autotest] offering "), std::string::npos) << r->output;
        EXPECT_NE(r->output.find("[autotest] lock"), std::string::npos) << r->output;
        EXPECT_NE(r->output.find("[autotest] confirm"), std::string::npos) << r->output;
        EXPECT_NE(r->output.find("[autotest] TRADE phase=done"), std::string::npos) << r->output;
    }
    EXPECT_NE(a.output.find("[autotest] requesting trade with bob"), std::string::npos) << a.output;
    EXPECT_NE(a.output.find("[autotest] RACE + HELM"), std::string::npos);
    EXPECT_NE(b.output.find("[autotest] accepting trade from alice"), std::string::npos) << b.output;
    EXPECT_EQ(b.output.find("[autotest] requesting"), std::string::npos);

    // The server saw the request, the answer, offers, locks and confirms, and moved the goods.
    for (const char* op : {" 8 {", " 9 {", " 10 {", " 11 {", " 12 {"})
        EXPECT_NE(log.find(op), std::string::npos) << op << "\n" << log;
    EXPECT_TRUE(std::regex_search(log, std::regex(R"(trade \S+ \S+ done)"))) << log;
    const std::string item = R"~(\{"credits":\d+,"items":\[\{"id":"(\w+)")~";
    const std::string from_alice = first(a.output, "phase=confirm.* mine=" + item);
    const std::string from_bob = first(b.output, "phase=confirm.* mine=" + item);
    ASSERT_FALSE(from_alice.empty()) << a.output;
    ASSERT_FALSE(from_bob.empty()) << b.output;
    const std::string alice_bag = first(log, R"(exchange alice credits \d+ bag (\[.*\]))");
    const std::string bob_bag = first(log, R"(exchange bob credits \d+ bag (\[.*\]))");
    EXPECT_NE(alice_bag.find('"' + from_bob + '"'), std::string::npos) << alice_bag;
    EXPECT_EQ(alice_bag.find('"' + from_alice + '"'), std::string::npos) << alice_bag;
    EXPECT_NE(bob_bag.find('"' + from_alice + '"'), std::string::npos) << bob_bag;
    EXPECT_EQ(bob_bag.find('"' + from_bob + '"'), std::string::npos) << bob_bag;
    // Both gave and got ten credits: bob, who forged nothing, keeps his start.
    EXPECT_NE(log.find("exchange bob credits 500 "), std::string::npos) << log;
    EXPECT_TRUE(fs::exists(dir / "alice.png"));
    fs::remove_all(dir);
}

} // namespace
