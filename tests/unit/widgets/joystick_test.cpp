// Joystick: finger capture in the left zone, output, release, "ui_block" and the HUD scale.
#include <gtest/gtest.h>

#include "engine/canvas/canvas.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/gui.hpp"
#include "hud/joystick.hpp"

using tol::Joystick;

namespace {

// Sends simulated touches to an on-screen stick and checks which finger it takes, what output it
// gives and where it comes to rest. A press counts when it is left of the zone edge, hits no
// visible "ui_block" control and no other finger is held; from then on only that finger moves or
// releases the stick. Tests that change the view, the scale or the controls call layout() before
// they touch again, because sizes and the resting place are updated there.
class JoystickTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::CanvasView::set_size({800, 480});
        layer = d.root()->add<eng::CanvasLayer>("Hud");
        stick = layer->add<Joystick>();
        stick->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
        layout();
    }
    // The view size is shared by the whole process, so it is put back for the tests that run
    // afterwards.
    void TearDown() override { eng::CanvasView::set_size({1280, 720}); }
    void layout() { eng::Gui::of(&d.tree())->update_layout(); }

    eng::HeadlessDriver d;
    eng::CanvasLayer* layer = nullptr;
    Joystick* stick = nullptr;
};

TEST_F(JoystickTest, RestsNearTheBottomLeftAndCoversTheHud) {
    EXPECT_EQ(stick->size(), glm::vec2(800, 480));
    // 64 units in from the left and 480 - 64 = 416 down, so the distance to the bottom edge is 64
    // too.
    EXPECT_EQ(stick->rest(), glm::vec2(64, 416));
    EXPECT_EQ(stick->center(), stick->rest());
    EXPECT_EQ(stick->_finger, -1);
    EXPECT_EQ(stick->mouse_filter(), eng::MouseFilter::IGNORE);
}

TEST_F(JoystickTest, OnlyPressesLeftOfTheZoneEdgeAreTaken) {
    d.touch(0, {360.0f, 200.0f}, true); // exactly 0.45 of 800
    EXPECT_EQ(stick->_finger, -1);
    d.touch(0, {360.0f, 200.0f}, false);
    // The edge itself is outside the zone, and half a unit to its left is inside.
    d.touch(0, {359.5f, 200.0f}, true);
    EXPECT_EQ(stick->_finger, 0);
    // The stick moves to where the finger came down, so the knob starts in its middle and there is
    // no output until a drag.
    EXPECT_EQ(stick->center(), glm::vec2(359.5f, 200.0f));
    EXPECT_EQ(stick->knob(), stick->center());
}

TEST_F(JoystickTest, DragGivesOutputCappedAtTheRadius) {
    d.touch(1, {100, 200}, true);
    // The radius is 26, so 13 units to the right give 13 / 26 = 0.5.
    d.drag(1, {113, 200});
    EXPECT_NEAR(stick->output.x, 0.5f, 1e-6f);
    EXPECT_NEAR(stick->output.y, 0.0f, 1e-6f);
    // At 52 units, twice the radius, the output stays at 1 and the knob stops at 100 + 26 = 126,
    // although the finger is farther out.
    d.drag(1, {152, 200});
    EXPECT_NEAR(stick->output.x, 1.0f, 1e-6f);
    EXPECT_EQ(stick->knob(), glm::vec2(126, 200));
    // Any offset at all counts: there is no dead zone.
    d.drag(1, {100, 200.5f});
    EXPECT_GT(glm::length(stick->output), 0.0f);
}

TEST_F(JoystickTest, SecondFingerIsIgnoredAndReleaseReturnsToRest) {
    d.touch(0, {100, 200}, true);
    d.touch(1, {120, 300}, true);
    EXPECT_EQ(stick->_finger, 0);
    // The second finger was never taken, so its drag must not reach the output of the first.
    d.drag(1, {200, 300});
    EXPECT_EQ(stick->output, glm::vec2(0.0f));
    // 26 units up. Screen y grows downwards, so the output is -1.
    d.drag(0, {100, 174});
    EXPECT_NEAR(stick->output.y, -1.0f, 1e-6f);
    // Lifting the other finger neither frees the stick nor resets its output.
    d.touch(1, {200, 300}, false);
    EXPECT_EQ(stick->_finger, 0);
    EXPECT_NEAR(stick->output.y, -1.0f, 1e-6f);
    d.touch(0, {100, 174}, false);
    EXPECT_EQ(stick->_finger, -1);
    EXPECT_EQ(stick->output, glm::vec2(0.0f));
    EXPECT_EQ(stick->center(), stick->rest());
    EXPECT_EQ(stick->knob(), stick->rest());
}

TEST_F(JoystickTest, MouseNeverMovesTheStick) {
    // A touch at this point would be taken, so it is the kind of input that makes the difference
    // and not the place.
    d.click({100, 200});
    EXPECT_EQ(stick->_finger, -1);
}

TEST_F(JoystickTest, VisibleUiBlockWidgetsSwallowThePress) {
    auto* panel = layer->add<eng::Control>("Panel");
    panel->set_position({50, 150});
    panel->set_size({100, 100});
    panel->add_to_group("ui_block");
    layout();
    d.touch(0, {80, 180}, true);
    EXPECT_EQ(stick->_finger, -1);
    // The refused finger is lifted before the panel is hidden, so that the next touch is a fresh
    // press.
    d.touch(0, {80, 180}, false);
    // The panel keeps its place and its group; being hidden is enough to stop it blocking.
    panel->hide();
    d.touch(0, {80, 180}, true);
    EXPECT_EQ(stick->_finger, 0);
    // Outside the widget the press is taken too.
    d.touch(0, {80, 180}, false);
    panel->show();
    d.touch(0, {20, 300}, true);
    EXPECT_EQ(stick->_finger, 0);
}

TEST_F(JoystickTest, UiBlockWidgetsOnAnotherLayerAreTestedInTheirOwnCoordinates) {
    auto* windows = d.root()->add<eng::CanvasLayer>("Windows");
    windows->set_scale({1.5f, 1.5f});
    auto* win = windows->add<eng::Control>("Window");
    win->set_position({100, 100});
    win->set_size({60, 60}); // covers view (150, 150) .. (240, 240)
    win->add_to_group("ui_block");
    layout();
    // In the window's own units this is 200 / 1.5 = 133.3, which lies between 100 and 160.
    d.touch(0, {200, 200}, true);
    EXPECT_EQ(stick->_finger, -1);
    d.touch(0, {200, 200}, false);
    // Inside the window's unscaled rectangle but outside where it is shown.
    d.touch(0, {120, 120}, true);
    EXPECT_EQ(stick->_finger, 0);
}

TEST_F(JoystickTest, ResizeMovesTheRestButNotAHeldStick) {
    d.touch(0, {100, 200}, true);
    eng::CanvasView::set_size({800, 600});
    layout();
    // 600 - 64 = 536: the resting place follows the new height at once, while the held stick stays
    // under the finger until it is released.
    EXPECT_EQ(stick->rest(), glm::vec2(64, 536));
    EXPECT_EQ(stick->center(), glm::vec2(100, 200));
    d.touch(0, {100, 200}, false);
    EXPECT_EQ(stick->center(), glm::vec2(64, 536));
}

TEST_F(JoystickTest, HudScaleIsTakenIntoAccount) {
    // At a scale of 2 the 800 x 480 view is 400 x 240 HUD units, and touch points are halved
    // before use: (100, 300) becomes (50, 150).
    layer->set_scale({2, 2});
    layout();
    EXPECT_EQ(stick->size(), glm::vec2(400, 240));
    EXPECT_EQ(stick->to_stick({100, 300}), glm::vec2(50, 150));
    d.touch(0, {100, 300}, true);
    EXPECT_EQ(stick->center(), glm::vec2(50, 150));
    // 52 view units are 26 in the HUD, exactly the radius, so the output is full without being
    // capped.
    d.drag(0, {152, 300}); // 26 HUD units
    EXPECT_NEAR(stick->output.x, 1.0f, 1e-6f);
}

} // namespace
