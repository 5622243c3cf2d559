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

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int exit_code = -1;
    std::string output;
};

// Under Xvfb when it is installed and no display is set, else on SDL's offscreen driver.
RunResult run_game(const std::string& args, const fs::path& user_dir) {
    const char* build = std::getenv("TOL_BUILD_DIR");
    const std::string bin = std::string(build ? build : ".") + "/tolmeric";
    const std::string env = "TOLMERIC_USER_DIR='" + user_dir.string() + "' ";
    std::string cmd;
    const bool have_xvfb = std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
    if (have_xvfb && !std::getenv("DISPLAY"))
        cmd = env + "SDL_VIDEODRIVER=x11 xvfb-run -a -s '-screen 0 1280x720x24' '" + bin + "' " + args;
    else
        cmd = env + "'" + bin + "' " + args;
    cmd += " 2>&1";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p))
        r.output.append(buf, n);
    const int status = pclose(p);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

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
    int on = 0, locked = 0;
    std::set<std::pair<int, int>> places;
    for (auto it = std::sregex_iterator(r.output.begin(), r.output.end(), line); it != std::sregex_iterator();
         ++it) {
        on += (*it)[1] == "true";
        locked += (*it)[4] != "-";
        places.insert({std::stoi((*it)[2]), std::stoi((*it)[3])});
    }
    EXPECT_GE(on, 7) << r.output;             // on from the first line after a second
    EXPECT_GE(locked, 5) << r.output;         // monsters are found and locked
    EXPECT_GE(places.size(), 4u) << r.output; // and the hero walks after them

    ASSERT_TRUE(fs::exists(shot)) << r.output;
    const eng::Image img = eng::load_png_file(shot.string());
    EXPECT_GE(img.width, 320);
    fs::remove_all(dir);
}

} // namespace
