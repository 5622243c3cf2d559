// ProgressBar drawing.
#include "engine/ui/progress_bar.hpp"

#include <cmath>

#include "engine/core/text.hpp"

namespace eng {

// Draws the value that Range holds as a fill over a background, with an optional percentage on
// top. A step of 0 turns snapping off, so the fill can stop at fractions, and the bar ignores the
// mouse.
ProgressBar::ProgressBar(std::string name) : Range(std::move(name)) {
    set_mouse_filter(MouseFilter::IGNORE);
    set_step(0.0);
}

glm::vec2 ProgressBar::get_minimum_size() const {
    glm::vec2 m = glm::max(get_theme_stylebox("background")->get_minimum_size(), get_theme_stylebox("fill")->get_minimum_size());
    if (_percent) {
        if (auto f = get_theme_font("font")) {
            float fs = get_theme_font_size("font_size");
            // Measuring "100%" keeps the minimum size the same while the value changes.
            m.y = std::max(m.y, std::ceil(f->height(fs)));
            m.x = std::max(m.x, std::ceil(f->string_width("100%", fs)));
        }
    }
    return m;
}

void ProgressBar::_draw() {
    Rect2 full(glm::vec2(0.0f), size());
    get_theme_stylebox("background")->draw(*this, full);
    float r = float(ratio());
    if (r > 0.0f) {
        StyleBoxRef fill = get_theme_stylebox("fill");
        // A small share still gets the fill style's minimum width, capped at the bar: 1% of 200
        // pixels with a minimum of 8 draws 8, not 2.
        float w = std::max(full.size.x * r, fill->get_minimum_size().x);
        fill->draw(*this, Rect2(0.0f, 0.0f, std::min(w, full.size.x), full.size.y));
    }
    if (_percent) {
        auto f = get_theme_font("font");
        if (!f) return;
        float fs = get_theme_font_size("font_size");
        std::string t = format("%d%%", int(std::round(r * 100.0f)));
        float base = std::round((full.size.y - f->height(fs)) * 0.5f + f->ascent(fs));
        draw_string_outlined(f, glm::vec2(0.0f, base), t, HAlign::CENTER, full.size.x, fs, get_theme_color("font_color"),
                             float(get_theme_constant("outline_size")), get_theme_color("font_outline_color"));
    }
}

} // namespace eng
