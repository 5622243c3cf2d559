// The tolmeric binary hunting online against the test server program with
// six monsters and three loot: the HUNT lines lock server monsters, and the
// server receives attacks on its monster ids and pick-ups of its loot ids.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "support/game_binary.hpp"
#include "support/logged_server.hpp"

namespace fs = std::filesystem;

namespace {

using eng::test::LoggedServer;

// The ids of the "spawn <what> <id> <x> <y>" lines.
// The ids of the lines "<prefix> <id> <x> <y>".
std::set<std::string> placed(const std::string& log, const std::string& prefix) {
    std::set<std::string> out;
    const std::regex re(prefix + R"( (\S+) -?\d+ -?\d+)");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), re); it != std::sregex_iterator(); ++it)
        out.insert((*it)[1]);
    return out;
}

// The ids the client sent with an op under a key ("recv <uid> <op> {"<key>":"..."}").
std::set<std::string> sent_ids(const std::string& log, int op, const std::string& key) {
    std::set<std::string> out;
    const std::regex re("recv \\S+ " + std::to_string(op) + " \\{\"" + key + R"re(":"([^"]+)"\})re");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), re); it != std::sregex_iterator(); ++it)
        out.insert((*it)[1]);
    return out;
}

TEST(HuntOnlineRun, AutoHuntLocksServerMonstersAndPicksUpLoot) {
    const fs::path dir = fs::temp_directory_path() / ("tol_e2e_hunt_online_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "user");
    LoggedServer server(dir / "server.log", 0, {"--monsters=6", "--loot=3"});
    const int port = server.wait_listening();
    ASSERT_GT(port, 0) << server.log();

    const fs::path shot = dir / "hunt_online.png";
    auto game = std::async(std::launch::async, [&] {
        return eng::test::run_game("--server=127.0.0.1:" + std::to_string(port) +
                                       " --user=alice --auto-hunt --shot='" + shot.string() +
                                       "' --shot-delay=20",
                                   dir / "user");
    });
    eng::test::RunResult r = game.get();
    const std::string log = server.log();
    server.stop();
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_TRUE(fs::exists(shot));

    const std::set<std::string> mobs = placed(log, "spawn monster");
    std::set<std::string> drops = placed(log, "spawn loot");
    ASSERT_EQ(mobs.size(), 6u) << log;
    ASSERT_EQ(drops.size(), 3u) << log;
    // What the killed monsters dropped may be picked up too.
    drops.merge(placed(log, "drop"));

    const std::regex line(R"(HUNT on=(true|false) pos=\((-?\d+), (-?\d+)\) target=(\S+))");
    int locked = 0;
    for (auto it = std::sregex_iterator(r.output.begin(), r.output.end(), line); it != std::sregex_iterator();
         ++it)
        locked += (*it)[4] != "-";
    EXPECT_GE(locked, 3) << r.output;

    const std::set<std::string> attacked = sent_ids(log, 2, "t"), picked = sent_ids(log, 4, "id");
    EXPECT_FALSE(attacked.empty()) << log;
    for (const std::string& id : attacked)
        EXPECT_TRUE(mobs.contains(id)) << id;
    EXPECT_FALSE(picked.empty()) << log;
    for (const std::string& id : picked)
        EXPECT_TRUE(drops.contains(id)) << id;
    EXPECT_NE(log.find("pickup "), std::string::npos) << log;

    // The server's monsters die by the hunter's hits, and what they drop is picked up.
    const std::regex kill(R"(kill (\S+) (\S+))");
    std::map<std::string, int> kills; // by killer
    for (auto it = std::sregex_iterator(log.begin(), log.end(), kill); it != std::sregex_iterator(); ++it)
        ++kills[(*it)[2]];
    ASSERT_EQ(kills.size(), 1u) << log;
    EXPECT_GE(kills.begin()->second, 2) << log;
    const std::set<std::string> dropped = placed(log, "drop");
    EXPECT_TRUE(std::any_of(picked.begin(), picked.end(), [&](const std::string& id) {
        return dropped.contains(id);
    })) << log;
    fs::remove_all(dir);
}

} // namespace
