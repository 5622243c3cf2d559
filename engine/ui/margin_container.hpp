// MarginContainer: fits its children inside per-side margins (the theme
// constants margin_left/top/right/bottom).
#pragma once
#include "engine/ui/container.hpp"

namespace eng {

class MarginContainer : public Container {
public:
    explicit MarginContainer(std::string name = "") : Container(std::move(name)) {}

    // Shortcut for the four constant overrides.
    void set_margins(int left, int top, int right, int bottom);
    float margin(Side s) const;

    glm::vec2 get_minimum_size() const override;
    std::string_view theme_class() const override { return "MarginContainer"; }

protected:
    void _sort_children() override;
};

} // namespace eng
