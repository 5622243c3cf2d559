// Input events, independent of SDL. Game code tells them apart by dynamic_cast.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/input_event_base.hpp"

namespace eng {

// Key codes name the unshifted key.
// clang-format off
enum class Key : int {
    NONE = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    NUM_0, NUM_1, NUM_2, NUM_3, NUM_4, NUM_5, NUM_6, NUM_7, NUM_8, NUM_9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    ESCAPE, ENTER, TAB, BACKSPACE, SPACE,
    LEFT, RIGHT, UP, DOWN,
    SHIFT, CTRL, ALT,
    DELETE, HOME, END, PAGE_UP, PAGE_DOWN, INSERT,
    MINUS, EQUAL, PLUS, COMMA, PERIOD, SLASH, BACKSLASH, SEMICOLON, APOSTROPHE,
    BRACKET_LEFT, BRACKET_RIGHT, QUOTE_LEFT,
    KP_0, KP_1, KP_2, KP_3, KP_4, KP_5, KP_6, KP_7, KP_8, KP_9,
    KP_ENTER, KP_ADD, KP_SUBTRACT, KP_MULTIPLY, KP_DIVIDE, KP_PERIOD,
    COUNT_ // not a key: the number of codes
};
// clang-format on

// "A", "1", "F5", "Escape", "Enter", "Space", "Kp Enter", "QuoteLeft"...; "" for NONE.
const char* key_name(Key k);
// The key of a name as key_name gives it (case-insensitive); NONE when unknown.
Key key_from_name(const std::string& name);
// A..Z and NUM_0..NUM_9 from a character ('a'/'A' -> A, '3' -> NUM_3); NONE otherwise.
Key key_from_char(char c);

struct InputEventKey : InputEvent {
    Key key = Key::NONE;
    bool pressed = false, echo = false, shift = false, ctrl = false, alt = false;
    std::uint32_t unicode = 0;
};

enum MouseButton {
    MOUSE_LEFT = 1,
    MOUSE_RIGHT = 2,
    MOUSE_MIDDLE = 3,
    MOUSE_WHEEL_UP = 4,
    MOUSE_WHEEL_DOWN = 5,
    MOUSE_WHEEL_LEFT = 6,
    MOUSE_WHEEL_RIGHT = 7
};
// The bit of a button in a button mask: 1 << (button - 1); 0 for button <= 0 or > 31.
inline int mouse_mask(int button) {
    return (button <= 0 || button > 31) ? 0 : (1 << (button - 1));
}

struct InputEventMouse : InputEvent {
    glm::vec2 position{0};
    int button_mask = 0;
    bool shift = false, ctrl = false, alt = false;
    // Set on the mouse events made from touch index 0.
    bool from_touch = false;
};

struct InputEventMouseButton : InputEventMouse {
    int button = 0;
    bool pressed = false, double_click = false;
    // Wheel steps of this event; 0 or less counts as 1.
    float factor = 1.0f;
};

struct InputEventMouseMotion : InputEventMouse {
    glm::vec2 relative{0};
};

struct InputEventScreenTouch : InputEvent {
    int index = 0;
    glm::vec2 position{0};
    bool pressed = false;
};

struct InputEventScreenDrag : InputEvent {
    int index = 0;
    glm::vec2 position{0}, relative{0};
};

struct InputEventMagnifyGesture : InputEvent {
    glm::vec2 position{0};
    float factor = 1.0f;
};

struct InputEventPanGesture : InputEvent {
    glm::vec2 position{0}, delta{0};
};

struct InputEventText : InputEvent {
    std::string text;
};

// Helpers for the common tests.
inline const InputEventKey* as_key_press(const InputEvent& e) {
    auto* k = dynamic_cast<const InputEventKey*>(&e);
    return (k && k->pressed && !k->echo) ? k : nullptr;
}
inline bool is_key_press(const InputEvent& e, Key key) {
    auto* k = as_key_press(e);
    return k && k->key == key;
}

} // namespace eng
