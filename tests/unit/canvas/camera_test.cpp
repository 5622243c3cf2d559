// Camera2D: the current camera, smoothing, zoom, offset, limits and the canvas transform.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/canvas/canvas.hpp"
#include "engine/core/scene_tree.hpp"

namespace {

// Places a camera under a moving hero node and checks which camera is current, where the view
// centre lands and how world points map to the screen. Position changes are followed by a tree
// frame, which is when the camera catches up, while reset_smoothing() and a new offset show at
// once. The view is 800x600, so the view centre maps to screen point (400, 300).
struct CameraTest : ::testing::Test {
    eng::SceneTree tree;
    // Both nodes are owned by the tree.
    eng::Node2D* hero = nullptr;
    eng::Camera2D* cam = nullptr;
    void SetUp() override {
        // The view size is set through a static call, not on the tree, so each test sets it
        // afresh.
        eng::CanvasView::set_size({800, 600});
        auto* scene = tree.set_current_scene(std::make_unique<eng::Node>("scene"));
        hero = scene->add<eng::Node2D>("hero");
        cam = hero->add<eng::Camera2D>("cam");
    }
};

TEST_F(CameraTest, FirstEnabledCameraIsCurrentUntilAnotherIsMadeCurrent) {
    EXPECT_EQ(eng::Camera2D::current(&tree), cam);
    auto* other = tree.current_scene()->add<eng::Camera2D>("other");
    EXPECT_TRUE(cam->is_current());
    other->make_current();
    EXPECT_EQ(eng::Camera2D::current(&tree), other);
    // Removal happens during the next frame, after which the remaining camera takes over.
    other->queue_free();
    tree.frame(0.016);
    EXPECT_EQ(eng::Camera2D::current(&tree), cam);
}

TEST_F(CameraTest, SmoothingFollowsExponentially) {
    cam->set_position_smoothing_enabled(true);
    cam->set_position_smoothing_speed(8.0f);
    // The first frame snaps to the target; without it the expected value below would start from a
    // different point.
    tree.frame(0.016); // settles on the hero first
    EXPECT_EQ(cam->get_screen_center_position(), glm::vec2(0, 0));
    hero->set_position({100, 0});
    const double dt = 1.0 / 60.0;
    tree.frame(dt);
    // One step covers 1 - exp(-8 / 60) of the distance, so about 12.5 of the 100 units.
    float expected = 100.0f * (1.0f - std::exp(-8.0f * float(dt)));
    EXPECT_NEAR(cam->get_screen_center_position().x, expected, 1e-3f);
    // Two more seconds shrink the remaining gap by a factor of exp(-16), far below the tolerance.
    for (int i = 0; i < 120; ++i) tree.frame(dt);
    EXPECT_NEAR(cam->get_screen_center_position().x, 100.0f, 0.01f);
    hero->set_position({500, 0});
    cam->reset_smoothing();
    EXPECT_EQ(cam->get_screen_center_position().x, 500.0f);
}

TEST_F(CameraTest, ZoomOffsetAndCanvasTransform) {
    hero->set_position({300, 200});
    cam->set_zoom({2, 2});
    cam->set_offset({10, -4});
    tree.frame(0.016);
    glm::vec2 centre = cam->get_screen_center_position();
    // The offset is in world units and is not scaled by the zoom.
    EXPECT_EQ(centre, glm::vec2(310, 196));
    glm::mat3 m = cam->get_canvas_transform();
    EXPECT_EQ(eng::xform_point(m, centre), glm::vec2(400, 300));
    // At zoom 2, 10 world units span 20 pixels, and the visible area halves to 400x300.
    EXPECT_EQ(eng::xform_point(m, centre + glm::vec2(10, 0)), glm::vec2(420, 300));
    eng::Rect2 vis = cam->get_visible_rect();
    EXPECT_EQ(vis.size, glm::vec2(400, 300));
    EXPECT_EQ(vis.center(), centre);
    // An item on the default canvas maps through the camera; the mouse maps back.
    EXPECT_EQ(eng::xform_point(hero->get_global_transform_with_canvas(), {0, 0}), glm::vec2(380, 308));
}

TEST_F(CameraTest, LimitsKeepTheViewInsideAndTheOffsetStillShakes) {
    cam->set_limit(eng::Camera2D::SIDE_LEFT, 0);
    cam->set_limit(eng::Camera2D::SIDE_TOP, 0);
    cam->set_limit(eng::Camera2D::SIDE_RIGHT, 2000);
    cam->set_limit(eng::Camera2D::SIDE_BOTTOM, 500);
    hero->set_position({10, 10});
    tree.frame(0.016);
    // Left edge clamped; the limits are shorter than the view vertically, so it centres.
    EXPECT_EQ(cam->get_screen_center_position(), glm::vec2(400, 250));
    // The offset is added after the limits are applied, so the view may pass the left limit: 400 -
    // 5 = 395.
    cam->set_offset({-5, 0});
    EXPECT_EQ(cam->get_screen_center_position(), glm::vec2(395, 250));
}

} // namespace
