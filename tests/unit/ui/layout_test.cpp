// Container layout: minimum sizes, expansion, separation, margins, anchors.
#include "ui_fixture.hpp"

using namespace eng;

namespace {
// The child has a minimum size and no rect, so any rect a test reads back was worked out by the
// container.
Control* fixed(Control* parent, glm::vec2 min) {
    auto* c = parent->add<Control>();
    c->set_custom_minimum_size(min);
    return c;
}
} // namespace

TEST_F(UiTest, VBoxStacksMinimumSizesWithSeparationAndSharesFreeSpace) {
    auto* box = root->add<VBoxContainer>();
    box->set_separation(5);
    auto* a = fixed(box, {40, 10});
    auto* b = fixed(box, {60, 20});
    auto* c = fixed(box, {10, 30});
    layout();
    // The width is that of the widest child, 60. The height is the sum of the three heights and
    // two gaps, 70.
    EXPECT_EQ(box->get_combined_minimum_size(), glm::vec2(60, 10 + 20 + 30 + 2 * 5));
    box->set_size({100, 200});
    layout();
    // None of the children expands yet, so each keeps its minimum height and the spare 130 units
    // stay empty at the end. Across the box they fill the full 100.
    EXPECT_EQ(a->rect(), Rect2(0, 0, 100, 10));
    EXPECT_EQ(b->rect(), Rect2(0, 15, 100, 20));
    EXPECT_EQ(c->rect(), Rect2(0, 40, 100, 30));

    // Two expanders at 3:1 share the 130 units left over.
    a->set_size_flags_vertical(SIZE_EXPAND_FILL);
    // The ratio divides the expanders' whole size, not just what is left above their minimums. Of
    // 170 units `a` gets 127.5, cut to 127, and `c`, whose ratio is not set here, gets the other
    // 43.
    a->set_stretch_ratio(3.0f);
    c->set_size_flags_vertical(SIZE_EXPAND_FILL);
    layout();
    // 190 units after the gaps, 20 for the fixed child, 170 shared 3:1 (the rounding rest to the last).
    EXPECT_EQ(a->size().y, 127);
    EXPECT_EQ(c->size().y, 43);
    EXPECT_EQ(b->position().y, a->size().y + 5);
}

TEST_F(UiTest, ExpanderNeverShrinksBelowItsMinimum) {
    auto* box = root->add<HBoxContainer>();
    box->set_separation(0);
    auto* big = fixed(box, {150, 10});
    auto* small = fixed(box, {10, 10});
    big->set_size_flags_horizontal(SIZE_EXPAND_FILL);
    small->set_size_flags_horizontal(SIZE_EXPAND_FILL);
    box->set_size({200, 10});
    layout();
    // Equal shares would be 100 each, below the 150 that `big` needs. It is held at its minimum,
    // and `small` gets the 50 that remain.
    EXPECT_EQ(big->size().x, 150);
    EXPECT_EQ(small->size().x, 50);
}

TEST_F(UiTest, HBoxCentresChildrenWithShrinkFlagsAndAlignment) {
    auto* box = root->add<HBoxContainer>();
    box->set_separation(4);
    box->set_alignment(BoxContainer::Alignment::CENTER);
    auto* a = fixed(box, {20, 10});
    auto* b = fixed(box, {30, 10});
    b->set_size_flags_vertical(SIZE_SHRINK_CENTER);
    box->set_size({154, 40});
    layout();
    // The row needs 20 + 4 + 30 = 54 of 154, so centring puts 50 in front of `a`, and `b` starts
    // at 50 + 20 + 4 = 74.
    EXPECT_EQ(a->rect(), Rect2(50, 0, 20, 40));
    // Down the cross axis `a` fills all 40 units, while the shrink flag keeps `b` at 10 and
    // centres it at (40 - 10) / 2 = 15.
    EXPECT_EQ(b->rect(), Rect2(74, 15, 30, 10));
}

TEST_F(UiTest, HiddenChildrenTakeNoSpace) {
    auto* box = root->add<VBoxContainer>();
    box->set_separation(6);
    fixed(box, {10, 10});
    auto* hidden = fixed(box, {10, 50});
    auto* last = fixed(box, {10, 10});
    layout();
    EXPECT_EQ(box->get_combined_minimum_size().y, 10 + 6 + 50 + 6 + 10);
    hidden->hide();
    layout();
    // One gap disappears along with the hidden child: 10 + 6 + 10 = 26, not 32.
    EXPECT_EQ(box->get_combined_minimum_size().y, 26);
    EXPECT_EQ(last->position().y, 16);
}

TEST_F(UiTest, MarginAndPanelContainersAddTheirMargins) {
    auto* panel = root->add<PanelContainer>();
    auto style = std::make_shared<StyleBoxFlat>(Color(0, 0, 0, 1));
    style->set_content_margin_all(6);
    // The top margin must be set after the call for all sides, which would otherwise overwrite it.
    style->set_content_margin(SIDE_TOP, 2);
    panel->add_theme_stylebox_override("panel", style);
    auto* margin = panel->add<MarginContainer>();
    // The order is left, top, right, bottom, so the margins add 16 to the width and 5 + 8 = 13 to
    // the height.
    margin->set_margins(8, 5, 8, 8);
    auto* inner = fixed(margin, {100, 20});
    layout();
    EXPECT_EQ(panel->get_combined_minimum_size(), glm::vec2(100 + 16 + 12, 20 + 13 + 8));
    panel->reset_size();
    layout();
    EXPECT_EQ(panel->size(), panel->get_combined_minimum_size());
    // The panel is 128 by 41. Less 6 on the left and right, 2 at the top and 6 at the bottom, that
    // leaves 116 by 33 for the margin container.
    EXPECT_EQ(margin->rect(), Rect2(6, 2, 116, 33));
    // This rect is relative to the margin container, not to the panel, so the panel's own margins
    // do not show in it.
    EXPECT_EQ(inner->rect(), Rect2(8, 5, 100, 20));
}

TEST_F(UiTest, GridColumnsTakeTheirWidestCell) {
    auto* grid = root->add<GridContainer>(3);
    grid->add_theme_constant_override("h_separation", 2);
    grid->add_theme_constant_override("v_separation", 3);
    glm::vec2 sizes[] = {{10, 5}, {20, 5}, {5, 5}, {15, 8}, {5, 5}};
    std::vector<Control*> cells;
    for (auto s : sizes) cells.push_back(fixed(grid, s));
    layout();
    // The columns are 15, 20 and 5 wide and the rows 5 and 8 high. Two gaps of 2 and one gap of 3
    // complete the sum.
    EXPECT_EQ(grid->get_combined_minimum_size(), glm::vec2(15 + 20 + 5 + 4, 5 + 8 + 3));
    grid->reset_size();
    layout();
    EXPECT_EQ(cells[3]->rect(), Rect2(0, 8, 15, 8));
    // The 5 by 5 cell is stretched to its column's 20 and its row's 8, and it starts after the
    // first column and a gap, at 17.
    EXPECT_EQ(cells[4]->rect(), Rect2(17, 8, 20, 8));
    // The third column starts at 15 + 2 + 20 + 2 = 39.
    EXPECT_EQ(cells[2]->position(), glm::vec2(39, 0));
}

TEST_F(UiTest, FlowWrapsOntoNewLines) {
    auto* flow = root->add<FlowContainer>();
    flow->add_theme_constant_override("h_separation", 0);
    flow->add_theme_constant_override("v_separation", 0);
    std::vector<Control*> items;
    for (int i = 0; i < 5; ++i) items.push_back(fixed(flow, {30, 10}));
    // Three items take 90 of the 100 units and a fourth would need 120, so it starts a second
    // line.
    flow->set_size({100, 0});
    layout();
    EXPECT_EQ(flow->line_count(), 2);
    EXPECT_EQ(items[3]->position(), glm::vec2(0, 10));
    // The minimum height depends on the width the flow was given: two lines of 10 here.
    EXPECT_EQ(flow->get_combined_minimum_size().y, 20);
}

TEST_F(UiTest, CenterContainerCentresAtMinimumSize) {
    auto* cc = root->add<CenterContainer>();
    auto* c = fixed(cc, {20, 10});
    cc->set_size({100, 50});
    layout();
    // Unlike the box containers, this one does not stretch its child. The offsets are (100 - 20) /
    // 2 = 40 and (50 - 10) / 2 = 20.
    EXPECT_EQ(c->rect(), Rect2(40, 20, 20, 10));
}

TEST_F(UiTest, LabelTextChangeRelaysOutItsContainer) {
    auto* box = root->add<VBoxContainer>();
    auto* label = box->add<Label>("short");
    auto* below = fixed(box, {10, 10});
    label->set_autowrap(true);
    box->set_size({80, 0});
    layout();
    float one_line = label->size().y;
    EXPECT_GT(one_line, 0);
    label->set_text("a much longer text that cannot fit in eighty units of width");
    // A new text only marks the layout as pending. Sizes and positions stay as they were until the
    // next pass.
    EXPECT_TRUE(gui->layout_pending());
    layout();
    EXPECT_GT(label->get_line_count(), 2);
    EXPECT_GT(label->size().y, one_line * 2);
    // The test sets no separation, so the 4 is what the box uses by default.
    EXPECT_EQ(below->position().y, label->size().y + 4);
    EXPECT_LE(label->size().x, 80);
}

TEST_F(UiTest, LabelMinimumWidthFollowsClipAndLineLimit) {
    auto* label = root->add<Label>("line one\nline two\nline three");
    layout();
    glm::vec2 full = label->get_combined_minimum_size();
    EXPECT_GT(full.x, 0);
    label->set_max_lines_visible(1);
    EXPECT_NEAR(label->get_combined_minimum_size().y, full.y / 3, 2.0f);
    label->set_clip_text(true);
    // A clipped label asks for no width of its own, so a container may make it narrower than its
    // text.
    EXPECT_EQ(label->get_combined_minimum_size().x, 0);
}

TEST_F(UiTest, AnchorsFollowTheParentAndTheLayerScale) {
    auto* bar = root->add<Control>();
    bar->set_anchors_preset(LayoutPreset::TOP_WIDE, true);
    bar->set_offset(SIDE_BOTTOM, 30);
    layout();
    EXPECT_EQ(bar->rect(), Rect2(0, 0, 800, 30));
    CanvasView::set_size({1000, 500});
    // The step carries the new view size through to the root before the sizes are read.
    driver.step();
    EXPECT_EQ(root->size(), glm::vec2(1000, 500));
    EXPECT_EQ(bar->size().x, 1000);

    // A full-rect root on a layer scaled by 2 covers the view in layer units.
    auto* layer = driver.root()->add<CanvasLayer>();
    layer->set_scale({2, 2});
    auto* hud = layer->add<Control>();
    hud->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    auto* corner = hud->add<Control>();
    corner->set_anchors_preset(LayoutPreset::BOTTOM_RIGHT, true);
    // Offsets count from the bottom right anchor, so negative values reach into the parent: 500 -
    // 20 = 480 and 250 - 10 = 240.
    corner->set_offset(SIDE_LEFT, -20);
    corner->set_offset(SIDE_TOP, -10);
    layout();
    EXPECT_EQ(hud->size(), glm::vec2(500, 250));
    EXPECT_EQ(corner->rect(), Rect2(480, 240, 20, 10));
    EXPECT_EQ(corner->screen_rect(), Rect2(960, 480, 40, 20));
    layer->set_scale({0.5f, 0.5f});
    driver.step();
    // The view is still 1000 by 500, and at half scale it takes 2000 by 1000 layer units to cover
    // it.
    EXPECT_EQ(hud->size(), glm::vec2(2000, 1000));
}

TEST_F(UiTest, ResetSizeShrinksToContentAndMinimumGrowsControls) {
    auto* b = root->add<Button>("OK");
    b->set_custom_minimum_size({62, 18});
    b->set_size({300, 300});
    b->reset_size();
    EXPECT_EQ(b->size(), b->get_combined_minimum_size());
    EXPECT_GE(b->size().x, 62);
    // A size below the minimum is raised to it at once, with no layout pass in between.
    b->set_size({1, 1});
    EXPECT_EQ(b->size(), b->get_combined_minimum_size());
}

TEST_F(UiTest, ScrollContainerKeepsVerticalOnlyContentWide) {
    auto* sc = root->add<ScrollContainer>();
    sc->set_horizontal_scroll_mode(ScrollContainer::ScrollMode::DISABLED);
    auto* list = sc->add<VBoxContainer>();
    list->set_size_flags_horizontal(SIZE_EXPAND_FILL);
    for (int i = 0; i < 10; ++i) fixed(list, {50, 30});
    sc->set_size({200, 100});
    layout();
    EXPECT_TRUE(sc->v_scroll_bar()->is_visible());
    EXPECT_FALSE(sc->h_scroll_bar()->is_visible());
    // The bar takes its width from the content, so the list gets what is left beside it and never
    // lies under the bar.
    EXPECT_EQ(list->size().x, 200 - sc->v_scroll_bar()->size().x);
    sc->set_scroll_vertical(1e6f);
    // The huge value is clamped to the content height less the 100 unit view, and the list moves
    // at once without a layout pass.
    EXPECT_EQ(list->position().y, -(list->size().y - 100));
    EXPECT_EQ(sc->child(sc->child_count() - 1), sc->v_scroll_bar()); // bars drawn over the content
}
