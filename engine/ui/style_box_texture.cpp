// StyleBoxTexture drawing through the canvas's nine-slice geometry.
#include "engine/ui/style_box_texture.hpp"

#include "engine/canvas/canvas_item.hpp"

namespace eng {

// Hands the nine-slice data to the canvas, and reports the same four slice margins as the default
// margins, so changing one here changes that side's default too.
void StyleBoxTexture::set_slice_margins(float left, float right, float top, float bottom) {
    slice.margin_left = left;
    slice.margin_right = right;
    slice.margin_top = top;
    slice.margin_bottom = bottom;
}

float StyleBoxTexture::default_margin(Side s) const {
    switch (s) {
    case SIDE_LEFT: return slice.margin_left;
    case SIDE_TOP: return slice.margin_top;
    case SIDE_RIGHT: return slice.margin_right;
    case SIDE_BOTTOM: return slice.margin_bottom;
    }
    return 0.0f;
}

void StyleBoxTexture::draw(CanvasItem& item, const Rect2& r) const {
    // Without a texture nothing is drawn, though the margins still count.
    if (!slice.texture) return;
    item.draw_nine_slice(r, slice);
}

} // namespace eng
