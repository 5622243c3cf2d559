// The built-in theme: a neutral dark look with every entry the controls read,
// so a control without a theme of its own still draws sensibly.
#include <memory>

#include "engine/ui/style_box_empty.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "engine/ui/style_box_line.hpp"
#include "engine/ui/theme.hpp"

namespace eng {

namespace {
// Builds one table of default styles, colours and constants and hands it out as a shared object.
// build() makes an empty theme, fills it type by type through the setters and returns it; its
// boxes come from flat(), from a local tab() helper, or are plain empty or line boxes. A few base
// colours declared at the top of build() are reused, lightened or darkened, which keeps the
// entries in one palette. get_default() runs build() on its first call and keeps the result, so
// later callers get the same theme.
std::shared_ptr<StyleBoxFlat> flat(Color bg, Color border = Color(0, 0, 0, 0), float radius = 3.0f, float border_w = 1.0f,
                                   float margin = 4.0f) {
    auto s = std::make_shared<StyleBoxFlat>(bg);
    s->set_border_color(border);
    // A border with alpha 0 gets width 0 whatever border_w says. With border at alpha 0.7,
    // flat(bg, border, 4, 1, 6) has an edge 1 wide; a call passing Color(0, 0, 0, 0) has none.
    s->set_border_width_all(border.a > 0.0f ? border_w : 0.0f);
    s->set_corner_radius_all(radius);
    s->set_content_margin_all(margin);
    return s;
}

// Entries are keyed by plain type and name strings, so renaming one here must go together with the
// control that reads it; nothing ties the two at compile time.
std::shared_ptr<Theme> build() {
    auto t = std::make_shared<Theme>();
    // Applies where no type sets a font size. No default font is set here, so default_font() on
    // this theme is null until a caller provides one.
    t->set_default_font_size(14.0f);
    // Text is for normal writing, dim for disabled or unselected items, and accent for links,
    // focus edges, selections and fills.
    const Color text(0.88f, 0.9f, 0.96f), dim(0.6f, 0.63f, 0.72f), accent(0.37f, 0.8f, 1.0f);
    const Color bg(0.1f, 0.11f, 0.15f, 0.96f), inset(0.05f, 0.055f, 0.08f, 0.95f), border(0.35f, 0.42f, 0.55f, 0.7f);
    // One box shared by every entry that should draw nothing. Those entries hold the same object,
    // so giving one of them its own margins needs a new box, not a change to this one.
    auto empty = std::make_shared<StyleBoxEmpty>();

    // flat() runs once per pass, so each of the three types owns a separate box.
    for (const char* ty : {"Panel", "PanelContainer", "Popup"}) t->set_stylebox(ty, "panel", flat(bg, border, 4, 1, 6));

    t->set_color("Label", "font_color", text);
    t->set_color("Label", "font_outline_color", Color(0, 0, 0, 1));
    t->set_constant("Label", "outline_size", 0);
    t->set_constant("Label", "line_spacing", 0);
    t->set_stylebox("Label", "normal", empty);

    const Color btn(0.18f, 0.2f, 0.28f);
    t->set_stylebox("Button", "normal", flat(btn, border, 4, 1, 4));
    t->set_stylebox("Button", "hover", flat(btn.lightened(0.12f), border.lightened(0.2f), 4, 1, 4));
    // The same numbers as hover_pressed below, so a held button keeps its face when the pointer
    // moves on or off it.
    t->set_stylebox("Button", "pressed", flat(btn.darkened(0.3f), border, 4, 1, 4));
    t->set_stylebox("Button", "hover_pressed", flat(btn.darkened(0.3f), border, 4, 1, 4));
    // The edge is white at alpha 0.08. That is still above 0, so flat() keeps the width of 1 and
    // the outline is faint, not missing.
    t->set_stylebox("Button", "disabled", flat(btn.darkened(0.4f), Color(1, 1, 1, 0.08f), 4, 1, 4));
    // With this empty box and font_focus_color equal to font_color, focus gets no look of its own.
    t->set_stylebox("Button", "focus", empty);
    t->set_color("Button", "font_color", text);
    t->set_color("Button", "font_hover_color", Color(1, 1, 1));
    t->set_color("Button", "font_pressed_color", Color(1.0f, 0.96f, 0.63f));
    t->set_color("Button", "font_hover_pressed_color", Color(1.0f, 0.96f, 0.63f));
    t->set_color("Button", "font_disabled_color", Color(0.6f, 0.62f, 0.72f, 0.6f));
    t->set_color("Button", "font_focus_color", text);
    t->set_color("Button", "font_outline_color", Color(0, 0, 0, 1));
    t->set_color("Button", "icon_normal_color", Color(1, 1, 1));
    t->set_color("Button", "icon_disabled_color", Color(1, 1, 1, 0.4f));
    t->set_constant("Button", "outline_size", 0);
    t->set_constant("Button", "h_separation", 4);

    // Check boxes and switches draw their box on a flat, transparent face.
    for (const char* ty : {"CheckBox", "CheckButton"}) {
        // Covers the five face states that Button fills with colour. Each gets its own empty box,
        // built with 2 instead of the shared one.
        for (const char* st : {"normal", "hover", "pressed", "hover_pressed", "disabled"})
            t->set_stylebox(ty, st, std::make_shared<StyleBoxEmpty>(2.0f));
        t->set_color(ty, "check_color", accent);
        t->set_color(ty, "box_color", inset);
        t->set_color(ty, "box_border_color", border);
    }

    t->set_color("LinkButton", "font_color", accent);
    t->set_color("LinkButton", "font_hover_color", Color(1.0f, 0.96f, 0.63f));
    t->set_color("LinkButton", "font_pressed_color", Color(1.0f, 0.96f, 0.63f));
    t->set_color("LinkButton", "font_disabled_color", dim);
    t->set_constant("LinkButton", "underline_spacing", 2);

    for (const char* ty : {"LineEdit", "TextEdit"}) {
        t->set_stylebox(ty, "normal", flat(inset, border, 3, 1, 5));
        // Clear fill with an accent edge: laid over another box, it leaves that box's fill
        // visible. Radius and margin match the normal box, so the outlines line up.
        t->set_stylebox(ty, "focus", flat(Color(0, 0, 0, 0), accent, 3, 1, 5));
        t->set_stylebox(ty, "read_only", flat(inset.darkened(0.3f), border, 3, 1, 5));
        t->set_color(ty, "font_color", text);
        t->set_color(ty, "font_placeholder_color", Color(text.r, text.g, text.b, 0.45f));
        t->set_color(ty, "font_selected_color", Color(1, 1, 1));
        t->set_color(ty, "font_uneditable_color", dim);
        // Accent at alpha 0.35, so a selection tints what is behind it without covering it.
        t->set_color(ty, "selection_color", Color(accent.r, accent.g, accent.b, 0.35f));
        t->set_color(ty, "caret_color", Color(0.95f, 0.95f, 0.95f));
        t->set_constant(ty, "caret_width", 1);
        t->set_constant(ty, "minimum_character_width", 4);
    }

    t->set_stylebox("RichTextLabel", "normal", empty);
    t->set_color("RichTextLabel", "default_color", text);
    t->set_color("RichTextLabel", "font_outline_color", Color(0, 0, 0, 1));
    t->set_color("RichTextLabel", "selection_color", Color(accent.r, accent.g, accent.b, 0.35f));
    t->set_constant("RichTextLabel", "outline_size", 0);
    t->set_constant("RichTextLabel", "line_separation", 0);

    for (const char* ty : {"HSlider", "VSlider"}) {
        t->set_stylebox(ty, "slider", flat(inset, border, 3, 1, 3));
        t->set_stylebox(ty, "grabber_area", flat(accent.darkened(0.25f), Color(0, 0, 0, 0), 3, 0, 3));
        t->set_stylebox(ty, "grabber_area_highlight", flat(accent.darkened(0.15f), Color(0, 0, 0, 0), 3, 0, 3));
        t->set_color(ty, "grabber_color", accent.lightened(0.3f));
        t->set_color(ty, "grabber_highlight_color", Color(1, 1, 1));
    }

    for (const char* ty : {"VScrollBar", "HScrollBar"}) {
        t->set_stylebox(ty, "scroll", flat(Color(0, 0, 0, 0.25f), Color(0, 0, 0, 0), 3, 0, 3));
        // Equal to the plain scroll box, so focus does not change the track.
        t->set_stylebox(ty, "scroll_focus", flat(Color(0, 0, 0, 0.25f), Color(0, 0, 0, 0), 3, 0, 3));
        // The border colour serves as a fill here, so the grabber keeps its alpha of 0.7 and lets
        // the track show through.
        t->set_stylebox(ty, "grabber", flat(border, Color(0, 0, 0, 0), 3, 0, 3));
        t->set_stylebox(ty, "grabber_highlight", flat(border.lightened(0.2f), Color(0, 0, 0, 0), 3, 0, 3));
        t->set_stylebox(ty, "grabber_pressed", flat(accent.darkened(0.2f), Color(0, 0, 0, 0), 3, 0, 3));
    }
    t->set_stylebox("ScrollContainer", "panel", empty);

    // Makes a tab face: a borderless box with margin 6, two corners rounded by 4 and two left
    // square, plus an optional strip along the top.
    auto tab = [&](Color c, Color b, float top) {
        auto s = flat(c, Color(0, 0, 0, 0), 0, 0, 6);
        s->set_corner_radius(4, 4, 0, 0);
        // Only a visible b adds the strip. flat() was given a clear border and so set each side to
        // 0, which leaves the top as the one side with an edge: tab(bg, accent, 2) gets a strip 2
        // thick, and the calls with a clear b get none.
        if (b.a > 0) {
            s->set_border_color(b);
            s->set_border_width(SIDE_TOP, top);
        }
        return s;
    };
    t->set_stylebox("TabBar", "tab_selected", tab(bg, accent, 2));
    t->set_stylebox("TabBar", "tab_unselected", tab(Color(0.13f, 0.14f, 0.2f), Color(0, 0, 0, 0), 0));
    t->set_stylebox("TabBar", "tab_hovered", tab(Color(0.13f, 0.14f, 0.2f).lightened(0.12f), Color(0, 0, 0, 0), 0));
    t->set_stylebox("TabBar", "tab_disabled", tab(Color(0.1f, 0.1f, 0.12f), Color(0, 0, 0, 0), 0));
    t->set_stylebox("TabBar", "tab_focus", empty);
    t->set_color("TabBar", "font_selected_color", Color(1.0f, 0.96f, 0.63f));
    t->set_color("TabBar", "font_unselected_color", dim);
    t->set_color("TabBar", "font_hovered_color", text);
    t->set_color("TabBar", "font_disabled_color", Color(dim.r, dim.g, dim.b, 0.5f));
    t->set_constant("TabBar", "h_separation", 2);

    // Both boxes use content margin 0, so neither reserves padding around the bar.
    t->set_stylebox("ProgressBar", "background", flat(inset, border, 3, 1, 0));
    t->set_stylebox("ProgressBar", "fill", flat(accent.darkened(0.2f), Color(0, 0, 0, 0), 3, 0, 0));
    t->set_color("ProgressBar", "font_color", text);
    t->set_color("ProgressBar", "font_outline_color", Color(0, 0, 0, 1));
    // The text can lie across both the bright fill and the dark background; the black outline
    // keeps it readable on either.
    t->set_constant("ProgressBar", "outline_size", 2);

    // The last argument is the direction of the line: false for the horizontal separator, true for
    // the vertical one.
    t->set_stylebox("HSeparator", "separator", std::make_shared<StyleBoxLine>(border, 1.0f, false));
    t->set_stylebox("VSeparator", "separator", std::make_shared<StyleBoxLine>(border, 1.0f, true));
    t->set_constant("HSeparator", "separation", 4);
    t->set_constant("VSeparator", "separation", 4);

    t->set_constant("BoxContainer", "separation", 4);
    t->set_constant("GridContainer", "h_separation", 4);
    t->set_constant("GridContainer", "v_separation", 4);
    t->set_constant("FlowContainer", "h_separation", 4);
    t->set_constant("FlowContainer", "v_separation", 4);

    // The variations take what they do not set from their base. TooltipLabel sets just font_color,
    // so its outline_size of 0 comes from Label.
    t->set_type_variation("TooltipPanel", "PanelContainer");
    t->set_type_variation("TooltipLabel", "Label");
    t->set_stylebox("TooltipPanel", "panel", flat(Color(0.04f, 0.045f, 0.09f, 0.98f), accent.darkened(0.3f), 5, 1, 6));
    t->set_color("TooltipLabel", "font_color", text);

    // Not registered as a variation, so it inherits nothing from Popup and needs its own panel
    // box.
    t->set_stylebox("PopupList", "panel", flat(bg, border, 4, 1, 4));
    t->set_stylebox("PopupList", "hover", flat(accent.darkened(0.55f), Color(0, 0, 0, 0), 3, 0, 2));
    t->set_color("PopupList", "font_color", text);
    t->set_color("PopupList", "font_hover_color", Color(1, 1, 1));
    t->set_color("PopupList", "font_selected_color", Color(1.0f, 0.96f, 0.63f));
    t->set_color("PopupList", "font_disabled_color", dim);
    t->set_constant("PopupList", "v_separation", 4);
    t->set_constant("PopupList", "item_margin", 8);

    t->set_color("OptionButton", "arrow_color", text);
    t->set_constant("OptionButton", "arrow_margin", 6);
    t->set_color("SpinBox", "arrow_color", text);
    return t;
}
} // namespace

// C++ initialises a function static once, even when threads race for the first call. The theme is
// not const, so an entry changed through this pointer changes for everyone using the default look.
std::shared_ptr<Theme> Theme::get_default() {
    static std::shared_ptr<Theme> t = build();
    return t;
}

} // namespace eng
