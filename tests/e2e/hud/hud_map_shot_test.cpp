// The tolmeric binary's map widgets in screenshot runs at 1280x720, HUD
// scale 1: the small map with the hero dot at the top right, the full map
// dimming the screen, the open radar panel and the war board on the war map.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/io/io.hpp"
#include "support/game_binary.hpp"

namespace fs = std::filesystem;

namespace {

class MinimapShot : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tol_e2e_hud_map_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "user");
    }
    void TearDown() override { fs::remove_all(dir); }

    eng::Image shot(const std::string& args, const std::string& name) {
        const fs::path png = dir / name;
        eng::test::RunResult r = eng::test::run_game("--offline --nosound --hud-scale=1 " + args +
                                                         " --shot-delay=2 --shot='" + png.string() + "'",
                                                     dir / "user");
        EXPECT_EQ(r.exit_code, 0) << r.output;
        if (!fs::exists(png)) return {};
        return eng::load_png_file(png.string());
    }
    fs::path dir;
};

template <class Pred> double share(const eng::Image& img, int x0, int y0, int x1, int y1, Pred pred) {
    int n = 0, all = 0;
    for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x, ++all) {
            const std::uint8_t* p = img.pixel(x, y);
            n += pred(int(p[0]), int(p[1]), int(p[2])) ? 1 : 0;
        }
    return all ? double(n) / all : 0.0;
}

bool white(int r, int g, int b) {
    return r > 235 && g > 235 && b > 235;
}
bool dark(int r, int g, int b) {
    return r + g + b < 160;
}

} // namespace

TEST_F(MinimapShot, SmallMapFullMapAndRadar) {
    eng::Image small = shot("--map=asterra", "small.png");
    ASSERT_FALSE(small.empty());
    // The small map's square at (1280 - 74, 40), the hero's white dot in its centre.
    EXPECT_GT(share(small, 1235, 69, 1244, 78, white), 0.08);
    EXPECT_LT(share(small, 0, 300, 250, 500, dark), 0.2);

    eng::Image big = shot("--map=asterra --bigmap", "big.png");
    ASSERT_FALSE(big.empty());
    // Left of the map box the screen is dimmed; the hero dot sits in the box's centre.
    EXPECT_GT(share(big, 0, 300, 250, 500, dark), 0.9);
    EXPECT_GT(share(big, 635, 365, 645, 380, white), 0.1);

    eng::Image radar = shot("--map=asterra --radar-open", "radar.png");
    ASSERT_FALSE(radar.empty());
    // The open panel (112 wide from x 1160, y 110) is dark under its chips and list.
    EXPECT_GT(share(radar, 1166, 126, 1266, 146, dark), 0.6);
}

TEST_F(MinimapShot, WarDemoBoardOnTheWarMap) {
    eng::Image img = shot("--map=crucible --war-demo", "war.png");
    ASSERT_FALSE(img.empty());
    // The board's 176 x 44 at the top centre: a dark face with an orange rim.
    const int x0 = (1280 - 176) / 2;
    EXPECT_GT(share(img, x0 + 20, 28, x0 + 150, 32, dark), 0.5);
    auto orange = [](int r, int g, int b) { return r > 150 && g > 80 && g < 170 && b < 110; };
    EXPECT_GT(share(img, x0, 6, x0 + 176, 8, orange), 0.2);
}
