// UITheme: palette, the shared theme (flat styles, painted skins over them),
// widget builders and item names.
#include "ui/ui_theme.hpp"

#include <algorithm>
#include <cmath>

#include "audio/sound.hpp"
#include "engine/core/text.hpp"
#include "engine/io/content.hpp"
#include "engine/io/image.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/style_box_empty.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "engine/ui/style_box_line.hpp"
#include "engine/ui/style_box_texture.hpp"
#include "rules/class_data.hpp"
#include "scene/launch.hpp"
#include "figures/paper_doll.hpp"
#include "ui/potion_catalog.hpp"

namespace tol {

using eng::Color;

// Builds one shared theme on first request and hands out small widgets that pick their look from
// it by variation name. The theme is made in two layers: flat styles first, then painted skins
// that overwrite some of the same entries when their pictures load, so a missing picture leaves
// the flat look in place. The built theme and the weapon name are static state that lasts until it
// is reset. The item functions read loose JSON records, with a fallback for each field that may be
// absent, and turn them into a display name or a power number.
const Color UITheme::ACCENT = Color::from_hex("5ee7ff");
const Color UITheme::GOLD = Color::from_hex("fff6a0");
const Color UITheme::TEXT = Color::from_hex("e8ecff");
const Color UITheme::TEXT_DIM = Color::from_hex("8f99c2");
const Color UITheme::GOOD = Color::from_hex("5dff9a");
const Color UITheme::BAD = Color::from_hex("ff5d73");
const Color UITheme::WARN = Color::from_hex("ffb04a");

const std::map<std::string, Color> UITheme::SET_COLORS{{"recruit", Color::from_hex("8a9bb5")},
                                                       {"vanguard", Color::from_hex("d8813f")},
                                                       {"nova", Color::from_hex("b58cff")},
                                                       {"plasma", Color::from_hex("5ee7ff")},
                                                       {"acc", Color::from_hex("ffd27a")}};
const std::map<std::string, std::string> UITheme::SLOT_NAMES{
    {"helmet", "Helmet"},     {"chest", "Chest"},    {"gloves", "Gloves"}, {"legs", "Legs"},
    {"boots", "Boots"},       {"back", "Back"},      {"weapon", "Weapon"}, {"ring", "Ring"},
    {"necklace", "Necklace"}, {"implant", "Implant"}};
// Each slot listed here also needs an entry in SLOT_NAMES, because item_name looks accessories up
// with at(), which throws on a missing key.
const std::vector<std::string> UITheme::ACCESSORY_SLOTS{"ring", "necklace", "implant"};

std::string UITheme::weapon_name = "Plasma Sword";

namespace {

// Empty until get_theme() has finished a build, and empty again after reset().
eng::ThemeRef g_theme;

// The order is tied to the tints in build_painted, which walks both arrays with one index.
const char* const BUTTON_KINDS[5] = {"Button", "AccentButton", "GoodButton", "DangerButton", "ForgeButton"};

// Draws a filled circle with a soft rim into a 14 x 14 image. The slider uses it as its grabber,
// so that icon needs no picture file.
std::shared_ptr<eng::Texture> soft_dot(Color c) {
    eng::Image img(14, 14);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 14; ++x) {
            // Pixel indices run from 0 to 13, so the centre lies at 6.5, between the two middle
            // pixels.
            const float d = std::hypot(float(x) - 6.5f, float(y) - 6.5f);
            // The alpha fades over the last pixel of the radius: a distance of 5.5 or less is
            // solid, 6.0 gives half, and 6.5 or more gives nothing.
            const float a = std::clamp(6.5f - d, 0.0f, 1.0f) * std::clamp(c.a, 0.0f, 1.0f);
            std::uint8_t* p = img.pixel(x, y);
            // Clamped before the conversion, because a channel above 1 would not fit the byte: 1.2
            // would become 306 and wrap to 50.
            p[0] = std::uint8_t(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255.0f));
            p[1] = std::uint8_t(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255.0f));
            p[2] = std::uint8_t(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255.0f));
            p[3] = std::uint8_t(std::lround(a * 255.0f));
        }
    return eng::Texture::from_image(std::move(img));
}

// Radius on the top corners only, as title bars and tabs have.
void top_corners(eng::StyleBoxFlat& s, float r) {
    s.set_corner_radius(r, r, 0, 0);
}

void margins(eng::StyleBox& s, float lr, float tb) {
    s.set_content_margin(eng::SIDE_LEFT, lr);
    s.set_content_margin(eng::SIDE_RIGHT, lr);
    s.set_content_margin(eng::SIDE_TOP, tb);
    s.set_content_margin(eng::SIDE_BOTTOM, tb);
}

// Fills in all states of one button kind from a fill and a border colour. Each visible state has
// the same radius, border width and margin, so a change of state alters colours but not the room
// around the text.
void button_set(eng::Theme& t, const char* kind, Color b, Color c) {
    t.set_stylebox(kind, "normal", UITheme::box(b, c, 5, 1, 4));
    t.set_stylebox(kind, "hover", UITheme::box(b.lightened(0.14f), c.lightened(0.25f), 5, 1, 4));
    t.set_stylebox(kind, "pressed", UITheme::box(b.darkened(0.3f), c, 5, 1, 4));
    t.set_stylebox(kind, "hover_pressed", UITheme::box(b.darkened(0.3f), c, 5, 1, 4));
    t.set_stylebox(kind, "disabled",
                   UITheme::box(Color::mix(b.darkened(0.45f), Color(0.2f, 0.2f, 0.25f, 1.0f), 0.5f),
                                Color(1, 1, 1, 0.08f), 5, 1, 4));
    // An empty style, so that focus adds no frame on top of the button.
    t.set_stylebox(kind, "focus", std::make_shared<eng::StyleBoxEmpty>());
    t.set_color(kind, "font_color", UITheme::TEXT);
    t.set_color(kind, "font_hover_color", Color(1, 1, 1));
    t.set_color(kind, "font_pressed_color", UITheme::GOLD);
    t.set_color(kind, "font_hover_pressed_color", UITheme::GOLD);
    t.set_color(kind, "font_disabled_color", Color(0.6f, 0.62f, 0.72f, 0.6f));
    t.set_font_size(kind, "font_size", UITheme::FS_BODY);
}

// Fills the theme with styles that need no picture. The variations declared first are given only
// the entries in which they differ from their base type: DimLabel, for example, sets just a font
// size and a colour. build_painted relies on this layer being complete, since it replaces only
// part of it.
void build_flat(eng::Theme& t) {
    using S = std::shared_ptr<eng::StyleBoxFlat>;
    const auto empty = std::make_shared<eng::StyleBoxEmpty>();
    for (const char* v : {"InsetPanel", "TitleBar", "SmallPanel", "ItemTooltip"})
        t.set_type_variation(v, "PanelContainer");
    for (const char* v : {"TitleLabel", "DimLabel", "HeaderLabel"})
        t.set_type_variation(v, "Label");
    for (const char* v : {"AccentButton", "GoodButton", "DangerButton", "ForgeButton", "CloseButton"})
        t.set_type_variation(v, "Button");
    t.set_type_variation("TooltipPanel", "PanelContainer");
    t.set_type_variation("TooltipLabel", "Label");

    // One style object serves both Panel and PanelContainer, so a later change to it would show in
    // both.
    S panel = UITheme::box(UITheme::BG, UITheme::BORDER, 8, 1, 0);
    panel->set_shadow(Color(0, 0, 0, 0.45f), 6);
    t.set_stylebox("Panel", "panel", panel);
    t.set_stylebox("PanelContainer", "panel", panel);
    t.set_stylebox("InsetPanel", "panel", UITheme::box(UITheme::BG_INSET, UITheme::BORDER_DIM, 5, 1, 5));
    // The transparent border colour makes box() set all border widths to 0. The real colour and
    // the single bottom edge are added afterwards, which leaves a line under the title only.
    S title = UITheme::box(UITheme::BG_TITLE, Color(0, 0, 0, 0), 8, 0, 4);
    // Has to follow box(), which rounds all four corners.
    top_corners(*title, 8);
    title->set_border_color(UITheme::BORDER_DIM);
    title->set_border_width(eng::SIDE_BOTTOM, 1);
    title->set_content_margin_all(4);
    t.set_stylebox("TitleBar", "panel", title);
    S small = UITheme::box(UITheme::BG, UITheme::BORDER, 6, 1, 8);
    small->set_shadow(Color(0, 0, 0, 0.45f), 4);
    t.set_stylebox("SmallPanel", "panel", small);

    t.set_color("Label", "font_color", UITheme::TEXT);
    t.set_color("Label", "font_outline_color", Color(0.02f, 0.02f, 0.06f, 1.0f));
    t.set_constant("Label", "outline_size", 0);
    t.set_font_size("TitleLabel", "font_size", UITheme::FS_TITLE);
    t.set_color("TitleLabel", "font_color", UITheme::GOLD);
    t.set_color("TitleLabel", "font_outline_color", Color(0.02f, 0.03f, 0.09f, 0.9f));
    t.set_constant("TitleLabel", "outline_size", 3);
    t.set_font_size("DimLabel", "font_size", UITheme::FS_SMALL);
    t.set_color("DimLabel", "font_color", UITheme::TEXT_DIM);
    t.set_font_size("HeaderLabel", "font_size", UITheme::FS_SMALL);
    t.set_color("HeaderLabel", "font_color", UITheme::ACCENT);

    button_set(t, "Button", UITheme::BG_BUTTON, Color(0.45f, 0.6f, 0.85f, 0.6f));
    button_set(t, "AccentButton", Color::from_hex("1f6f8f"), UITheme::ACCENT);
    button_set(t, "GoodButton", Color::from_hex("23704a"), Color::from_hex("6fe0a0"));
    button_set(t, "DangerButton", Color::from_hex("7a2a3c"), Color::from_hex("ff8a9a"));
    button_set(t, "ForgeButton", Color::from_hex("9a5528"), Color::from_hex("ffc27a"));

    // Fill and border are both transparent, so in the flat look only the letter shows until the
    // pointer is over it.
    S close_n = UITheme::box(Color(0, 0, 0, 0), Color(0, 0, 0, 0), 5, 0, 2);
    S close_h = UITheme::box(Color(0.6f, 0.18f, 0.26f, 0.85f), Color(0, 0, 0, 0), 5, 0, 2);
    t.set_stylebox("CloseButton", "normal", close_n);
    t.set_stylebox("CloseButton", "hover", close_h);
    t.set_stylebox("CloseButton", "pressed", close_h);
    t.set_stylebox("CloseButton", "hover_pressed", close_h);
    t.set_stylebox("CloseButton", "focus", empty);
    t.set_color("CloseButton", "font_color", UITheme::TEXT_DIM);
    t.set_color("CloseButton", "font_hover_color", Color(1, 1, 1));
    t.set_font_size("CloseButton", "font_size", UITheme::FS_TITLE);

    // Makes a new style on each call, so the accent edges put on the selected tab below do not
    // reach the other two.
    auto tab = [](Color fill) {
        S s = UITheme::box(fill, Color(0, 0, 0, 0), 5, 0, 6);
        top_corners(*s, 5);
        return s;
    };
    S sel = tab(UITheme::BG);
    sel->set_border_color(UITheme::ACCENT);
    sel->set_border_width(eng::SIDE_TOP, 2);
    sel->set_border_width(eng::SIDE_LEFT, 1);
    sel->set_border_width(eng::SIDE_RIGHT, 1);
    // With this edge left at 0 and the sides at 1, the selected tab is framed on three sides and
    // open towards the bottom.
    sel->set_border_width(eng::SIDE_BOTTOM, 0);
    sel->set_content_margin_all(6);
    t.set_stylebox("TabBar", "tab_selected", sel);
    t.set_stylebox("TabBar", "tab_unselected", tab(UITheme::BG_TITLE));
    t.set_stylebox("TabBar", "tab_hovered", tab(UITheme::BG_TITLE.lightened(0.12f)));
    t.set_stylebox("TabBar", "tab_focus", empty);
    t.set_color("TabBar", "font_selected_color", UITheme::GOLD);
    t.set_color("TabBar", "font_unselected_color", UITheme::TEXT_DIM);
    t.set_color("TabBar", "font_hovered_color", UITheme::TEXT);
    t.set_font_size("TabBar", "font_size", UITheme::FS_BODY);
    t.set_constant("TabBar", "h_separation", 2);

    S tip = UITheme::box(Color(0.04f, 0.045f, 0.09f, 0.98f), UITheme::ACCENT.darkened(0.3f), 5, 1, 6);
    t.set_stylebox("TooltipPanel", "panel", tip);
    t.set_color("TooltipLabel", "font_color", UITheme::TEXT);
    t.set_font_size("TooltipLabel", "font_size", UITheme::FS_BODY);
    // Has the same colours as the plain tooltip but must be its own object, because the shadow set
    // next belongs to item tooltips alone.
    S item_tip = UITheme::box(Color(0.04f, 0.045f, 0.09f, 0.98f), UITheme::ACCENT.darkened(0.3f), 5, 1, 6);
    item_tip->set_shadow(Color(0, 0, 0, 0.5f), 4);
    t.set_stylebox("ItemTooltip", "panel", item_tip);

    S track = UITheme::box(UITheme::BG_INSET, UITheme::BORDER_DIM, 3, 1, 0);
    // Replaces the even margin from box() with 3 above and below and none at the ends. The
    // vertical scroll bar further down does the same with the axes swapped.
    margins(*track, 0, 3);
    t.set_stylebox("HSlider", "slider", track);
    S fill = UITheme::box(UITheme::ACCENT.darkened(0.25f), Color(0, 0, 0, 0), 3, 0, 0);
    margins(*fill, 0, 3);
    t.set_stylebox("HSlider", "grabber_area", fill);
    t.set_stylebox("HSlider", "grabber_area_highlight", fill);
    t.set_icon("HSlider", "grabber", soft_dot(UITheme::ACCENT.lightened(0.3f)));
    t.set_icon("HSlider", "grabber_highlight", soft_dot(Color(1, 1, 1)));

    S scroll = UITheme::box(Color(0, 0, 0, 0.25f), Color(0, 0, 0, 0), 3, 0, 0);
    margins(*scroll, 3, 0);
    t.set_stylebox("VScrollBar", "scroll", scroll);
    t.set_stylebox("VScrollBar", "scroll_focus", scroll);
    S grab = UITheme::box(UITheme::BORDER, Color(0, 0, 0, 0), 3, 0, 0);
    margins(*grab, 3, 0);
    // The three states share one style, so the grabber looks the same at rest, under the pointer
    // and while held.
    for (const char* n : {"grabber", "grabber_highlight", "grabber_pressed"})
        t.set_stylebox("VScrollBar", n, grab);

    t.set_stylebox("HSeparator", "separator",
                   std::make_shared<eng::StyleBoxLine>(UITheme::BORDER_DIM, 1.0f, false));
    t.set_constant("HSeparator", "separation", 6);
}

// A skin picture from art/icons/ui/ scaled by `factor`; null when it is missing or unreadable.
std::shared_ptr<eng::Texture> skin(const std::string& name, float factor) {
    const std::string rel = std::string(UITheme::SKIN_DIR) + name + ".png";
    // A null result here or below is a normal outcome: build_painted then skips that skin, and the
    // flat style stays.
    if (!eng::Content::exists(rel)) return nullptr;
    eng::Image img = eng::load_image_content(rel);
    if (img.empty()) return nullptr;
    // Rounded down but kept at 1 or more, so a tiny picture still has a size to scale to: 100
    // pixels at 0.34 become 34, and 2 pixels at 0.25 become 1 instead of 0.
    const int w = std::max(1, int(std::floor(float(img.width) * factor)));
    const int h = std::max(1, int(std::floor(float(img.height) * factor)));
    eng::Image scaled = eng::resize_lanczos(img, w, h);
    if (scaled.empty()) return nullptr;
    auto tex = eng::Texture::from_image(std::move(scaled));
    tex->set_path(rel);
    return tex;
}

// Makes a nine-slice style over a loaded skin. The slice margins count in pixels of the already
// scaled texture, so they have to change together with the factor passed to skin(): at 0.34, 48
// pixels of the file become 16.32. The four values after them are the content margins, in the
// order left, right, top, bottom. Each call returns a new style, so users of one texture can
// differ in margins, tint and frame.
std::shared_ptr<eng::StyleBoxTexture> nine(const std::shared_ptr<eng::Texture>& tex, float slice_lr,
                                           float slice_tb, float l, float r, float t, float b,
                                           Color tint = Color(1, 1, 1, 1), int frame = -1) {
    auto s = std::make_shared<eng::StyleBoxTexture>(tex);
    // A frame of 0 or more selects one of four equal columns; the default of -1 keeps the whole
    // texture. With a texture 136 wide, frame 2 covers x from 68 to 102 at full height.
    if (frame >= 0) {
        const float fw = float(tex->width()) / 4.0f;
        s->set_region(eng::Rect2(fw * float(frame), 0.0f, fw, float(tex->height())));
    }
    s->set_slice_margins(slice_lr, slice_lr, slice_tb, slice_tb);
    s->set_content_margin(eng::SIDE_LEFT, l);
    s->set_content_margin(eng::SIDE_RIGHT, r);
    s->set_content_margin(eng::SIDE_TOP, t);
    s->set_content_margin(eng::SIDE_BOTTOM, b);
    s->set_modulate(tint);
    return s;
}

// Must run after build_flat, since it overwrites entries made there. Each picture is handled on
// its own, so one that is missing costs only its own styles. Inset panels, tabs, sliders and
// scroll bars have no skin here and keep the flat look.
void build_painted(eng::Theme& t) {
    if (auto tex = skin("ui_window_panel", 0.25f)) {
        auto p = nine(tex, 28, 28, 10, 10, 6, 8);
        t.set_stylebox("Panel", "panel", p);
        t.set_stylebox("PanelContainer", "panel", p);
        // Uses the window picture again, with content margins of its own.
        t.set_stylebox("SmallPanel", "panel", nine(tex, 28, 28, 10, 10, 10, 10));
    }
    if (auto tex = skin("ui_title_bar", 0.34f))
        t.set_stylebox("TitleBar", "panel", nine(tex, 16.32f, 8.16f, 10, 8, 4, 4));
    if (auto tex = skin("ui_tooltip", 0.35f)) {
        t.set_stylebox("TooltipPanel", "panel", nine(tex, 14, 14, 8, 8, 7, 7));
        t.set_stylebox("ItemTooltip", "panel", nine(tex, 14, 14, 10, 10, 9, 9));
    }
    if (auto tex = skin("ui_button", 0.34f)) {
        // The tints multiply the picture's colours, so values above 1 strengthen a channel: the
        // fourth, for DangerButton, raises red to 1.3 and lowers green and blue.
        const Color tints[5] = {Color(1, 1, 1), Color(0.75f, 1.2f, 1.3f), Color(0.7f, 1.25f, 0.8f),
                                Color(1.3f, 0.65f, 0.7f), Color(1.35f, 0.9f, 0.6f)};
        for (int k = 0; k < 5; ++k) {
            // The sheet's columns are normal, pressed, disabled and hover, in that order. The
            // focus style and the font colours from button_set are not touched.
            auto frame = [&](int f, Color tint) { return nine(tex, 10.88f, 8.16f, 8, 8, 3, 3, tint, f); };
            t.set_stylebox(BUTTON_KINDS[k], "normal", frame(0, tints[k]));
            t.set_stylebox(BUTTON_KINDS[k], "pressed", frame(1, tints[k]));
            t.set_stylebox(BUTTON_KINDS[k], "hover_pressed", frame(1, tints[k]));
            // Untinted on purpose of state, not kind: the five kinds look alike while disabled.
            t.set_stylebox(BUTTON_KINDS[k], "disabled", frame(2, Color(1, 1, 1)));
            t.set_stylebox(BUTTON_KINDS[k], "hover", frame(3, tints[k]));
        }
    }
    if (auto tex = skin("ui_close_button", 0.3f)) {
        // Follows the same column order as the button sheet; column 2 is not used here.
        auto frame = [&](int f) { return nine(tex, 8, 8, 2, 2, 0, 1, Color(1, 1, 1), f); };
        t.set_stylebox("CloseButton", "normal", frame(0));
        t.set_stylebox("CloseButton", "pressed", frame(1));
        t.set_stylebox("CloseButton", "hover_pressed", frame(1));
        t.set_stylebox("CloseButton", "hover", frame(3));
        // The font entries change only together with the picture, so without it the flat font
        // colours and size remain.
        t.set_color("CloseButton", "font_color", Color::from_hex("ff8f9f"));
        t.set_color("CloseButton", "font_hover_color", Color(1, 1, 1));
        t.set_color("CloseButton", "font_pressed_color", Color::from_hex("ffd0d6"));
        t.set_color("CloseButton", "font_outline_color", Color(0.15f, 0.02f, 0.05f, 1.0f));
        t.set_constant("CloseButton", "outline_size", 3);
        t.set_font_size("CloseButton", "font_size", UITheme::FS_BODY + 1);
    }
}

bool has_arg(const std::vector<std::string>& args, const char* flag) {
    return std::find(args.begin(), args.end(), flag) != args.end();
}

} // namespace

std::shared_ptr<eng::StyleBoxFlat> UITheme::box(Color fill, Color border, float radius, float width,
                                                float margin) {
    auto s = std::make_shared<eng::StyleBoxFlat>(fill);
    s->set_border_color(border);
    // A fully transparent border also gets width 0. A caller that wants single edges therefore
    // sets the colour and the side widths after this call, as the title bar and the selected tab
    // do.
    s->set_border_width_all(border.a > 0.0f ? width : 0.0f);
    s->set_corner_radius_all(radius);
    s->set_content_margin_all(margin);
    s->set_anti_aliased(true);
    return s;
}

// The launch arguments are read only while the theme is being built, so --flat-ui has no effect on
// a theme that already exists. After reset() the next call reads them afresh.
eng::ThemeRef UITheme::get_theme() {
    if (g_theme) return g_theme;
    auto t = std::make_shared<eng::Theme>();
    t->set_default_font_size(FS_BODY);
    build_flat(*t);
    if (!has_arg(Launch::args(), "--flat-ui")) build_painted(*t);
    // Stored only once both layers are done, so a build that throws leaves nothing half-made
    // behind and the next call starts over.
    g_theme = t;
    return g_theme;
}

// An empty variation, a size of 0 and a colour with alpha 0 each mean "leave it to the theme".
// Only the other values become overrides on this one label.
std::unique_ptr<eng::Label> UITheme::label(const std::string& text, const std::string& variation,
                                           float font_size, Color color) {
    auto l = std::make_unique<eng::Label>(text);
    if (!variation.empty()) l->set_theme_type_variation(variation);
    if (font_size > 0) l->add_theme_font_size_override("font_size", font_size);
    if (color.a > 0) l->add_theme_color_override("font_color", color);
    // Lets the pointer through to the control behind, so a press on the window title, for example,
    // still reaches the title bar and starts a drag.
    l->set_mouse_filter(eng::MouseFilter::IGNORE);
    return l;
}

std::unique_ptr<eng::Button> UITheme::button(const std::string& text, const std::string& variation,
                                             glm::vec2 min_size) {
    auto b = std::make_unique<eng::Button>(text);
    b->set_focus_mode(eng::FocusMode::NONE);
    b->set_custom_minimum_size(min_size);
    if (!variation.empty()) b->set_theme_type_variation(variation);
    eng::Button* raw = b.get();
    b->pressed.connect(raw, [] {
        // There may be no Sound object; the button then works silently.
        if (Sound* s = Sound::get()) s->ui("click");
    });
    // The disabled state is read when the pointer enters, not when the button is made, so later
    // changes count. The button is also the receiver of its own signal, which ties the captured
    // raw pointer to the object it points to.
    b->mouse_entered.connect(raw, [raw] {
        if (Sound* s = Sound::get()) s->hover(raw->is_disabled());
    });
    return b;
}

std::unique_ptr<eng::PanelContainer> UITheme::inset(std::unique_ptr<eng::Control> child) {
    auto p = std::make_unique<eng::PanelContainer>();
    p->set_theme_type_variation("InsetPanel");
    // The frame takes ownership of the child. Without one it is returned empty, to be filled by
    // the caller.
    if (child) p->add_child(std::move(child));
    return p;
}

std::unique_ptr<eng::BoxContainer> UITheme::vbox(int spacing) {
    // The flag selects the direction: true stacks the children downwards, and false, as in hbox(),
    // sets them side by side.
    auto b = std::make_unique<eng::BoxContainer>(true);
    b->set_separation(spacing);
    return b;
}

std::unique_ptr<eng::BoxContainer> UITheme::hbox(int spacing) {
    auto b = std::make_unique<eng::BoxContainer>(false);
    b->set_separation(spacing);
    return b;
}

// Builds the column from the inside out and moves it into the owner last. The returned pointers do
// not own anything: they stay valid only as long as the widgets remain in the tree. The text
// starts empty, for the caller to fill through the result. Pressing a button calls `answer` and
// nothing more, so hiding or removing the question is up to the callback.
UITheme::Question UITheme::question(eng::Control* owner, Color text_color, const std::string& yes,
                                    const std::string& no, float button_w, std::function<void(bool)> answer) {
    auto col = vbox(6);
    auto text = label("", "", FS_TITLE, text_color);
    text->set_horizontal_alignment(eng::HAlignment::CENTER);
    // add_child hands back the raw pointer of the widget it takes over, which is the one to keep
    // once the unique_ptr has been moved from. The two buttons are filled in below in the same
    // way.
    Question q{col->add_child(std::move(text)), nullptr, nullptr};
    auto row = hbox(6);
    row->set_alignment(eng::BoxContainer::Alignment::CENTER);
    auto good = button(yes, "GoodButton", {button_w, TOUCH});
    // The owner is the receiver, and each of the two handlers holds its own copy of `answer`.
    good->pressed.connect(owner, [answer] { answer(true); });
    q.yes = row->add_child(std::move(good));
    auto danger = button(no, "DangerButton", {button_w, TOUCH});
    danger->pressed.connect(owner, [answer] { answer(false); });
    q.no = row->add_child(std::move(danger));
    col->add_child(std::move(row));
    owner->add_child(std::move(col));
    return q;
}

Color UITheme::tier_color(int tier) {
    // Clamped first, so any tier gives a valid index from 0 to 4: tier 0 takes the first colour
    // and tier 9 the fifth.
    return Color::from_hex(PaperDoll::TIER_GLOW[std::clamp(tier, 1, 5) - 1]);
}

// Goes through the special slots one by one, and each returns at once; what is left is named by
// tier, set, slot and plus. The order matters, because the general form at the end would accept
// any slot at all.
std::string UITheme::item_name(const ItemRecord& it) {
    const int tier = int(eng::jint(it, "tier", 1));
    const std::string slot = eng::jstr(it, "slot", "?");
    const std::string set = eng::jstr(it, "set");
    if (slot == "weapon") {
        const long long f = eng::jint(it, "forge", 0);
        // With tier 4, forge 7 and the default weapon name this gives "T4 Plasma Sword +7"; a
        // forge of 0 adds no suffix. The inner string is a temporary that lives until the whole
        // return expression is done, so its c_str() must stay inside the call and not move to a
        // pointer variable.
        return eng::format("T%d %s%s", tier, weapon_name.c_str(),
                           f > 0 ? eng::format(" +%lld", f).c_str() : "");
    }
    if (slot == "stone") return eng::format("Option Stone x%lld", (long long)eng::jint(it, "n", 1));
    if (slot == "potion") {
        const long long n = eng::jint(it, "n", 1);
        // The item's "set" field holds the potion id. An id that is not in the catalogue ends in
        // the plain form after the loop, such as "Potion x3".
        for (const eng::Json& d : PotionCatalog::defs())
            if (eng::jstr(d, "id") == set) return eng::format("%s x%lld", eng::jstr(d, "name").c_str(), n);
        return eng::format("Potion x%lld", n);
    }
    if (slot == "book") {
        const auto [cls, sk] = ClassData::book_skill(set);
        // An empty class means that no skill was found for the book, and the name becomes "Skill
        // Book: ?".
        return "Skill Book: " + (cls.empty() ? std::string("?") : eng::jstr(sk, "name", "?"));
    }
    // The limit itself counts as large: 100000 is a large bag, while 99999 or a missing amount is
    // a small one.
    if (slot == "cbag") return eng::jint(it, "n", 0) >= 100000 ? "Large Credit Bag" : "Small Credit Bag";
    if (std::find(ACCESSORY_SLOTS.begin(), ACCESSORY_SLOTS.end(), slot) != ACCESSORY_SLOTS.end())
        return eng::format("T%d %s", tier, SLOT_NAMES.at(slot).c_str());
    auto sn = PaperDoll::SET_NAMES.find(set);
    // Unknown sets, and unknown slots below, are shown as their id in title case, so a new id
    // still gets a readable name.
    const std::string set_name = sn != PaperDoll::SET_NAMES.end() ? sn->second : eng::title_case(set);
    auto sl = SLOT_NAMES.find(slot);
    const std::string slot_name = sl != SLOT_NAMES.end() ? sl->second : eng::title_case(slot);
    // Here the plus comes from "fg", whereas weapons keep theirs in "forge".
    const long long fg = eng::jint(it, "fg", 0);
    return eng::format("T%d %s %s%s", tier, set_name.c_str(), slot_name.c_str(),
                       fg > 0 ? eng::format(" +%lld", fg).c_str() : "");
}

// Weapons count double: tier 3 gives 6 for a weapon and 3 for anything else. A missing tier counts
// as 0 here, although item_name shows it as 1.
int UITheme::item_power(const ItemRecord& it) {
    const int tier = int(eng::jint(it, "tier", 0));
    return eng::jstr(it, "slot") == "weapon" ? tier * 2 : tier;
}

void UITheme::reset() {
    g_theme.reset();
    // Has to match the initial value at the definition above, so that a reset equals a fresh
    // start.
    weapon_name = "Plasma Sword";
}

} // namespace tol
