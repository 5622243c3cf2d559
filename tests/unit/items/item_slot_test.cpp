// ItemSlot: the tags of every kind of item, the inner frame of high tiers,
// the dim empty cell and its hint glyph, the badge drawn last, and a tap
// being a release under 10 px from its press.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../window_kit/kit_fixture.hpp"
#include "engine/canvas/draw_list.hpp"
#include "engine/input/input_event.hpp"
#include "ui/item_slot.hpp"
#include "ui/ui_theme.hpp"

using tol::ItemSlot;
using tol::UITheme;
using tol::testing::FakeFiles;

namespace {

// The using declaration makes _gui_input callable from the tests, so the tap test can hand events
// straight to the cell with no scene tree or input dispatch in between.
class Cell : public ItemSlot {
  public:
    using ItemSlot::_gui_input;
};

// Summary of one draw list. texts and colours are filled together, so the same index in both means
// the same text run.
struct Drawn {
    std::vector<std::string> texts; // the fills, in drawing order
    std::vector<eng::Color> colours;
    int flat_boxes = 0;
    int commands = 0;
};

// Sets the size, rebuilds the draw list and reduces it to what the tests compare. commands counts
// everything, including the runs and shapes that are skipped further down.
Drawn draw(ItemSlot& c, glm::vec2 size = {32, 32}) {
    c.set_size(size);
    c.update_draw_list();
    Drawn d;
    const eng::DrawList& l = c.draw_list();
    for (const eng::DrawCommand& cmd : l.commands) {
        ++d.commands;
        if (cmd.kind == eng::DrawKind::FLAT_BOX) ++d.flat_boxes;
        // cmd.text is an index into l.texts and may be negative. The test must come before the
        // cast below, where -1 would turn into a huge index.
        if (cmd.kind != eng::DrawKind::TEXT || cmd.text < 0) continue;
        const eng::TextRun& t = l.texts[std::size_t(cmd.text)];
        // Outline runs are left out, so a label drawn as outline plus fill counts as one text.
        if (t.outline > 0) continue;
        d.texts.push_back(t.text);
        d.colours.push_back(t.color);
    }
    return d;
}

// Colours are floats and may come out of arithmetic, so each channel, alpha included, may differ
// by just under 0.001.
bool same(eng::Color a, eng::Color b) {
    return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f && std::abs(a.b - b.b) < 1e-3f &&
           std::abs(a.a - b.a) < 1e-3f;
}

TEST(ItemSlot, TagsOfEveryKind) {
    FakeFiles files; // no pictures: the glyphs are drawn
    struct Case {
        const char* record;
        std::vector<std::string> texts;
        eng::Color first;
    };
    // Bag counts are cut to whole thousands, not rounded: 1500 gives 1k and 999 gives 0k. The
    // weapon record holds both forge 3 and fg 9 and must show +3, while the chest shows its fg. A
    // forge of 0 adds no tag, a ring shows none even with forge 4, and a potion without n counts
    // as one.
    const Case cases[] = {
        {R"({"slot":"stone","n":999})", {"x999"}, UITheme::GOLD},
        {R"({"slot":"potion","set":"medgel_s"})", {"x1"}, ItemSlot::POTION_GREEN},
        {R"({"slot":"book","set":"blade_knee"})", {"BOOK"}, UITheme::GOLD},
        {R"({"slot":"cbag","n":100000})", {"100k"}, UITheme::GOLD},
        {R"({"slot":"cbag","n":1500})", {"1k"}, UITheme::GOLD},
        {R"({"slot":"cbag","n":999})", {"0k"}, UITheme::GOLD},
        {R"({"slot":"chest","set":"nova","tier":3,"fg":7})", {"T3", "+7"}, UITheme::tier_color(3)},
        {R"({"slot":"weapon","tier":2,"forge":3,"fg":9})", {"T2", "+3"}, UITheme::tier_color(2)},
        {R"({"slot":"helmet","set":"recruit","tier":4,"fg":0})", {"T4"}, UITheme::tier_color(4)},
        {R"({"slot":"ring","set":"acc","tier":5,"forge":4})", {"T5"}, UITheme::tier_color(5)},
    };
    for (const Case& c : cases) {
        ItemSlot cell;
        cell.set_item(eng::json_parse(c.record));
        const Drawn d = draw(cell);
        EXPECT_EQ(d.texts, c.texts) << c.record;
        // EXPECT_EQ above does not stop the test, so an empty result must not be indexed here.
        if (!d.colours.empty()) {
            EXPECT_TRUE(same(d.colours[0], c.first)) << c.record;
        }
        // The second text is the forge tag, which is gold whatever the tier colour of the first.
        if (d.texts.size() == 2) {
            EXPECT_TRUE(same(d.colours[1], UITheme::GOLD)) << c.record;
        }
    }
}

// The step lies between tiers 3 and 4: one flat box up to 3, two from 4 on.
TEST(ItemSlot, HighTiersGetTheInnerFrame) {
    FakeFiles files;
    for (int tier : {1, 3, 4, 5}) {
        ItemSlot cell;
        cell.set_item({{"slot", "chest"}, {"set", "nova"}, {"tier", tier}});
        EXPECT_EQ(draw(cell).flat_boxes, tier >= 4 ? 2 : 1) << tier;
    }
}

TEST(ItemSlot, EmptyCellShowsItsHintDimAndOutlineToned) {
    FakeFiles files;
    ItemSlot bare;
    const Drawn none = draw(bare);
    EXPECT_EQ(none.commands, 1); // the dim frame alone
    EXPECT_TRUE(none.texts.empty());

    ItemSlot hinted;
    hinted.slot_hint = "back";
    // The returned summary is dropped; the call is needed because it rebuilds the list read below.
    draw(hinted);
    const eng::DrawList& l = hinted.draw_list();
    int shapes = 0;
    for (const eng::DrawCommand& cmd : l.commands) {
        if (cmd.kind == eng::DrawKind::FLAT_BOX) continue;
        ++shapes;
        // No orange flames: every shape is the faint glyph colour or its dark tone.
        const bool faint =
            same(cmd.color, ItemSlot::EMPTY_GLYPH) || same(cmd.color, ItemSlot::EMPTY_GLYPH.darkened(0.45f));
        EXPECT_TRUE(faint) << int(cmd.kind);
    }
    // The count also keeps the loop honest, since with no shapes at all its colour check would
    // pass without testing anything.
    EXPECT_EQ(shapes, 5); // two tanks, the middle block, two flames
}

TEST(ItemSlot, BadgeIsDrawnLastOverTheCount) {
    FakeFiles files;
    ItemSlot cell;
    cell.set_item({{"slot", "stone"}, {"n", 3}});
    cell.badge = "^";
    const Drawn d = draw(cell);
    // Must be an ASSERT: back() on an empty vector is undefined.
    ASSERT_EQ(d.texts.size(), 2u);
    EXPECT_EQ(d.texts.back(), "^");
    EXPECT_TRUE(same(d.colours.back(), UITheme::GOOD));
}

TEST(ItemSlot, ATapIsAReleaseUnderTenPixelsFromThePress) {
    struct Case {
        glm::vec2 drag;
        bool tap;
    };
    // The distance is measured along the straight line, not per axis: {6, 8} is exactly 10 px long
    // and is refused although both parts are below 10. The limit itself is excluded, so 9.9 still
    // taps.
    const Case cases[] = {
        {{0, 0}, true}, {{9, 0}, true}, {{0, -9.9f}, true}, {{10, 0}, false}, {{6, 8}, false}};
    for (const Case& c : cases) {
        Cell cell;
        int taps = 0;
        cell.pressed.connect([&taps] { ++taps; });
        eng::InputEventMouseButton press;
        press.button = eng::MOUSE_LEFT;
        press.pressed = true;
        press.position = {12, 12};
        cell._gui_input(press);
        // Copying keeps the left button and the start position, so the two events differ just in
        // the pressed flag and the drag added below.
        eng::InputEventMouseButton release = press;
        release.pressed = false;
        release.position = press.position + c.drag;
        cell._gui_input(release);
        EXPECT_EQ(taps, c.tap ? 1 : 0) << c.drag.x << "," << c.drag.y;
        // Only a release that counts as a tap is consumed; after a drag it stays unhandled.
        EXPECT_EQ(release.handled, c.tap);
    }
}

} // namespace
