// Popup: a control shown above everything on the interface's popup layer
// that closes when the pointer presses outside it.
#pragma once
#include "engine/ui/control.hpp"

namespace eng {

class Popup : public Control {
public:
    explicit Popup(std::string name = "");

    // Shows the popup at a rectangle in screen pixels, themed like `owner`.
    // The popup moves itself onto the popup layer.
    void popup(const Rect2& screen_rect, const Control* owner = nullptr);
    void close();
    bool is_open() const { return _open; }

    Signal<> popup_hide;

    std::string_view theme_class() const override { return "Popup"; }

protected:
    void _exit_tree() override;

private:
    bool _open = false;
};

} // namespace eng
