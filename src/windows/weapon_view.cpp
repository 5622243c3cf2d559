/*
 * Paints one piece from the tier, forge level and slot given to set_piece, animated by a clock
 * that _process advances. _draw layers from back to front: box, glow, piece, sparks, motes, level
 * tag, flash. The flash does not follow that clock: start_flash sets it to full and fade lowers
 * it, and since _process does not call fade, the view's owner has to.
 */
#include "windows/weapon_view.hpp"

#include <algorithm>
#include <cmath>

#include "engine/canvas/flat_box.hpp"
#include "engine/canvas/font.hpp"
#include "engine/core/text.hpp"
#include "ui/item_slot.hpp"
#include "ui/painted_icons.hpp"
#include "ui/ui_theme.hpp"

namespace tol {

using eng::Color;

namespace {

Color with_alpha(Color c, float a) {
    c.a = a;
    return c;
}

eng::FlatBox flat(Color fill, Color border, float width, float radius) {
    eng::FlatBox b;
    b.bg_color = fill;
    b.border_color = border;
    b.set_border_width_all(width);
    b.set_corner_radius_all(radius);
    return b;
}

} // namespace

WeaponView::WeaponView() {
    set_mouse_filter(eng::MouseFilter::IGNORE);
    set_custom_minimum_size({150.0f, 150.0f});
}

void WeaponView::set_piece(int tier_, int forge_, const std::string& slot_) {
    tier = tier_;
    forge = forge_;
    slot = slot_;
    queue_redraw();
}

void WeaponView::start_flash(Color c) {
    flash_color = c;
    flash = 1.0f;
}

void WeaponView::fade(double delta) {
    // A full flash lasts 1 / 2.5 = 0.4 seconds; after 0.1 seconds it stands at 0.75. The clamp
    // keeps a long frame from driving it below zero.
    flash = std::max(0.0f, flash - FLASH_DECAY * float(delta));
}

float WeaponView::glow_weight(int level) {
    if (level < GLOW_FROM) return 0.0f;
    return level < SPARKS_FROM ? 1.0f : 1.6f;
}

void WeaponView::_process(double delta) {
    // The clock runs on while the view is hidden; only the redraws are saved.
    t += delta;
    if (is_visible_in_tree()) queue_redraw();
}

// With a painted icon, alpha counts only for the glow, where the tint is doubled to brighten the
// copy; the plain icon keeps the tint's own alpha. The slot sign uses alpha in both cases.
void WeaponView::draw_piece(const eng::Rect2& r, Color tint, bool glow, float alpha) {
    const PaintedIcons::TextureRef pic = PaintedIcons::item({{"slot", slot}, {"tier", tier}});
    if (pic) {
        if (glow) tint = Color(tint.r * 2.0f, tint.g * 2.0f, tint.b * 2.0f, alpha * 1.6f);
        draw_texture_rect(pic, r, false, tint);
    } else {
        ItemSlot::draw_glyph(*this, slot, r, with_alpha(tint, alpha), !glow);
    }
}

void WeaponView::_draw() {
    const glm::vec2 size = this->size();
    const eng::Rect2 all({0.0f, 0.0f}, size);
    draw_flat_box(all, flat(UITheme::BG_INSET, UITheme::BORDER_DIM, 1.0f, UITheme::RADIUS));

    const Color gc = UITheme::tier_color(tier);
    const glm::vec2 sq0 = (size - glm::vec2(SQUARE)) * 0.5f;
    const eng::Rect2 square(sq0, glm::vec2(SQUARE));
    const float tf = float(t);

    if (forge >= GLOW_FROM) {
        const float w = glow_weight(forge);
        // Four enlarged copies, 96 to 114 wide around the 88 square, overlap into a halo. Each
        // one's alpha swings between 0.06 and 0.14, times the weight.
        for (float grow : {4.0f, 7.0f, 10.0f, 13.0f}) {
            const float a = (0.1f + 0.04f * std::sin(3.0f * tf)) * w;
            const eng::Rect2 r(sq0 - glm::vec2(grow), glm::vec2(SQUARE + 2.0f * grow));
            draw_piece(r, gc, true, a);
        }
    }
    draw_piece(square, gc, false, 1.0f);

    if (forge >= SPARKS_FROM)
        for (int k = 0; k < SPARKS; ++k) {
            // The offset k / SPARKS spreads the sparks evenly over a cycle of about 1.1 seconds.
            // At ph = 0.5 a spark is at 0.65 across and 0.39 down the square, before its wobble.
            const float ph = std::fmod(0.9f * tf + float(k) / float(SPARKS), 1.0f);
            const glm::vec2 at =
                sq0 + glm::vec2(0.35f + 0.6f * ph, 0.7f - 0.62f * ph) * SQUARE +
                7.0f * glm::vec2(std::sin(7.0f * tf + float(k)), std::cos(5.0f * tf + 2.0f * float(k)));
            draw_circle(at, 1.4f, with_alpha(gc, 1.0f - 0.6f * ph));
        }

    if (forge >= MOTES_AT) {
        // At least 1, since a width below 25 would otherwise give a zero or negative divisor for
        // the remainder below.
        const int span = std::max(1, int(size.x) - 24);
        for (int k = 0; k < MOTES; ++k) {
            const float ph = std::fmod(0.5f * tf + float(k) / float(MOTES), 1.0f);
            const float x = 12.0f + float((37 * k) % span);
            // Motes rise from 8 above the bottom edge to 8 below the top, and are fully faded when
            // ph wraps, which hides the jump back.
            const float y = size.y - 8.0f - ph * (size.y - 16.0f);
            draw_circle({x, y}, 1.6f, with_alpha(gc, 0.8f * (1.0f - ph)));
        }
    }

    auto font = get_theme_font("font");
    if (!font) font = eng::Font::default_font();
    if (font) {
        const std::string tag = eng::format("+%d", forge);
        const Color c = forge > 0 ? UITheme::GOLD : UITheme::TEXT_DIM;
        draw_string_outlined(font, {0.0f, size.y - 8.0f}, tag, eng::HAlign::RIGHT, size.x - 8.0f, 16.0f, c,
                             4.0f, Color(0.0f, 0.0f, 0.0f, 0.85f));
    }

    // Drawn last so that it tints everything, the level tag included.
    if (flash > 0.0f)
        draw_flat_box(all, flat(with_alpha(flash_color, 0.35f * flash), with_alpha(flash_color, flash), 2.0f,
                                UITheme::RADIUS));
}

} // namespace tol
