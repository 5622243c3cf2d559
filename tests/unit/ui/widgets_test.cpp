// Tabs, sliders, ranges, number boxes and theme lookups.
#include "ui_fixture.hpp"

using namespace eng;

// Puts stock widgets through simulated mouse and keyboard input, or through their setters, and
// compares the state and the signals that come out. Signal handlers append to local vectors, so a
// check covers the number and order of emissions and not just the last value. Widgets that get
// clicked are placed and laid out first, since a click is only a screen point that has to hit
// them. The theme, style box and texture tests need no input and ask for resolved values, sizes or
// rectangles instead.
TEST_F(UiTest, TabBarEmitsOnEveryChangeFromCodeOrPressOnly) {
    auto* tabs = root->add<TabBar>();
    tabs->add_tab("Bag");
    tabs->add_tab("Gear");
    tabs->add_tab("Pets");
    tabs->set_tab_disabled(2, true);
    tabs->reset_size();
    layout();
    std::vector<int> changed;
    tabs->tab_changed.connect([&](int i) { changed.push_back(i); });
    EXPECT_EQ(tabs->current_tab(), 0);
    tabs->set_current_tab(0); // the current one: nothing
    tabs->set_current_tab(1);
    // With three tabs, 7 is out of range: the current tab stays at 1 and nothing is emitted, which
    // is why changed holds a single entry.
    tabs->set_current_tab(7);
    EXPECT_EQ(changed, (std::vector<int>{1}));
    Rect2 first = tabs->tab_rect(0);
    click(first.center());
    EXPECT_EQ(changed, (std::vector<int>{1, 0}));
    click(tabs->tab_rect(2).center()); // disabled
    EXPECT_EQ(tabs->current_tab(), 0);
    // Focus mode NONE lets a tab be pressed without taking the keyboard, so after both clicks
    // there is still no focus owner.
    EXPECT_EQ(tabs->focus_mode(), FocusMode::NONE);
    EXPECT_EQ(gui->focus_owner(), nullptr);
}

TEST_F(UiTest, RangeSnapsToStepAndClamps) {
    struct Case {
        double min, max, step, in, out;
    };
    // Values go to the nearest step and then stay within the range: 42 / 5 = 8.4 gives 8 steps,
    // 40; 43 / 5 = 8.6 gives 9 steps, 45; 1.234 lies between 1.20 and 1.25 and is closer to 1.25.
    // A step of 0 turns snapping off, so 33.3 is kept. 7 and -3 end at the limits 1 and 0.
    const Case cases[] = {
        {0, 90, 5, 42, 40},      {0, 90, 5, 43, 45},    {0.5, 2.2, 0.05, 1.234, 1.25},
        {0, 1, 0.05, 0.3, 0.3},  {0, 1, 0.05, 7, 1},    {0, 100, 0, 33.3, 33.3},
        {0, 90, 5, -3, 0},
    };
    for (const Case& c : cases) {
        Range r;
        // The limits and the step go in before the value, so that the value is clamped and snapped
        // by this case's settings and not by those a new Range starts with.
        r.set_min(c.min);
        r.set_max(c.max);
        r.set_step(c.step);
        r.set_value(c.in);
        EXPECT_DOUBLE_EQ(r.value(), c.out) << c.in;
    }
}

TEST_F(UiTest, SliderDragChangesValueAndReportsItsEnd) {
    auto* s = root->add<HSlider>();
    s->set_min(0);
    s->set_max(90);
    s->set_step(5);
    s->set_rect(Rect2(0, 0, 114, 20)); // 100 units of travel with a 14-unit grabber
    layout();
    std::vector<double> values;
    std::vector<bool> ended;
    int started = 0;
    s->value_changed.connect([&](double v) { values.push_back(v); });
    s->drag_started.connect([&] { ++started; });
    s->drag_ended.connect([&](bool c) { ended.push_back(c); });
    // The grabber's centre travels from x = 7 to x = 107, so x - 7 is the percentage: 57 means 50%
    // of 90, which is 45 and already on a step. The press alone moves the value, before any
    // motion.
    driver.mouse_button({7 + 50, 10}, MOUSE_LEFT, true);
    driver.move_mouse({7 + 100, 10});
    // Far beyond the end the value stays at 90. An unchanged value emits nothing, so this move
    // leaves no third entry in values.
    driver.move_mouse({500, 10});
    driver.mouse_button({500, 10}, MOUSE_LEFT, false);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(values, (std::vector<double>{45, 90}));
    // The flag tells whether the value changed between press and release; here it went from 0 to
    // 90.
    EXPECT_EQ(ended, (std::vector<bool>{true}));
    EXPECT_EQ(gui->focus_owner(), nullptr); // no keyboard focus
    // Sets the value silently, so that the next press can land on the value the slider already
    // has.
    s->set_value_no_signal(10);
    EXPECT_EQ(values.size(), 2u);
    driver.mouse_button({7 + 11, 10}, MOUSE_LEFT, true); // 11% of 90 snaps to 10
    driver.mouse_button({7 + 11, 10}, MOUSE_LEFT, false);
    // 9.9 snapped to 10, which was the value before the press, so this drag ends with false.
    EXPECT_EQ(ended.back(), false);
}

TEST_F(UiTest, SpinBoxAppliesTypedNumbersWithinItsRange) {
    auto* sb = root->add<SpinBox>();
    sb->set_min(1);
    sb->set_max(20);
    sb->set_rect(Rect2(0, 0, 120, 28));
    layout();
    std::vector<double> seen;
    sb->value_changed.connect([&](double v) { seen.push_back(v); });
    // Text in the field is only a draft: the value follows when apply() reads it.
    sb->line_edit()->set_text("7");
    sb->apply();
    // Above the maximum of 20, so the value becomes 20 and that is what the signal reports.
    sb->line_edit()->set_text("99");
    sb->apply();
    // Not a number: the value stays at 20, no signal is sent, and apply() writes "20" back over
    // the text.
    sb->line_edit()->set_text("lots");
    sb->apply();
    EXPECT_EQ(seen, (std::vector<double>{7, 20}));
    EXPECT_EQ(sb->line_edit()->text(), "20");
    click({115, 22}); // the down arrow
    EXPECT_EQ(sb->value(), 19);
}

TEST_F(UiTest, ThemeLookupOrder) {
    auto theme = std::make_shared<Theme>();
    theme->set_color("Label", "font_color", Color(1, 0, 0, 1));
    theme->set_type_variation("DimLabel", "Label");
    theme->set_color("DimLabel", "font_color", Color(0, 1, 0, 1));
    theme->set_font_size("DimLabel", "font_size", 8);
    // Serves the types that have no font_size entry: the plain label gets 9, while DimLabel keeps
    // its own 8.
    theme->set_default_font_size(9);
    auto* holder = root->add<Control>();
    // The theme reaches all that hangs below holder, also through inner, which sets none itself.
    // The label called outside is a sibling of holder and so reads the default theme.
    holder->set_theme(theme);
    auto* inner = holder->add<VBoxContainer>();
    auto* plain = inner->add<Label>("a");
    auto* dim = inner->add<Label>("b");
    dim->set_theme_type_variation("DimLabel");
    auto* outside = root->add<Label>("c");

    EXPECT_EQ(plain->get_theme_color("font_color"), Color(1, 0, 0, 1)); // ancestor theme, base type
    EXPECT_EQ(dim->get_theme_color("font_color"), Color(0, 1, 0, 1));   // variation first
    EXPECT_EQ(dim->get_theme_font_size("font_size"), 8);
    EXPECT_EQ(plain->get_theme_font_size("font_size"), 9);             // the theme's default size
    EXPECT_EQ(outside->get_theme_font_size("font_size"), Theme::get_default()->default_font_size());
    dim->add_theme_color_override("font_color", Color(0, 0, 1, 1));
    EXPECT_EQ(dim->get_theme_color("font_color"), Color(0, 0, 1, 1)); // local override wins
    // A button variation falls back to the base type's entries it lacks.
    theme->set_type_variation("DangerButton", "Button");
    theme->set_color("Button", "font_hover_color", Color(1, 1, 0, 1));
    auto* b = inner->add<Button>("Quit");
    b->set_theme_type_variation("DangerButton");
    EXPECT_EQ(b->get_theme_color("font_hover_color"), Color(1, 1, 0, 1));
    // Check boxes read button entries they do not have themselves.
    auto* cb = inner->add<CheckBox>("Sound");
    EXPECT_EQ(cb->get_theme_color("font_hover_color"), Color(1, 1, 0, 1));
}

TEST_F(UiTest, FlatStyleBoxMarginsAndTransparentBorder) {
    StyleBoxFlat s(Color(0, 0, 0, 1));
    s.set_border_width(SIDE_TOP, 2);
    s.set_border_width(SIDE_LEFT, 1);
    // The width is left plus right, 1 + 0, and the height is top plus bottom, 2 + 0.
    EXPECT_EQ(s.get_minimum_size(), glm::vec2(1, 2)); // margins default to the borders
    s.set_content_margin_all(6);
    // Once set, the content margin replaces the border widths and is not added to them: 100 - 2 x
    // 6 = 88 and 50 - 2 x 6 = 38.
    EXPECT_EQ(s.content_rect(Rect2(0, 0, 100, 50)), Rect2(6, 6, 88, 38));
    // A transparent border draws no border geometry at all.
    auto* p = root->add<Panel>();
    auto st = std::make_shared<StyleBoxFlat>(Color(0, 0, 0, 1));
    st->set_border_color(Color(1, 1, 1, 0));
    st->set_border_width_all(3);
    st->set_anti_aliased(false);
    p->add_theme_stylebox_override("panel", st);
    p->set_rect(Rect2(0, 0, 50, 50));
    draw_all();
    // Kept as a number, because the draw list is recorded anew before the second count.
    std::size_t with_transparent = p->draw_list().vertices.size();
    st->set_border_width_all(0);
    // The style box was changed in place behind the panel's pointer, so the panel is told to paint
    // again; otherwise the second count could come from the old list.
    p->queue_redraw();
    draw_all();
    EXPECT_EQ(with_transparent, p->draw_list().vertices.size());
}

TEST_F(UiTest, TextEditWrapsAtItsEdgeAndEditsAcrossLines) {
    auto* te = root->add<TextEdit>();
    te->set_rect(Rect2(0, 0, 120, 70));
    te->set_placeholder("Describe the problem");
    layout();
    te->grab_focus();
    EXPECT_TRUE(gui->is_typing());
    driver.type_text("one two three four five six seven");
    EXPECT_GT(te->visual_line_count(), 1);
    driver.tap_key(Key::ENTER);
    driver.type_text("next");
    // Wrapping shows the text on several rows but puts no newline into it; the single "\n" is the
    // ENTER key's.
    EXPECT_EQ(te->text(), "one two three four five six seven\nnext");
    int lines = te->visual_line_count();
    // From "next" the caret goes up to the last row of the wrapped paragraph, and HOME takes it to
    // a start there. The check holds for whichever row that is, since it only asks that ">" comes
    // before the newline.
    driver.tap_key(Key::UP);
    driver.tap_key(Key::HOME);
    driver.type_text(">");
    EXPECT_EQ(te->visual_line_count(), lines);
    EXPECT_NE(te->text().find(">"), std::string::npos);
    EXPECT_LT(te->text().find(">"), te->text().find("\n"));
    // The limit applies to typing: of the 16 letters the first 10 are kept and the rest dropped.
    // The text is emptied first so that all 10 places are free.
    te->set_max_length(10);
    te->set_text("");
    driver.type_text("abcdefghijklmnop");
    EXPECT_EQ(te->text(), "abcdefghij");
}

TEST_F(UiTest, CheckBoxTogglesAndLinkButtonOpensOnlyWebAddresses) {
    auto* cb = root->add<CheckBox>("Auto-loot");
    cb->set_position({0, 0});
    cb->reset_size();
    std::vector<bool> seen;
    cb->toggled.connect([&](bool on) { seen.push_back(on); });
    layout();
    click({3, 3});
    EXPECT_EQ(seen, (std::vector<bool>{true}));

    std::vector<std::string> opened;
    UrlOpener::set_handler([&](const std::string& u) {
        opened.push_back(u);
        return std::string();
    });
    auto* link = root->add<LinkButton>("Community");
    link->set_position({0, 100});
    link->reset_size();
    link->set_uri("https://example.invalid/community");
    layout();
    click({3, 103});
    // A file address gets the same click, but it does not reach the handler, so opened keeps its
    // one entry.
    link->set_uri("file:///home/user/.ssh/id_rsa");
    click({3, 103});
    UrlOpener::set_handler(nullptr);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.invalid/community"}));
    EXPECT_EQ(link->default_cursor_shape(), CursorShape::POINTING_HAND);
}

TEST_F(UiTest, TextureRectStretchModes) {
    Image img(40, 20);
    auto tex = Texture::from_image(std::move(img));
    auto* tr = root->add<TextureRect>(tex);
    tr->set_expand_mode(TextureRect::ExpandMode::IGNORE_SIZE);
    tr->set_size({100, 100});
    struct Case {
        TextureRect::StretchMode mode;
        Rect2 dst, src;
    };
    // The picture is 40 x 20 and the control 100 x 100. Centred: (100 - 40) / 2 = 30 and (100 -
    // 20) / 2 = 40. Fitted: the smaller scale, 2.5, gives 100 x 50 with (100 - 50) / 2 = 25 above.
    // Covered: the larger scale, 5, shows 100 / 5 = 20 units of the source each way, starting at
    // (40 - 20) / 2 = 10.
    const Case cases[] = {
        {TextureRect::StretchMode::SCALE, Rect2(0, 0, 100, 100), Rect2(0, 0, 40, 20)},
        {TextureRect::StretchMode::KEEP_CENTERED, Rect2(30, 40, 40, 20), Rect2(0, 0, 40, 20)},
        {TextureRect::StretchMode::KEEP_ASPECT_CENTERED, Rect2(0, 25, 100, 50), Rect2(0, 0, 40, 20)},
        {TextureRect::StretchMode::KEEP_ASPECT_COVERED, Rect2(0, 0, 100, 100), Rect2(10, 0, 20, 20)},
    };
    for (const Case& c : cases) {
        tr->set_stretch_mode(c.mode);
        Rect2 dst, src;
        tr->draw_rects(dst, src);
        EXPECT_EQ(dst, c.dst);
        EXPECT_EQ(src, c.src);
    }
    // In this mode the picture's own 40 x 20 becomes the smallest size of the control.
    tr->set_expand_mode(TextureRect::ExpandMode::KEEP_SIZE);
    EXPECT_EQ(tr->get_combined_minimum_size(), glm::vec2(40, 20));
}

TEST_F(UiTest, ScreenSizeChangeIsAnnouncedOnce) {
    std::vector<glm::vec2> sizes;
    gui->viewport_resized.connect([&](glm::vec2 s) { sizes.push_back(s); });
    // Frames without a change announce nothing. These two and the three after the change must give
    // one entry between them.
    driver.step(2);
    CanvasView::set_size({1024, 768});
    driver.step(3);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0], glm::vec2(1024, 768));
    EXPECT_EQ(root->size(), glm::vec2(1024, 768));
}
