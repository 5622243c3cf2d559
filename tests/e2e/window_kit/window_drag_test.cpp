// The tolmeric binary under Xvfb: the bag opened and dragged by the test
// options is stored in ui_windows.cfg, and the next runs open it where it was
// left (--keep-windows) or centred (--reset-windows).
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

#include "engine/core/config_file.hpp"
#include "engine/io/image.hpp"
#include "support/game_binary.hpp"
#include "support/temp_dir.hpp"

namespace {

struct Drag {
    bool found = false;
    int x = 0, y = 0;
};

// "[ui] --drag-window bag -> (x, y) saved ..." from a run's output.
Drag drag_line(const std::string& out) {
    std::smatch m;
    static const std::regex re(R"(\[ui\] --drag-window bag -> \((-?\d+), (-?\d+)\) saved )");
    Drag d;
    if (std::regex_search(out, m, re)) {
        d.found = true;
        d.x = std::stoi(m[1]);
        d.y = std::stoi(m[2]);
    }
    return d;
}

TEST(UiWindow, BagIsDraggedStoredAndReopenedWhereItWasLeft) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    eng::test::TempDir user("tol-e2e-windows-");
    const std::string shot = user.file("bag.png");

    const eng::test::RunResult first =
        eng::test::run_game("--offline --nosound --open=bag --drag-window=40,30 --shot=" + shot, user.path);
    ASSERT_EQ(first.exit_code, 0) << first.output;
    EXPECT_NE(first.output.find("[ui] --open=bag"), std::string::npos) << first.output;
    const Drag dragged = drag_line(first.output);
    ASSERT_TRUE(dragged.found) << first.output;
    eng::ConfigFile cfg;
    ASSERT_EQ(cfg.load(user.file("ui_windows.cfg")), "");
    const glm::vec2 f = cfg.get_vec2("pos", "bag", {-1, -1});
    EXPECT_GT(f.x, 0.5f);
    EXPECT_GT(f.y, 0.5f);
    EXPECT_FALSE(eng::load_png_file(shot).empty());

    // A drag of nothing reports where the bag opened.
    const eng::test::RunResult kept = eng::test::run_game(
        "--offline --nosound --open=bag --drag-window=0,0 --keep-windows --shot=" + shot, user.path);
    ASSERT_EQ(kept.exit_code, 0) << kept.output;
    const Drag at = drag_line(kept.output);
    ASSERT_TRUE(at.found) << kept.output;
    EXPECT_NEAR(at.x, dragged.x, 1);
    EXPECT_NEAR(at.y, dragged.y, 1);

    const eng::test::RunResult reset = eng::test::run_game(
        "--offline --nosound --open=bag --drag-window=0,0 --keep-windows --reset-windows --shot=" + shot,
        user.path);
    ASSERT_EQ(reset.exit_code, 0) << reset.output;
    const Drag centred = drag_line(reset.output);
    ASSERT_TRUE(centred.found) << reset.output;
    EXPECT_EQ(centred.x, dragged.x - 40);
    EXPECT_EQ(centred.y, dragged.y - 30);
}

} // namespace
