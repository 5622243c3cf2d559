// The tolmeric binary under Xvfb opening the Shop's preview by --open=,
// plain and with the sample question of --shop-confirm, each captured by --shot=.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/io/image.hpp"
#include "support/game_binary.hpp"
#include "support/temp_dir.hpp"

namespace {

TEST(ShopWindow, OpenOptionCapturesThePreviewAndTheSampleQuestion) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    for (const std::string extra : {"", " --shop-confirm"}) {
        SCOPED_TRACE(extra);
        eng::test::TempDir user("tol-e2e-shop-");
        const std::string shot = user.file("shop.png");
        const eng::test::RunResult run = eng::test::run_game(
            "--offline --demo --nosound --open=shop" + extra + " --shot=" + shot, user.path);
        ASSERT_EQ(run.exit_code, 0) << run.output;
        EXPECT_NE(run.output.find("[ui] --open=shop"), std::string::npos) << run.output;
        EXPECT_FALSE(eng::load_png_file(shot).empty());
    }
}

} // namespace
