// InputRouter: the one way events enter the game. Feeds Input's held state,
// then pushes the event through the tree's three phases (_input, the interface
// hook, _unhandled_input). With touch emulation on, touch index 0 first goes
// through the same path as a left-button mouse event (press/release at the
// touch position, drag as motion with the left button held), then the touch
// event itself follows.
#pragma once
#include "engine/core/scene_tree.hpp"
#include "engine/input/input_event.hpp"

namespace eng {

class InputRouter {
  public:
    static void dispatch(SceneTree& tree, InputEvent& event);
};

} // namespace eng
