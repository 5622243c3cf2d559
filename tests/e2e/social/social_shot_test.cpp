// The tolmeric binary under Xvfb showing the demo trade panel, player menu and
// report dialog offline by --open=, each captured by --shot=.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/io/image.hpp"
#include "support/game_binary.hpp"
#include "support/temp_dir.hpp"

namespace {

// The share of pixels in a box round the centre of the shot that are the
// panels' dark blue rather than the ground's browns and greens.
double panel_share(const eng::Image& img) {
    int blue = 0, all = 0;
    for (int y = img.height / 2 - 20; y < img.height / 2 + 20; ++y)
        for (int x = img.width / 2 - 20; x < img.width / 2 + 20; ++x) {
            const std::uint8_t* p = img.pixel(x, y);
            ++all;
            if (p[2] > p[0] + 15 && p[0] < 110) ++blue;
        }
    return double(blue) / all;
}

TEST(UIDemo, OpenOptionsCaptureTheSocialPanels) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    for (const std::string open : {"trade", "player", "report"}) {
        eng::test::TempDir user("tol-e2e-social-");
        const std::string shot = user.file("social.png");
        const eng::test::RunResult run = eng::test::run_game(
            "--offline --nosound --open=" + open + " --shot=" + shot + " --shot-delay=3", user.path);
        ASSERT_EQ(run.exit_code, 0) << run.output;
        EXPECT_NE(run.output.find("[ui] --open=" + open), std::string::npos) << run.output;
        const eng::Image img = eng::load_png_file(shot);
        ASSERT_FALSE(img.empty()) << open;
        EXPECT_GT(panel_share(img), 0.5) << open;
    }
}

} // namespace
