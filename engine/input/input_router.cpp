/*
 * Turns one incoming event into one or two deliveries, each updating Input before the tree, so
 * code that polls Input during push_input finds the state after the event.
 */
#include "engine/input/input_router.hpp"

#include "engine/input/input_state.hpp"

namespace eng {

namespace {
void deliver(SceneTree& tree, InputEvent& e) {
    Input::feed(e);
    tree.push_input(e);
}
} // namespace

void InputRouter::dispatch(SceneTree& tree, InputEvent& event) {
    if (Input::is_emulating_mouse_from_touch()) {
        if (auto* t = dynamic_cast<InputEventScreenTouch*>(&event); t && t->index == 0) {
            InputEventMouseButton mb;
            mb.from_touch = true;
            mb.position = t->position;
            mb.button = MOUSE_LEFT;
            mb.pressed = t->pressed;
            // Input has not seen this event yet, so the left bit is set or cleared by hand: with
            // right held (2), a press carries 3 and the release 2.
            int mask = Input::mouse_button_mask();
            mb.button_mask = t->pressed ? (mask | mouse_mask(MOUSE_LEFT)) : (mask & ~mouse_mask(MOUSE_LEFT));
            deliver(tree, mb);
        } else if (auto* d = dynamic_cast<InputEventScreenDrag*>(&event); d && d->index == 0) {
            InputEventMouseMotion mm;
            mm.from_touch = true;
            mm.position = d->position;
            mm.relative = d->relative;
            mm.button_mask = Input::mouse_button_mask() | mouse_mask(MOUSE_LEFT);
            deliver(tree, mm);
        }
    }
    deliver(tree, event);
}

} // namespace eng
