// Input: held keys and buttons, the pointer position, touch emulation and
// text focus. Fed by the router with every event it dispatches.
#pragma once
#include <glm/glm.hpp>

#include "engine/input/input_event.hpp"

namespace eng {

class Input {
  public:
    static bool is_key_pressed(Key k);
    static bool is_mouse_button_pressed(int button);
    static int mouse_button_mask();
    static glm::vec2 mouse_position();
    static bool is_touch_down(int index);
    static glm::vec2 touch_position(int index);
    // Updates the held state from an event.
    static void feed(const InputEvent& e);
    // Index 0 of touches also comes as left-button mouse events (on by default).
    static void set_emulate_mouse_from_touch(bool on);
    static bool is_emulating_mouse_from_touch();
    // Everything released, emulation on, no text focus.
    static void reset();
    // Whether a text field has the keyboard focus (movement keys are then ignored).
    static bool text_focus();
    static void set_text_focus(bool on);
};

} // namespace eng
