// The 3D effects on llvmpipe: ground pieces glow and their dark copies shade,
// an emitter is one draw, flipbook frames show their own cells, and the base
// kinds held still at a chosen k show their shapes.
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

constexpr int W = 480, H = 320;

eng::Window* gl_window() {
    static std::unique_ptr<eng::Window> w = eng::Window::offscreen(W, H);
    return w.get();
}

// A world view over a flat grey ground, the 2D camera on the canvas origin.
class EffectsRender : public ::testing::Test {
  protected:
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
        std::vector<std::uint8_t> grey(4 * 4 * 4, 70);
        for (std::size_t i = 3; i < grey.size(); i += 4)
            grey[i] = 255;
        view->set_ground(eng::Texture3D::from_rgba(4, 4, grey), eng::Rect2({-2000, -2000}, {4000, 4000}),
                         0.0f);
    }
    void TearDown() override {
        Vfx3D::builders.clear();
        Vfx3D::layer_builder = nullptr;
        Vfx3D::freeze_k = -1.0;
        canvas.reset();
    }
    // The screen pixel of a point given in an effect's own space.
    glm::ivec2 on_screen(Vfx3D* fx, glm::vec3 p) const {
        const glm::vec3 s = view->cam->project(fx->global_transform().xform(p), glm::vec2(W, H));
        return {int(std::lround(s.x)), int(std::lround(s.y))};
    }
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
    const int without = world->stats().draw_calls;
    Vfx3D::spawn("blast", {0, 0}, {{"life", 5.0}});
    tree->frame(0.5);
    const eng::Image img = frame();
    eng::save_png(eng::test::out_path("effects_particles.png"), img);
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
    const int cell = ex->width() / 4;
    // The mean of the four texels round a cell's centre, alpha applied.
    auto cell_centre = [&](int f) {
        double c[3] = {0, 0, 0};
        for (int dy = -1; dy <= 0; ++dy)
            for (int dx = -1; dx <= 0; ++dx) {
                const int x = (f % 4) * cell + cell / 2 + dx, y = (f / 4) * cell + cell / 2 + dy;
                const std::uint8_t* p = &ex->rgba()[std::size_t(y * ex->width() + x) * 4];
                for (int k = 0; k < 3; ++k)
                    c[k] += p[k] * (p[3] / 255.0) / 4.0;
            }
        return eng::test::Px{int(c[0]), int(c[1]), int(c[2])};
    };
    const eng::Image bare = frame();
    for (int f : {0, 6, 15}) {
        Vfx3D::builders["blast"] = [f](Vfx3D& fx) {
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
        const glm::vec3 at = view->cam->project(fx->global_transform().xform({0, 3, 0}), glm::vec2(W, H));
        const eng::test::Px got = eng::test::px(img, int(at.x), int(at.y));
        const eng::test::Px under = eng::test::px(bare, int(at.x), int(at.y));
        const eng::test::Px c = cell_centre(f);
        const eng::test::Px want{std::min(255, under.r + c.r), std::min(255, under.g + c.g),
                                 std::min(255, under.b + c.b)};
        EXPECT_TRUE(eng::test::px_near(got, want, 12))
            << "frame " << f << " got " << got.r << "," << got.g << "," << got.b << " want " << want.r << ","
            << want.g << "," << want.b;
        fx->queue_free();
    }
}

TEST_F(EffectsRender, ATelegraphFillStaysInsideItsRim) {
    Vfx3D::install_kinds();
    Vfx3D::freeze_k = 0.6;
    const eng::Image before = frame();
    Vfx3D* fx =
        Vfx3D::spawn("telegraph", {0, 0}, {{"radius", 60}, {"life", 1.0}, {"color", {1.0, 0.4, 0.2}}});
    const eng::Image img = frame();
    eng::save_png(eng::test::out_path("effects_telegraph.png"), img);
    const int ground = lum(eng::test::px(before, W / 2, H / 2));
    // Along the ground to the right: the fill's ring at 0.6 of the radius, the rim
    // at the radius, and nothing beyond it.
    auto lit_between = [&](float from, float to) {
        int n = 0;
        for (float x = from; x <= to; x += 2.0f) {
            const glm::ivec2 p = on_screen(fx, Vfx3D::_g({x, 0.0f}));
            n += lum(eng::test::px(img, p.x, p.y)) > ground + 60;
        }
        return n;
    };
    EXPECT_GT(lit_between(0.4f * 60, 0.62f * 60), 0);
    EXPECT_GT(lit_between(0.95f * 60, 1.05f * 60), 0);
    for (float x : {78.0f, 90.0f}) {
        const glm::ivec2 p = on_screen(fx, Vfx3D::_g({x, 0.0f}));
        EXPECT_TRUE(eng::test::px_near(eng::test::px(img, p.x, p.y), eng::test::px(before, p.x, p.y), 6))
            << x;
    }
}

TEST_F(EffectsRender, AHealShowsAColumnAboveItsCircle) {
    Vfx3D::install_kinds();
    Vfx3D::freeze_k = 0.4;
    Vfx3D* fx = Vfx3D::spawn("heal", {0, 0}, {{"radius", 50}, {"color", {0.4, 1.0, 0.6}}});
    const eng::Image img = frame();
    eng::save_png(eng::test::out_path("effects_heal.png"), img);
    // The column is the piece after the ground mark: the light it adds over its height.
    auto* column = dynamic_cast<eng::Node3D*>(fx->child(1));
    ASSERT_NE(column, nullptr);
    column->hide();
    const eng::Image without = frame();
    const glm::ivec2 lo = on_screen(fx, {-0.45f * 50 / float(Vfx3D::PPU), 0.3f, 0.0f});
    const glm::ivec2 hi = on_screen(fx, {0.45f * 50 / float(Vfx3D::PPU), 2.4f, 0.0f});
    long added = 0, green = 0;
    for (int y = hi.y; y <= lo.y; ++y)
        for (int x = lo.x; x <= hi.x; ++x) {
            const eng::test::Px a = eng::test::px(img, x, y), b = eng::test::px(without, x, y);
            added += lum(a) - lum(b);
            green += (a.g - b.g) - (a.b - b.b);
        }
    const long area = long(hi.x - lo.x + 1) * (lo.y - hi.y + 1);
    EXPECT_GT(added, area * 10) << added << " over " << area << " px";
    EXPECT_GT(green, 0); // the effect's colour
}

TEST_F(EffectsRender, AShieldIsBrighterAtItsRim) {
    Vfx3D::install_kinds();
    Vfx3D::freeze_k = 0.5;
    Vfx3D* fx = Vfx3D::spawn("shield", {0, 0}, {{"life", 4.0}, {"color", {0.3, 0.6, 1.0}}});
    const eng::Image img = frame();
    eng::save_png(eng::test::out_path("effects_shield.png"), img);
    auto mean = [&](glm::vec3 p) {
        const glm::ivec2 s = on_screen(fx, p);
        int sum = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                sum += lum(eng::test::px(img, s.x + dx, s.y + dy));
        return sum / 25;
    };
    const int centre = mean({0.0f, 1.05f, 0.0f});
    const int rim = std::max(mean({-0.58f, 1.05f, 0.0f}), mean({0.58f, 1.05f, 0.0f}));
    EXPECT_GT(rim, centre + 20) << rim << " vs " << centre;
}

TEST_F(EffectsRender, ALightGroundMarkIsShadedByItsDarkCopy) {
    Vfx3D::builders["blast"] = [](Vfx3D& fx) { fx._ground_mark("ground_cave", 140, 0.9); };
    Vfx3D::builders["ring"] = [](Vfx3D& fx) {
        fx._ground_mark("ground_cave", 140, 0.9);
        for (eng::Node* n : fx.get_children())
            if (eng::Node* u = n->find_child("Under", false)) dynamic_cast<eng::Node3D*>(u)->hide();
    };
    Vfx3D::freeze_k = 0.5;
    const eng::Color light(1.0f, 0.95f, 0.75f);
    ASSERT_GT(Vfx3D::luminance(light), Vfx3D::UNDER_LUM);
    Vfx3D* shaded = Vfx3D::spawn("blast", {-110, -6}, {{"color", {light.r, light.g, light.b}}});
    Vfx3D* bare = Vfx3D::spawn("ring", {110, -8}, {{"color", {light.r, light.g, light.b}}});
    const eng::Image img = frame();
    eng::save_png(eng::test::out_path("effects_dark_copy.png"), img);
    // Summed over each mark and its surroundings: less light with the copy under it.
    auto total = [&](Vfx3D* fx) {
        const glm::ivec2 c = on_screen(fx, {0, 0, 0});
        long sum = 0;
        for (int y = c.y - 70; y <= c.y + 70; ++y)
            for (int x = c.x - 70; x <= c.x + 70; ++x)
                sum += lum(eng::test::px(img, x, y));
        return sum;
    };
    EXPECT_LT(total(shaded), total(bare) * 0.97);
}

} // namespace
