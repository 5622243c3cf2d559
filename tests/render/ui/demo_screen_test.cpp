// A whole game screen built from the toolkit (HUD bars, chat with a link,
// skill bar, an inventory window with tabs, cells and form controls, a
// tooltip), drawn and saved as a test artefact for looking at.
#include <cmath>

#include "demo_theme.hpp"
#include "ui_render_fixture.hpp"

using namespace eng;

namespace {

// A round icon: a radial gradient disc with a rim and a glyph stripe.
std::shared_ptr<Texture> icon(Color inner, Color outer, int glyph) {
    // The disc has radius 15 around (16, 16) in a 32 pixel image, which leaves a transparent pixel
    // on each side. The numbers 16 and 15 below are tied to this size and must change with it.
    const int n = 32;
    Image img(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Adding 0.5 samples the middle of the pixel, so the disc comes out symmetric. d then
            // runs from about 0 at the centre to 1 at 15 pixels out, and to about 1.46 in the
            // corners.
            float dx = float(x) + 0.5f - 16.0f, dy = float(y) + 0.5f - 16.0f;
            float d = std::sqrt(dx * dx + dy * dy) / 15.0f;
            Color c = inner.lerp(outer, std::min(1.0f, d));
            // The rim covers d from 0.86 to 1, roughly the outer two pixels, and replaces the
            // gradient there.
            if (d > 0.86f && d <= 1.0f) c = outer.lightened(0.35f);
            // Glyph 0 is a diagonal stripe, 1 a diamond, 2 a horizontal bar and 3 a small disc;
            // another number draws no mark. Each shape ends well inside the rim, so painting it
            // afterwards never cuts into the rim.
            bool mark = (glyph == 0 && std::abs(dx + dy) < 2.2f && d < 0.7f) ||
                        (glyph == 1 && std::abs(dx) + std::abs(dy) < 7.0f) ||
                        (glyph == 2 && std::abs(dy) < 2.0f && d < 0.7f) || (glyph == 3 && d < 0.3f);
            if (mark) c = Color(1, 1, 1, 1).lerp(inner, 0.15f);
            // (1 - d) * 15 is the distance inward from the edge in pixels, so opacity fades over
            // the last pixel: 14.5 pixels out gives 0.5, and beyond 15 the clamp gives 0.
            float a = std::clamp((1.0f - d) * 15.0f, 0.0f, 1.0f);
            std::uint8_t* p = img.pixel(x, y);
            // Clamped before the cast, because converting a float outside the byte's range to an
            // integer is undefined in C++.
            p[0] = std::uint8_t(std::clamp(c.r, 0.0f, 1.0f) * 255);
            p[1] = std::uint8_t(std::clamp(c.g, 0.0f, 1.0f) * 255);
            p[2] = std::uint8_t(std::clamp(c.b, 0.0f, 1.0f) * 255);
            p[3] = std::uint8_t(a * 255);
        }
    return Texture::from_image(std::move(img));
}

// The world behind the interface: a dusk sky over rolling ground.
class Backdrop : public Control {
protected:
    // Everything is placed as a fraction of the control's size, apart from the bushes' columns and
    // the radii. Later shapes paint over earlier ones, so the order here is the depth order.
    void _draw() override {
        glm::vec2 s = size();
        draw_polygon({{0, 0}, {s.x, 0}, {s.x, s.y * 0.55f}, {0, s.y * 0.55f}},
                     {Color(0.07f, 0.08f, 0.2f), Color(0.1f, 0.07f, 0.22f), Color(0.45f, 0.25f, 0.35f), Color(0.3f, 0.2f, 0.4f)});
        draw_polygon({{0, s.y * 0.5f}, {s.x, s.y * 0.58f}, {s.x, s.y}, {0, s.y}},
                     {Color(0.12f, 0.2f, 0.16f), Color(0.1f, 0.18f, 0.15f), Color(0.05f, 0.1f, 0.08f), Color(0.06f, 0.12f, 0.09f)});
        // The offset (i * 37) % 60 looks scattered but is fixed: 0, 37, 14, 51 and so on. The
        // picture therefore stays the same from run to run. Columns go from x = 40 to 859.
        for (int i = 0; i < 14; ++i) {
            float x = 40.0f + float(i) * 63.0f, y = s.y * 0.56f + float((i * 37) % 60);
            draw_circle({x, y}, 14.0f + float(i % 3) * 5.0f, Color(0.04f, 0.12f, 0.08f));
        }
        draw_circle({s.x * 0.45f, s.y * 0.68f}, 10, Color(0.9f, 0.85f, 0.7f));
        draw_circle({s.x * 0.55f, s.y * 0.64f}, 13, Color(0.75f, 0.2f, 0.3f));
        // 6.2832 is a full turn in radians, so the arc closes into a ring around the red disc
        // drawn just before it.
        draw_arc({s.x * 0.55f, s.y * 0.64f}, 20, 0.0f, 6.2832f, 40, Color(1.0f, 0.36f, 0.45f), 2, true);
    }
};

// A radar disc with blips.
class Radar : public Control {
protected:
    void _draw() override {
        glm::vec2 c = size() * 0.5f;
        // The shorter half side decides the radius, so the disc stays round if the container
        // stretches the control. At 88 x 88 it is 44 - 2 = 42, with the 2 leaving room for the rim
        // line.
        float r = std::min(c.x, c.y) - 2;
        draw_circle(c, r, Color(0.02f, 0.05f, 0.08f, 0.85f));
        draw_arc(c, r, 0, 6.2832f, 48, demo::ACCENT.with_alpha(0.6f), 1.2f, true);
        draw_arc(c, r * 0.5f, 0, 6.2832f, 32, demo::ACCENT.with_alpha(0.25f), 1.0f, true);
        draw_line(c - glm::vec2(r, 0), c + glm::vec2(r, 0), demo::ACCENT.with_alpha(0.2f));
        draw_line(c - glm::vec2(0, r), c + glm::vec2(0, r), demo::ACCENT.with_alpha(0.2f));
        draw_colored_polygon({c + glm::vec2(0, -5), c + glm::vec2(4, 4), c + glm::vec2(-4, 4)}, demo::GOLD);
        // Offsets from the centre in layer units, not scaled with r. The farthest lies about 30
        // out, inside the radius of 42; a much smaller radar would need smaller offsets.
        const glm::vec2 foes[] = {{18, -10}, {-22, 14}, {8, 25}, {-10, -28}};
        for (auto f : foes) draw_circle(c + f, 2.5f, demo::BAD);
        draw_circle(c + glm::vec2(-14, -6), 2.5f, demo::GOOD);
    }
};

// The height is only a minimum, and the zero width leaves the width to the parent container. Both
// styles are overrides on this one bar, so each bar can have its own fill colour under a shared
// theme.
ProgressBar* bar(Control* parent, Color fill, double value, float height) {
    auto* b = parent->add<ProgressBar>();
    b->set_value(value);
    b->set_custom_minimum_size({0, height});
    auto bg = demo::box(Color(0.02f, 0.02f, 0.05f, 0.9f), demo::BORDER_DIM, 3, 1, 0);
    b->add_theme_stylebox_override("background", bg);
    auto f = demo::box(fill, Color(0, 0, 0, 0), 3, 0, 0);
    b->add_theme_stylebox_override("fill", f);
    return b;
}

// The defaults mean "keep what the theme gives": a colour with zero alpha and a size of 0 set no
// override. A fully transparent text colour therefore cannot be asked for through this helper.
Label* label(Control* parent, const std::string& text, const std::string& variation = "", Color c = Color(0, 0, 0, 0),
             float size = 0) {
    auto* l = parent->add<Label>(text);
    l->set_vertical_alignment(VAlignment::CENTER);
    if (!variation.empty()) l->set_theme_type_variation(variation);
    if (c.a > 0) l->add_theme_color_override("font_color", c);
    if (size > 0) l->add_theme_font_size_override("font_size", size);
    return l;
}

// A plain layer inside a cell whose children place themselves by anchors, such as an icon filling
// it and a count in its corner. It ignores the mouse so that the pointer reaches the cell, which
// holds the tooltip.
Control* stack(Control* parent) {
    auto* c = parent->add<Control>();
    c->set_mouse_filter(MouseFilter::IGNORE);
    return c;
}

} // namespace

using UiDemo = UiRenderBase<1280, 720>;

// Builds the whole tree first, then lays it out, rests the pointer on a bag cell, renders once and
// checks a few positions and colours. The checks on the window and tooltip rely on that order.
TEST_F(UiDemo, GameScreenScreenshot) {
    const float scale = 1.5f; // the HUD scale; the layout is in layer units (853 x 480)
    // Added to the scene and not to the scaled layer, so the backdrop works in window pixels while
    // the interface works in layer units.
    auto* world = scene->add<Backdrop>();
    world->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    world->set_mouse_filter(MouseFilter::IGNORE);
    auto* layer = scene->add<CanvasLayer>("hud");
    layer->set_scale({scale, scale});
    auto* hud = layer->add<Control>("hud_root");
    hud->set_theme(demo::make_theme());
    hud->set_mouse_filter(MouseFilter::IGNORE);
    hud->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);

    // Hero frame.
    auto* hero = hud->add<PanelContainer>();
    hero->set_theme_type_variation("SmallPanel");
    hero->set_position({8, 8});
    auto* hrow = hero->add<HBoxContainer>();
    hrow->set_separation(8);
    auto* portrait = hrow->add<TextureRect>(icon(Color(0.95f, 0.8f, 0.5f), Color(0.5f, 0.25f, 0.15f), 3));
    portrait->set_expand_mode(TextureRect::ExpandMode::IGNORE_SIZE);
    portrait->set_stretch_mode(TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
    portrait->set_custom_minimum_size({40, 40});
    auto* hcol = hrow->add<VBoxContainer>();
    hcol->set_separation(3);
    hcol->set_custom_minimum_size({150, 0});
    auto* names = hcol->add<HBoxContainer>();
    // The name takes the spare width of the row, which pushes the level to the right end.
    label(names, "KAEL", "TitleLabel")->set_size_flags_horizontal(SIZE_EXPAND_FILL);
    label(names, "Lv 27", "DimLabel");
    // 84 agrees with the text laid over the bar: 1840 / 2200 is 83.6 percent. The two are set
    // separately, so change them together.
    auto* hp = bar(hcol, Color(0.85f, 0.2f, 0.28f), 84, 10);
    auto* hp_text = label(hp, "1840 / 2200", "", Color(1, 1, 1), 7);
    // The text is a child of the bar and spans all of it, so centring it centres it on the bar and
    // not on the filled part.
    hp_text->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    hp_text->set_horizontal_alignment(HAlignment::CENTER);
    hp_text->set_vertical_alignment(VAlignment::CENTER);
    bar(hcol, Color(0.2f, 0.5f, 0.95f), 61, 7);
    bar(hcol, demo::GOLD.darkened(0.1f), 37, 3);

    // Target frame.
    auto* target = hud->add<PanelContainer>();
    target->set_theme_type_variation("SmallPanel");
    target->set_anchors_preset(LayoutPreset::CENTER_TOP, true);
    // Half of the column's 170 minimum width below, which puts the frame roughly in the middle.
    // Change both together.
    target->set_offset(SIDE_LEFT, -85);
    target->set_offset(SIDE_TOP, 8);
    auto* tcol = target->add<VBoxContainer>();
    tcol->set_separation(3);
    tcol->set_custom_minimum_size({170, 0});
    auto* trow = tcol->add<HBoxContainer>();
    label(trow, "Void Stalker", "", demo::BAD)->set_size_flags_horizontal(SIZE_EXPAND_FILL);
    label(trow, "Elite", "HeaderLabel");
    bar(tcol, Color(0.85f, 0.2f, 0.28f), 62, 8);

    // Radar.
    auto* radar_panel = hud->add<PanelContainer>();
    radar_panel->set_theme_type_variation("SmallPanel");
    radar_panel->set_anchors_preset(LayoutPreset::TOP_RIGHT, true);
    radar_panel->set_offset(SIDE_LEFT, -112);
    radar_panel->set_offset(SIDE_TOP, 8);
    auto* rcol = radar_panel->add<VBoxContainer>();
    auto* radar = rcol->add<Radar>();
    radar->set_custom_minimum_size({88, 88});
    radar->set_mouse_filter(MouseFilter::IGNORE);
    label(rcol, "Zyrath-4  Ch 2", "DimLabel")->set_horizontal_alignment(HAlignment::CENTER);

    // Chat.
    auto* chat = hud->add<PanelContainer>("chat");
    chat->set_theme_type_variation("InsetPanel");
    chat->set_anchors_preset(LayoutPreset::BOTTOM_LEFT, true);
    chat->set_offset(SIDE_LEFT, 8);
    // 168 up from the bottom edge with a minimum height of 160 leaves a gap of 8 below, the same
    // as on the left.
    chat->set_offset(SIDE_TOP, -168);
    chat->set_custom_minimum_size({240, 160});
    auto* ccol = chat->add<VBoxContainer>();
    ccol->set_separation(4);
    auto* ctabs = ccol->add<TabBar>();
    for (const char* t : {"All", "Party", "Guild", "System"}) ctabs->add_tab(t);
    auto* log = ccol->add<RichTextLabel>();
    // The log takes the height left between the tabs and the input line.
    log->set_size_flags_vertical(SIZE_EXPAND_FILL);
    log->add_theme_constant_override("outline_size", 2);
    log->add_theme_color_override("font_outline_color", Color(0.03f, 0.02f, 0.06f, 0.9f));
    log->append_text("[color=#8f99c2][System][/color] Planet Zyrath-4: clear the swarm!\n");
    log->append_text("[color=#5ee7ff]Mira:[/color] anyone up for the arena?\n");
    log->append_text("[color=#fff6a0]Kael:[/color] just got [url=item:77][color=#ffd27a][T3 Plasma Sword +5][/color][/url]\n");
    log->append_text("[color=#5dff9a]Party:[/color] Dax joined the party.\n");
    // The last entry has no line break, so the log does not end on an empty line.
    log->append_text("[color=#ff5d73]You took 214 damage from Void Stalker.[/color]");
    auto* say = ccol->add<LineEdit>();
    say->set_placeholder("Press Enter to chat");
    say->set_max_length(120);

    // Skill bar.
    auto* skills = hud->add<PanelContainer>("skills");
    skills->set_theme_type_variation("SmallPanel");
    skills->set_anchors_preset(LayoutPreset::BOTTOM_LEFT, true);
    // The chat starts at 8 and is at least 240 wide, so at that width it ends at 248 and the skill
    // bar follows after a gap of 8.
    skills->set_offset(SIDE_LEFT, 256);
    skills->set_offset(SIDE_TOP, -56);
    auto* srow = skills->add<HBoxContainer>();
    srow->set_separation(4);
    // Eight hues: the skill bar uses the first seven in order, while the bag steps through all of
    // them by fives.
    const Color hues[] = {Color(1, 0.45f, 0.2f), Color(0.3f, 0.7f, 1), Color(0.6f, 0.4f, 1), Color(0.3f, 1, 0.55f),
                          Color(1, 0.85f, 0.3f), Color(1, 0.3f, 0.5f), Color(0.4f, 0.9f, 0.9f), Color(0.8f, 0.8f, 0.85f)};
    for (int i = 0; i < 7; ++i) {
        auto* b = srow->add<Button>();
        b->set_custom_minimum_size({32, 32});
        b->set_focus_mode(FocusMode::NONE);
        b->set_tooltip_text("Skill " + std::to_string(i + 1));
        auto* ic = b->add<TextureRect>(icon(hues[i], hues[i].darkened(0.6f), i % 4));
        ic->set_expand_mode(TextureRect::ExpandMode::IGNORE_SIZE);
        ic->set_stretch_mode(TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
        ic->set_mouse_filter(MouseFilter::IGNORE);
        ic->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT, 3);
        // Skills 3 and 6 are shown partly shaded. In a 32 unit button the shade ends at 29, so a
        // top of 12 leaves 17 units dark and a top of 22 leaves 7.
        if (i == 2 || i == 5) {
            auto* cd = b->add<ColorRect>(Color(0, 0, 0.03f, 0.6f));
            cd->set_mouse_filter(MouseFilter::IGNORE);
            cd->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT, 3);
            // Set after the preset, which places all four sides and would otherwise put the top
            // back at 3.
            cd->set_offset(SIDE_TOP, i == 2 ? 12.0f : 22.0f);
        }
        // Added last so that the number is drawn over the icon and the shade.
        auto* key = label(b, std::to_string(i + 1), "", demo::TEXT, 7);
        key->add_theme_constant_override("outline_size", 3);
        key->set_position({4, 2});
    }

    // Inventory window.
    auto* win = hud->add<PanelContainer>("inventory");
    win->set_custom_minimum_size({300, 0});
    win->set_anchors_preset(LayoutPreset::TOP_RIGHT, true);
    // Left and right offsets of -310 and -8 give a width of 302, just above the 300 minimum. The
    // position check at the end repeats the 310.
    win->set_offset(SIDE_LEFT, -310);
    win->set_offset(SIDE_RIGHT, -8);
    win->set_offset(SIDE_TOP, 134);
    auto* wcol = win->add<VBoxContainer>();
    wcol->set_separation(0);
    auto* tb = wcol->add<PanelContainer>();
    tb->set_theme_type_variation("TitleBar");
    tb->set_default_cursor_shape(CursorShape::MOVE);
    tb->set_tooltip_text("Drag to move");
    auto* trow2 = tb->add<HBoxContainer>();
    trow2->set_separation(5);
    auto* accent = trow2->add<ColorRect>(demo::ACCENT);
    accent->set_custom_minimum_size({3, 14});
    accent->set_size_flags_vertical(SIZE_SHRINK_CENTER);
    auto* title = label(trow2, "INVENTORY", "TitleLabel");
    title->set_size_flags_horizontal(SIZE_EXPAND_FILL);
    auto* close = trow2->add<Button>("X");
    close->set_theme_type_variation("CloseButton");
    close->set_custom_minimum_size({24, 22});
    close->set_tooltip_text("Close (Esc)");
    auto* tab_margin = wcol->add<MarginContainer>();
    tab_margin->set_margins(8, 5, 0, 0);
    auto* wtabs = tab_margin->add<TabBar>();
    for (const char* t : {"Bag", "Gear", "Pets", "Market"}) wtabs->add_tab(t);
    wtabs->set_custom_minimum_size({0, 24});
    auto* body_margin = wcol->add<MarginContainer>();
    body_margin->set_margins(8, 0, 8, 8);
    auto* body = body_margin->add<VBoxContainer>();
    body->set_separation(6);
    // Twelve cells in six columns make two rows. A row needs 6 * 42 + 5 * 4 = 272 units, which
    // fits the window's minimum width of 300.
    auto* grid = body->add<GridContainer>(6);
    grid->add_theme_constant_override("h_separation", 4);
    grid->add_theme_constant_override("v_separation", 4);
    PanelContainer* hover_cell = nullptr;
    for (int i = 0; i < 12; ++i) {
        auto* cell = grid->add<PanelContainer>();
        cell->set_theme_type_variation("InsetPanel");
        cell->set_custom_minimum_size({42, 42});
        auto* slot = stack(cell);
        // Cells 4, 9 and 11 stay empty, so the picture shows both filled and bare cells. Only
        // filled ones get a tooltip.
        if (i % 5 != 4 && i < 11) {
            // Stepping by 5 through 8 colours gives 0, 5, 2, 7 and so on, so the first eight
            // indices all differ and neighbours never match.
            Color h = hues[(i * 5) % 8];
            auto* ic = slot->add<TextureRect>(icon(h, h.darkened(0.55f), i % 4));
            ic->set_expand_mode(TextureRect::ExpandMode::IGNORE_SIZE);
            ic->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT, 0);
            ic->set_stretch_mode(TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
            ic->set_mouse_filter(MouseFilter::IGNORE);
            // Applies to cells 1 and 5, which read x5 and x13; cell 9 would match too but is
            // empty.
            if (i % 4 == 1) {
                auto* n = label(slot, "x" + std::to_string(3 + i * 2), "", Color(1, 1, 1), 7);
                n->add_theme_constant_override("outline_size", 3);
                n->set_anchors_preset(LayoutPreset::BOTTOM_RIGHT, true);
                n->set_offset(SIDE_LEFT, -16);
                n->set_offset(SIDE_TOP, -11);
            }
            cell->set_tooltip_text("T3 Plasma Sword +5\nDamage 148-172\nSet: Plasma");
            // Cell 7 must stay a filled one: if the rule above left it empty, hover_cell would
            // stay null and the test would stop at its assertion.
            if (i == 7) hover_cell = cell;
        }
    }
    body->add<HSeparator>();
    auto* sort_row = body->add<HBoxContainer>();
    // The same 56 minimum as the Zoom label below, so the controls of both rows start at the same
    // column.
    label(sort_row, "Sort by", "DimLabel")->set_custom_minimum_size({56, 0});
    auto* sort = sort_row->add<OptionButton>();
    for (const char* o : {"Tier", "Name", "Power"}) sort->add_item(o);
    sort->set_size_flags_horizontal(SIZE_EXPAND_FILL);
    auto* zoom_row = body->add<HBoxContainer>();
    label(zoom_row, "Zoom", "DimLabel")->set_custom_minimum_size({56, 0});
    auto* zoom = zoom_row->add<HSlider>();
    // Range and step come before the value so that 1.45 is set against the final range. It lies on
    // a step: (1.45 - 0.5) / 0.05 = 19.
    zoom->set_min(0.5);
    zoom->set_max(2.2);
    zoom->set_step(0.05);
    zoom->set_value(1.45);
    zoom->set_size_flags_horizontal(SIZE_EXPAND_FILL);
    // Fixed text that is not tied to the slider; keep it equal to the value set above.
    auto* zoom_value = label(zoom_row, "1.45x");
    zoom_value->set_custom_minimum_size({30, 0});
    auto* toggles = body->add<HBoxContainer>();
    toggles->set_separation(12);
    auto* loot = toggles->add<CheckBox>("Auto-loot");
    loot->set_pressed(true);
    toggles->add<CheckBox>("Show tiers");
    auto* pvp = toggles->add<CheckButton>("PvP");
    pvp->set_pressed(true);
    auto* search = body->add<LineEdit>();
    search->set_placeholder("Search items...");
    auto* actions = body->add<HBoxContainer>();
    actions->set_separation(5);
    // kinds and names2 are matched by index and the loop runs to 4, so a new button needs an entry
    // in both and a higher bound.
    const char* kinds[] = {"GoodButton", "ForgeButton", "DangerButton", ""};
    const char* names2[] = {"Use", "Forge", "Sell", "Split"};
    for (int i = 0; i < 4; ++i) {
        auto* b = actions->add<Button>(names2[i]);
        if (*kinds[i]) b->set_theme_type_variation(kinds[i]);
        b->set_custom_minimum_size({0, 24});
        b->set_size_flags_horizontal(SIZE_EXPAND_FILL);
        if (i == 3) b->set_disabled(true);
    }
    auto* money = body->add<HBoxContainer>();
    label(money, "Credits", "DimLabel")->set_size_flags_horizontal(SIZE_EXPAND_FILL);
    label(money, "12,480", "", demo::GOLD);
    auto* link_row = body->add<HBoxContainer>();
    label(link_row, "Need help?", "DimLabel");
    auto* link = link_row->add<LinkButton>("Open the guide");
    link->add_theme_font_size_override("font_size", 8);

    // Rest the pointer on a bag cell until its tooltip shows.
    Gui* gui = Gui::find(&tree);
    ASSERT_NE(gui, nullptr);
    // The cell's rectangle is read just below, before any frame has run, so the layout has to be
    // brought up to date here.
    gui->update_layout();
    ASSERT_NE(hover_cell, nullptr);
    InputEventMouseMotion move;
    // screen_rect() is in window pixels with the layer's scale of 1.5 already applied, which is
    // also the space of the checks below.
    move.position = hover_cell->screen_rect().center();
    send(move);
    // Eight frames of 0.1 s hold the pointer still for 0.8 s, which has to outlast the tooltip's
    // delay.
    for (int i = 0; i < 8; ++i) tree.frame(0.1);
    // Checked before rendering, and it also guards the dereference of the tooltip near the end.
    ASSERT_NE(gui->tooltip(), nullptr);
    render();
    std::string path = save("ui_demo.png");
    EXPECT_FALSE(path.empty());
    std::printf("demo screen: %s\n", path.c_str());

    // The window sits where its anchors put it and shows its panel colour.
    Rect2 wr = win->screen_rect();
    // 1280 - 310 * 1.5 = 815 pixels, with one pixel allowed for rounding.
    EXPECT_NEAR(wr.position.x, 1280 - 310 * scale, 1.0f);
    // Six pixels in from the lower left corner lies in the margin around the window's body, so no
    // control covers the panel colour there.
    Px panel_px = at(int(wr.position.x + 6), int(wr.end().y - 6));
    EXPECT_LT(panel_px.r, 40);
    EXPECT_GT(panel_px.b, panel_px.r);
    // The tooltip is drawn above the window, beside the pointer.
    Rect2 tr = gui->tooltip()->screen_rect();
    EXPECT_TRUE(tr.intersects(wr));
    EXPECT_GT(tr.position.x, move.position.x);
}
