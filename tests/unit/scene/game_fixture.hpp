// A headless tree with the main scene root built from given arguments.
#pragma once
#include <string>
#include <vector>

#include "audio/sound.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "engine/io/io.hpp"
#include "scene/game.hpp"
#include "scene/launch.hpp"
#include "hud/chat_box.hpp"

namespace tol::testing {

class GameRun {
public:
    explicit GameRun(std::vector<std::string> args) {
        Launch::reset();
        Launch::debug_build = false;
        Launch::set_user_args(std::move(args));
        ChatBox::history.clear();
        Sound::create(driver.tree(), {});
        game = static_cast<Game*>(driver.tree().set_current_scene(std::make_unique<Game>(), "main"));
    }
    ~GameRun() {
        Launch::reset();
        Launch::set_user_args({});
        eng::Input::set_text_focus(false);
    }
    int enemies() { return driver.tree().group_size("enemies"); }

    eng::LogCapture log; // before the tree, so assembly lines are caught
    eng::HeadlessDriver driver;
    Game* game = nullptr;
};

} // namespace tol::testing
