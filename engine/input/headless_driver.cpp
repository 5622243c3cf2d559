/*
 * Drives a SceneTree without a window or real time, by running frames on request and building
 * input events by hand. Every input method fills in one or more events and passes them to send(),
 * which dispatches them before returning, so no frame runs in between. Positions, held buttons and
 * modifiers are read from the global Input state before each dispatch. Clock and Input are shared
 * by the whole process, so two drivers alive at once would disturb each other.
 */
#include "engine/input/headless_driver.hpp"

#include "engine/core/clock.hpp"
#include "engine/input/input_router.hpp"
#include "engine/input/input_state.hpp"

namespace eng {

HeadlessDriver::HeadlessDriver(double unix_start) : _was_manual(Clock::is_manual()) {
    Clock::set_manual(true, unix_start);
    Input::reset();
    _tree = std::make_unique<SceneTree>();
}

HeadlessDriver::~HeadlessDriver() {
    // The tree goes first, so nodes being destroyed still run under the manual clock.
    _tree.reset();
    Input::reset();
    Clock::set_manual(_was_manual);
}

void HeadlessDriver::step(int frames, double dt) {
    // Once quit is requested, further calls run no frames, so frames_stepped() can be lower than
    // the number asked for.
    for (int i = 0; i < frames && !_tree->quit_requested(); ++i) {
        _tree->frame(dt);
        ++_frames;
    }
}

void HeadlessDriver::send(InputEvent& e) {
    InputRouter::dispatch(*_tree, e);
}

namespace {
// Read before the event is sent, so the flags show the modifiers held before this event.
void mods(InputEventKey& k) {
    k.shift = Input::is_key_pressed(Key::SHIFT);
    k.ctrl = Input::is_key_pressed(Key::CTRL);
    k.alt = Input::is_key_pressed(Key::ALT);
}
void mods(InputEventMouse& m) {
    m.shift = Input::is_key_pressed(Key::SHIFT);
    m.ctrl = Input::is_key_pressed(Key::CTRL);
    m.alt = Input::is_key_pressed(Key::ALT);
}
} // namespace

void HeadlessDriver::press_key(Key k, bool echo) {
    InputEventKey e;
    e.key = k;
    e.pressed = true;
    e.echo = echo;
    mods(e);
    send(e);
}

void HeadlessDriver::release_key(Key k) {
    InputEventKey e;
    e.key = k;
    e.pressed = false;
    mods(e);
    send(e);
}

// Code that must see the key held during a frame needs press_key(), step() and release_key()
// instead.
void HeadlessDriver::tap_key(Key k) {
    press_key(k);
    release_key(k);
}

void HeadlessDriver::type_text(const std::string& text) {
    InputEventText e;
    e.text = text;
    send(e);
}

void HeadlessDriver::move_mouse(glm::vec2 to) {
    InputEventMouseMotion e;
    // Must be worked out before send(): going from (10, 10) to (30, 15) gives (20, 5).
    e.relative = to - Input::mouse_position();
    e.position = to;
    e.button_mask = Input::mouse_button_mask();
    mods(e);
    send(e);
}

void HeadlessDriver::mouse_button(glm::vec2 at, int button, bool pressed) {
    InputEventMouseButton e;
    e.position = at;
    e.button = button;
    e.pressed = pressed;
    int mask = Input::mouse_button_mask();
    // The mask describes the buttons after this event: a press includes its own button, a release
    // leaves it out.
    e.button_mask = pressed ? (mask | mouse_mask(button)) : (mask & ~mouse_mask(button));
    mods(e);
    send(e);
}

void HeadlessDriver::click(glm::vec2 at, int button) {
    // Skips the motion event when the pointer is already there, so no zero-length move is sent.
    if (Input::mouse_position() != at) move_mouse(at);
    mouse_button(at, button, true);
    mouse_button(at, button, false);
}

void HeadlessDriver::wheel(glm::vec2 at, int button, float factor) {
    InputEventMouseButton e;
    e.position = at;
    e.button = button;
    e.pressed = true;
    e.factor = factor;
    e.button_mask = Input::mouse_button_mask();
    mods(e);
    send(e);
    InputEventMouseButton up = e;
    // The copy takes over whatever value handled had after the press was dispatched, so it is
    // cleared for the release.
    up.handled = false;
    up.pressed = false;
    send(up);
}

void HeadlessDriver::touch(int index, glm::vec2 at, bool pressed) {
    InputEventScreenTouch e;
    e.index = index;
    e.position = at;
    e.pressed = pressed;
    send(e);
}

void HeadlessDriver::drag(int index, glm::vec2 to) {
    InputEventScreenDrag e;
    e.index = index;
    e.relative = to - Input::touch_position(index);
    e.position = to;
    send(e);
}

void HeadlessDriver::magnify(glm::vec2 at, float factor) {
    InputEventMagnifyGesture e;
    e.position = at;
    e.factor = factor;
    send(e);
}

void HeadlessDriver::pan(glm::vec2 at, glm::vec2 delta) {
    InputEventPanGesture e;
    e.position = at;
    e.delta = delta;
    send(e);
}

} // namespace eng
