// The game on a fixture map from a content overlay: the built map shows its
// placeholder boxes and portal ring around the hero.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/io/io.hpp"
#include "support/game_binary.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;

namespace {

TEST(MapShot, FixtureMapShowsPlaceholderBoxesAndAPortalRing) {
    eng::test::TempDir dir("tol-e2e-map-");
    fs::create_directories(dir.path / "overlay/data");
    fs::create_directories(dir.path / "user");
    // The hero starts 8 m south of the town centre: a box 4 m to its right,
    // a gate 5 m to its left.
    std::ofstream(dir.path / "overlay/data/map_fixture_field.json") << R"({"size": [100, 100],
        "town": {"center": [0, 0], "radius": 2},
        "props": [{"id": "stand_in_crate", "pos": [4, 8]}],
        "prop_catalog": [{"id": "stand_in_crate", "size": [2, 2, 2]}],
        "portals": [{"id": "gate", "pos": [-5, 8], "to": "asterra"}]})";
    const char* old = std::getenv("TOL_CONTENT_OVERLAY");
    const std::string saved = old ? old : "";
    const std::string overlay = (saved.empty() ? "" : saved + ":") + (dir.path / "overlay").string();
    ::setenv("TOL_CONTENT_OVERLAY", overlay.c_str(), 1);
    const fs::path shot = dir.path / "map.png";
    eng::test::RunResult r = eng::test::run_game(
        "--offline --map=fixture_field --shot-delay=1.5 --shot='" + shot.string() + "'", dir.path / "user");
    if (old)
        ::setenv("TOL_CONTENT_OVERLAY", saved.c_str(), 1);
    else
        ::unsetenv("TOL_CONTENT_OVERLAY");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.output.find("map fixture_field: no"), std::string::npos) << r.output;
    eng::Image img = eng::load_png_file(shot.string());
    ASSERT_FALSE(img.empty()) << r.output;
    const int cx = img.width / 2, cy = img.height / 2;
    int box = 0, ring = 0;
    for (int y = cy - 120; y < cy + 60; ++y)
        for (int x = 0; x < img.width; ++x) {
            const std::uint8_t* p = img.pixel(x, y);
            const int R = p[0], G = p[1], B = p[2];
            // The placeholder's blue-grey, right of the hero.
            if (x > cx + 50 && x < cx + 150)
                box += std::abs(R - 107) < 12 && std::abs(G - 112) < 12 && std::abs(B - 128) < 12;
            // The ring's cyan, left of the hero.
            if (x > cx - 220 && x < cx - 40) ring += R < 140 && G > 190 && B > 220;
        }
    EXPECT_GT(box, 400) << "placeholder box";
    EXPECT_GT(ring, 300) << "portal ring";
}

} // namespace
