// The tolmeric binary's screenshot run: an offline start writes a PNG after
// six seconds and ends well; a capture that cannot be written ends badly.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/io/io.hpp"
#include "support/game_binary.hpp"

namespace fs = std::filesystem;

namespace {

using eng::test::run_game;
using eng::test::RunResult;

class ShotRun : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tol_e2e_shot_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "user");
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

struct Rgb {
    int r, g, b;
};
Rgb at(const eng::Image& img, int x, int y) {
    const std::uint8_t* p = img.pixel(x, y);
    return {p[0], p[1], p[2]};
}

TEST_F(ShotRun, OfflineShotShowsGroundDecorationAndHero) {
    const fs::path shot = dir / "offline.png";
    auto t0 = std::chrono::steady_clock::now();
    RunResult r = run_game("--offline --shot='" + shot.string() + "'", dir / "user");
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ASSERT_EQ(r.exit_code, 0) << r.output;
    // Offline without --shot-delay= the picture is taken after 6 s of play.
    EXPECT_GE(secs, 5.5);
    EXPECT_NE(r.output.find("[shot] saving " + shot.string()), std::string::npos) << r.output;
    ASSERT_TRUE(fs::exists(shot)) << r.output;
    eng::Image img = eng::load_png_file(shot.string());
    ASSERT_FALSE(img.empty());
    ASSERT_GE(img.width, 320);
    ASSERT_GE(img.height, 240);

    // The hero stands at the centre of the view in its blue armour, which
    // the brown and green ground never shows.
    int hero = 0;
    for (int y = img.height / 2 - 60; y < img.height / 2 + 10; ++y)
        for (int x = img.width / 2 - 20; x < img.width / 2 + 20; ++x) {
            Rgb c = at(img, x, y);
            hero += c.b > c.r + 25 && c.b > c.g + 10;
        }
    EXPECT_GT(hero, 60);

    // The ground tile fills the view: muted, never the black clear colour.
    int ground = 0, crystal = 0, total = 0;
    for (int y = 0; y < img.height; y += 3)
        for (int x = 0; x < img.width; x += 3) {
            Rgb c = at(img, x, y);
            ++total;
            ground += c.r > 60 && c.r < 180 && c.g > 50 && c.g < 170 && c.b > 50 && c.b < 160;
            crystal += c.b > 180 && c.g > 130 && c.r < 130;
        }
    EXPECT_GT(ground, total / 2);
    // Crystals of the scatter are in view.
    EXPECT_GT(crystal, 10);
}

TEST_F(ShotRun, ShotThatCannotBeWrittenEndsNonZero) {
    // A file stands where the folder should be, so nothing can be written.
    std::FILE* f = std::fopen((dir / "blocker").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    const fs::path shot = dir / "blocker" / "x.png";
    RunResult r = run_game("--offline --shot-delay=0.5 --shot='" + shot.string() + "'", dir / "user");
    EXPECT_NE(r.exit_code, 0) << r.output;
    EXPECT_FALSE(fs::exists(shot));
    EXPECT_NE(r.output.find("[shot] cannot save"), std::string::npos) << r.output;
}

} // namespace
