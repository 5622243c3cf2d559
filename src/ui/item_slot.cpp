// ItemSlot: drawing the cell, its tags and the slot glyphs; taps and hovering.
#include "ui/item_slot.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/canvas/flat_box.hpp"
#include "engine/canvas/font.hpp"
#include "engine/core/json.hpp"
#include "engine/core/text.hpp"
#include "engine/input/input_event.hpp"
#include "ui/painted_icons.hpp"
#include "ui/ui_theme.hpp"

namespace tol {

using eng::Color;
using eng::Rect2;

// Paints one item cell and turns a left-button tap into the pressed signal. set_item and
// set_selected store state and queue a redraw; _draw then reads that state and stacks the frame,
// the icon or a drawn glyph, and the text tags. count_tag and forge_level work from the record
// alone and decide which tags _draw shows. draw_glyph paints the fallback pictures on whatever
// canvas item it is handed, for real items and for the faint hint in an empty cell.
const Color ItemSlot::POTION_GREEN = Color::from_hex("5dff9a");
const Color ItemSlot::EMPTY_GLYPH{1.0f, 1.0f, 1.0f, 0.13f};

ItemSlot::ItemSlot() : eng::Control("ItemSlot") {
    set_mouse_filter(eng::MouseFilter::STOP);
    set_focus_mode(eng::FocusMode::NONE);
}

void ItemSlot::set_item(const ItemRecord& it) {
    // Anything but an object becomes an empty one, so _draw can treat _item.empty() as an empty
    // cell and look up fields without checking the type.
    _item = it.is_object() ? it : eng::Json::object();
    queue_redraw();
}

void ItemSlot::set_selected(bool on) {
    _selected = on;
    queue_redraw();
}

// Gives the amount or label for potions, stones, books and cbags. Empty text tells _draw to show
// the tier and forge level instead.
ItemSlot::Tag ItemSlot::count_tag(const ItemRecord& it) {
    const std::string slot = eng::jstr(it, "slot");
    // A potion or stone without a count reads x1, while a cbag without one reads 0k.
    if (slot == "potion") return {eng::format("x%lld", (long long)eng::jint(it, "n", 1)), POTION_GREEN};
    if (slot == "stone") return {eng::format("x%lld", (long long)eng::jint(it, "n", 1)), UITheme::GOLD};
    if (slot == "book") return {"BOOK", UITheme::GOLD};
    if (slot == "cbag") {
        // 2999 gives 2k, -1 gives -1k and -1001 gives -2k. Plain division cuts toward zero and
        // would turn -1 into 0k.
        const long long n = eng::jint(it, "n", 0);
        // Rounded down, also below zero.
        const long long k = n >= 0 ? n / 1000 : -((-n + 999) / 1000);
        return {eng::format("%lldk", k), UITheme::GOLD};
    }
    return {"", Color()};
}

// Weapons keep their level under a different key from other items. A missing level is 0, for which
// _draw shows no tag.
int ItemSlot::forge_level(const ItemRecord& it) {
    return int(eng::jint(it, eng::jstr(it, "slot") == "weapon" ? "forge" : "fg", 0));
}

// With right set, baseline.x is where the text ends, so the measured width is taken off first. The
// outline is drawn before the text so that it stays behind the letters. Without a theme or default
// font, nothing is drawn.
void ItemSlot::draw_tag(const std::string& text, glm::vec2 baseline, Color c, bool right) {
    auto font = get_theme_font("font");
    if (!font) font = eng::Font::default_font();
    if (!font) return;
    glm::vec2 at = baseline;
    if (right) at.x -= font->string_width(text, TAG_SIZE);
    draw_string_outline(font, at, text, eng::HAlign::LEFT, -1.0f, TAG_SIZE, TAG_OUTLINE,
                        Color(0, 0, 0, 0.85f));
    draw_string(font, at, text, eng::HAlign::LEFT, -1.0f, TAG_SIZE, c);
}

void ItemSlot::_draw() {
    const glm::vec2 sz = size();
    const Rect2 r(glm::vec2(0.0f), sz);
    const bool has = !_item.empty();
    const int tier = int(eng::jint(_item, "tier", 1));
    const Color tc = UITheme::tier_color(tier);

    eng::FlatBox frame;
    // Higher tiers tint the background more: tier 1 mixes in 0.14 of its colour, tier 5 mixes in
    // 0.30.
    frame.bg_color = has ? UITheme::BG_INSET.lerp(tc, 0.1f + 0.04f * float(tier)) : UITheme::BG_INSET;
    frame.set_corner_radius_all(5);
    // Four segments already round a 5 px corner to a tenth of a pixel; a bag
    // draws forty of these.
    frame.corner_detail = CORNER_DETAIL;
    frame.set_border_width_all(has ? 2.0f : 1.0f);
    frame.border_color = has ? tc : UITheme::BORDER_DIM;
    // Comes after the item's own border is chosen, so it replaces that border on full and empty
    // cells alike; the background keeps its tier tint.
    if (_selected) {
        frame.border_color = Color(1, 1, 1, 1);
        frame.set_border_width_all(2.0f);
    }
    draw_flat_box(r, frame);

    if (has && tier >= 4) {
        eng::FlatBox inner;
        // Without this the inner box would be filled and cover the background already drawn.
        inner.draw_center = false;
        inner.set_corner_radius_all(4);
        inner.corner_detail = CORNER_DETAIL;
        inner.set_border_width_all(1.0f);
        inner.border_color = tc.with_alpha(0.35f);
        draw_flat_box(Rect2(r.position + glm::vec2(3.0f), r.size - glm::vec2(6.0f)), inner);
    }

    const std::string slot = has ? eng::jstr(_item, "slot") : std::string();
    // The item's own slot wins; slot_hint serves an empty cell or an item with no slot. With
    // neither, no picture is drawn.
    const std::string key = !slot.empty() ? slot : slot_hint;
    if (!key.empty()) {
        Color glyph_col = EMPTY_GLYPH;
        if (has) {
            if (slot == "weapon") {
                glyph_col = tc;
            } else {
                // An item without a set is coloured as plasma, and an unknown set gets the accent
                // colour. This colour matters only when no painted icon is found.
                auto it = UITheme::SET_COLORS.find(eng::jstr(_item, "set", "plasma"));
                glyph_col = it != UITheme::SET_COLORS.end() ? it->second : UITheme::ACCENT;
            }
        }
        PaintedIcons::TextureRef icon = has ? PaintedIcons::item(_item) : nullptr;
        PaintedIcons::TextureRef off = has && slot == "weapon" ? PaintedIcons::weapon_shield(_item) : nullptr;
        if (icon && off) {
            // The shield goes down first at the lower right and the weapon overlaps it. In a 64 px
            // cell the shield is about 37 px wide from x 24, the weapon about 50 px from x 2.6.
            draw_texture_rect(off, Rect2(sz * glm::vec2(0.38f, 0.36f), sz * 0.58f));
            draw_texture_rect(icon, Rect2(sz * 0.04f, sz * 0.78f));
        } else if (icon) {
            const float m = 0.06f * sz.x;
            draw_texture_rect(icon, Rect2(glm::vec2(m), sz - glm::vec2(2.0f * m)));
        } else {
            const float m = 0.18f * sz.x;
            draw_glyph(*this, key, Rect2(glm::vec2(m), sz - glm::vec2(2.0f * m)), glyph_col, has);
        }
    }

    if (has) {
        const glm::vec2 bottom_left(3.0f, sz.y - 3.0f);
        const Tag tag = count_tag(_item);
        if (!tag.text.empty()) {
            draw_tag(tag.text, bottom_left, tag.color);
        } else {
            draw_tag(eng::format("T%d", tier), glm::vec2(3.0f, 9.0f), tc);
            if (const int f = forge_level(_item); f > 0)
                draw_tag(eng::format("+%d", f), glm::vec2(sz.x - 3.0f, sz.y - 3.0f), UITheme::GOLD, true);
        }
    }
    // Outside the item check, so a badge shows on an empty cell too.
    if (!badge.empty()) draw_tag(badge, glm::vec2(3.0f, sz.y - 3.0f), UITheme::GOOD);
}

void ItemSlot::_gui_input(eng::InputEvent& e) {
    auto* mb = dynamic_cast<eng::InputEventMouseButton*>(&e);
    if (!mb || mb->button != eng::MOUSE_LEFT) return;
    if (mb->pressed) {
        // Remembered for the release: only a release less than TAP_SLOP away counts as a tap. A
        // longer move is left unhandled and emits nothing.
        _press = mb->position;
        return;
    }
    if (glm::length(mb->position - _press) < TAP_SLOP) {
        e.handled = true;
        pressed.emit();
    }
}

// All positions and bar sizes are fractions of r, so P(0.5, 0.5) is its centre and one drawing
// fits any cell size. filled adds extra colours for real items; hints stay in shades of col.
void ItemSlot::draw_glyph(eng::CanvasItem& ci, const std::string& slot, const Rect2& r, Color col,
                          bool filled) {
    const float w = r.size.x, h = r.size.y;
    auto P = [&](float x, float y) { return r.position + glm::vec2(x * w, y * h); };
    auto bar = [&](float x, float y, float bw, float bh, Color c) {
        ci.draw_rect(Rect2(P(x, y), glm::vec2(bw * w, bh * h)), c);
    };
    const Color dark = col.darkened(0.45f);
    const float PI = 3.14159265f;

    if (slot == "helmet") {
        std::vector<glm::vec2> dome;
        const glm::vec2 c = P(0.5f, 0.62f);
        for (int i = 0; i < 13; ++i) {
            // Thirteen points trace the upper half from left to right, since y grows downward. The
            // two points added next continue round the lower right and lower left corners.
            const float a = PI + PI * float(i) / 12.0f;
            dome.push_back(c + glm::vec2(0.42f * w * std::cos(a), 0.5f * h * std::sin(a)));
        }
        dome.push_back(P(0.92f, 0.9f));
        dome.push_back(P(0.08f, 0.9f));
        ci.draw_colored_polygon(dome, col);
        bar(0.2f, 0.45f, 0.6f, 0.16f, dark);
    } else if (slot == "chest") {
        ci.draw_colored_polygon({P(0.1f, 0.12f), P(0.35f, 0.05f), P(0.5f, 0.18f), P(0.65f, 0.05f),
                                 P(0.9f, 0.12f), P(0.8f, 0.95f), P(0.2f, 0.95f)},
                                col);
        // Line widths scale with the cell but have a floor, here 1 px, so details survive in small
        // cells.
        ci.draw_line(P(0.5f, 0.25f), P(0.5f, 0.88f), dark, std::max(1.0f, 0.06f * w));
    } else if (slot == "gloves") {
        bar(0.2f, 0.4f, 0.6f, 0.5f, col);
        // Fingers are 0.12 wide and 0.155 apart, leaving gaps of 0.035. They reach down to 0.44,
        // past the palm's top at 0.4, so no seam shows.
        for (float x : {0.2f, 0.355f, 0.51f, 0.665f})
            bar(x, 0.08f, 0.12f, 0.36f, col);
        bar(0.2f, 0.75f, 0.6f, 0.08f, dark);
    } else if (slot == "legs") {
        bar(0.15f, 0.05f, 0.7f, 0.25f, col);
        bar(0.15f, 0.28f, 0.3f, 0.67f, col);
        bar(0.55f, 0.28f, 0.3f, 0.67f, col);
        bar(0.15f, 0.55f, 0.7f, 0.07f, dark);
    } else if (slot == "boots") {
        ci.draw_colored_polygon({P(0.25f, 0.05f), P(0.6f, 0.05f), P(0.6f, 0.6f), P(0.95f, 0.72f),
                                 P(0.95f, 0.95f), P(0.15f, 0.95f), P(0.25f, 0.6f)},
                                col);
        bar(0.15f, 0.85f, 0.8f, 0.1f, dark);
    } else if (slot == "back") {
        bar(0.15f, 0.1f, 0.3f, 0.65f, col);
        bar(0.55f, 0.1f, 0.3f, 0.65f, col);
        bar(0.4f, 0.25f, 0.2f, 0.3f, dark);
        const Color flame = filled ? Color::from_hex("ffb04a") : col;
        ci.draw_colored_polygon({P(0.18f, 0.78f), P(0.42f, 0.78f), P(0.3f, 1.0f)}, flame);
        ci.draw_colored_polygon({P(0.58f, 0.78f), P(0.82f, 0.78f), P(0.7f, 1.0f)}, flame);
    } else if (slot == "weapon") {
        const float bw = std::max(2.0f, 0.14f * w);
        const Color hilt = filled ? Color::from_hex("3d4255") : col;
        ci.draw_line(P(0.3f, 0.7f), P(0.92f, 0.08f), col, bw, true);
        if (filled) ci.draw_line(P(0.34f, 0.66f), P(0.9f, 0.1f), Color(1, 1, 1, 0.8f), 0.35f * bw, true);
        // The guard and grip follow the blade so that they cover its lower end.
        ci.draw_line(P(0.12f, 0.52f), P(0.48f, 0.88f), hilt, bw, true);
        ci.draw_line(P(0.08f, 0.92f), P(0.3f, 0.7f), hilt, 0.8f * bw, true);
    } else if (slot == "ring") {
        ci.draw_arc(P(0.5f, 0.6f), 0.3f * w, 0.0f, 2.0f * PI, 24, col, std::max(1.5f, 0.1f * w), true);
        ci.draw_colored_polygon({P(0.5f, 0.08f), P(0.66f, 0.24f), P(0.5f, 0.4f), P(0.34f, 0.24f)},
                                filled ? col.lightened(0.3f) : col);
    } else if (slot == "necklace") {
        // These angles trace the lower half of the circle, so the chain hangs. In a square cell it
        // reaches 0.58, just past the pendant's top at 0.55.
        ci.draw_arc(P(0.5f, 0.2f), 0.38f * w, 0.15f, PI - 0.15f, 20, col, std::max(1.0f, 0.06f * w), true);
        ci.draw_colored_polygon({P(0.5f, 0.55f), P(0.66f, 0.72f), P(0.5f, 0.95f), P(0.34f, 0.72f)}, col);
    } else if (slot == "stone") {
        ci.draw_colored_polygon({P(0.5f, 0.08f), P(0.85f, 0.45f), P(0.5f, 0.92f), P(0.15f, 0.45f)}, col);
        ci.draw_line(P(0.5f, 0.2f), P(0.5f, 0.8f), dark, std::max(1.0f, 0.06f * w));
    } else if (slot == "implant") {
        bar(0.25f, 0.25f, 0.5f, 0.5f, col);
        bar(0.37f, 0.37f, 0.26f, 0.26f, dark);
        const float lw = std::max(1.0f, 0.05f * w);
        for (float x : {0.32f, 0.5f, 0.68f}) {
            ci.draw_line(P(x, 0.08f), P(x, 0.25f), col, lw);
            ci.draw_line(P(x, 0.75f), P(x, 0.92f), col, lw);
        }
    } else {
        // Any slot name without a drawing of its own, such as potion, book or cbag, becomes a
        // plain disc.
        ci.draw_circle(P(0.5f, 0.5f), 0.3f * w, col);
    }
}

} // namespace tol
