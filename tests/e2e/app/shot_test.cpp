// The tolmeric binary end to end: a screenshot run under Xvfb writes a PNG of
// the window's size and exits 0; a capture that cannot be made exits non-zero.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/io/image.hpp"

namespace fs = std::filesystem;

namespace {

// The build root holds tolmeric; this program lives in its tests/ folder.
std::string binary() {
    if (const char* dir = std::getenv("TOL_BUILD_DIR")) return std::string(dir) + "/tolmeric";
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return (self.parent_path().parent_path() / "tolmeric").string();
}

bool have(const char* tool) {
    std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

int run(const std::string& cmd) {
    int rc = std::system((cmd + " >/dev/null 2>&1").c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

struct App : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        if (!fs::exists(binary())) GTEST_SKIP() << "tolmeric is not built";
        dir = fs::temp_directory_path() / ("tol_e2e_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }
};

TEST_F(App, ScreenshotUnderXvfbHasTheWindowSize) {
    if (!have("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    std::string png = (dir / "shot.png").string();
    // Under Xvfb the app must use X, not the offscreen driver the tests set.
    int rc = run("env -u SDL_VIDEODRIVER xvfb-run -a -s '-screen 0 1280x720x24' " + binary() + " --shot=" + png +
                 " --shot-delay=1");
    ASSERT_EQ(rc, 0);
    ASSERT_TRUE(fs::exists(png));
    EXPECT_GT(fs::file_size(png), 1000u);
    eng::Image img = eng::load_png_file(png);
    EXPECT_EQ(img.width, 1280);
    EXPECT_EQ(img.height, 720);
    // Not a blank frame: the test card has more than one colour.
    bool varied = false;
    for (std::size_t i = 4; i < img.rgba.size() && !varied; i += 4 * 97)
        varied = img.rgba[i] != img.rgba[0] || img.rgba[i + 1] != img.rgba[1];
    EXPECT_TRUE(varied);
}

TEST_F(App, ScreenshotWithoutAnXServerUsesTheOffscreenDriver) {
    std::string png = (dir / "offscreen.png").string();
    int rc = run("env -u DISPLAY SDL_VIDEODRIVER=offscreen " + binary() + " --shot=" + png + " --shot-delay=0.1");
    ASSERT_EQ(rc, 0);
    eng::Image img = eng::load_png_file(png);
    // The offscreen driver's display is 1024 wide: the window is capped to it.
    EXPECT_GT(img.width, 0);
    EXPECT_LE(img.width, 1280);
    EXPECT_EQ(img.height, 720);
}

TEST_F(App, EngineTestCardScreenshot) {
    std::string png = (dir / "card.png").string();
    ASSERT_EQ(run("env -u DISPLAY SDL_VIDEODRIVER=offscreen " + binary() + " --test-card --shot=" + png +
                  " --shot-delay=0.2"),
              0);
    EXPECT_GT(eng::load_png_file(png).width, 0);
}

TEST_F(App, FailedCaptureExitsNonZero) {
    // An unwritable path, and a headless run that has nothing to capture.
    std::string bad = (dir / "missing_dir" / "shot.png").string();
    EXPECT_NE(run("env -u DISPLAY SDL_VIDEODRIVER=offscreen " + binary() + " --shot=" + bad + " --shot-delay=0.1"), 0);
    EXPECT_FALSE(fs::exists(bad));
    std::string png = (dir / "headless.png").string();
    EXPECT_NE(run(binary() + " --headless --shot=" + png + " --shot-delay=0.1"), 0);
    EXPECT_FALSE(fs::exists(png));
    // The run ended (frame limit) before the shot was due: also a failure.
    EXPECT_NE(run(binary() + " --headless --frames=3 --shot=" + png + " --shot-delay=5"), 0);
}

TEST_F(App, HeadlessFramesRunAndExitCleanly) {
    EXPECT_EQ(run(binary() + " --headless --frames=30 --fps"), 0);
}

} // namespace
