// The camera zoom: wheel, gestures and pinch, smoothing, saving, locks and "zoom_text".
#include <gtest/gtest.h>

#include <cmath>

#include "../offline/offline_fixture.hpp"
#include "engine/canvas/camera_2d.hpp"
#include "engine/ui/control.hpp"
#include "engine/ui/gui.hpp"
#include "hud/hud.hpp"
#include "hud/joystick.hpp"
#include "scene/cam_zoom.hpp"
#include "ui/ui_manager.hpp"

using tol::CamZoom;
using tol::testing::OfflineRun;

namespace {

// The game owns the object, so the pointer is good only as long as the run `r` lives.
CamZoom* zoom(OfflineRun& r) {
    return r.game->cam_zoom.get();
}
tol::UIManager* wm(OfflineRun& r) {
    return r.game->hud->ui;
}

// Each wheel step down multiplies the target by 1.1, the shown factor catches up over the next
// frames, and the save waits until the wheel has been still for a while.
TEST(CamZoom, WheelStepsSmoothlyAndSavesOnceAfterTheLast) {
    OfflineRun r({"--offline"});
    CamZoom* z = zoom(r);
    ASSERT_NE(z, nullptr);
    ASSERT_FALSE(z->locked);
    int changes = 0;
    z->changed.connect([&](double) { ++changes; });
    for (int i = 0; i < 5; ++i) {
        r.driver.wheel({400, 300}, eng::MOUSE_WHEEL_DOWN);
        r.driver.step(1);
    }
    EXPECT_EQ(changes, 5);
    // Five steps give 1.1^5 = 1.61051. A larger factor means a wider view, as the camera's own
    // zoom is 1 / factor.
    EXPECT_NEAR(z->target, std::pow(1.1, 5), 1e-9);
    r.driver.step(30); // half a second
    // Equality is checked exactly, so the smoothing has to end on the target and not merely come
    // near it.
    EXPECT_DOUBLE_EQ(z->factor, z->target);
    EXPECT_NEAR(z->cam->zoom().x, 1.0 / z->target, 1e-6);
    EXPECT_EQ(wm(r)->saves, 0);
    r.driver.step(20); // 0.8 s after the last step
    EXPECT_EQ(wm(r)->saves, 1);
    // The saved number is rounded to two decimals: 1.61051 becomes 1.61.
    EXPECT_DOUBLE_EQ(eng::jnum(wm(r)->settings, "cam_zoom"), 1.61);
    // Two more seconds without input must not cause a second save.
    r.driver.step(120);
    EXPECT_EQ(wm(r)->saves, 1);
}

TEST(CamZoom, StopsAtTheLimitsWithoutFurtherSignals) {
    OfflineRun r({"--offline"});
    CamZoom* z = zoom(r);
    int changes = 0;
    z->changed.connect([&](double) { ++changes; });
    // Twelve steps would reach 1.1^12 = 3.14, beyond MAX, so the target is cut off there.
    for (int i = 0; i < 12; ++i)
        r.driver.wheel({400, 300}, eng::MOUSE_WHEEL_DOWN);
    EXPECT_DOUBLE_EQ(z->target, CamZoom::MAX);
    const int at_limit = changes;
    r.driver.wheel({400, 300}, eng::MOUSE_WHEEL_DOWN);
    // A step that leaves the target unchanged sends no signal.
    EXPECT_EQ(changes, at_limit);
    for (int i = 0; i < 30; ++i)
        r.driver.wheel({400, 300}, eng::MOUSE_WHEEL_UP);
    EXPECT_DOUBLE_EQ(z->target, CamZoom::MIN);
}

TEST(CamZoom, HitStopDoesNotSlowTheZoom) {
    OfflineRun r({"--offline"});
    CamZoom* z = zoom(r);
    // One event with an amount of 3 counts as three steps: 1.1^3 = 1.331.
    r.driver.wheel({400, 300}, eng::MOUSE_WHEEL_DOWN, 3.0f);
    EXPECT_NEAR(z->target, std::pow(1.1, 3), 1e-9);
    // At this time scale 36 frames are 0.6 s of real time but only 0.03 s of game time, so the
    // zoom can finish only if it runs on real time.
    r.driver.tree().set_time_scale(0.05);
    r.driver.step(36);
    r.driver.tree().set_time_scale(1.0);
    EXPECT_DOUBLE_EQ(z->factor, z->target);
}

TEST(CamZoom, OptionsAndTestRunsLockIt) {
    {
        OfflineRun r({"--offline", "--zoom=2"});
        CamZoom* z = zoom(r);
        EXPECT_TRUE(z->locked);
        // The option gives the camera's zoom, and the factor is its inverse: 1 / 2 = 0.5. While
        // locked, neither the saved factor nor the wheel changes it.
        EXPECT_DOUBLE_EQ(z->factor, 0.5);
        z->from_settings(1.7);
        r.driver.wheel({400, 300}, eng::MOUSE_WHEEL_DOWN);
        r.driver.step(10);
        EXPECT_DOUBLE_EQ(z->factor, 0.5);
        EXPECT_NEAR(z->cam->zoom().x, 2.0, 1e-6);
    }
    {
        OfflineRun r({"--offline", "--shot=x.png", "--shot-delay=100"});
        CamZoom* z = zoom(r);
        EXPECT_TRUE(z->locked);
        z->from_settings(1.8);
        r.driver.step(5);
        EXPECT_DOUBLE_EQ(z->factor, 1.0);
    }
    // This option gives the factor itself, so 9 is cut to MAX; it is not inverted like the one
    // above.
    OfflineRun r({"--offline", "--cam-zoom=9"});
    EXPECT_DOUBLE_EQ(zoom(r)->factor, CamZoom::MAX);
    EXPECT_TRUE(zoom(r)->locked);
}

TEST(CamZoom, TheFirstSavedFactorAppliesAtOnceLaterOnesSmoothly) {
    OfflineRun r({"--offline"});
    CamZoom* z = zoom(r);
    z->from_settings(1.5);
    EXPECT_DOUBLE_EQ(z->factor, 1.5);
    z->from_settings(3.0);
    EXPECT_DOUBLE_EQ(z->target, CamZoom::MAX);
    // No frame has run since the second call, so only the target has moved.
    EXPECT_DOUBLE_EQ(z->factor, 1.5);
}

TEST(CamZoom, LabelsInZoomTextKeepTheirScreenSize) {
    OfflineRun r({"--offline"});
    CamZoom* z = zoom(r);
    z->from_settings(2.0);
    auto label = std::make_unique<eng::Node2D>("Name");
    label->add_to_group("zoom_text");
    eng::Node2D* l = r.game->world->add_child(std::move(label));
    // The label is scaled on entering the group's tree, without waiting for a frame: scale 2 times
    // camera zoom 0.5 keeps its size on screen.
    EXPECT_FLOAT_EQ(l->scale().x, 2.0f);
    z->from_settings(1.0);
    // A later saved factor is smoothed, so the label needs some frames to follow.
    r.driver.step(60);
    EXPECT_FLOAT_EQ(l->scale().x, 1.0f);
}

TEST(CamZoom, PinchAndMagnify) {
    OfflineRun r({"--offline"});
    CamZoom* z = zoom(r);
    // Right of the joystick's zone.
    r.driver.touch(1, {1000, 300}, true);
    r.driver.touch(2, {1100, 300}, true);
    // The value -1 means the joystick holds no finger; otherwise one of the two touches would not
    // count for the pinch.
    ASSERT_EQ(r.game->hud->joystick->_finger, -1);
    ASSERT_EQ(z->_touches.size(), 2u);
    r.driver.drag(2, {1200, 300}); // fingers spread twice as far: closer
    // The distance grew from 100 to 200 px, so the factor becomes 1 * 100 / 200 = 0.5.
    EXPECT_NEAR(z->target, 0.5, 1e-9);
    r.driver.touch(2, {1200, 300}, false);
    r.driver.touch(1, {1000, 300}, false);
    EXPECT_TRUE(z->_touches.empty());
    r.driver.magnify({400, 300}, 0.5f);
    // The gesture divides the factor by its amount: 0.5 / 0.5 = 1.
    EXPECT_NEAR(z->target, 1.0, 1e-9);
}

TEST(CamZoom, TheJoystickFingerNeverPinches) {
    OfflineRun r({"--offline"});
    CamZoom* z = zoom(r);
    tol::Joystick* stick = r.game->hud->joystick;
    ASSERT_NE(stick, nullptr);
    // Claimed by hand before the touch arrives, so that the zoom sees finger 1 as the joystick's
    // from the start.
    stick->_finger = 1;
    r.driver.touch(1, {500, 300}, true);
    r.driver.touch(2, {600, 300}, true);
    r.driver.drag(2, {700, 300});
    r.driver.drag(1, {300, 300});
    EXPECT_DOUBLE_EQ(z->target, 1.0);
    // Only finger 2 is kept, and a single finger has no distance to measure.
    EXPECT_EQ(z->_touches.size(), 1u);
}

// A gesture is not a mouse event: only "ui_block" areas stop it, not a
// hovered control that lets pointer events pass.
TEST(CamZoom, MagnifyIsStoppedByUiBlockAreasOnly) {
    for (bool block : {false, true}) {
        OfflineRun r({"--offline"});
        CamZoom* z = zoom(r);
        auto* panel = r.game->hud->add<eng::Control>("Panel");
        panel->set_mouse_filter(eng::MouseFilter::PASS);
        panel->set_rect(eng::Rect2(600, 200, 200, 200));
        if (block) panel->add_to_group("ui_block");
        r.driver.step(1);
        r.driver.move_mouse({700, 300});
        eng::Gui* gui = eng::Gui::find(&r.driver.tree());
        ASSERT_NE(gui, nullptr);
        // The panel is hovered in both passes, so the group alone makes the difference below.
        ASSERT_EQ(gui->hovered(), panel);
        r.driver.magnify({700, 300}, 0.5f);
        // Unblocked, the factor becomes 1 / 0.5 = 2; blocked, it stays at 1.
        EXPECT_NEAR(z->target, block ? 1.0 : 2.0, 1e-9) << (block ? "ui_block" : "hovered only");
    }
}

} // namespace
