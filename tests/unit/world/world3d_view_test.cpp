// World3DView: the canvas/metre mapping and the camera placement.
#include <gtest/gtest.h>

#include "engine/canvas/canvas.hpp"
#include "engine/core/core.hpp"
#include "support/expect_vec.hpp"
#include "world/graphics.hpp"
#include "world/world3d_view.hpp"

using tol::World3DView;

namespace {

using eng::test::expect_vec;

// The mapping ignores height: to_2d reads only x and z, and to_3d puts its result on the ground at
// height 0. The scale is 24 px per metre along x and about 15.43 px per metre along z.
TEST(World3DViewCoords, MappingBothWays) {
    // The height of 5 must not shift the result: x gives 10 * 24 = 240, and z alone gives -2 *
    // 15.4269 = -30.8538.
    glm::vec2 c = World3DView::to_2d({10.0f, 5.0f, -2.0f});
    EXPECT_NEAR(c.x, 240.0f, 1e-4f);
    EXPECT_NEAR(c.y, -30.853805f, 1e-4f);
    // Back again: x and z kept, the height dropped.
    expect_vec(World3DView::to_3d(c), {10.0f, 0.0f, -2.0f});
    expect_vec(World3DView::to_3d({24.0f, 15.426902632476942f}), {1.0f, 0.0f, 1.0f});
    // These two products fix the tilt as well as the scale: their squares add up to 576, which is
    // 24 squared.
    EXPECT_NEAR(World3DView::PPU * World3DView::SIN_ELEV, 15.426902632476942, 1e-12);
    EXPECT_NEAR(World3DView::PPU * World3DView::COS_ELEV, 18.385066634855473, 1e-12);
}

// The trip starts on the canvas because the other direction would lose the height. Both step sizes
// are exact in binary, so the loop variables gather no rounding error of their own.
TEST(World3DViewCoords, RoundTripsOverTheMap) {
    for (float x = -1200.0f; x <= 1200.0f; x += 137.5f)
        for (float y = -1200.0f; y <= 1200.0f; y += 91.25f) {
            glm::vec2 back = World3DView::to_2d(World3DView::to_3d({x, y}));
            // The tolerance is wider than above because neighbouring floats near 1200 already lie
            // about 0.00012 apart.
            EXPECT_NEAR(back.x, x, 1e-3f);
            EXPECT_NEAR(back.y, y, 1e-3f);
        }
}

// The canvas transform of a 2D camera centred on `centre` with zoom `z`.
glm::mat3 camera_xform(glm::vec2 centre, float z, glm::vec2 screen) {
    // Read from right to left: the centre moves to the origin, the zoom scales around it, and the
    // result moves to the middle of the screen. The canvas point `centre` thus lands on (640, 360)
    // of a 1280 x 720 screen at whatever zoom.
    return eng::xform_translate(screen * 0.5f) * eng::xform_scale(glm::vec2(z)) *
           eng::xform_translate(-centre);
}

TEST(World3DViewCamera, FollowsTheTwoDimensionalCamera) {
    glm::vec2 screen(1280.0f, 720.0f);
    auto fit = World3DView::fit_camera(camera_xform({480.0f, 308.538f}, 1.0f, screen), screen);
    ASSERT_TRUE(fit);
    // 480 / 24 = 20 and 308.538 / 15.4269 = 20, so the focus is the ground point under the middle
    // of the screen.
    expect_vec(fit->focus, {20.0f, 0.0f, 20.0f}, 1e-3f);
    // The size is the visible height in metres: 720 px / 24 px per metre = 30 at zoom 1, and half
    // of that at zoom 2.
    EXPECT_NEAR(fit->size, 30.0, 1e-6);
    // The offset from the focus is (0, 51.423, 61.284), whose length is 80: the camera stands 80 m
    // back along its line of sight.
    expect_vec(fit->position, {20.0f, 51.423f, 81.284f}, 1e-3f);

    auto zoomed = World3DView::fit_camera(camera_xform({480.0f, 308.538f}, 2.0f, screen), screen);
    ASSERT_TRUE(zoomed);
    EXPECT_NEAR(zoomed->size, 15.0, 1e-6);
    expect_vec(zoomed->focus, {20.0f, 0.0f, 20.0f}, 1e-3f);
}

// A zero y scale cannot be inverted and a negative one mirrors the canvas, so in both cases
// fit_camera returns an empty result that callers have to test before use.
TEST(World3DViewCamera, NoPlacementForAFlatOrFlippedCanvas) {
    glm::vec2 screen(1280.0f, 720.0f);
    EXPECT_FALSE(World3DView::fit_camera(eng::xform_scale({1.0f, 0.0f}), screen));
    EXPECT_FALSE(World3DView::fit_camera(eng::xform_scale({1.0f, -1.0f}), screen));
}

TEST(World3DViewCamera, GroundPointsLandUnderTheirCanvasPoints) {
    // Project ground points through the fitted orthographic camera and compare
    // with where the 2D camera draws their canvas points.
    glm::vec2 screen(1280.0f, 720.0f);
    glm::mat3 t = camera_xform({-350.0f, 120.0f}, 1.6f, screen);
    auto fit = World3DView::fit_camera(t, screen);
    ASSERT_TRUE(fit);
    eng::Camera3D cam;
    // The far limit has to exceed the 80 m between camera and focus, or the ground would be
    // clipped.
    cam.set_orthogonal(static_cast<float>(fit->size), 0.1f, 400.0f);
    cam.look_at_from_position(fit->position, fit->focus, {0, 1, 0});
    // The points all have height 0, since the real projection shows height while to_2d drops it.
    for (glm::vec3 g : {glm::vec3(-20, 0, 5), glm::vec3(-10, 0, 12), glm::vec3(-16, 0, 0)}) {
        glm::vec3 px = cam.project(g, screen);
        // For (-20, 0, 5) the canvas point is (-480, 77.13), and the screen point is 640 - 130 *
        // 1.6 = 432 across and 360 - 42.87 * 1.6 = 291.4 down.
        glm::vec2 want = eng::xform_point(t, World3DView::to_2d(g));
        EXPECT_NEAR(px.x, want.x, 0.05f);
        EXPECT_NEAR(px.y, want.y, 0.05f);
    }
}

TEST(World3DViewLife, InstFollowsTheNewestView) {
    eng::SceneTree tree;
    EXPECT_EQ(World3DView::inst(), nullptr);
    auto* a = tree.root()->add<World3DView>();
    EXPECT_EQ(World3DView::inst(), a);
    // The camera and the two holder nodes exist as soon as the view is in the tree, before a frame
    // has run.
    ASSERT_NE(a->cam, nullptr);
    EXPECT_EQ(a->actors->name(), "Actors");
    EXPECT_EQ(a->props->name(), "Props");
    auto* b = tree.root()->add<World3DView>();
    EXPECT_EQ(World3DView::inst(), b);
    tree.root()->remove_child(a); // the older one leaves
    // Leaving the tree may clear the shared pointer only if it still points at the leaving view;
    // otherwise removing `a` would hide `b`.
    EXPECT_EQ(World3DView::inst(), b);
    tree.root()->remove_child(b);
    EXPECT_EQ(World3DView::inst(), nullptr);
}

} // namespace

namespace {

TEST(World3DViewLife, CameraFollowsTheCurrentTwoDimensionalCameraEachFrame) {
    eng::SceneTree tree;
    // The canvas height enters the camera size: 720 / (24 * 2) = 15 at zoom 2.
    eng::CanvasView::set_size({1280.0f, 720.0f});
    auto* v = tree.root()->add<World3DView>();
    auto* cam2d = tree.root()->add<eng::Camera2D>();
    cam2d->make_current();
    cam2d->set_position({480.0f, 308.538f});
    cam2d->set_zoom({2.0f, 2.0f});
    tree.frame(1.0 / 60);
    expect_vec(v->focus, {20.0f, 0.0f, 20.0f}, 1e-3f);
    EXPECT_NEAR(v->cam->size(), 15.0f, 1e-4f);
    expect_vec(v->cam->position(), {20.0f, 51.423f, 81.284f}, 1e-3f);
    EXPECT_TRUE(v->cam->is_current());
    EXPECT_EQ(v->cam->projection(), eng::Camera3D::Projection::ORTHOGONAL);
    EXPECT_FLOAT_EQ(v->cam->near(), 0.1f);
    EXPECT_FLOAT_EQ(v->cam->far(), 400.0f);
    // The 2D camera moves within the frame; the 3D camera follows the same frame.
    cam2d->set_position({0.0f, 0.0f});
    tree.frame(1.0 / 60);
    // One frame is enough to reach the new place, so the view follows without smoothing.
    expect_vec(v->focus, {0.0f, 0.0f, 0.0f}, 1e-3f);
}

TEST(World3DViewGround, FlatPlaneUnderTheRectangleWithThePictureRepeatedOrStretched) {
    eng::SceneTree tree;
    auto* v = tree.root()->add<World3DView>();
    eng::Image img(256, 256);
    auto pic = eng::Texture3D::from_image(img, "ground");
    const float tile = 256.0f / 24.0f; // one picture pixel per canvas pixel
    v->set_ground(pic, eng::Rect2(-1200, -1200, 2400, 2400), tile);
    ASSERT_NE(v->ground, nullptr);
    ASSERT_TRUE(v->ground->mesh());
    const glm::vec3 lo = World3DView::to_3d({-1200, -1200}), hi = World3DView::to_3d({1200, 1200});
    // The node sits at the middle of the rectangle, so its mesh has to be centred on its own
    // origin.
    expect_vec(v->ground->position(), (lo + hi) / 2.0f);
    const eng::AABB box = v->ground->mesh()->aabb();
    EXPECT_NEAR(box.size.x, hi.x - lo.x, 1e-3f);
    EXPECT_NEAR(box.size.z, hi.z - lo.z, 1e-3f);
    EXPECT_NEAR(box.size.y, 0.0f, 1e-6f);
    auto mat = v->ground->material_override();
    ASSERT_TRUE(mat);
    EXPECT_EQ(mat->shader()->name(), World3DView::GROUND_SHADER);
    // Across the square the picture repeats 2400 / 256 times.
    const glm::vec2 uv = mat->uniform_as<glm::vec2>("uv_scale");
    EXPECT_NEAR(uv.x, 2400.0f / 256.0f, 1e-3f);
    // The plane is 155.57 m deep but only 100 m wide, because a metre along z covers fewer canvas
    // pixels. That gives 155.57 / 10.667 = 14.6 repeats here against 9.375 across.
    EXPECT_NEAR(uv.y, (hi.z - lo.z) / tile, 1e-3f);
    // Texture coordinates run past 1, so the picture must wrap instead of holding its edge pixels.
    EXPECT_TRUE(pic->repeat());
    // tile_m 0 stretches the picture once over the plane.
    v->set_ground(pic, eng::Rect2(0, 0, 100, 100), 0.0f);
    ASSERT_NE(v->ground, nullptr);
    const glm::vec2 once = v->ground->material_override()->uniform_as<glm::vec2>("uv_scale");
    EXPECT_FLOAT_EQ(once.x, 1.0f);
    EXPECT_FLOAT_EQ(once.y, 1.0f);
    // A second ground replaces the first (freed at the end of the frame).
    tree.frame(1.0 / 60.0);
    int grounds = 0;
    // Each comparison adds 0 or 1, so the sum counts the nodes with that name.
    for (eng::Node* n : v->get_children())
        grounds += n->name() == "Ground";
    EXPECT_EQ(grounds, 1);
}

TEST(World3DViewLife, GraphicsIsFoundDirectlyUnderTheRootAndAppliedOnceBuilt) {
    eng::SceneTree tree;
    EXPECT_EQ(World3DView::gfx(), nullptr);
    auto* holder = tree.root()->add<eng::Node>("Holder");
    holder->add<tol::Graphics>(); // deeper than the root's children: not it
    EXPECT_EQ(World3DView::gfx(), nullptr);
    auto* g = tree.root()->add<tol::Graphics>();
    EXPECT_EQ(World3DView::gfx(), g);
    // Set before the view enters the tree, so that the setting is there when the view applies the
    // graphics; the fog flag below shows when that happens.
    g->over["haze"] = true;
    auto* view = tree.root()->add<World3DView>();
    eng::World3D* world = eng::World3D::of(view);
    ASSERT_NE(world, nullptr);
    EXPECT_FALSE(world->environment.fog_enabled); // waits for the end of the frame
    tree.frame(1.0 / 60);
    EXPECT_TRUE(world->environment.fog_enabled);
}

} // namespace
