// Every class starts as a dressed 3D hero: an offline run of each class
// (the three races taking turns) shows its inked figure at the middle of the
// screenshot.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/io/io.hpp"
#include "support/game_binary.hpp"

namespace fs = std::filesystem;

namespace {

TEST(HeroLook, EveryClassShowsItsInkedFigure) {
    const fs::path dir = fs::temp_directory_path() / ("tol_e2e_look_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "user");
    const char* races[] = {"terran", "zyra", "solari"};
    const char* classes[] = {"blade", "psiblade", "gunner", "arccaster", "guardian", "medic"};
    for (int i = 0; i < 6; ++i) {
        const std::string race = races[i % 3], cls = classes[i];
        SCOPED_TRACE(race + " " + cls);
        const fs::path shot = dir / (race + "_" + cls + ".png");
        eng::test::RunResult r = eng::test::run_game("--offline --race=" + race + " --class=" + cls +
                                                         " --shot-delay=0.5 --shot='" + shot.string() + "'",
                                                     dir / "user");
        ASSERT_EQ(r.exit_code, 0) << r.output;
        EXPECT_EQ(r.output.find("WARNING: [model]"), std::string::npos) << r.output;
        eng::Image img = eng::load_png_file(shot.string());
        ASSERT_FALSE(img.empty());
        // The armour's ink is darker than any ground, shadow included.
        int ink = 0;
        for (int y = img.height / 2 - 50; y < img.height / 2 + 10; ++y)
            for (int x = img.width / 2 - 20; x < img.width / 2 + 20; ++x) {
                const std::uint8_t* p = img.pixel(x, y);
                ink += p[0] + p[1] + p[2] < 60;
            }
        EXPECT_GT(ink, 30);
    }
    fs::remove_all(dir);
}

} // namespace
