// CheckButton drawing.
#include "engine/ui/check_button.hpp"

#include <cmath>

#include "engine/canvas/flat_box.hpp"

namespace eng {

// Draws a switch at the right end of the content and leaves the face and text to Button.
// content_right_reserve takes the switch's width and a gap out of Button's content rectangle and
// adds them to its minimum size, so text and switch have separate room. switch_size serves both
// the reserve and _draw, which keeps them in agreement.
CheckButton::CheckButton(std::string text, std::string name) : Button(std::move(text), std::move(name)) {
    set_toggle_mode(true);
    set_text_alignment(HAlignment::LEFT);
}

glm::vec2 CheckButton::switch_size() const {
    if (auto ic = get_theme_icon(is_pressed() ? "checked" : "unchecked")) return ic->size();
    auto font = get_theme_font("font");
    float fs = get_theme_font_size("font_size");
    float h = std::round(font ? font->height(fs) : fs);
    // Without an icon the switch is 1.8 times as wide as it is high: a font height of 20 gives
    // 36x20.
    return {std::round(h * 1.8f), h};
}

float CheckButton::content_right_reserve() const {
    return switch_size().x + (text().empty() ? 0.0f : float(get_theme_constant("h_separation")));
}

void CheckButton::_draw() {
    Button::_draw();
    Rect2 cr = current_style()->content_rect(Rect2(glm::vec2(0.0f), size()));
    glm::vec2 s = switch_size();
    glm::vec2 p(cr.position.x + cr.size.x - s.x, cr.position.y + std::floor((cr.size.y - s.y) * 0.5f));
    bool on = is_pressed();
    if (auto ic = get_theme_icon(on ? "checked" : "unchecked")) {
        draw_texture_rect(ic, Rect2(p, s), false, Color(1, 1, 1, is_disabled() ? 0.5f : 1.0f));
        return;
    }
    FlatBox track;
    track.bg_color = on ? get_theme_color("check_color").darkened(0.35f) : get_theme_color("box_color");
    track.border_color = get_theme_color("box_border_color");
    track.set_border_width_all(1.0f);
    track.set_corner_radius_all(s.y * 0.5f);
    draw_flat_box(Rect2(p, s), track);
    float r = s.y * 0.5f - 2.0f;
    // The knob's centre sits half a height from either end. On a 36x20 track that is x = 10 when
    // off and 26 when on, with a radius of 8 leaving a 2 pixel rim.
    glm::vec2 c = p + glm::vec2(on ? s.x - s.y * 0.5f : s.y * 0.5f, s.y * 0.5f);
    Color knob = on ? get_theme_color("check_color") : Color(0.75f, 0.77f, 0.85f);
    if (is_disabled()) knob.a *= 0.5f;
    draw_circle(c, r, knob);
}

} // namespace eng
