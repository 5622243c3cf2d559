// MenuBar: placement, the hit test with its gaps, press and release on the
// same entry, collapsing after a choice and the backdrop above it.
#include <gtest/gtest.h>

#include "engine/ui/color_rect.hpp"
#include "hud_fixture.hpp"
#include "ui/menu_bar.hpp"
#include "ui/ui_manager.hpp"
#include "ui/ui_theme.hpp"

using tol::MenuBar;
using tol::testing::HudRun;

namespace {

// The screen point of a point local to the bar.
glm::vec2 at(const MenuBar* b, glm::vec2 local) {
    return b->global_position() + local;
}
glm::vec2 entry(const MenuBar* b, int i) {
    return at(b, {float(i) * 29.0f + 13.0f, 13.0f});
}

} // namespace

TEST(MenuBar, PlacementAndHitTest) {
    HudRun r({"--offline"}, {640.0f, 360.0f});
    MenuBar* b = r.hud()->ui->menu_bar;
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->is_in_group("ui_block"));
    EXPECT_EQ(b->position(), glm::vec2(640 - 26 - 8, 8));
    EXPECT_EQ(b->size(), glm::vec2(26, 26));
    EXPECT_EQ(b->hit({5, 5}), MenuBar::TOGGLE);
    b->set_expanded(true);
    EXPECT_EQ(b->position(), glm::vec2(171, 8));
    EXPECT_EQ(b->position().x + b->size().x, 632.0f);
    const struct {
        glm::vec2 p;
        int want;
    } table[] = {
        {{0, 0}, 0},
        {{26, 26}, 0},
        {{27, 10}, MenuBar::NONE},
        {{29, 10}, 1},
        {{14 * 29 + 26, 3}, 14},
        {{435, 3}, MenuBar::TOGGLE},
        {{460, 3}, MenuBar::TOGGLE},
        {{10, -1}, MenuBar::NONE},
        {{10, 27}, MenuBar::NONE},
        {{-1, 10}, MenuBar::NONE},
    };
    for (const auto& row : table)
        EXPECT_EQ(b->hit(row.p), row.want) << row.p.x << "," << row.p.y;
    EXPECT_EQ(MenuBar::hover_text(1), "Bag (B)");
    EXPECT_EQ(MenuBar::hover_text(MenuBar::TOGGLE), "Menu");
    EXPECT_EQ(MenuBar::hover_text(MenuBar::NONE), "");
    EXPECT_EQ(MenuBar::icon_key("channels"), "map");
    EXPECT_EQ(MenuBar::icon_key("bag"), "bag");
}

TEST(MenuBar, PressAndReleaseMustMeetOnOneEntry) {
    HudRun r({"--offline"}, {640.0f, 360.0f});
    tol::UIManager* ui = r.hud()->ui;
    MenuBar* b = ui->menu_bar;
    r.driver.click(at(b, {13, 13}));
    ASSERT_TRUE(b->expanded);
    // Pressed on the bag, released on the forge or in a gap: nothing.
    r.driver.mouse_button(entry(b, 1), eng::MOUSE_LEFT, true);
    r.driver.mouse_button(entry(b, 2), eng::MOUSE_LEFT, false);
    r.driver.mouse_button(entry(b, 1), eng::MOUSE_LEFT, true);
    r.driver.mouse_button(at(b, {28, 13}), eng::MOUSE_LEFT, false);
    EXPECT_FALSE(ui->any_open());
    EXPECT_TRUE(b->expanded);
    EXPECT_EQ(b->pressed, MenuBar::NONE);
    // A choice opens its window and collapses the bar.
    r.driver.click(entry(b, 13)); // channels: a small window, no backdrop
    EXPECT_TRUE(ui->is_open("channels"));
    EXPECT_FALSE(b->expanded);
}

// Discs drawn in gold: the collapsed toggle's mark for an open window.
int gold_dots(const MenuBar* b) {
    int n = 0;
    for (const eng::DrawCommand& c : b->draw_list().commands)
        n += c.kind == eng::DrawKind::CIRCLE && c.color.to_hex(false) == tol::UITheme::GOLD.to_hex(false);
    return n;
}

TEST(MenuBar, ChoosingAnOpenWindowClosesIt) {
    HudRun r({"--offline"}, {640.0f, 360.0f});
    tol::UIManager* ui = r.hud()->ui;
    MenuBar* b = ui->menu_bar;
    r.draw();
    EXPECT_EQ(gold_dots(b), 0);
    ui->open("event"); // not big: the bar stays reachable
    ASSERT_FALSE(ui->backdrop->is_visible());
    r.draw();
    EXPECT_EQ(gold_dots(b), 1);
    r.driver.click(at(b, {13, 13}));
    r.driver.click(entry(b, 10));
    EXPECT_FALSE(ui->is_open("event"));
    EXPECT_FALSE(b->expanded);
}

TEST(MenuBar, BackdropOfABigWindowLiesAboveTheBar) {
    HudRun r({"--offline"}, {640.0f, 360.0f});
    tol::UIManager* ui = r.hud()->ui;
    MenuBar* b = ui->menu_bar;
    ui->open("bag");
    ASSERT_TRUE(ui->backdrop->is_visible());
    r.driver.click(at(b, {13, 13}));
    EXPECT_FALSE(ui->is_open("bag"));
    EXPECT_FALSE(b->expanded);
}
