// Button sizing and drawing.
#include "engine/ui/button.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

// Measures and paints an optional icon followed by text, inside the padding of the style for the
// current draw mode. get_minimum_size and _draw work from the same theme font and h_separation, so
// the measured content matches the drawn one. Subclasses widen the left or right reserve to make
// room for their own marks, which affects both the minimum size and content_rect. Setters that
// change the measured content refresh the minimum size as well as the drawing.
Button::Button(std::string text, std::string name) : BaseButton(std::move(name)), _text(std::move(text)) {}

void Button::set_text(std::string t) {
    if (t == _text) return;
    _text = std::move(t);
    update_minimum_size();
    queue_redraw();
}

void Button::set_icon(std::shared_ptr<Texture> t) {
    if (t == _icon) return;
    _icon = std::move(t);
    update_minimum_size();
    queue_redraw();
}

const char* Button::style_name(DrawMode m) {
    switch (m) {
    case DrawMode::NORMAL: return "normal";
    case DrawMode::HOVER: return "hover";
    case DrawMode::PRESSED: return "pressed";
    case DrawMode::HOVER_PRESSED: return "hover_pressed";
    case DrawMode::DISABLED: return "disabled";
    }
    return "normal";
}

const char* Button::font_color_name(DrawMode m) {
    switch (m) {
    case DrawMode::NORMAL: return "font_color";
    case DrawMode::HOVER: return "font_hover_color";
    case DrawMode::PRESSED: return "font_pressed_color";
    case DrawMode::HOVER_PRESSED: return "font_hover_pressed_color";
    case DrawMode::DISABLED: return "font_disabled_color";
    }
    return "font_color";
}

StyleBoxRef Button::current_style() const {
    DrawMode m = get_draw_mode();
    const char* n = style_name(m);
    // The check is needed because get_theme_stylebox does not report a miss but returns an empty
    // style, which would leave the button without a face.
    if (m == DrawMode::HOVER_PRESSED && !has_theme_stylebox(n)) n = "pressed";
    return get_theme_stylebox(n);
}

glm::vec2 Button::get_minimum_size() const {
    glm::vec2 m(0.0f);
    auto font = get_theme_font("font");
    float fs = get_theme_font_size("font_size");
    if (font) {
        if (!_text.empty()) m = font->string_size(_text, fs);
        else m.y = font->height(fs);
        // Clipped text asks for no width; only the icon, the reserves and the style padding count.
        if (_clip) m.x = 0.0f;
    }
    if (_icon && !_expand_icon) {
        glm::vec2 is = _icon->size();
        m.x += is.x + (_text.empty() ? 0.0f : float(get_theme_constant("h_separation")));
        m.y = std::max(m.y, is.y);
    }
    m.x += content_left_reserve() + content_right_reserve();
    glm::vec2 sm(0.0f);
    // Taking the largest padding of these four states means that moving between them does not
    // change the padding part of the minimum, so the layout does not jump.
    for (const char* s : {"normal", "hover", "pressed", "disabled"}) sm = glm::max(sm, get_theme_stylebox(s)->get_minimum_size());
    return glm::ceil(m + sm);
}

Rect2 Button::content_rect() const {
    Rect2 r = current_style()->content_rect(Rect2(glm::vec2(0.0f), size()));
    r.position.x += content_left_reserve();
    // The clamp turns a button narrower than its reserves into an empty content rectangle instead
    // of a negative one.
    r.size.x = std::max(0.0f, r.size.x - content_left_reserve() - content_right_reserve());
    return r;
}

void Button::_draw() {
    Rect2 full(glm::vec2(0.0f), size());
    DrawMode mode = get_draw_mode();
    if (!_flat) current_style()->draw(*this, full);
    if (has_focus() && mode != DrawMode::DISABLED) get_theme_stylebox("focus")->draw(*this, full);

    Rect2 cr = content_rect();
    const char* cn = font_color_name(mode);
    if (mode == DrawMode::HOVER_PRESSED && !has_theme_color(cn)) cn = "font_pressed_color";
    // The focus colour replaces only the normal one, and only if a theme defines it, since
    // get_theme_color answers white on a miss.
    if (mode == DrawMode::NORMAL && has_focus() && has_theme_color("font_focus_color")) cn = "font_focus_color";
    Color col = get_theme_color(cn);
    auto font = get_theme_font("font");
    float fs = get_theme_font_size("font_size");
    float sep = float(get_theme_constant("h_separation"));

    float text_w = (font && !_text.empty()) ? font->string_width(_text, fs) : 0.0f;
    glm::vec2 icon_sz(0.0f);
    if (_icon) {
        icon_sz = _icon->size();
        // An icon taller than the content is shrunk even without _expand_icon. Both axes use the
        // same factor, so a 32x32 icon in a height of 16 gets k = 0.5 and is drawn at 16x16.
        if (_expand_icon || icon_sz.y > cr.size.y) {
            float k = icon_sz.y > 0 ? cr.size.y / icon_sz.y : 1.0f;
            icon_sz *= k;
        }
    }
    float content_w = text_w + icon_sz.x + (_icon && text_w > 0 ? sep : 0.0f);
    float x = cr.position.x;
    if (_align == HAlignment::CENTER) x += std::floor((cr.size.x - content_w) * 0.5f);
    else if (_align == HAlignment::RIGHT) x += cr.size.x - content_w;
    // Centred content wider than the rectangle starts left of it: 100 in 60 gives an offset of
    // -20. When clipping, the start is pulled back to the left edge so that the cut falls at the
    // end of the text.
    if (_clip) x = std::max(x, cr.position.x);
    if (_icon) {
        Color ic = get_theme_color(mode == DrawMode::DISABLED ? "icon_disabled_color" : "icon_normal_color");
        Rect2 ir(glm::vec2(x, cr.position.y + std::floor((cr.size.y - icon_sz.y) * 0.5f)), icon_sz);
        draw_texture_rect(_icon, ir, false, ic);
        x += icon_sz.x + (text_w > 0 ? sep : 0.0f);
    }
    if (font && !_text.empty()) {
        float h = font->height(fs);
        // The baseline is the top of the vertically centred line plus the ascent, rounded to a
        // whole pixel.
        float base = std::round(cr.position.y + (cr.size.y - h) * 0.5f + font->ascent(fs));
        float avail = cr.position.x + cr.size.x - x;
        draw_string_outlined(font, glm::vec2(x, base), _text, HAlign::LEFT, _clip ? avail : -1.0f, fs, col,
                             float(get_theme_constant("outline_size")), get_theme_color("font_outline_color"));
    }
}

} // namespace eng
