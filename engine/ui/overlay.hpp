// Overlay: covers its parent's whole area with a veil and takes every
// pointer event while shown (nothing under it can be pressed).
#pragma once
#include "engine/ui/control.hpp"

namespace eng {

class Overlay : public Control {
public:
    explicit Overlay(Color veil = Color(0.0f, 0.0f, 0.04f, 0.55f), std::string name = "");
    Color veil() const { return _veil; }
    void set_veil(Color c) { _veil = c; queue_redraw(); }
    // Shows it above its siblings.
    void open() { show(); raise_to_front(); }

    Signal<> pressed_outside_content;

    std::string_view theme_class() const override { return "Overlay"; }

protected:
    void _draw() override { draw_rect(Rect2(glm::vec2(0.0f), size()), _veil); }
    void _gui_input(InputEvent& e) override;

private:
    Color _veil;
};

} // namespace eng
