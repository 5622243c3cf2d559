// The tolmeric binary under Xvfb opening the Bag, the Forge at +10 and the
// Market offline by --open=, each captured by --shot=.
#include "engine/io/image.hpp"
#include "support/game_binary.hpp"
#include "support/temp_dir.hpp"
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(BagWindow, OpenOptionsCaptureTheBagForgeAndMarket) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    for (const std::string open : {"bag", "forge --forge-level=10", "market"}) {
        eng::test::TempDir user("tol-e2e-windows-");
        const std::string shot = user.file("window.png");
        const eng::test::RunResult run =
            eng::test::run_game("--offline --demo --nosound --open=" + open + " --shot=" + shot, user.path);
        ASSERT_EQ(run.exit_code, 0) << run.output;
        EXPECT_NE(run.output.find("[ui] --open=" + open.substr(0, open.find(' '))), std::string::npos)
            << run.output;
        EXPECT_FALSE(eng::load_png_file(shot).empty()) << open;
    }
}

} // namespace
