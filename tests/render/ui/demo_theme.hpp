// A game-like theme for the demo screen: the dark blue palette, flat
// rounded styles and type variations a real interface uses.
#pragma once
#include <memory>

#include "engine/ui/ui.hpp"

namespace demo {

using eng::Color;

// Builds a complete interface theme in code: the palette constants feed small helpers for rounded
// boxes and button states, and make_theme files the results under type and item names. Variations
// of panels, labels and buttons are first tied to a base type and then given items of their own.
// Boxes are held by shared pointers, and some are registered under two names, so a later change to
// such a box reaches both users.
inline const Color BG{0.055f, 0.06f, 0.12f, 0.97f}, BG_TITLE{0.09f, 0.1f, 0.19f, 1.0f},
    BG_INSET{0.03f, 0.035f, 0.075f, 0.95f}, BG_BUTTON{0.14f, 0.17f, 0.29f, 1.0f}, BORDER{0.36f, 0.55f, 0.75f, 0.55f},
    BORDER_DIM{0.3f, 0.38f, 0.55f, 0.35f};
// These are set during static initialisation, whose order across source files is not guaranteed,
// so make_theme should not be called from another file's static initialiser.
inline const Color ACCENT = Color::from_hex("5ee7ff"), GOLD = Color::from_hex("fff6a0"), TEXT = Color::from_hex("e8ecff"),
                   TEXT_DIM = Color::from_hex("8f99c2"), GOOD = Color::from_hex("5dff9a"), BAD = Color::from_hex("ff5d73");

// A border with zero alpha forces the width to 0 whatever the caller passes: box(bg) has a default
// width of 1 but ends with no border. Each call returns a new object, so callers can adjust single
// sides and corners without touching other styles.
inline std::shared_ptr<eng::StyleBoxFlat> box(Color bg, Color border = Color(0, 0, 0, 0), float radius = 6,
                                              float width = 1, float margin = 6) {
    auto s = std::make_shared<eng::StyleBoxFlat>(bg);
    s->set_border_color(border);
    s->set_border_width_all(border.a > 0 ? width : 0);
    s->set_corner_radius_all(radius);
    s->set_content_margin_all(margin);
    return s;
}

// Derives a whole set of button states from one fill b and one border c. Radius, border width and
// margin are the same in the five drawn states, so a change of state alters colours but not the
// button's size.
inline void button_set(eng::Theme& t, const char* type, Color b, Color c) {
    t.set_stylebox(type, "normal", box(b, c, 5, 1, 4));
    t.set_stylebox(type, "hover", box(b.lightened(0.14f), c.lightened(0.25f), 5, 1, 4));
    t.set_stylebox(type, "pressed", box(b.darkened(0.3f), c, 5, 1, 4));
    // Same look as "pressed", so a button that is held or toggled on does not change when the
    // pointer is over it.
    t.set_stylebox(type, "hover_pressed", box(b.darkened(0.3f), c, 5, 1, 4));
    // Mixing halfway to grey pulls differently coloured buttons towards a common dull tone, and
    // the border is white at only 8% alpha.
    t.set_stylebox(type, "disabled", box(Color::mix(b.darkened(0.45f), Color(0.2f, 0.2f, 0.25f), 0.5f), Color(1, 1, 1, 0.08f), 5, 1, 4));
    t.set_stylebox(type, "focus", std::make_shared<eng::StyleBoxEmpty>());
    t.set_color(type, "font_color", TEXT);
    t.set_color(type, "font_hover_color", Color(1, 1, 1));
    t.set_color(type, "font_pressed_color", GOLD);
    t.set_color(type, "font_hover_pressed_color", GOLD);
    t.set_color(type, "font_disabled_color", Color(0.6f, 0.62f, 0.72f, 0.6f));
}

inline std::shared_ptr<eng::Theme> make_theme() {
    auto t = std::make_shared<eng::Theme>();
    t->set_default_font_size(9);
    // The content margin is 0 so that a title bar can lie flush with the panel's edge; its top
    // corner radius of 8 repeats the one used here. The two must change together, or the bar's
    // corners stick out or leave gaps.
    auto panel = box(BG, BORDER, 8, 1, 0);
    panel->set_shadow(Color(0, 0, 0, 0.45f), 6);
    t->set_stylebox("PanelContainer", "panel", panel);
    t->set_stylebox("Panel", "panel", panel);
    for (const char* v : {"InsetPanel", "TitleBar", "SmallPanel", "ItemTooltip"}) t->set_type_variation(v, "PanelContainer");
    t->set_stylebox("InsetPanel", "panel", box(BG_INSET, BORDER_DIM, 5, 1, 5));
    auto title = box(BG_TITLE, Color(0, 0, 0, 0), 8, 0, 4);
    title->set_corner_radius(8, 8, 0, 0);
    // The box was made with a transparent border and no width, so the colour has to be set again
    // here; then only the bottom side gets a width, which leaves a single dividing line.
    title->set_border_color(BORDER_DIM);
    title->set_border_width(eng::SIDE_BOTTOM, 1);
    t->set_stylebox("TitleBar", "panel", title);
    auto small = box(BG, BORDER, 6, 1, 8);
    small->set_shadow(Color(0, 0, 0, 0.45f), 4);
    t->set_stylebox("SmallPanel", "panel", small);
    t->set_color("Label", "font_color", TEXT);
    t->set_color("Label", "font_outline_color", Color(0.02f, 0.02f, 0.06f));
    for (const char* v : {"TitleLabel", "DimLabel", "HeaderLabel", "TooltipLabel"}) t->set_type_variation(v, "Label");
    t->set_font_size("TitleLabel", "font_size", 11);
    t->set_color("TitleLabel", "font_color", GOLD);
    t->set_color("TitleLabel", "font_outline_color", Color(0.02f, 0.03f, 0.09f, 0.9f));
    t->set_constant("TitleLabel", "outline_size", 3);
    t->set_font_size("DimLabel", "font_size", 8);
    t->set_color("DimLabel", "font_color", TEXT_DIM);
    t->set_font_size("HeaderLabel", "font_size", 8);
    t->set_color("HeaderLabel", "font_color", ACCENT);
    button_set(*t, "Button", BG_BUTTON, Color(0.45f, 0.6f, 0.85f, 0.6f));
    for (const char* v : {"AccentButton", "GoodButton", "DangerButton", "ForgeButton", "CloseButton"}) t->set_type_variation(v, "Button");
    button_set(*t, "AccentButton", Color::from_hex("1f6f8f"), ACCENT);
    button_set(*t, "GoodButton", Color::from_hex("23704a"), Color::from_hex("6fe0a0"));
    button_set(*t, "DangerButton", Color::from_hex("7a2a3c"), Color::from_hex("ff8a9a"));
    button_set(*t, "ForgeButton", Color::from_hex("9a5528"), Color::from_hex("ffc27a"));
    // Only three states are replaced, with no fill until the pointer is over the button. The
    // states "hover_pressed", "disabled" and "focus" are not set for this variation and are left
    // to its base, Button.
    t->set_stylebox("CloseButton", "normal", box(Color(0, 0, 0, 0), Color(0, 0, 0, 0), 5, 0, 2));
    t->set_stylebox("CloseButton", "hover", box(Color(0.6f, 0.18f, 0.26f, 0.85f), Color(0, 0, 0, 0), 5, 0, 2));
    t->set_stylebox("CloseButton", "pressed", box(Color(0.6f, 0.18f, 0.26f, 0.85f), Color(0, 0, 0, 0), 5, 0, 2));
    t->set_color("CloseButton", "font_color", TEXT_DIM);
    t->set_font_size("CloseButton", "font_size", 11);
    auto sel = box(BG, ACCENT, 5, 1, 6);
    // Square bottom corners and no bottom border let the selected tab run into the page below it,
    // while the top border is thickened from 1 to 2 as a marker.
    sel->set_corner_radius(5, 5, 0, 0);
    sel->set_border_width(eng::SIDE_TOP, 2);
    sel->set_border_width(eng::SIDE_BOTTOM, 0);
    t->set_stylebox("TabBar", "tab_selected", sel);
    auto unsel = box(BG_TITLE, Color(0, 0, 0, 0), 5, 0, 6);
    unsel->set_corner_radius(5, 5, 0, 0);
    t->set_stylebox("TabBar", "tab_unselected", unsel);
    auto hov = box(BG_TITLE.lightened(0.12f), Color(0, 0, 0, 0), 5, 0, 6);
    hov->set_corner_radius(5, 5, 0, 0);
    t->set_stylebox("TabBar", "tab_hovered", hov);
    t->set_color("TabBar", "font_selected_color", GOLD);
    t->set_color("TabBar", "font_unselected_color", TEXT_DIM);
    t->set_color("TabBar", "font_hovered_color", TEXT);
    t->set_constant("TabBar", "h_separation", 2);
    auto tip = box(Color(0.04f, 0.045f, 0.09f, 0.98f), ACCENT.darkened(0.3f), 5, 1, 6);
    t->set_stylebox("TooltipPanel", "panel", tip);
    t->set_type_variation("TooltipPanel", "PanelContainer");
    // Same colours as the box above, but a separate object: adding the shadow to a shared one
    // would give it to TooltipPanel too.
    auto item_tip = box(Color(0.04f, 0.045f, 0.09f, 0.98f), ACCENT.darkened(0.3f), 5, 1, 6);
    item_tip->set_shadow(Color(0, 0, 0, 0.5f), 4);
    t->set_stylebox("ItemTooltip", "panel", item_tip);
    t->set_color("TooltipLabel", "font_color", TEXT);
    auto track = box(BG_INSET, BORDER_DIM, 3, 1, 0);
    // With no other content, the top and bottom margins alone give the track its height, 3 + 3 =
    // 6. The fill below repeats them so that both are equally thick.
    track->set_content_margin(eng::SIDE_TOP, 3);
    track->set_content_margin(eng::SIDE_BOTTOM, 3);
    t->set_stylebox("HSlider", "slider", track);
    auto fill = box(ACCENT.darkened(0.25f), Color(0, 0, 0, 0), 3, 0, 0);
    fill->set_content_margin(eng::SIDE_TOP, 3);
    fill->set_content_margin(eng::SIDE_BOTTOM, 3);
    t->set_stylebox("HSlider", "grabber_area", fill);
    t->set_stylebox("HSlider", "grabber_area_highlight", fill);
    t->set_color("HSlider", "grabber_color", ACCENT.lightened(0.3f));
    t->set_stylebox("HSeparator", "separator", std::make_shared<eng::StyleBoxLine>(BORDER_DIM, 1.0f));
    t->set_constant("HSeparator", "separation", 6);
    t->set_stylebox("LineEdit", "normal", box(BG_INSET, BORDER_DIM, 4, 1, 5));
    // The fill is fully transparent, so this box adds just an accent outline. Its radius, width
    // and margin repeat those of "normal", which keeps the two aligned.
    t->set_stylebox("LineEdit", "focus", box(Color(0, 0, 0, 0), ACCENT, 4, 1, 5));
    t->set_stylebox("PopupList", "panel", box(BG, BORDER, 5, 1, 4));
    // Gives both types an empty box with a margin of 2 for each of the five states, so no button
    // background appears behind the check mark.
    for (const char* ty : {"CheckBox", "CheckButton"})
        for (const char* st : {"normal", "hover", "pressed", "hover_pressed", "disabled"})
            t->set_stylebox(ty, st, std::make_shared<eng::StyleBoxEmpty>(2.0f));
    t->set_color("CheckBox", "check_color", ACCENT);
    t->set_color("CheckButton", "check_color", GOOD);
    return t;
}

} // namespace demo
