// The tolmeric binary hunting with a bolt class and a melee class on the flat
// 2D world (effects drawn on the canvas), and in 3D with effects held still.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/io/io.hpp"
#include "support/game_binary.hpp"

namespace fs = std::filesystem;

namespace {

void hunt_and_shoot(const std::string& name, const std::string& args) {
    const fs::path dir =
        fs::temp_directory_path() / ("tol_e2e_fx_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "user");
    const fs::path shot = dir / (name + ".png");
    const eng::test::RunResult r = eng::test::run_game(
        args + " --auto-hunt --shot='" + shot.string() + "' --shot-delay=7", dir / "user");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_NE(r.output.find("[shot] saving " + shot.string()), std::string::npos) << r.output;
    ASSERT_TRUE(fs::exists(shot)) << r.output;
    EXPECT_GE(eng::load_png_file(shot.string()).width, 320);
    fs::remove_all(dir);
}

TEST(EffectsRun, BoltClassOnTheFlatWorld) {
    hunt_and_shoot("gunner2d", "--offline --world2d --class=gunner");
}

TEST(EffectsRun, MeleeClassOnTheFlatWorld) {
    hunt_and_shoot("blade2d", "--offline --world2d --class=blade");
}

TEST(EffectsRun, ThreeDimensionalWorldWithEffectsHeldStill) {
    hunt_and_shoot("arccaster3d", "--offline --class=arccaster --fx-freeze=0.5");
}

} // namespace
