// The tolmeric binary hunting offline: auto-hunt on, the hero walks from
// monster to monster, and the screenshot run ends well.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/io/io.hpp"
#include "support/game_binary.hpp"

namespace fs = std::filesystem;

namespace {

using eng::test::RunResult;
using eng::test::run_game;

TEST(HuntRun, OfflineAutoHuntChasesMonstersUntilTheShot) {
    const fs::path dir = fs::temp_directory_path() / ("tol_e2e_hunt_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "user");
    const fs::path shot = dir / "hunt.png";
    RunResult r =
        run_game("--offline --auto-hunt --shot='" + shot.string() + "' --shot-delay=20", dir / "user");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_NE(r.output.find("[shot] saving " + shot.string()), std::string::npos) << r.output;

    // Every 2 s: "HUNT on=true pos=(x, y) target=Name".
    const std::regex line(R"(HUNT on=(true|false) pos=\((-?\d+), (-?\d+)\) target=(\S+))");
    int on = 0, locked = 0, lines = 0;
    std::set<std::pair<int, int>> places;
    std::set<std::string> early_targets; // locked in the first 14 s
    for (auto it = std::sregex_iterator(r.output.begin(), r.output.end(), line); it != std::sregex_iterator();
         ++it) {
        on += (*it)[1] == "true";
        locked += (*it)[4] != "-";
        if (++lines <= 7 && (*it)[4] != "-") early_targets.insert((*it)[4]);
        places.insert({std::stoi((*it)[2]), std::stoi((*it)[3])});
    }
    EXPECT_GE(on, 7) << r.output;             // on from the first line after a second
    EXPECT_GE(locked, 5) << r.output;         // monsters are found and locked
    EXPECT_GE(places.size(), 4u) << r.output; // and the hero walks after them
    EXPECT_GE(early_targets.size(), 2u) << r.output; // monsters are told apart by name

    ASSERT_TRUE(fs::exists(shot)) << r.output;
    const eng::Image img = eng::load_png_file(shot.string());
    EXPECT_GE(img.width, 320);
    fs::remove_all(dir);
}

} // namespace
