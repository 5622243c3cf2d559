// CheckBox drawing.
#include "engine/ui/check_box.hpp"

#include <cmath>

#include "engine/canvas/flat_box.hpp"

namespace eng {

// Draws a mark at the left of the content and leaves the face and text to Button.
// content_left_reserve adds the mark's width and a gap, which Button counts in its minimum size
// and its content rectangle, so the text starts after the mark. _draw then paints into that strip,
// using the same box_size. The pressed state of the toggle is the checked state.
CheckBox::CheckBox(std::string text, std::string name) : Button(std::move(text), std::move(name)) {
    set_toggle_mode(true);
    set_text_alignment(HAlignment::LEFT);
}

float CheckBox::box_size() const {
    if (auto ic = get_theme_icon(is_pressed() ? "checked" : "unchecked")) return ic->size().x;
    auto font = get_theme_font("font");
    float fs = get_theme_font_size("font_size");
    return std::round(font ? font->height(fs) : fs);
}

float CheckBox::content_left_reserve() const {
    return box_size() + (text().empty() ? 0.0f : float(get_theme_constant("h_separation")));
}

void CheckBox::_draw() {
    Button::_draw();
    StyleBoxRef st = current_style();
    // Taken from the style directly, because content_rect() already begins after the strip the
    // mark belongs in.
    Rect2 cr = st->content_rect(Rect2(glm::vec2(0.0f), size()));
    float b = box_size();
    glm::vec2 p(cr.position.x, cr.position.y + std::floor((cr.size.y - b) * 0.5f));
    bool on = is_pressed();
    bool dis = is_disabled();
    if (auto ic = get_theme_icon(on ? "checked" : "unchecked")) {
        draw_texture_rect(ic, Rect2(p, ic->size()), false, Color(1, 1, 1, dis ? 0.5f : 1.0f));
        return;
    }
    FlatBox fb;
    fb.bg_color = get_theme_color("box_color");
    fb.border_color = get_theme_color("box_border_color");
    if (is_hovered() && !dis) fb.border_color = fb.border_color.lightened(0.3f);
    fb.set_border_width_all(1.0f);
    fb.set_corner_radius_all(std::floor(b * 0.2f));
    draw_flat_box(Rect2(p, glm::vec2(b)), fb);
    if (on) {
        Color c = get_theme_color("check_color");
        if (dis) c.a *= 0.5f;
        // The corners are fractions of the box side: for b = 20 they lie at (4.4, 10.4), (8.4,
        // 14.4) and (15.6, 5.6) from p.
        std::vector<glm::vec2> tick = {p + glm::vec2(b * 0.22f, b * 0.52f), p + glm::vec2(b * 0.42f, b * 0.72f),
                                       p + glm::vec2(b * 0.78f, b * 0.28f)};
        draw_polyline(tick, c, std::max(1.5f, b * 0.14f), true);
    }
}

} // namespace eng
