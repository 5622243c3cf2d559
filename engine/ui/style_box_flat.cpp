// StyleBoxFlat drawing through the canvas's flat box geometry.
#include "engine/ui/style_box_flat.hpp"

#include "engine/canvas/canvas_item.hpp"

namespace eng {

// Stores per-side borders, corner radii and shadow settings in one FlatBox, and draw hands that
// box to the canvas item. Border widths also serve as the default content margins, so changing one
// can move a control's content as well as its outline.
void StyleBoxFlat::set_border_width(Side s, float w) {
    switch (s) {
    case SIDE_LEFT: box.border_left = w; break;
    case SIDE_TOP: box.border_top = w; break;
    case SIDE_RIGHT: box.border_right = w; break;
    case SIDE_BOTTOM: box.border_bottom = w; break;
    }
}

float StyleBoxFlat::border_width(Side s) const {
    switch (s) {
    case SIDE_LEFT: return box.border_left;
    case SIDE_TOP: return box.border_top;
    case SIDE_RIGHT: return box.border_right;
    case SIDE_BOTTOM: return box.border_bottom;
    }
    return 0.0f;
}

void StyleBoxFlat::set_corner_radius(float tl, float tr, float br, float bl) {
    box.radius_top_left = tl;
    box.radius_top_right = tr;
    box.radius_bottom_right = br;
    box.radius_bottom_left = bl;
}

void StyleBoxFlat::set_shadow(Color c, float size, glm::vec2 offset) {
    box.shadow_color = c;
    box.shadow_size = size;
    box.shadow_offset_x = offset.x;
    box.shadow_offset_y = offset.y;
}

void StyleBoxFlat::draw(CanvasItem& item, const Rect2& r) const {
    // A fully transparent border is no border at all.
    if (box.border_color.a <= 0.0f &&
        (box.border_left > 0 || box.border_top > 0 || box.border_right > 0 || box.border_bottom > 0)) {
        // The widths are zeroed on a copy, so the stored ones keep counting as content margins
        // while the background fills the border's place.
        FlatBox b = box;
        b.set_border_width_all(0.0f);
        item.draw_flat_box(r, b);
        return;
    }
    // Reached with a visible border colour or no border width.
    item.draw_flat_box(r, box);
}

} // namespace eng
