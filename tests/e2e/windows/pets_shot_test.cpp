// The tolmeric binary under Xvfb opening the Pets window offline on its
// preview roster, on the Details tab of a --pet= species, and with the merge
// question of --pet-confirm, each captured by --shot=.
#include "engine/io/image.hpp"
#include "support/game_binary.hpp"
#include "support/temp_dir.hpp"
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(PetsWindow, OpenOptionsCaptureTheRosterDetailsAndMergeQuestion) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    for (const std::string extra : {"", "--pet=halo_wisp:5 --tab=1", "--pet-confirm"}) {
        eng::test::TempDir user("tol-e2e-pets-");
        const std::string shot = user.file("pets.png");
        const eng::test::RunResult run = eng::test::run_game(
            "--offline --demo --nosound --open=pets " + extra + " --shot=" + shot, user.path);
        ASSERT_EQ(run.exit_code, 0) << run.output;
        EXPECT_NE(run.output.find("[ui] --open=pets"), std::string::npos) << run.output;
        EXPECT_FALSE(eng::load_png_file(shot).empty()) << extra;
    }
}

} // namespace
