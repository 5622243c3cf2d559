// StyleBoxLine: one horizontal or vertical line across the middle of the
// rectangle (separators).
#pragma once
#include "engine/core/color.hpp"
#include "engine/ui/style_box.hpp"

namespace eng {

class StyleBoxLine : public StyleBox {
public:
    StyleBoxLine() = default;
    StyleBoxLine(Color c, float thickness, bool vertical = false) : color(c), thickness(thickness), vertical(vertical) {}

    Color color{0.5f, 0.5f, 0.5f, 1.0f};
    float thickness = 1.0f;
    bool vertical = false;
    // Extends (or with negative values shortens) the line at its ends.
    float grow_begin = 0.0f, grow_end = 0.0f;

    void draw(CanvasItem& item, const Rect2& r) const override;

protected:
    float default_margin(Side s) const override {
        bool across = vertical ? (s == SIDE_LEFT || s == SIDE_RIGHT) : (s == SIDE_TOP || s == SIDE_BOTTOM);
        return across ? thickness * 0.5f : 0.0f;
    }
};

} // namespace eng
