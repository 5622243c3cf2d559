/*
 * Keeps one process-wide snapshot of held input: feed changes it event by event and the getters
 * read it back. Nothing lapses with time, so a key, button or touch stays held until its release
 * is fed or reset replaces the snapshot. There is no lock, so calls must not overlap across
 * threads.
 */
#include "engine/input/input_state.hpp"

#include <bitset>
#include <map>

namespace eng {

namespace {
struct State {
    std::bitset<static_cast<std::size_t>(Key::COUNT_)> keys;
    int mask = 0;
    glm::vec2 mouse{0};
    std::map<int, glm::vec2> touches;
    bool emulate = true;
    bool text_focus = false;
};
State& st() {
    static State s;
    return s;
}
} // namespace

bool Input::is_key_pressed(Key k) {
    int i = static_cast<int>(k);
    // NONE, COUNT_ and values outside the enum stop here, since bitset::test throws for a position
    // past its end.
    if (i <= 0 || i >= static_cast<int>(Key::COUNT_)) return false;
    return st().keys.test(static_cast<std::size_t>(i));
}

bool Input::is_mouse_button_pressed(int button) {
    int m = mouse_mask(button);
    return m != 0 && (st().mask & m) != 0;
}

int Input::mouse_button_mask() {
    return st().mask;
}
glm::vec2 Input::mouse_position() {
    return st().mouse;
}
bool Input::is_touch_down(int index) {
    return st().touches.count(index) != 0;
}
glm::vec2 Input::touch_position(int index) {
    auto it = st().touches.find(index);
    // A finger that is not down reads the same as one at the origin; is_touch_down tells them
    // apart.
    return it == st().touches.end() ? glm::vec2(0) : it->second;
}

void Input::feed(const InputEvent& e) {
    State& s = st();
    if (auto* k = dynamic_cast<const InputEventKey*>(&e)) {
        int i = static_cast<int>(k->key);
        if (i > 0 && i < static_cast<int>(Key::COUNT_)) s.keys.set(static_cast<std::size_t>(i), k->pressed);
    } else if (auto* b = dynamic_cast<const InputEventMouseButton*>(&e)) {
        s.mouse = b->position;
        // Wheel "buttons" are momentary: they never stay held.
        bool wheel = b->button >= MOUSE_WHEEL_UP && b->button <= MOUSE_WHEEL_RIGHT;
        if (!wheel) {
            if (b->pressed)
                s.mask |= mouse_mask(b->button);
            else
                s.mask &= ~mouse_mask(b->button);
        }
    } else if (auto* m = dynamic_cast<const InputEventMouseMotion*>(&e)) {
        // The motion's own button_mask is not copied; among events, only button ones change the
        // held mask.
        s.mouse = m->position;
    } else if (auto* t = dynamic_cast<const InputEventScreenTouch*>(&e)) {
        if (t->pressed)
            s.touches[t->index] = t->position;
        else
            s.touches.erase(t->index);
    } else if (auto* d = dynamic_cast<const InputEventScreenDrag*>(&e)) {
        // The index operator inserts, so a drag without an earlier press also marks its finger as
        // down.
        s.touches[d->index] = d->position;
    }
}

void Input::set_emulate_mouse_from_touch(bool on) {
    st().emulate = on;
}
bool Input::is_emulating_mouse_from_touch() {
    return st().emulate;
}

void Input::reset() {
    st() = State{};
}

bool Input::text_focus() {
    return st().text_focus;
}
void Input::set_text_focus(bool on) {
    st().text_focus = on;
}

} // namespace eng
