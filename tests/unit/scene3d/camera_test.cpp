// The orthographic camera of the world view: ground points land on the
// canvas pixels of the 2D camera (24 px per metre, 40 degrees elevation).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/scene_tree.hpp"
#include "engine/scene3d/scene3d.hpp"

using namespace eng;

namespace {
// Checks the 3D camera against the 2D pixel formula it has to reproduce, then perspective
// projection, camera switching and the separation of worlds. The helpers form two independent
// routes to a pixel: one sets up a 3D camera and projects through it, the other flattens the point
// to the canvas and applies the 2D camera's offset and zoom. The orthographic tests compare the
// two or check worked numbers. The world tests drive a scene tree by whole frames, since queued
// removal and processing take effect there.
const double PPU = 24.0;
const double ELEV = 40.0 * 3.14159265358979323846 / 180.0;

// Height is ignored, so this holds for ground points only. Depth shrinks by the sine of the
// elevation: (20, 0, 20) becomes about (480, 308.54).
glm::vec2 to_2d(glm::vec3 v) { return {float(v.x * PPU), float(v.z * PPU * std::sin(ELEV))}; }

// Places the camera as the world view does for a 2D camera at `cam2d` with `zoom`.
void place(Camera3D& cam, glm::vec2 cam2d, float zoom, glm::vec2 screen) {
    // Inverse of to_2d: the canvas point (480, 308.538) gives the ground focus (20, 0, 20).
    glm::vec3 g(cam2d.x / PPU, 0, cam2d.y / (PPU * std::sin(ELEV)));
    // The size is the visible height in metres: 720 pixels at zoom 1 give 30, at zoom 2 give 15.
    cam.set_orthogonal(float(screen.y / zoom / PPU), 0.1f, 400.0f);
    // The 80 m distance does not change the scale of an orthographic view; it only has to keep the
    // scene between the near and far planes.
    glm::vec3 eye = g + 80.0f * glm::vec3(0, std::sin(ELEV), std::cos(ELEV));
    cam.look_at_from_position(eye, g, {0, 1, 0});
}

// The camera position maps to the screen centre and zoom scales offsets around it, so at (480,
// 308.538) that same canvas point lands on (640, 360).
glm::vec2 canvas_pixel(glm::vec2 canvas, glm::vec2 cam2d, float zoom, glm::vec2 screen) {
    return (canvas - cam2d) * zoom + screen * 0.5f;
}
} // namespace

TEST(Camera3D, OrthographicGroundPointsLandOnCanvasPixels) {
    const glm::vec2 screen(1280, 720);
    struct Case { glm::vec2 cam2d; float zoom; };
    const Case cases[] = {{{480, 308.538f}, 1.0f}, {{480, 308.538f}, 2.0f}, {{-1500, 240}, 0.75f}};
    const glm::vec3 points[] = {{20, 0, 20}, {0, 0, 0}, {31.5f, 0, 12.25f}, {10, 0, -2}, {-40, 0, 33}};
    for (const Case& c : cases) {
        Camera3D cam;
        place(cam, c.cam2d, c.zoom, screen);
        for (glm::vec3 p : points) {
            glm::vec3 s = cam.project(p, screen);
            glm::vec2 want = canvas_pixel(to_2d(p), c.cam2d, c.zoom, screen);
            EXPECT_NEAR(s.x, want.x, 0.02f) << p.x << "," << p.z << " zoom " << c.zoom;
            EXPECT_NEAR(s.y, want.y, 0.02f) << p.x << "," << p.z << " zoom " << c.zoom;
        }
    }
}

TEST(Camera3D, RaisedPointIsDrawnAboveItsFoot) {
    const glm::vec2 screen(1280, 720);
    Camera3D cam;
    place(cam, {480, 308.538f}, 1.0f, screen);
    glm::vec3 foot = cam.project({20, 0, 20}, screen);
    glm::vec3 head = cam.project({20, 2, 20}, screen);
    // Screen y grows downwards, so the head has the smaller value. Height is scaled by the cosine
    // of the elevation: 2 m gives about 36.8 pixels.
    EXPECT_NEAR(foot.y - head.y, float(2 * PPU * std::cos(ELEV)), 0.02f);
    EXPECT_NEAR(head.x, foot.x, 1e-3f);
}

TEST(Camera3D, FocusSizeAndPositionOfTheWorldViewExample) {
    Camera3D cam;
    place(cam, {480, 308.538f}, 1.0f, {1280, 720});
    EXPECT_NEAR(cam.size(), 30.0f, 1e-4f);
    glm::vec3 p = cam.global_position();
    EXPECT_NEAR(p.x, 20.0f, 1e-3f);
    EXPECT_NEAR(p.y, 51.423f, 1e-3f);
    EXPECT_NEAR(p.z, 81.284f, 2e-3f);
    // The centre of the screen is the focus.
    glm::vec3 c = cam.project({20, 0, 20}, {1280, 720});
    EXPECT_NEAR(c.x, 640.0f, 0.01f);
    EXPECT_NEAR(c.y, 360.0f, 0.01f);
}

TEST(Camera3D, PerspectiveProjectionAndRay) {
    Camera3D cam;
    cam.set_perspective(60.0f, 0.1f, 100.0f);
    cam.look_at_from_position({0, 0, 10}, {0, 0, 0});
    glm::vec3 s = cam.project({0, 0, 0}, {800, 600});
    EXPECT_NEAR(s.x, 400.0f, 1e-3f);
    EXPECT_NEAR(s.y, 300.0f, 1e-3f);
    // A point at the top edge of the view: tan(30 degrees) * distance up.
    glm::vec3 top = cam.project({0, 10 * std::tan(0.5235988f), 0}, {800, 600});
    EXPECT_NEAR(top.y, 0.0f, 0.05f);
    glm::vec3 o, d;
    cam.project_ray({400, 300}, {800, 600}, o, d);
    EXPECT_NEAR(d.z, -1.0f, 1e-4f);
    // The camera sits at z = 10 and looks towards -z, so z = 20 is behind it.
    EXPECT_TRUE(cam.is_position_behind({0, 0, 20}));
    EXPECT_FALSE(cam.is_position_behind({0, 0, 0}));
}

TEST(World3D, CurrentCameraAndBeforeRenderAfterProcessing) {
    SceneTree tree;
    World3D* w = World3D::main_of(&tree);
    auto* c1 = tree.root()->add<Camera3D>("C1");
    auto* c2 = tree.root()->add<Camera3D>("C2");
    EXPECT_EQ(w->camera(), c1); // the first camera in becomes current
    c2->make_current();
    EXPECT_EQ(w->camera(), c2);
    EXPECT_TRUE(c2->is_current());
    c2->queue_free();
    // Removal is queued, so a frame has to pass before the current camera falls back to c1.
    tree.frame(1.0 / 60);
    EXPECT_EQ(w->camera(), c1);

    // A node moved in process is already moved when before_render runs.
    struct Mover : Node3D {
        void _process(double) override { set_position(position() + glm::vec3(1, 0, 0)); }
    };
    auto* m = tree.root()->add<Mover>();
    // The start value tells failures apart: -1 means the signal never fired, 0 that it fired
    // before processing.
    float seen = -1;
    w->before_render.connect([&] { seen = m->global_position().x; });
    tree.frame(1.0 / 60);
    EXPECT_FLOAT_EQ(seen, 1.0f);
}

TEST(World3D, SubViewportHasItsOwnWorld) {
    SceneTree tree;
    auto* vp = tree.root()->add<SubViewport>("VP", glm::ivec2(64, 32));
    // The mesh sits two levels below the viewport, so its world has to be found through its
    // ancestors, not just its direct parent.
    auto* mine = vp->add<Node3D>("Holder")->add<MeshInstance3D>("M", make_box({1, 1, 1}));
    auto* main = tree.root()->add<MeshInstance3D>("Main", make_box({1, 1, 1}));
    auto* cam = vp->add<Camera3D>("Cam");
    EXPECT_EQ(mine->world(), vp->world());
    EXPECT_EQ(main->world(), World3D::main_of(&tree));
    EXPECT_EQ(vp->world()->camera(), cam);
    // A camera inside the sub-viewport must not become current in the main world, even when that
    // world has none.
    EXPECT_EQ(World3D::main_of(&tree)->camera(), nullptr);
    EXPECT_EQ(vp->world()->instances().size(), 1u);
    EXPECT_EQ(World3D::main_of(&tree)->instances().size(), 1u);
    mine->queue_free();
    tree.frame(0.016);
    EXPECT_TRUE(vp->world()->instances().empty());
    EXPECT_EQ(vp->canvas_texture()->width(), 64);
}
