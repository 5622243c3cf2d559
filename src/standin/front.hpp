// Stand-in for the front scene: a title screen that enters the game as a
// terran blade on Enter, Space or a click, the way the hero selection hands over.
#pragma once
#include "engine/canvas/canvas_item.hpp"

namespace tol {

class Front : public eng::CanvasItem {
public:
    Front() : eng::CanvasItem("Front") {}
    // Sets the hand-over for the chosen hero and loads the main scene.
    void enter_game();

    void _ready() override;
    void _input(eng::InputEvent& event) override;
    void _draw() override;
};

} // namespace tol
