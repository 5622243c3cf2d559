// The home map offline: the screenshot shows the town's NPCs with their
// pale yellow labels above the hero, and --mount-cast summons the hoverbike.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/io/io.hpp"
#include "support/game_binary.hpp"

namespace fs = std::filesystem;

namespace {

TEST(NpcShot, AsterraShowsLabelledNpcsAndTheCastRides) {
    const fs::path dir = fs::temp_directory_path() / ("tol_e2e_npc_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "user");
    const fs::path shot = dir / "asterra.png";
    eng::test::RunResult r = eng::test::run_game(
        "--offline --map=asterra --mount-cast --shot-delay=3 --shot='" + shot.string() + "'", dir / "user");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_NE(r.output.find("[mount] riding terran_hoverbike"), std::string::npos) << r.output;
    eng::Image img = eng::load_png_file(shot.string());
    ASSERT_FALSE(img.empty());
    // The NPCs stand north of the hero, who is in the middle: label text in
    // the upper part of the screen, clear of the HUD's corners.
    int label = 0;
    for (int y = 0; y < img.height * 2 / 5; ++y)
        for (int x = img.width / 5; x < img.width * 4 / 5; ++x) {
            const std::uint8_t* p = img.pixel(x, y);
            label += p[0] > 200 && p[1] > 190 && p[2] > 90 && p[2] < 200;
        }
    EXPECT_GT(label, 150) << label;
    fs::remove_all(dir);
}

} // namespace
