// A headless offline game, optionally on a small packaged test map.
#pragma once
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "engine/io/io.hpp"
#include "scene/game.hpp"
#include "scene/launch.hpp"
#include "hud/chat_box.hpp"
#include "support/temp_dir.hpp"

namespace tol::testing {

// Map files in a content overlay for the life of the object.
class MapFiles {
  public:
    MapFiles() {
        dir = std::filesystem::temp_directory_path() / ("tol_offline_maps_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "data");
        eng::Content::add_overlay(dir.string());
    }
    ~MapFiles() {
        eng::Content::reset_to_defaults();
        std::filesystem::remove_all(dir);
    }
    void add(const std::string& id, const std::string& json) {
        std::ofstream(dir / "data" / ("map_" + id + ".json")) << json;
    }
    std::filesystem::path dir;
};

class OfflineRun {
  public:
    explicit OfflineRun(std::vector<std::string> args) {
        // Settings and window positions of one run must not reach the next test.
        eng::UserDir::set_path(user_dir.str());
        Launch::reset();
        Launch::debug_build = false;
        Launch::set_user_args(std::move(args));
        ChatBox::history.clear();
        ChatBox::reply_to.clear();
        eng::rng().seed(99);
        game = static_cast<Game*>(driver.tree().set_current_scene(std::make_unique<Game>(), "main"));
        eng::rng().seed(7);
    }
    ~OfflineRun() {
        eng::UserDir::set_path("");
        Launch::reset();
        Launch::set_user_args({});
    }
    eng::test::TempDir user_dir{"tol-offline-user-"};
    eng::LogCapture log;
    eng::HeadlessDriver driver;
    Game* game = nullptr;
};

} // namespace tol::testing
