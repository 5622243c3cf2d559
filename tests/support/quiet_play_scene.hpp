// An offline play scene on the headless driver with its monsters gone and the
// canvas at 1280x720, for timing what the screen adds over the world; the
// launch settings are reset again when it goes.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/canvas/canvas.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "scene/game.hpp"
#include "scene/launch.hpp"

namespace tol::testing {

class QuietPlayScene {
  public:
    explicit QuietPlayScene(std::vector<std::string> args) {
        eng::CanvasView::set_size({1280, 720});
        Launch::reset();
        Launch::set_user_args(std::move(args));
        game = static_cast<Game*>(driver.tree().set_current_scene(std::make_unique<Game>(), "main"));
        driver.step(2);
        for (eng::Node* n : driver.tree().get_nodes_in_group("enemies"))
            n->queue_free();
        driver.step(1);
    }
    ~QuietPlayScene() {
        Launch::reset();
        Launch::set_user_args({});
    }
    QuietPlayScene(const QuietPlayScene&) = delete;
    QuietPlayScene& operator=(const QuietPlayScene&) = delete;

    eng::HeadlessDriver driver;
    Game* game = nullptr;
};

} // namespace tol::testing
