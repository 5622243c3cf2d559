// The tolmeric binary's HUD in screenshot runs at 1280x720: at HUD scale 2
// the touch buttons sit where the layout of a 640x360 HUD puts them, with the
// auto-cast arcs on the first skill; at scale 1 the menu toggle is at the
// top right; the arena demo's result board sits in the middle; the chat
// demo's last four lines fill the chat box in channel order; an online start
// against a closed port shows the error box with Retry and Play offline until
// the unattended run's fallback takes it away.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>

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

    eng::Image shot(const std::string& args, const std::string& name, double delay = 2,
                    std::string* output = nullptr) {
        const fs::path png = dir / name;
        eng::test::RunResult r = eng::test::run_game(
            args + " --shot-delay=" + std::to_string(delay) + " --shot='" + png.string() + "'", dir / "user");
        EXPECT_EQ(r.exit_code, 0) << r.output;
        if (output) *output = r.output;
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

// A loopback port that nothing listens on: bound once, then let go.
int closed_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        ::close(fd);
        return 0;
    }
    ::close(fd);
    return ntohs(a.sin_port);
}

// Hue tests loose enough for small anti-aliased text.
bool pinkish(int r, int g, int b) {
    return r > 120 && b > 100 && g + 40 < r && g + 30 < b;
}
bool cyanish(int r, int g, int b) {
    return g > 130 && b > 140 && r + 50 < g;
}
bool orangeish(int r, int g, int b) {
    return r > 150 && g > 80 && g + 40 < r && b + 40 < g;
}
bool whitish(int r, int g, int b) {
    return r > 140 && g > 140 && b > 150 && b >= r;
}
bool cyan(int r, int g, int b) {
    return r < 160 && g > 220 && b > 220;
}
// The mean row of the pixels that pass, -1 when none do.
template <class Pred> double mean_y(const eng::Image& img, int x0, int y0, int x1, int y1, Pred pred) {
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = img.pixel(x, y);
            if (pred(int(p[0]), int(p[1]), int(p[2]))) sum += y, ++n;
        }
    return n ? sum / n : -1.0;
}
bool retry_blue(int r, int g, int b) {
    return r < 90 && g > 90 && g < 140 && b > 190;
}
bool offline_orange(int r, int g, int b) {
    return r > 170 && g > 90 && g < 140 && b < 90;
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

TEST_F(HudShot, TheChatDemoShowsItsLastFourLinesInTheBox) {
    eng::Image img = shot("--offline --nosound --chat-demo", "chat.png");
    ASSERT_FALSE(img.empty());
    ASSERT_EQ(img.width, 1280);
    // The box: x = floor((1280 - 232) / 2) - 44 + 26, 206 wide; its bottom at 710.
    const int x0 = 506, x1 = 712, y0 = 654, y1 = 710;
    // Zone (white) at the top, the senders' names (terran orange), the Party
    // tag (cyan), the whole whisper line (pink) at the bottom.
    EXPECT_GT(count(img, x0, y0, x1, y1, whitish), 100);
    EXPECT_GT(count(img, x0, y0, x1, y1, orangeish), 40);
    EXPECT_GT(count(img, x0, y0, x1, y1, cyanish), 40);
    EXPECT_GT(count(img, x0, y0, x1, y1, pinkish), 80);
    EXPECT_LT(mean_y(img, x0, y0, x1, y1, whitish), mean_y(img, x0, y0, x1, y1, cyanish));
    EXPECT_LT(mean_y(img, x0, y0, x1, y1, cyanish), mean_y(img, x0, y0, x1, y1, pinkish));
}

TEST_F(HudShot, AClosedPortShowsTheErrorBoxThenTheRunGoesOffline) {
    const int port = closed_port();
    ASSERT_GT(port, 0);
    const std::string online = "--nosound --server=127.0.0.1:" + std::to_string(port);
    std::string out;
    // Shot before the unattended fallback (5 s after the failure).
    eng::Image img = shot(online, "closed.png", 3, &out);
    ASSERT_FALSE(img.empty());
    EXPECT_NE(out.find("Cannot reach the server (127.0.0.1:" + std::to_string(port) + ")"), std::string::npos)
        << out;
    // The box centred on the screen: its cyan border, Retry and Play offline.
    const int x0 = 440, x1 = 840, y0 = 280, y1 = 440;
    EXPECT_GT(count(img, x0, y0, x1, y1, cyan), 200);
    EXPECT_GT(count(img, x0, y0, x1, y1, retry_blue), 400);
    EXPECT_GT(count(img, x0, y0, x1, y1, offline_orange), 400);
    EXPECT_EQ(out.find("[net] switching to offline mode"), std::string::npos) << out;

    // After the fallback the box is gone and the offline game runs.
    img = shot(online, "fallback.png", 8, &out);
    ASSERT_FALSE(img.empty());
    EXPECT_NE(out.find("[net] switching to offline mode"), std::string::npos) << out;
    EXPECT_LT(count(img, x0, y0, x1, y1, retry_blue), 40);
    EXPECT_LT(count(img, x0, y0, x1, y1, offline_orange), 40);
}

} // namespace
