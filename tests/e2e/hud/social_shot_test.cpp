// The tolmeric binary's chat box and connection box in screenshot runs at
// 1280x720 (HUD scale 1): the chat demo's last four lines in the box at the
// bottom, in channel order, and an online start against a closed port showing the error with
// Retry and Play offline until the unattended run's fallback takes it away.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/io/io.hpp"
#include "support/game_binary.hpp"

namespace fs = std::filesystem;

namespace {

class SocialShot : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tol_e2e_social_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "user");
    }
    void TearDown() override { fs::remove_all(dir); }

    eng::Image shot(const std::string& args, const std::string& name, std::string* output = nullptr) {
        const fs::path png = dir / name;
        eng::test::RunResult r =
            eng::test::run_game(args + " --nosound --shot='" + png.string() + "'", dir / "user");
        EXPECT_EQ(r.exit_code, 0) << r.output;
        if (output) *output = r.output;
        if (!fs::exists(png)) return {};
        return eng::load_png_file(png.string());
    }
    fs::path dir;
};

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

template <class Pred> int count(const eng::Image& img, int x0, int y0, int x1, int y1, Pred pred) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x) {
            const std::uint8_t* p = img.pixel(x, y);
            n += pred(int(p[0]), int(p[1]), int(p[2])) ? 1 : 0;
        }
    return n;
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

TEST_F(SocialShot, TheChatDemoShowsItsLastFourLinesInTheBox) {
    eng::Image img = shot("--offline --chat-demo --shot-delay=2", "chat.png");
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

TEST_F(SocialShot, AClosedPortShowsTheErrorBoxThenTheRunGoesOffline) {
    const int port = closed_port();
    ASSERT_GT(port, 0);
    const std::string online = "--server=127.0.0.1:" + std::to_string(port);
    std::string out;
    // Shot before the unattended fallback (5 s after the failure).
    eng::Image img = shot(online + " --shot-delay=3", "closed.png", &out);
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
    img = shot(online + " --shot-delay=8", "fallback.png", &out);
    ASSERT_FALSE(img.empty());
    EXPECT_NE(out.find("[net] switching to offline mode"), std::string::npos) << out;
    EXPECT_LT(count(img, x0, y0, x1, y1, retry_blue), 40);
    EXPECT_LT(count(img, x0, y0, x1, y1, offline_orange), 40);
}

} // namespace
