// The offline game with a test monster kind and a five-star test pet: the
// monsters and the pet are 3D models (each id measures its strides once) and
// the pet's gold ring shows beside the hero.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/io/io.hpp"
#include "support/game_binary.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;

namespace {

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(CreatureShot, MonstersAndAFiveStarPetIn3D) {
    eng::test::TempDir dir("tol-e2e-creatures-");
    fs::create_directories(dir.path / "user");
    const fs::path shot = dir.path / "creatures.png";
    eng::test::RunResult r = eng::test::run_game(
        "--offline --monster=ploughback --pet=crown_lynx:5 --shot-delay=2.5 --shot='" + shot.string() + "'",
        dir.path / "user");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(count(r.output, "MonsterView ploughback strides (m/s): {Run: "), 1) << r.output;
    EXPECT_EQ(count(r.output, "MonsterView pet:crown_lynx strides (m/s): {Run: "), 1) << r.output;
    EXPECT_EQ(r.output.find("--pet: unknown species"), std::string::npos) << r.output;

    eng::Image img = eng::load_png_file(shot.string());
    ASSERT_FALSE(img.empty()) << r.output;
    const int cx = img.width / 2, cy = img.height / 2;
    int gold = 0;
    for (int y = cy - 80; y < cy + 80; ++y)
        for (int x = cx - 120; x < cx + 120; ++x) {
            const std::uint8_t* p = img.pixel(x, y);
            gold += p[0] > 220 && p[1] > 170 && p[1] < 230 && p[2] < 140;
        }
    EXPECT_GT(gold, 40) << "the pet's gold ring";
}

} // namespace
