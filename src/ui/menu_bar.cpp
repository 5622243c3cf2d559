// The menu bar: placement, hit test, input and drawing.
#include "ui/menu_bar.hpp"

#include <cmath>
#include <vector>

#include "audio/sound.hpp"
#include "engine/canvas/font.hpp"
#include "engine/core/text.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "ui/painted_icons.hpp"
#include "ui/ui_manager.hpp"
#include "ui/ui_theme.hpp"

namespace tol {

// Draws a row of window buttons that unfolds to the left of a toggle, and turns pointer input into
// window toggles. The order of this table is the order on screen, and an index into it is what
// hit(), hovered, pressed and _draw() share; the ids go to the UIManager and pick the icons.
// replace() derives size and position from expanded and the stored screen size, and hit() relies
// on that size, so replace() has to follow every change of expanded. Input changes the state and
// asks for a redraw, and _draw() only reads it.
const std::array<MenuBar::Entry, 15> MenuBar::ENTRIES{{
    {"character", "C", "Character"},
    {"bag", "B", "Bag"},
    {"forge", "F", "Forge"},
    {"skills", "K", "Skills"},
    {"quests", "J", "Quests"},
    {"pets", "P", "Pets"},
    {"mounts", "N", "Mounts"},
    {"shop", "U", "Shop"},
    {"market", "Y", "Market"},
    {"daily", "L", "Daily"},
    {"event", "G", "Event"},
    {"arena", "X", "Arena"},
    {"revenge", "'", "Revenge"},
    {"channels", "I", "Channels"},
    {"settings", "O", "Settings"},
}};

namespace {
constexpr float PI = 3.14159265f;
}

MenuBar::MenuBar() : eng::Control("MenuBar") {
    set_mouse_filter(eng::MouseFilter::STOP);
    add_to_group("ui_block");
    // Gives the bar a valid size and position from the default screen size, before the first
    // place().
    replace();
}

// Four entries borrow the picture of another key; the rest use their own id.
std::string MenuBar::icon_key(const std::string& id) {
    if (id == "market") return "trade";
    if (id == "event") return "war";
    if (id == "channels") return "map";
    if (id == "revenge") return "arena";
    return id;
}

std::string MenuBar::hover_text(int index) {
    // TOGGLE lies outside the table, so it is answered before the range check, which would return
    // an empty text for it.
    if (index == TOGGLE) return "Menu";
    if (index < 0 || index >= int(ENTRIES.size())) return "";
    return eng::format("%s (%s)", ENTRIES[index].label, ENTRIES[index].key);
}

void MenuBar::place(glm::vec2 screen) {
    _screen = screen;
    replace();
}

void MenuBar::replace() {
    const int n = expanded ? int(ENTRIES.size()) : 0;
    // Each entry takes a button and a gap, and the toggle comes last without a gap. Expanded that
    // is 15 * 29 + 26 = 461, folded 26. On a screen 640 wide x becomes 171 or 606, and the right
    // edge stays at 632, so the toggle does not move under the pointer.
    const float w = float(n) * (BTN + GAP) + BTN;
    set_size({w, BTN});
    set_position({_screen.x - w - 8.0f, 8.0f});
}

void MenuBar::set_expanded(bool on) {
    expanded = on;
    // The bar changes shape under the pointer, so the old hover index no longer fits; the next
    // motion sets a new one.
    hover(NONE);
    replace();
    queue_redraw();
}

int MenuBar::hit(glm::vec2 p) const {
    if (p.y < 0.0f || p.y > BTN) return NONE;
    // The toggle is tested first because it is the rightmost button in both states. Folded, it
    // fills the whole bar.
    if (p.x >= size().x - BTN) return TOGGLE;
    if (!expanded) return NONE;
    // floor sends a small negative x to -1, which is rejected below; a plain cast would round it
    // to entry 0.
    const int i = int(std::floor(p.x / (BTN + GAP)));
    if (i < 0 || i >= int(ENTRIES.size())) return NONE;
    // Rejects the gap behind a button: x 56 gives index 1 and 56 - 29 = 27, past the 26 of the
    // button, while x 60 gives index 2 and an offset of 2, a hit.
    if (p.x - float(i) * (BTN + GAP) > BTN) return NONE;
    return i;
}

// Keeps the highlight and the tooltip text in step. It does not redraw, so callers do that
// themselves.
void MenuBar::hover(int index) {
    hovered = index;
    set_tooltip_text(hover_text(index));
}

void MenuBar::_hover_changed(bool hovered_now) {
    // Entering needs no work here, as the motion events find the button under the pointer.
    if (hovered_now) return;
    hover(NONE);
    queue_redraw();
}

void MenuBar::_gui_input(eng::InputEvent& e) {
    if (auto* mm = dynamic_cast<eng::InputEventMouseMotion*>(&e)) {
        const int i = hit(mm->position);
        // Redraws only when the pointer crosses to another button, not on every motion.
        if (i != hovered) {
            hover(i);
            queue_redraw();
        }
        return;
    }
    auto* mb = dynamic_cast<eng::InputEventMouseButton*>(&e);
    if (!mb || mb->button != eng::MOUSE_LEFT) return;
    // A left press or release is consumed even when it falls into a gap.
    e.handled = true;
    const int i = hit(mb->position);
    if (mb->pressed) {
        // A press is only remembered; the action waits for a release on the same button, so
        // sliding off before letting go cancels it.
        pressed = i;
    } else {
        const int was = pressed;
        // Cleared on every release, so no button stays darkened after a cancelled press.
        pressed = NONE;
        if (i == was && i == TOGGLE) {
            if (Sound* s = Sound::get()) s->ui("click");
            expanded = !expanded;
            hover(NONE);
            replace();
        } else if (i == was && i != NONE) {
            // The NONE check above matters here: a press and release both in a gap also compare
            // equal, and would index the table with -1. The toggle was handled earlier, so i is a
            // valid entry. Choosing a window also folds the bar.
            if (ui) ui->toggle(ENTRIES[i].id);
            set_expanded(false);
        }
    }
    queue_redraw();
}

// The two effects add up: a button held under the pointer is first lightened, then darkened.
eng::Color MenuBar::fill(eng::Color base, int index) const {
    if (hovered == index) base = base.lightened(0.12f);
    if (pressed == index) base = base.darkened(0.3f);
    return base;
}

void MenuBar::_draw() {
    const float w = size().x;
    // The toggle.
    const eng::Rect2 t(w - BTN, 0.0f, BTN, BTN);
    UITheme::box(fill(eng::Color(0.07f, 0.08f, 0.16f, 0.8f), TOGGLE),
                 expanded ? UITheme::ACCENT : UITheme::BORDER, 7.0f, 1.0f, 0.0f)
        ->draw(*this, t);
    const glm::vec2 c = t.position + t.size * 0.5f;
    const eng::Color sym = (expanded || hovered == TOGGLE) ? UITheme::ACCENT : UITheme::TEXT;
    if (expanded) {
        draw_line(c - glm::vec2(5, 5), c + glm::vec2(5, 5), sym, 2.0f, true);
        draw_line(c + glm::vec2(-5, 5), c + glm::vec2(5, -5), sym, 2.0f, true);
    } else {
        for (float dy : {-5.0f, 0.0f, 5.0f})
            draw_line(c + glm::vec2(-6, dy), c + glm::vec2(6, dy), sym, 2.0f, true);
        // Folded, a gold dot tells that some window is open; expanded, the accent frame on the
        // open window's button shows it instead.
        if (ui && ui->any_open())
            draw_circle({t.position.x + BTN - 4.0f, t.position.y + 4.0f}, 2.5f, UITheme::GOLD);
    }
    if (!expanded) return;
    auto font = eng::Font::default_font();
    for (int i = 0; i < int(ENTRIES.size()); ++i) {
        const std::string id = ENTRIES[i].id;
        const bool open = ui && ui->is_open(id);
        const eng::Rect2 r(float(i) * (BTN + GAP), 0.0f, BTN, BTN);
        UITheme::box(fill(eng::Color(0.07f, 0.08f, 0.16f, 0.88f), i),
                     open ? UITheme::ACCENT : UITheme::BORDER, 7.0f, open ? 2.0f : 1.0f, 0.0f)
            ->draw(*this, r);
        // The painted icon fills the button less 3 on each side, a square of 20. Without a texture
        // the drawn glyph takes its place, in a square of 12.
        if (auto tex = PaintedIcons::ui("ui_menu_" + icon_key(id))) {
            const eng::Color tint =
                (open || hovered == i) ? eng::Color(1, 1, 1) : eng::Color(0.9f, 0.9f, 0.95f);
            draw_texture_rect(tex, eng::Rect2(r.position + glm::vec2(3.0f), r.size - glm::vec2(6.0f)), false,
                              tint);
        } else {
            draw_glyph(id, r.position + glm::vec2(7.0f), BTN - 14.0f, open ? UITheme::ACCENT : UITheme::TEXT);
        }
        if (font) {
            const glm::vec2 at = r.position + glm::vec2(19.0f, 24.0f);
            // The dark outline goes first so that the gold letter lies on top and stays readable
            // over the icon.
            draw_string_outline(font, at, ENTRIES[i].key, eng::HAlign::LEFT, -1.0f, 6.0f, 3.0f,
                                eng::Color(0, 0, 0, 0.9f));
            draw_string(font, at, ENTRIES[i].key, eng::HAlign::LEFT, -1.0f, 6.0f, UITheme::GOLD);
        }
    }
}

void MenuBar::draw_glyph(const std::string& id, glm::vec2 o, float s, eng::Color c) {
    // Glyphs are described in fractions of their square, from 0 to 1 with y downwards. With a side
    // of 12, P(0.5, 0.3) lies 6 right of and 3.6 below the origin o.
    auto P = [o, s](float x, float y) { return o + glm::vec2(x, y) * s; };
    auto poly = [&](std::initializer_list<glm::vec2> pts, eng::Color col) {
        std::vector<glm::vec2> v;
        for (const glm::vec2& p : pts)
            v.push_back(P(p.x, p.y));
        draw_colored_polygon(v, col);
    };
    // Only the corner goes through P; width and height are scaled without the offset. The line
    // width is in pixels and does not scale with the glyph.
    auto rect = [&](float x, float y, float w, float h, eng::Color col, bool filled = true,
                    float width = -1.0f) {
        draw_rect(eng::Rect2(P(x, y), glm::vec2(w, h) * s), col, filled, width);
    };
    if (id == "character") {
        draw_circle(P(0.5f, 0.3f), 0.2f * s, c);
        std::vector<glm::vec2> body;
        for (int k = 0; k <= 8; ++k) {
            // Angles from PI to 2 PI have a negative sine, which points up on the canvas: the nine
            // points form a half ellipse standing on the bottom edge.
            const float a = PI + PI * float(k) / 8.0f;
            body.push_back(P(0.5f, 1.0f) + glm::vec2(std::cos(a), 0.9f * std::sin(a)) * 0.42f * s);
        }
        draw_colored_polygon(body, c);
    } else if (id == "bag") {
        // The arc's centre lies on the top edge of the rectangle below, so both ends of the handle
        // meet it.
        draw_arc(P(0.5f, 0.32f), 0.17f * s, PI, 2.0f * PI, 10, c, 2.0f);
        rect(0.12f, 0.32f, 0.76f, 0.62f, c);
        rect(0.3f, 0.52f, 0.4f, 0.1f, c.darkened(0.6f));
    } else if (id == "forge") {
        poly({{0.05f, 0.45f},
              {0.85f, 0.45f},
              {0.95f, 0.55f},
              {0.65f, 0.62f},
              {0.65f, 0.78f},
              {0.8f, 0.95f},
              {0.2f, 0.95f},
              {0.35f, 0.78f},
              {0.35f, 0.62f},
              {0.1f, 0.58f}},
             c);
        draw_line(P(0.55f, 0.05f), P(0.55f, 0.3f), UITheme::WARN, 1.5f);
        draw_line(P(0.4f, 0.12f), P(0.48f, 0.32f), UITheme::WARN, 1.5f);
        draw_line(P(0.72f, 0.12f), P(0.63f, 0.32f), UITheme::WARN, 1.5f);
    } else if (id == "skills") {
        poly({{0.6f, 0.0f}, {0.15f, 0.58f}, {0.45f, 0.58f}, {0.35f, 1.0f}, {0.85f, 0.38f}, {0.55f, 0.38f}},
             c);
    } else if (id == "quests") {
        rect(0.12f, 0.0f, 0.76f, 1.0f, c, false, 1.5f);
        rect(0.27f, 0.14f, 0.12f, 0.42f, UITheme::GOLD);
        rect(0.27f, 0.66f, 0.12f, 0.12f, UITheme::GOLD);
        for (float y : {0.22f, 0.44f, 0.66f, 0.84f})
            draw_line(P(0.5f, y), P(0.76f, y), c, 1.2f);
    } else if (id == "pets") {
        // The pad, squashed to 0.8 of its height.
        std::vector<glm::vec2> pad;
        for (int k = 0; k < 24; ++k) {
            const float a = 2.0f * PI * float(k) / 24.0f;
            pad.push_back(P(0.5f, 0.7f) + glm::vec2(std::cos(a), 0.8f * std::sin(a)) * 0.24f * s);
        }
        draw_colored_polygon(pad, c);
        for (glm::vec2 toe : {glm::vec2(0.17f, 0.4f), glm::vec2(0.37f, 0.18f), glm::vec2(0.63f, 0.18f),
                              glm::vec2(0.83f, 0.4f)})
            draw_circle(P(toe.x, toe.y), 0.11f * s, c);
    } else if (id == "shop") {
        const glm::vec2 g = P(0.5f, 0.5f);
        const float h = 0.46f * s;
        draw_colored_polygon({g + glm::vec2(0, -h), g + glm::vec2(0.8f * h, 0), g + glm::vec2(0, h),
                              g + glm::vec2(-0.8f * h, 0)},
                             c);
        // A translucent white over the upper right quarter makes one facet look lit.
        draw_colored_polygon({g + glm::vec2(0, -h), g + glm::vec2(0.8f * h, 0), g},
                             eng::Color(1, 1, 1, 0.35f));
    } else if (id == "daily") {
        rect(0.1f, 0.15f, 0.8f, 0.8f, c, false, 1.5f);
        rect(0.1f, 0.15f, 0.8f, 0.18f, c);
        draw_polyline({P(0.3f, 0.6f), P(0.45f, 0.75f), P(0.72f, 0.45f)}, UITheme::GOLD, 2.0f);
    } else if (id == "settings") {
        const glm::vec2 m = P(0.5f, 0.5f);
        for (int k = 0; k < 8; ++k) {
            const float a = 2.0f * PI * float(k) / 8.0f;
            const glm::vec2 d(std::cos(a), std::sin(a));
            // The spokes start inside the disc drawn next, which covers their inner ends up to
            // 0.32; only the part out to 0.48 shows as teeth.
            draw_line(m + d * 0.28f * s, m + d * 0.48f * s, c, 0.16f * s);
        }
        draw_circle(m, 0.32f * s, c);
        // Uses the button's base colour, opaque, so the centre looks like a hole.
        draw_circle(m, 0.13f * s, eng::Color(0.07f, 0.08f, 0.16f));
    }
    // The others have no glyph: the frame and the letter alone.
}

} // namespace tol
