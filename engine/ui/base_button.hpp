// BaseButton: press handling shared by every button. A press fires on the
// button's release inside it (or on the press itself with ACTION_PRESS);
// toggle buttons flip their pressed state. Mouse buttons, and touches other
// than the one emulated as the mouse, press it, each pointer on its own.
#pragma once
#include "engine/ui/control.hpp"

namespace eng {

class BaseButton : public Control {
public:
    enum class ActionMode { PRESS, RELEASE };
    enum class DrawMode { NORMAL, PRESSED, HOVER, DISABLED, HOVER_PRESSED };

    explicit BaseButton(std::string name = "");

    bool is_disabled() const { return _disabled; }
    void set_disabled(bool on);
    bool is_toggle_mode() const { return _toggle; }
    void set_toggle_mode(bool on);
    bool is_pressed() const { return _is_on; }
    // Sets the toggle state and emits toggled when it changes (toggle mode only).
    void set_pressed(bool on);
    // Sets the toggle state without any signal.
    void set_pressed_no_signal(bool on);
    ActionMode action_mode() const { return _action; }
    void set_action_mode(ActionMode m) { _action = m; }
    // Mouse buttons that press it (bits of mouse_mask; left by default).
    int button_mask() const { return _mask; }
    void set_button_mask(int m) { _mask = m; }
    // Stays drawn pressed while the pointer is held outside it.
    void set_keep_pressed_outside(bool on) { _keep_outside = on; }
    // Whether a press is being held on the button right now.
    bool is_held() const { return _held > 0; }

    DrawMode get_draw_mode() const;

    Signal<> pressed;
    Signal<bool> toggled;
    Signal<> button_down;
    Signal<> button_up;

protected:
    void _gui_input(InputEvent& e) override;
    void _gui_cancel() override;
    void _hover_changed(bool) override { queue_redraw(); }
    void _focus_changed(bool) override { queue_redraw(); }
    void _visibility_changed() override;
    // Hooks for subclasses, called before the matching signal.
    virtual void _pressed() {}
    virtual void _toggled(bool /*on*/) {}

private:
    void begin_press();
    void end_press(bool inside, bool fire_allowed = true);
    void fire();

    bool _disabled = false, _toggle = false, _is_on = false;
    ActionMode _action = ActionMode::RELEASE;
    int _mask = 1;
    bool _keep_outside = false;
    int _held = 0;          // pointers holding the button down
    bool _inside = false;   // the mouse press is still over the button
    bool _mouse_down = false;
    int _touch_index = -1;  // the finger (not the emulated one) holding it
    bool _touch_inside = false;
};

} // namespace eng
