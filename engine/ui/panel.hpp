// Panel: a control that draws its "panel" style over its whole rectangle.
#pragma once
#include "engine/ui/control.hpp"

namespace eng {

class Panel : public Control {
public:
    explicit Panel(std::string name = "") : Control(std::move(name)) {}
    std::string_view theme_class() const override { return "Panel"; }

protected:
    void _draw() override { get_theme_stylebox("panel")->draw(*this, Rect2(glm::vec2(0.0f), size())); }
};

} // namespace eng
