// NinePatchRect drawing.
#include "engine/ui/nine_patch_rect.hpp"

#include "engine/canvas/canvas_item.hpp"

namespace eng {

// Hands its rectangle and slice settings to the nine-slice drawing call, and ignores the mouse.
NinePatchRect::NinePatchRect(std::shared_ptr<Texture> tex, std::string name) : Control(std::move(name)) {
    _ns.texture = std::move(tex);
    set_mouse_filter(MouseFilter::IGNORE);
}

void NinePatchRect::set_patch_margins(float left, float top, float right, float bottom) {
    _ns.margin_left = left;
    _ns.margin_top = top;
    _ns.margin_right = right;
    _ns.margin_bottom = bottom;
    queue_redraw();
    update_minimum_size();
}

// Leaves just enough room for the unscaled borders: left and right margins of 8 need a width of
// 16. The texture's own size plays no part.
glm::vec2 NinePatchRect::get_minimum_size() const {
    return {_ns.margin_left + _ns.margin_right, _ns.margin_top + _ns.margin_bottom};
}

void NinePatchRect::_draw() {
    if (_ns.texture) draw_nine_slice(Rect2(glm::vec2(0.0f), size()), _ns);
}

} // namespace eng
