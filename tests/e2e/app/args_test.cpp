// Bad program arguments stop the binary at once with status 2 and a message,
// before any window opens (a bad frame count must never mean a run without end).
#include <gtest/gtest.h>

#include "support/game_binary.hpp"
#include "support/temp_dir.hpp"

TEST(AppArgs, BadFrameCountsAreRefused) {
    eng::test::TempDir dir("tol-args-");
    for (const char* bad : {"-1", "-5", "abc", "", "5x", "+5", "1.5", "99999999999999999999"}) {
        eng::test::RunResult r =
            eng::test::run_game(std::string("--headless '--frames=") + bad + "'", dir.path);
        EXPECT_EQ(r.exit_code, 2) << bad << ": " << r.output;
        EXPECT_NE(r.output.find("--frames= needs a whole number"), std::string::npos)
            << bad << ": " << r.output;
    }
    eng::test::RunResult ok = eng::test::run_game("--headless --frames=2", dir.path);
    EXPECT_EQ(ok.exit_code, 0) << ok.output;
}
