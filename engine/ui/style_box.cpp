// StyleBox margins.
#include "engine/ui/style_box.hpp"

namespace eng {

// Adds opposite margins into a minimum size and insets rectangles by them, clamping the content
// size to zero when the margins exceed the rectangle.
glm::vec2 StyleBox::get_minimum_size() const {
    return {get_margin(SIDE_LEFT) + get_margin(SIDE_RIGHT), get_margin(SIDE_TOP) + get_margin(SIDE_BOTTOM)};
}

Rect2 StyleBox::content_rect(const Rect2& r) const {
    float l = get_margin(SIDE_LEFT), t = get_margin(SIDE_TOP);
    glm::vec2 sz = r.size - get_minimum_size();
    return Rect2(r.position + glm::vec2(l, t), glm::max(sz, glm::vec2(0.0f)));
}

} // namespace eng
