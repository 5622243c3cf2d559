// The tolmeric binary online against the local test server program on a
// free loopback port: it joins, wishes its look, sends moves every 0.1 s,
// rides out a restart of the server on the same port and moves again.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "engine/core/json.hpp"
#include "support/game_binary.hpp"
#include "support/logged_server.hpp"

namespace fs = std::filesystem;

namespace {

// The move lines of a server log.
std::vector<std::string> moves(const std::string& log) {
    std::vector<std::string> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("recv ") && line.find(" 1 {") != std::string::npos) out.push_back(line);
    return out;
}

TEST(NetWorldRun, JoinsSendsMovesAndRidesOutARestart) {
    const fs::path dir = fs::temp_directory_path() / ("tol_e2e_online_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "user");
    eng::test::LoggedServer first(dir / "server1.log", 0);
    const int port = first.wait_listening();
    ASSERT_GT(port, 0) << first.log();

    const fs::path shot = dir / "online.png";
    auto game = std::async(std::launch::async, [&] {
        return eng::test::run_game("--server=127.0.0.1:" + std::to_string(port) +
                                       // The lightest preset: on software GL the richer ones fall
                                       // below ten frames a second, fewer than the moves counted.
                                       " --user=alice --race=zyra --gfx=performance --shot='" + shot.string() +
                                       "' --shot-delay=30",
                                   dir / "user");
    });
    ASSERT_TRUE(first.wait_for("enter ", 20.0)) << first.log();
    ASSERT_TRUE(first.wait_for("recv ", 5.0));
    // About two seconds of play: fifteen moves or more. Waited for rather
    // than slept, since a loaded machine draws fewer frames a second.
    const auto play_until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (moves(first.log()).size() < 15 && std::chrono::steady_clock::now() < play_until)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::string log1 = first.log();
    first.stop();
    // Back on the same port after two seconds: between the first try (at 1 s,
    // which fails) and the second (at 3 s).
    std::this_thread::sleep_for(std::chrono::seconds(2));
    eng::test::LoggedServer second(dir / "server2.log", port);
    ASSERT_EQ(second.wait_listening(), port) << second.log();
    ASSERT_TRUE(second.wait_for("enter ", 15.0)) << second.log();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const std::string log2 = second.log();

    eng::test::RunResult r = game.get();
    second.stop();
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_TRUE(fs::exists(shot));

    EXPECT_TRUE(std::regex_search(r.output, std::regex(R"(\[net\] joined \S+ channel 1 match \S+ as alice)")))
        << r.output;
    EXPECT_NE(log1.find("rpc "), std::string::npos);
    EXPECT_TRUE(std::regex_search(log1, std::regex(R"(recv \S+ 6 \{"race":"zyra"\})"))) << log1;
    const std::vector<std::string> before = moves(log1);
    EXPECT_GE(before.size(), 15u) << log1;
    EXPECT_NE(r.output.find("[net] reconnect 1 in 1 s ("), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("[net] reconnect 2 in 2 s (Login failed: "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("[net] reconnected after 2 tries"), std::string::npos) << r.output;
    EXPECT_GE(moves(log2).size(), 5u) << log2;
    fs::remove_all(dir);
}

} // namespace
