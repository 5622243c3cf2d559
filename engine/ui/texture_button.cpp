// TextureButton state pictures.
#include "engine/ui/texture_button.hpp"

#include <algorithm>

namespace eng {

// Picks a picture for the button's state and places it by the stretch mode. Missing pictures fall
// back in the end to the normal one, so once that is set every state shows something. The minimum
// size follows the normal picture, whichever one is shown.
TextureButton::TextureButton(std::string name) : BaseButton(std::move(name)) {}

std::shared_ptr<Texture> TextureButton::current_texture() const {
    switch (get_draw_mode()) {
    case DrawMode::DISABLED: return _disabled_tex ? _disabled_tex : _normal;
    case DrawMode::PRESSED:
    case DrawMode::HOVER_PRESSED: return _pressed_tex ? _pressed_tex : (_hover ? _hover : _normal);
    case DrawMode::HOVER: return _hover ? _hover : _normal;
    case DrawMode::NORMAL:
        // Focus matters only if a focused or hover picture exists.
        if (has_focus() && (_focused || _hover)) return _focused ? _focused : _hover;
        return _normal;
    }
    return _normal;
}

glm::vec2 TextureButton::get_minimum_size() const {
    if (_ignore || !_normal) return glm::vec2(0.0f);
    return _normal->size();
}

void TextureButton::_draw() {
    auto tex = current_texture();
    if (!tex) return;
    glm::vec2 sz = size(), ts = tex->size();
    Rect2 dst(glm::vec2(0.0f), sz);
    using SM = TextureRect::StretchMode;
    if ((_stretch == SM::KEEP_ASPECT || _stretch == SM::KEEP_ASPECT_CENTERED) && ts.x > 0 && ts.y > 0) {
        // The smaller ratio fits both sides: a 50 x 50 picture in 200 x 100 gets k = 2, and
        // centred it starts at x 50.
        float k = std::min(sz.x / ts.x, sz.y / ts.y);
        dst.size = ts * k;
        if (_stretch == SM::KEEP_ASPECT_CENTERED) dst.position = (sz - dst.size) * 0.5f;
    } else if (_stretch == SM::KEEP_CENTERED) {
        dst = Rect2((sz - ts) * 0.5f, ts);
    } else if (_stretch == SM::KEEP) {
        dst.size = ts;
    }
    draw_texture_rect(tex, dst, _stretch == SM::TILE);
}

} // namespace eng
