// The round HUD buttons' shared drawing.
#include "hud/touch_button.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/canvas/font.hpp"
#include "engine/core/clock.hpp"

namespace tol {

// Gives the round buttons their common painting helpers, which work from the button's current
// size. _process asks for a redraw on each visible frame, so a subclass that overrides it must
// call it to keep its picture live.
const eng::Color TouchButton::DISC{0.06f, 0.07f, 0.14f, 0.9f};

TouchButton::TouchButton(std::string name, std::string tooltip) : eng::BaseButton(std::move(name)) {
    set_focus_mode(eng::FocusMode::NONE);
    set_tooltip_text(std::move(tooltip));
}

void TouchButton::_process(double /*delta*/) {
    // Everything shown is read live from the hero.
    if (is_visible_in_tree()) queue_redraw();
}

void TouchButton::draw_cooldown(eng::CanvasItem& ci, glm::vec2 c, float r, double left, double full,
                                eng::Color col) {
    // The floor on full avoids a division by zero. The cap at 0.995 keeps the fan's last rim point
    // off its first, so the polygon doesn't close on itself; 3 of 12 seconds left gives a quarter.
    const float f = float(std::clamp(left / std::max(full, 0.01), 0.0, 0.995));
    if (f <= 0.03f) return;
    std::vector<glm::vec2> fan{c};
    for (int i = 0; i <= 24; ++i) {
        const float a = -1.5707963f + 6.2831853f * f * float(i) / 24.0f;
        fan.push_back(c + glm::vec2(std::cos(a), std::sin(a)) * r);
    }
    ci.draw_colored_polygon(fan, col);
}

void TouchButton::dark_disc(float alpha) {
    draw_circle(centre(), radius(), DISC.with_alpha(alpha));
}

void TouchButton::ring(eng::Color c, float width, int segments) {
    draw_arc(centre(), radius() - 1.0f, 0.0f, 6.2831853f, segments, c, width, true);
}

void TouchButton::spin_arcs(int n, float rad, float len, float width, eng::Color c) {
    // Wrapping the milliseconds before the cast keeps the float precise enough for smooth motion.
    // At SPIN a full turn takes about 1571 ms.
    const float base = float(eng::Clock::ticks_msec() % 1000000) * SPIN;
    for (int i = 0; i < n; ++i) {
        const float a = base + 6.2831853f * float(i) / float(n);
        draw_arc(centre(), rad, a, a + len, 12, c, width, true);
    }
}

// Draws nothing at zero or below and at most one full turn.
void TouchButton::progress_arc(float rad, float f, float width, eng::Color c, int segments) {
    if (f <= 0.0f) return;
    const float start = -1.5707963f;
    draw_arc(centre(), rad, start, start + 6.2831853f * std::min(f, 1.0f), segments, c, width, true);
}

void TouchButton::centred_text(const std::string& text, float x, float y, float font_size, eng::Color c,
                               eng::Color outline) {
    auto font = eng::Font::default_font();
    if (!font) return;
    // Centring is done by hand: the text starts half its measured width left of x.
    const float w = font->string_width(text, font_size);
    draw_string_outlined(font, {x - w * 0.5f, y}, text, eng::HAlign::LEFT, -1.0f, font_size, c, OUTLINE,
                         outline);
}

} // namespace tol
