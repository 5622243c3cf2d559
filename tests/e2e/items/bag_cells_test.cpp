// The tolmeric binary under Xvfb: the demo bag opened by --open=bag shows its
// items as cells with the first item's details beside them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/io/image.hpp"
#include "support/game_binary.hpp"
#include "support/temp_dir.hpp"

namespace {

TEST(ItemSlot, DemoBagOpensWithTheFirstItemsTooltip) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    eng::test::TempDir user("tol-e2e-bag-");
    const std::string shot = user.file("bag.png");
    const eng::test::RunResult run =
        eng::test::run_game("--offline --demo --nosound --open=bag --shot=" + shot, user.path);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("[ui] --open=bag"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("[ui] bag: tooltip of "), std::string::npos) << run.output;
    const eng::Image img = eng::load_png_file(shot);
    ASSERT_FALSE(img.empty());
}

} // namespace
