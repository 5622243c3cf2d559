// LinkButton drawing and opening.
#include "engine/ui/link_button.hpp"

#include <cmath>

#include "engine/ui/url_opener.hpp"

namespace eng {

// Draws a text line with an underline and hands its address, if set, to the URL opener when
// pressed. Press handling and the draw mode come from the base button, and the mode picks the
// colour. It takes no focus.
LinkButton::LinkButton(std::string text, std::string name) : BaseButton(std::move(name)), _text(std::move(text)) {
    set_default_cursor_shape(CursorShape::POINTING_HAND);
    set_focus_mode(FocusMode::NONE);
}

void LinkButton::set_text(std::string t) {
    _text = std::move(t);
    update_minimum_size();
    queue_redraw();
}

glm::vec2 LinkButton::get_minimum_size() const {
    auto font = get_theme_font("font");
    if (!font) return glm::vec2(0.0f);
    float fs = get_theme_font_size("font_size");
    // The height has to cover the underline that _draw places below the baseline, including its
    // one-pixel thickness. A width of 42.3, font height 16 and spacing 2 give 43 by 19.
    return glm::ceil(glm::vec2(font->string_width(_text, fs), font->height(fs) + float(get_theme_constant("underline_spacing")) + 1.0f));
}

void LinkButton::_draw() {
    auto font = get_theme_font("font");
    if (!font) return;
    float fs = get_theme_font_size("font_size");
    const char* cn = "font_color";
    switch (get_draw_mode()) {
    case DrawMode::HOVER: cn = "font_hover_color"; break;
    case DrawMode::PRESSED:
    case DrawMode::HOVER_PRESSED: cn = "font_pressed_color"; break;
    case DrawMode::DISABLED: cn = "font_disabled_color"; break;
    default: break;
    }
    Color c = get_theme_color(cn);
    float w = font->string_width(_text, fs);
    float base = std::round(font->ascent(fs));
    draw_string(font, glm::vec2(0.0f, base), _text, HAlign::LEFT, -1.0f, fs, c);
    float uy = base + float(get_theme_constant("underline_spacing"));
    draw_rect(Rect2(0.0f, uy, w, 1.0f), c);
}

void LinkButton::_pressed() {
    // Without an address, a press opens nothing.
    if (!_uri.empty()) UrlOpener::open(_uri);
}

} // namespace eng
