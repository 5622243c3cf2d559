/*
 * Frames the control's full size, then draws the pet inset by a tenth of its width: 40 by 40
 * leaves 32 by 32.
 */
#include "windows/shop_glyph.hpp"

#include "ui/pet_draw.hpp"
#include "windows/good_glyph.hpp"

namespace tol {

void ShopGlyph::_draw() {
    const glm::vec2 sz = size();
    const eng::Color rim = PetDraw::rarity_color(_species);
    GoodGlyph::frame(*this, eng::Rect2({0.0f, 0.0f}, sz), rim.with_alpha(0.6f), 6.0f);
    const float m = 0.1f * sz.x;
    PetDraw::draw_pet(*this, eng::Rect2({m, m}, sz - glm::vec2(2.0f * m)), _species, rim);
}

} // namespace tol
