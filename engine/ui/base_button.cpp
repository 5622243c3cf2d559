// BaseButton press logic.
#include "engine/ui/base_button.hpp"

#include <memory>

#include "engine/input/input_event.hpp"
#include "engine/input/input_state.hpp"

namespace eng {

BaseButton::BaseButton(std::string name) : Control(std::move(name)) { set_focus_mode(FocusMode::CLICK); }

void BaseButton::set_disabled(bool on) {
    if (on == _disabled) return;
    _disabled = on;
    // Drops a press in progress without emitting button_up; the later release finds no press and
    // does nothing.
    if (on) {
        _held = 0;
        _mouse_down = false;
        _touch_index = -1;
    }
    queue_redraw();
}

void BaseButton::set_toggle_mode(bool on) {
    _toggle = on;
    // Leaving toggle mode clears the state without emitting toggled.
    if (!on) _is_on = false;
    queue_redraw();
}

void BaseButton::set_pressed(bool on) {
    // Returning when nothing changes also stops a listener that sets the same value again from
    // looping. The state is stored before the signal, so listeners read the new one.
    if (!_toggle || on == _is_on) return;
    _is_on = on;
    queue_redraw();
    _toggled(on);
    toggled.emit(on);
}

void BaseButton::set_pressed_no_signal(bool on) {
    if (!_toggle || on == _is_on) return;
    _is_on = on;
    queue_redraw();
}

void BaseButton::_visibility_changed() {
    // A hidden button forgets its press just as a disabled one does, with no button_up.
    if (!is_visible()) {
        _held = 0;
        _mouse_down = false;
        _touch_index = -1;
    }
}

BaseButton::DrawMode BaseButton::get_draw_mode() const {
    if (_disabled) return DrawMode::DISABLED;
    // A press counts as held only while the pointer is over the button, unless _keep_outside is
    // set. Once it slides off, the toggle state and hover decide the look.
    bool held_in = (_mouse_down && (_inside || _keep_outside)) || (_touch_index >= 0 && (_touch_inside || _keep_outside));
    if (held_in) return is_hovered() ? DrawMode::HOVER_PRESSED : DrawMode::PRESSED;
    if (_toggle && _is_on) return is_hovered() ? DrawMode::HOVER_PRESSED : DrawMode::PRESSED;
    return is_hovered() ? DrawMode::HOVER : DrawMode::NORMAL;
}

void BaseButton::fire() {
    // The weak pointer expires with the button, so it can be tested after a listener has run,
    // without touching members. In toggle mode the order is toggled, then pressed.
    std::weak_ptr<void> alive = life();
    if (_toggle) {
        _is_on = !_is_on;
        _toggled(_is_on);
        toggled.emit(_is_on);
        if (alive.expired()) return;
    }
    _pressed();
    if (!alive.expired()) pressed.emit();
}

void BaseButton::begin_press() {
    ++_held;
    queue_redraw();
    // A listener may free the button; stop touching it then.
    std::weak_ptr<void> alive = life();
    button_down.emit();
    // In PRESS mode the button fires here, after button_down; in RELEASE mode end_press does it.
    if (!alive.expired() && _action == ActionMode::PRESS) fire();
}

void BaseButton::end_press(bool inside, bool fire_allowed) {
    // Mouse and touch are counted apart, so two presses can be held at once. The test keeps the
    // count from falling below zero.
    if (_held > 0) --_held;
    queue_redraw();
    std::weak_ptr<void> alive = life();
    // Fires before button_up, so listeners get pressed first. Letting go outside the button only
    // emits button_up.
    if (fire_allowed && inside && _action == ActionMode::RELEASE && !_disabled) fire();
    if (!alive.expired()) button_up.emit();
}

void BaseButton::_gui_cancel() {
    // A cancelled press never fires but does emit button_up. The flag is cleared first, so
    // listeners see the press as over.
    if (_mouse_down) {
        _mouse_down = false;
        end_press(false, false);
    }
    if (_touch_index >= 0) {
        _touch_index = -1;
        end_press(false, false);
    }
}

void BaseButton::_gui_input(InputEvent& e) {
    if (auto* mb = dynamic_cast<InputEventMouseButton*>(&e)) {
        // Mouse buttons outside the mask are left unhandled for others.
        if (!(mouse_mask(mb->button) & _mask)) return;
        // Set before the disabled test, so a disabled button still swallows the click.
        e.handled = true;
        if (_disabled) return;
        // One mouse press at a time: with two buttons in the mask, the second press is ignored
        // while the first is held.
        if (mb->pressed && !_mouse_down) {
            _mouse_down = true;
            _inside = true;
            begin_press();
        } else if (!mb->pressed && _mouse_down) {
            _mouse_down = false;
            // The release point is tested afresh and doesn't rely on the last motion event.
            end_press(has_point(mb->position));
        }
        return;
    }
    if (auto* mm = dynamic_cast<InputEventMouseMotion*>(&e)) {
        if (_mouse_down) {
            bool in = has_point(mm->position);
            // Redraws only when the pointer crosses the edge.
            if (in != _inside) {
                _inside = in;
                queue_redraw();
            }
        }
        return;
    }
    // The first finger reaches buttons as the mouse while emulation is on.
    auto own_touch = [](int index) { return index > 0 || !Input::is_emulating_mouse_from_touch(); };
    if (auto* t = dynamic_cast<InputEventScreenTouch*>(&e)) {
        // Finger 0 is skipped under emulation, or one tap would press twice, as touch and as
        // mouse.
        if (!own_touch(t->index)) return;
        e.handled = true;
        if (_disabled) return;
        // The first finger down owns the press; others are ignored until it lifts, since only its
        // index ends it.
        if (t->pressed && _touch_index < 0) {
            _touch_index = t->index;
            _touch_inside = true;
            begin_press();
        } else if (!t->pressed && t->index == _touch_index) {
            _touch_index = -1;
            end_press(has_point(t->position));
        }
        return;
    }
    if (auto* d = dynamic_cast<InputEventScreenDrag*>(&e)) {
        if (d->index == _touch_index) {
            _touch_inside = has_point(d->position);
            queue_redraw();
            e.handled = true;
        }
        return;
    }
    if (auto* k = dynamic_cast<InputEventKey*>(&e)) {
        // A focused button fires on Space or Enter.
        if (_disabled || !has_focus()) return;
        // Held keys repeat as echoes, which must not fire again. The key calls fire directly,
        // whatever the action mode, with no button_down or button_up.
        if ((k->key == Key::SPACE || k->key == Key::ENTER || k->key == Key::KP_ENTER) && k->pressed && !k->echo) {
            e.handled = true;
            fire();
        }
    }
}

} // namespace eng
