// The tolmeric binary's HUD in screenshot runs at 1280x720: at HUD scale 2
// the touch buttons sit where the layout of a 640x360 HUD puts them, with the
// auto-cast arcs on the first skill; at scale 1 the menu toggle is at the
// top right; the arena demo's result board sits in the middle.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/io/io.hpp"
#include "support/game_binary.hpp"

namespace fs = std::filesystem;

namespace {

class HudShot : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tol_e2e_hud_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "user");
    }
    void TearDown() override { fs::remove_all(dir); }

    eng::Image shot(const std::string& args, const std::string& name) {
        const fs::path png = dir / name;
        eng::test::RunResult r =
            eng::test::run_game(args + " --shot-delay=2 --shot='" + png.string() + "'", dir / "user");
        EXPECT_EQ(r.exit_code, 0) << r.output;
        if (!fs::exists(png)) return {};
        return eng::load_png_file(png.string());
    }
    fs::path dir;
};

// Pixels in a box whose colour passes the test.
template <class Pred> int count(const eng::Image& img, int x0, int y0, int x1, int y1, Pred pred) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x) {
            const std::uint8_t* p = img.pixel(x, y);
            n += pred(int(p[0]), int(p[1]), int(p[2])) ? 1 : 0;
        }
    return n;
}

bool gold(int r, int g, int b) {
    return r > 220 && g > 180 && g < 230 && b < 140;
}
bool mint(int r, int g, int b) {
    return r < 150 && g > 220 && b > 140 && b < 210;
}

TEST_F(HudShot, ScaleTwoPutsTheButtonsOnTheLayoutWithAutoCastArcs) {
    eng::Image img = shot("--offline --nosound --hud-scale=2 --auto-slot=1", "scale2.png");
    ASSERT_FALSE(img.empty());
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 720);
    // The attack button's gold ring around (607, 327) HUD units, radius 22.
    const int cx = 607 * 2, cy = 327 * 2;
    EXPECT_GT(count(img, cx - 4, cy - 48, cx + 4, cy - 40, gold), 8);
    EXPECT_GT(count(img, cx - 48, cy - 4, cx - 40, cy + 4, gold), 8);
    // The first skill at (548, 322) sized 28: spinning mint arcs and its label.
    const int sx = 548 * 2, sy = 322 * 2;
    EXPECT_GT(count(img, sx - 8, sy - 8, sx + 64, sy + 64, mint), 40);
    // No mint on the sixth skill, which has no auto-cast.
    EXPECT_LT(count(img, 373 * 2, 317 * 2, 406 * 2, 350 * 2, mint), 5);
}

TEST_F(HudShot, ScaleOneHasTheMenuToggleAtTheTopRight) {
    eng::Image img = shot("--offline --nosound --hud-scale=1", "scale1.png");
    ASSERT_FALSE(img.empty());
    // The toggle's three light lines in the 26-unit square at (1246, 8).
    auto light = [](int r, int g, int b) { return r > 180 && g > 180 && b > 180; };
    EXPECT_GT(count(img, 1246, 8, 1272, 34, light), 20);
    // The attack button at scale 1: its ring around (1247, 687).
    EXPECT_GT(count(img, 1243, 687 - 24, 1251, 687 - 20, gold), 4);
}

TEST_F(HudShot, ArenaDemoResultBoardSitsInTheMiddle) {
    eng::Image img = shot("--offline --nosound --hud-scale=1 --arena-demo=result", "arena.png");
    ASSERT_FALSE(img.empty());
    // The board is centred on the screen: the gold "VICTORY" on top, the
    // dark stats inset below it, and the ground shows beyond its sides.
    auto pale_gold = [](int r, int g, int b) { return r > 230 && g > 215 && b > 100 && b < 200; };
    EXPECT_GT(count(img, 590, 262, 690, 286, pale_gold), 20);
    auto dark = [](int r, int g, int b) { return r + g + b < 120; };
    EXPECT_GT(count(img, 560, 340, 720, 400, dark), 160 * 60 / 2);
    EXPECT_LT(count(img, 300, 340, 460, 400, dark), 160 * 60 / 4);
}

} // namespace
