/*
 * Draws the optional frame, then the picture, then the stars, with both layout helpers working
 * from the glyph's size alone.
 */
#include "windows/pet_glyph.hpp"

#include <algorithm>

#include "ui/pet_draw.hpp"
#include "ui/ui_theme.hpp"

namespace tol {

namespace {
constexpr float MARGIN = 0.08f;
constexpr float STAR_ROW = 12.0f;
} // namespace

PetGlyph::PetGlyph() {
    set_mouse_filter(eng::MouseFilter::IGNORE);
}

eng::Rect2 PetGlyph::picture_rect(glm::vec2 size, int stars) {
    const float m = MARGIN * size.x;
    // At 100 x 120 the margin is 8 on each side, so the height is 92 with stars and 104 without.
    const float h = size.y - 2.0f * m - (stars > 0 ? STAR_ROW : 0.0f);
    return {m, m, std::max(0.0f, size.x - 2.0f * m), std::max(0.0f, h)};
}

float PetGlyph::star_size(glm::vec2 size) {
    // Narrow glyphs shrink the stars: width 40 gives about 6, while width 100 reaches the cap of
    // 10.
    return std::min(10.0f, (size.x - 8.0f) / 5.3f);
}

void PetGlyph::_draw() {
    const glm::vec2 s = size();
    if (frame) {
        draw_rect({0.0f, 0.0f, s.x, s.y}, UITheme::BG_INSET);
        draw_rect({0.5f, 0.5f, s.x - 1.0f, s.y - 1.0f}, dark ? UITheme::BORDER_DIM : col.with_alpha(0.6f),
                  false, 1.0f);
    }
    PetDraw::draw_pet(*this, picture_rect(s, stars), sp, col, dark);
    if (stars <= 0) return;
    const float sz = star_size(s);
    const float width = 1.05f * sz * 5.0f;
    PetDraw::draw_stars(*this, {(s.x - width) * 0.5f, s.y - MARGIN * s.x - STAR_ROW * 0.5f}, stars, sz);
}

} // namespace tol
