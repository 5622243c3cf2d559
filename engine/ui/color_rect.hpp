// ColorRect: a rectangle of one colour (accent bars, backdrops).
#pragma once
#include "engine/ui/control.hpp"

namespace eng {

class ColorRect : public Control {
public:
    explicit ColorRect(Color c = Color(1, 1, 1, 1), std::string name = "") : Control(std::move(name)), _color(c) {}
    Color color() const { return _color; }
    void set_color(Color c) { _color = c; queue_redraw(); }
    std::string_view theme_class() const override { return "ColorRect"; }

protected:
    void _draw() override { draw_rect(Rect2(glm::vec2(0.0f), size()), _color); }

private:
    Color _color;
};

} // namespace eng
