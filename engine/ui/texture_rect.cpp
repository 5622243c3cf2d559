// TextureRect stretch modes.
#include "engine/ui/texture_rect.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

// Draws a texture by working out a target rectangle and a source region from the control's size
// and the stretch mode. draw_rects computes the pair without drawing, and _draw then applies the
// flips and makes the canvas call. Only the covering mode narrows the source.
TextureRect::TextureRect(std::shared_ptr<Texture> tex, std::string name) : Control(std::move(name)), _tex(std::move(tex)) {
    set_mouse_filter(MouseFilter::PASS);
}

void TextureRect::set_texture(std::shared_ptr<Texture> t) {
    if (t == _tex) return;
    _tex = std::move(t);
    queue_redraw();
    update_minimum_size();
}

glm::vec2 TextureRect::get_minimum_size() const {
    if (!_tex || _expand == ExpandMode::IGNORE_SIZE) return glm::vec2(0.0f);
    return _tex->size();
}

void TextureRect::draw_rects(Rect2& dst, Rect2& src) const {
    glm::vec2 sz = size();
    glm::vec2 ts = _tex ? _tex->size() : glm::vec2(0.0f);
    dst = Rect2(glm::vec2(0.0f), sz);
    src = Rect2(glm::vec2(0.0f), ts);
    // A missing texture counts as size zero and stops here too, which keeps the divisions below
    // from dividing by zero.
    if (ts.x <= 0 || ts.y <= 0) return;
    switch (_stretch) {
    case StretchMode::SCALE:
    case StretchMode::TILE: break;
    case StretchMode::KEEP: dst.size = ts; break;
    case StretchMode::KEEP_CENTERED: dst = Rect2(glm::floor((sz - ts) * 0.5f), ts); break;
    case StretchMode::KEEP_ASPECT:
    case StretchMode::KEEP_ASPECT_CENTERED: {
        float k = std::min(sz.x / ts.x, sz.y / ts.y);
        glm::vec2 d = ts * k;
        glm::vec2 p = _stretch == StretchMode::KEEP_ASPECT_CENTERED ? (sz - d) * 0.5f : glm::vec2(0.0f);
        dst = Rect2(p, d);
        break;
    }
    case StretchMode::KEEP_ASPECT_COVERED: {
        // Fill the area; crop the texture's excess evenly on both sides.
        float k = std::max(sz.x / ts.x, sz.y / ts.y);
        // The part of the texture that stays visible: a 100 x 100 texture over 200 x 100 gives k =
        // 2 and 100 x 50 shown, starting at y 25.
        glm::vec2 shown = sz / k;
        src = Rect2((ts - shown) * 0.5f, shown);
        break;
    }
    }
}

void TextureRect::_draw() {
    if (!_tex) return;
    Rect2 dst, src;
    draw_rects(dst, src);
    if (_flip_h) {
        // A negative size mirrors the region: x 10 and width 30 become x 40 and width -30, the
        // same span read backwards.
        src.position.x += src.size.x;
        src.size.x = -src.size.x;
    }
    if (_flip_v) {
        src.position.y += src.size.y;
        src.size.y = -src.size.y;
    }
    if (_stretch == StretchMode::TILE) draw_texture_rect(_tex, dst, true);
    else draw_texture_rect_region(_tex, dst, src);
}

} // namespace eng
