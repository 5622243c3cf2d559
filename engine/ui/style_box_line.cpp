// StyleBoxLine drawing.
#include "engine/ui/style_box_line.hpp"

#include <cmath>

#include "engine/canvas/canvas_item.hpp"

namespace eng {

// Fills one solid rectangle centred across the given one, and draws nothing when the thickness or
// alpha is zero or less.
void StyleBoxLine::draw(CanvasItem& item, const Rect2& r) const {
    if (thickness <= 0.0f || color.a <= 0.0f) return;
    Rect2 line;
    if (vertical) {
        // Floored to a whole coordinate: from x 0, width 9 and thickness 2 give 3.5, so 3.
        float x = std::floor(r.position.x + (r.size.x - thickness) * 0.5f);
        line = Rect2(x, r.position.y - grow_begin, thickness, r.size.y + grow_begin + grow_end);
    } else {
        float y = std::floor(r.position.y + (r.size.y - thickness) * 0.5f);
        line = Rect2(r.position.x - grow_begin, y, r.size.x + grow_begin + grow_end, thickness);
    }
    item.draw_rect(line, color);
}

} // namespace eng
