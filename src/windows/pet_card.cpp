/*
 * Draws one card from its public fields and turns a left press into a call of `on_tap`.
 * Background, border and picture are common to both kinds of card; then drawing splits on whether
 * `e` holds a pet. The bottom edge of the picture places the text below it, so a change to
 * `picture_rect` moves those rows too.
 */
#include "windows/pet_card.hpp"

#include <algorithm>

#include "audio/sound.hpp"
#include "engine/canvas/font.hpp"
#include "engine/core/text.hpp"
#include "engine/input/input_event.hpp"
#include "ui/pet_draw.hpp"
#include "ui/ui_theme.hpp"

namespace tol {

namespace {

// Centred when it fits, else from the left edge and cut at the right.
void centred(eng::CanvasItem& ci, const std::shared_ptr<eng::Font>& font, glm::vec2 at,
             const std::string& text, float width, float size, eng::Color c) {
    const bool fits = font->string_width(text, size) <= width;
    ci.draw_string(font, at, text, fits ? eng::HAlign::CENTER : eng::HAlign::LEFT, width, size, c);
}

} // namespace

PetCard::PetCard() {
    set_mouse_filter(eng::MouseFilter::STOP);
}

eng::Rect2 PetCard::picture_rect(glm::vec2 size) {
    // A 100 x 100 card gets side min(62, 74) = 62 at x = 19. The 26 leaves 2 above the picture and
    // at least 24 below for the text; a card lower than 26 gets an empty square, not a negative
    // one.
    const float side = std::max(0.0f, std::min(0.62f * size.x, size.y - 26.0f));
    return {(size.x - side) * 0.5f, 2.0f, side, side};
}

void PetCard::_gui_input(eng::InputEvent& ev) {
    auto* mb = dynamic_cast<eng::InputEventMouseButton*>(&ev);
    // Without an `on_tap` the event returns unhandled.
    if (!on_tap || !mb || !mb->pressed || mb->button != eng::MOUSE_LEFT) return;
    ev.handled = true;
    if (Sound* s = Sound::get()) s->ui("click");
    // The tap may rebuild the page that holds this card.
    auto run = on_tap;
    // Only the local copy is run: destroying the card would destroy `on_tap` in mid-call. Touch no
    // member after this line.
    run();
}

void PetCard::_draw() {
    const glm::vec2 s = size();
    const eng::Color rar = PetDraw::rarity_color(sp);
    if (picked) {
        draw_rect({0.0f, 0.0f, s.x, s.y}, UITheme::BG_BUTTON);
        draw_rect({1.0f, 1.0f, s.x - 2.0f, s.y - 2.0f}, UITheme::ACCENT, false, 2.0f);
    } else {
        draw_rect({0.0f, 0.0f, s.x, s.y}, UITheme::BG_INSET);
        draw_rect({0.5f, 0.5f, s.x - 1.0f, s.y - 1.0f}, dark ? UITheme::BORDER_DIM : rar.with_alpha(0.75f),
                  false, 1.0f);
    }
    const eng::Rect2 pic = picture_rect(s);
    PetDraw::draw_pet(*this, pic, sp, rar, dark);
    auto font = eng::Font::default_font();
    const float y0 = pic.position.y + pic.size.y;
    if (e) {
        const float sz = 4.0f;
        PetDraw::draw_stars(*this, {4.0f, y0 + 4.0f}, int(e->star), sz);
        if (font) {
            // The stars take 5.5 x 4 = 22, so the level's box starts at x = 26 and ends 4 short of
            // the right edge.
            draw_string(font, {4.0f + 5.5f * sz, y0 + 7.0f}, eng::format("Lv%d", int(e->lvl)),
                        eng::HAlign::RIGHT, s.x - 8.0f - 5.5f * sz, UITheme::FS_SMALL - 1.0f,
                        UITheme::TEXT_DIM);
            centred(*this, font, {2.0f, s.y - 4.0f}, name, s.x - 4.0f, UITheme::FS_SMALL, rar);
            if (e->src == "gacha" || e->src == "shop")
                draw_string(font, {3.0f, 9.0f}, e->src == "gacha" ? "G" : "S", eng::HAlign::LEFT, -1.0f,
                            UITheme::FS_SMALL, UITheme::WARN);
        }
        // Kept outside the font test, so the summoned dot shows even without a font.
        if (active) draw_circle({s.x - 6.0f, 6.0f}, 3.0f, UITheme::GOOD);
        return;
    }
    if (!font) return;
    centred(*this, font, {2.0f, y0 + 9.0f}, dark ? "???" : eng::jstr(sp, "name", "?"), s.x - 4.0f,
            UITheme::FS_SMALL, dark ? UITheme::TEXT_DIM : rar);
    centred(*this, font, {2.0f, y0 + 17.0f}, sub, s.x - 4.0f, UITheme::FS_SMALL - 2.0f, UITheme::TEXT_DIM);
}

} // namespace tol
