/*
 * Draws a rounded progress bar in three layers: the track over the whole control, the fill on top
 * of it, then the outlined text. _draw takes the fill's width from fill_width and skips the fill
 * when that is 0.
 */
#include "windows/monet_bar.hpp"

#include <algorithm>

#include "engine/canvas/flat_box.hpp"
#include "engine/canvas/font.hpp"
#include "ui/ui_theme.hpp"

namespace tol {

float MonetBar::fill_width(double frac, float width) {
    // Written as a negated test so that NaN also gives 0.
    if (!(frac > 0.0)) return 0.0f;
    const float w = float(std::clamp(frac, 0.0, 1.0)) * width;
    // In a bar 200 wide a share of 0.01 gives 2 and is raised to 8; in a bar only 5 wide the outer
    // min holds it at 5.
    return std::min(width, std::max(MIN_FILL, w));
}

void MonetBar::_draw() {
    const glm::vec2 sz = size();
    eng::FlatBox track;
    track.bg_color = UITheme::BG_INSET;
    track.border_color = UITheme::BORDER_DIM;
    track.set_border_width_all(1.0f);
    track.set_corner_radius_all(4.0f);
    draw_flat_box(eng::Rect2({0.0f, 0.0f}, sz), track);
    if (const float w = fill_width(frac, sz.x); w > 0.0f) {
        eng::FlatBox fill;
        fill.bg_color = color.with_alpha(0.85f);
        fill.set_corner_radius_all(4.0f);
        draw_flat_box(eng::Rect2({0.0f, 0.0f}, {w, sz.y}), fill);
    }
    auto font = eng::Font::default_font();
    if (text.empty() || !font) return;
    const float fs = UITheme::FS_SMALL;
    draw_string_outlined(font, {0.0f, sz.y * 0.5f + fs * 0.36f}, text, eng::HAlign::CENTER, sz.x, fs,
                         UITheme::TEXT, 3.0f, eng::Color(0, 0, 0, 0.85f));
}

} // namespace tol
