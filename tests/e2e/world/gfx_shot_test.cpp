// The game on asterra with the lowest and the highest preset from the
// command line: the high one is hazier toward the top of the screen, its
// air holds bright motes and the two pictures differ throughout.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/io/io.hpp"
#include "support/game_binary.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;

namespace {

struct Stats {
    double top = 0.0; // mean blue of the band under the top of the screen
    int sparks = 0;   // pixels of small bright dots over the plaza
};

Stats stats_of(const eng::Image& img) {
    Stats s;
    int n = 0;
    for (int y = 60; y < 160; ++y)
        for (int x = 300; x < 980; ++x) {
            s.top += img.pixel(x, y)[2];
            ++n;
        }
    s.top /= n;
    // A mote is a dot a few pixels wide, brighter than the ground 4 px away on all four sides.
    auto lum = [&](int x, int y) {
        const std::uint8_t* p = img.pixel(x, y);
        return int(p[0]) + int(p[1]) + int(p[2]);
    };
    for (int y = 120; y < 600; ++y)
        for (int x = 200; x < 900; ++x) {
            const int l = lum(x, y);
            s.sparks += l > lum(x - 4, y) + 45 && l > lum(x + 4, y) + 45 && l > lum(x, y - 4) + 45 &&
                        l > lum(x, y + 4) + 45;
        }
    return s;
}

eng::Image shot(const eng::test::TempDir& dir, const std::string& preset) {
    const fs::path file = dir.path / (preset + ".png");
    eng::test::RunResult r = eng::test::run_game("--offline --map=asterra --gfx=" + preset +
                                                     " --shot-delay=2 --shot='" + file.string() + "'",
                                                 dir.path / "user");
    EXPECT_EQ(r.exit_code, 0) << r.output;
    return eng::load_png_file(file.string());
}

TEST(GfxShot, UltraAndPerformanceDifferInHazeMotesAndLook) {
    eng::test::TempDir dir("tol-e2e-gfx-");
    fs::create_directories(dir.path / "user");
    const eng::Image low = shot(dir, "performance"), high = shot(dir, "ultra");
    ASSERT_FALSE(low.empty());
    ASSERT_FALSE(high.empty());
    ASSERT_EQ(low.width, high.width);
    const Stats a = stats_of(low), b = stats_of(high);
    double diff = 0.0;
    for (int y = 0; y < low.height; ++y)
        for (int x = 0; x < low.width; ++x)
            for (int c = 0; c < 3; ++c)
                diff += std::abs(int(low.pixel(x, y)[c]) - int(high.pixel(x, y)[c]));
    diff /= double(low.width) * low.height * 3;
    std::printf("top blue %.1f -> %.1f, sparks %d -> %d, mean difference %.2f\n", a.top, b.top, a.sparks,
                b.sparks, diff);
    EXPECT_GT(b.top, a.top + 4.0) << "haze";
    EXPECT_GT(b.sparks, a.sparks + 10) << "motes";
    EXPECT_GT(diff, 3.0);
}

} // namespace
