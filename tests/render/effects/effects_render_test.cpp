// The 3D effects on llvmpipe: ground pieces glow and their dark copies shade,
// an emitter is one draw, and flipbook frames show their own cells.
#include <epoxy/gl.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "effects/vfx3d.hpp"
#include "engine/canvas/canvas.hpp"
#include "engine/core/core.hpp"
#include "engine/io/io.hpp"
#include "engine/os/window.hpp"
#include "engine/render/gl_renderer.hpp"
#include "engine/render/world_renderer_gl.hpp"
#include "support/render_fixture.hpp"
#include "world/world3d_view.hpp"

using tol::Vfx3D;

namespace {

// Draws 3D effects into a 480 by 320 offscreen target and judges them by pixel colours and draw
// counts. The fixture sets up a scene tree, a canvas renderer and a world renderer over a grey
// ground. A test registers a builder under an effect name, spawns that name, then calls frame() to
// step the tree, draw and read the picture back, and compares it with a picture or count taken
// before the spawn. The builder table is static state shared between tests, so teardown empties
// it.
constexpr int W = 480, H = 320;

// The window is made on the first call and shared by later ones; a null result makes SetUp skip
// the test.
eng::Window* gl_window() {
    static std::unique_ptr<eng::Window> w = eng::Window::offscreen(W, H);
    return w.get();
}

// A world view over a flat grey ground, the 2D camera on the canvas origin.
class EffectsRender : public ::testing::Test {
  protected:
    // Members are destroyed in reverse order, so the world renderer goes before the tree whose
    // pointer it was given.
    std::unique_ptr<eng::SceneTree> tree;
    std::unique_ptr<eng::GlRenderer> canvas;
    std::unique_ptr<eng::GlWorldRenderer> world;
    tol::World3DView* view = nullptr;

    void SetUp() override {
        if (!gl_window()) GTEST_SKIP() << "no GL context here";
        tree = std::make_unique<eng::SceneTree>();
        canvas = std::make_unique<eng::GlRenderer>(gl_window());
        canvas->set_offscreen_target(W, H);
        world = std::make_unique<eng::GlWorldRenderer>(tree.get());
        canvas->set_world_renderer(world.get());
        eng::World3D::main_of(tree.get())->environment.background = {0, 0, 0, 1};
        eng::CanvasView::set_size({float(W), float(H)});
        view = tree->root()->add<tol::World3DView>();
        auto* cam2d = tree->root()->add<eng::Camera2D>();
        cam2d->make_current();
        // Sixteen RGBA texels, 64 bytes at 70; the loop then sets bytes 3, 7, 11 and so on to 255,
        // making the ground opaque.
        std::vector<std::uint8_t> grey(4 * 4 * 4, 70);
        for (std::size_t i = 3; i < grey.size(); i += 4)
            grey[i] = 255;
        view->set_ground(eng::Texture3D::from_rgba(4, 4, grey), eng::Rect2({-2000, -2000}, {4000, 4000}),
                         0.0f);
    }
    void TearDown() override {
        Vfx3D::builders.clear();
        // The canvas holds a raw pointer to the world renderer, so it goes first. After a skipped
        // SetUp it is still null and the reset does nothing.
        canvas.reset();
    }
    // Time advances by one sixtieth of a second per call, before drawing, so effects spawned just
    // before are in the picture. A failed capture is recorded but does not stop the test.
    eng::Image frame() {
        tree->frame(1.0 / 60);
        canvas->draw(*tree);
        eng::Image img;
        EXPECT_EQ(canvas->capture(img), "");
        return img;
    }
    static int lum(eng::test::Px p) { return p.r + p.g + p.b; }
};

TEST_F(EffectsRender, AGroundPieceGlowsAndItsDarkCopyShades) {
    // "blast": a bright glow; "heal": the same shape with only its dark copy.
    Vfx3D::builders["blast"] = [](Vfx3D& fx) {
        auto* d = fx._decal("glow", {{"cover", 0.0}, {"intensity", 3.0}});
        fx._place_decal(d, {0, 0}, 0.0, 120, 120);
    };
    Vfx3D::builders["heal"] = [](Vfx3D& fx) {
        auto* d = fx._decal("glow");
        fx._place_decal(d, {0, 0}, 0.0, 120, 120, 0.08);
        fx._dark_copy(d, 0.8);
        // With the source piece at zero alpha, its light cannot mask the darkening measured below.
        fx._sp(d, "alpha", 0.0f);
    };
    const eng::Image before = frame();
    const eng::test::Px ground = eng::test::px(before, W / 2, H / 2);
    Vfx3D::spawn("blast", {-120, -6}, {{"color", {1.0, 0.6, 0.2}}, {"life", 5.0}});
    Vfx3D::spawn("heal", {120, 0}, {{"color", {1.0, 0.6, 0.2}}, {"life", 5.0}});
    const eng::Image img = frame();
    eng::save_png(eng::test::out_path("effects_ground.png"), img);
    const eng::test::Px glow = eng::test::px(img, W / 2 - 120, H / 2);
    const eng::test::Px shade = eng::test::px(img, W / 2 + 120, H / 2);
    // The limits follow the measured ground. If it came out at its texture's 70 per channel, a sum
    // of 210, the glow would have to pass 360 and the shade stay under 105.
    EXPECT_GT(lum(glow), lum(ground) + 150) << glow.r << "," << glow.g << "," << glow.b;
    EXPECT_GT(glow.r, glow.b); // the effect's colour
    EXPECT_LT(lum(shade), lum(ground) / 2) << shade.r << "," << shade.g << "," << shade.b;
    // Far from both, the ground is untouched.
    EXPECT_TRUE(eng::test::px_near(eng::test::px(img, W / 2, 20), eng::test::px(before, W / 2, 20), 2));
}

TEST_F(EffectsRender, AnEmitterIsOneDrawCall) {
    Vfx3D::builders["blast"] = [](Vfx3D& fx) {
        fx._parts({{"n", 60}, {"loop", true}, {"spread", 0.05}, {"r", 60}, {"fade_out", 1.0}});
    };
    Vfx3D::spawn("buff", {0, 0}, {{"life", 5.0}}); // no builder: no pieces
    frame();
    // The count belongs to the frame just drawn, so it is read before the next effect is spawned.
    const int without = world->stats().draw_calls;
    Vfx3D::spawn("blast", {0, 0}, {{"life", 5.0}});
    // Runs half a second without drawing, so the particles are captured well after the spawn.
    tree->frame(0.5);
    const eng::Image img = frame();
    eng::save_png(eng::test::out_path("effects_particles.png"), img);
    // Sixty particles may add one draw call; one call per particle would add sixty.
    EXPECT_EQ(world->stats().draw_calls, without + 1);
    const int ground = lum(eng::test::px(img, 4, 4));
    int lit = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            lit += lum(eng::test::px(img, x, y)) > ground + 90;
    EXPECT_GT(lit, 60); // the particles show
}

TEST_F(EffectsRender, FlipbookFramesShowTheirOwnCells) {
    eng::TextureRef ex = Vfx3D::_t2d("explosion");
    ASSERT_NE(ex, nullptr);
    // The sheet is four cells wide, and the same size is used for rows, so cells are taken as
    // square.
    const int cell = ex->width() / 4;
    // The mean of the four texels round a cell's centre, alpha applied.
    auto cell_centre = [&](int f) {
        double c[3] = {0, 0, 0};
        for (int dy = -1; dy <= 0; ++dy)
            for (int dx = -1; dx <= 0; ++dx) {
                // Frame 6 is column 2, row 1. With 64-texel cells, for example, its centre texels
                // are x 159 and 160, y 95 and 96.
                const int x = (f % 4) * cell + cell / 2 + dx, y = (f / 4) * cell + cell / 2 + dy;
                const std::uint8_t* p = &ex->rgba()[std::size_t(y * ex->width() + x) * 4];
                for (int k = 0; k < 3; ++k)
                    c[k] += p[k] * (p[3] / 255.0) / 4.0;
            }
        return eng::test::Px{int(c[0]), int(c[1]), int(c[2])};
    };
    const eng::Image bare = frame();
    for (int f : {0, 6, 15}) {
        // The frame number is captured by value because the builder is stored in the table and
        // outlives this loop pass.
        Vfx3D::builders["blast"] = [f](Vfx3D& fx) {
            // Dividing by the glow gain cancels it, so the texel should be added to the ground at
            // its own brightness, as the expected colour below assumes.
            auto* b = fx._bill("explosion", {{"frames", {4, 4, f, 0}},
                                             {"rgba", 1.0},
                                             {"cover", 0.0},
                                             {"intensity", 1.0 / Vfx3D::GLOW_GAIN},
                                             {"core", 0.0}});
            fx._place_bill(b, {0, 3, 0}, 6.0);
        };
        Vfx3D* fx = Vfx3D::spawn("blast", {0, 0}, {{"color", {1.0, 1.0, 1.0}}, {"life", 5.0}});
        const eng::Image img = frame();
        eng::save_png(eng::test::out_path("effects_flipbook_" + std::to_string(f) + ".png"), img);
        // The picture's centre is three units above the effect's origin, so that point is
        // projected to find the pixel to sample.
        const glm::vec3 at = view->cam->project(fx->global_transform().xform({0, 3, 0}), glm::vec2(W, H));
        const eng::test::Px got = eng::test::px(img, int(at.x), int(at.y));
        const eng::test::Px under = eng::test::px(bare, int(at.x), int(at.y));
        const eng::test::Px c = cell_centre(f);
        // Adding light saturates: 70 from the ground plus 200 from the cell gives 255, not 270.
        const eng::test::Px want{std::min(255, under.r + c.r), std::min(255, under.g + c.g),
                                 std::min(255, under.b + c.b)};
        EXPECT_TRUE(eng::test::px_near(got, want, 12))
            << "frame " << f << " got " << got.r << "," << got.g << "," << got.b << " want " << want.r << ","
            << want.g << "," << want.b;
        // The effect's five-second life outlasts the loop, so without this its light would add to
        // the next frame's at the same spot.
        fx->queue_free();
    }
}

} // namespace
