// Canvas frames on llvmpipe (SDL offscreen driver, no X server), checked at
// chosen pixels: inside a shape its colour, outside the background.
#include <epoxy/gl.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "engine/canvas/canvas.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/io/image.hpp"
#include "engine/os/window.hpp"
#include "engine/render/render.hpp"
#include "support/render_fixture.hpp"
#include "support/temp_dir.hpp"

namespace {

// Checks what the canvas renderer puts on screen by building a small scene, drawing it offscreen
// and comparing single pixels. A test adds nodes to the fixture's scene, calls render(), then
// reads colours with EXPECT_PX, which looks at the last captured picture, shot. Changing a node
// therefore shows up after another render() or capture. With no camera, canvas units are screen
// pixels with y pointing down, so expected positions come straight from the drawing arguments.
constexpr int W = 320, H = 240;

// A node whose drawing is a function handed in by the test. The function runs when the node is
// drawn, not when it is added, so anything it needs later, such as a font or texture, is captured
// by value.
class Shape : public eng::Node2D {
  public:
    std::function<void(Shape&)> fn;
    explicit Shape(std::function<void(Shape&)> f) : fn(std::move(f)) {}

  protected:
    void _draw() override { fn(*this); }
};

// Makes a w x h texture of one opaque colour. Pixels are four bytes each, so pixel i starts at
// byte i * 4; alpha is 255 so that blending leaves the colour unchanged.
std::shared_ptr<eng::Texture> solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    eng::Image img(w, h);
    for (int i = 0; i < w * h; ++i) {
        img.rgba[std::size_t(i) * 4 + 0] = r;
        img.rgba[std::size_t(i) * 4 + 1] = g;
        img.rgba[std::size_t(i) * 4 + 2] = b;
        img.rgba[std::size_t(i) * 4 + 3] = 255;
    }
    return eng::Texture::from_image(std::move(img), false);
}

class CanvasRender : public eng::test::OffscreenRenderTest<W, H> {
  protected:
    // The scene owns the new node; the returned pointer is for access and must not be deleted.
    Shape* add_shape(std::function<void(Shape&)> f) { return scene->add<Shape>(std::move(f)); }
};

// Each shape is probed inside and close outside. The 6 px line at y 120 covers about 117 to 123,
// so 126 is background. The circle of radius 25 ends at y 65, so 70 is too. The arc runs from
// angle 0 to pi, and with y down its middle lies below the centre, at 190 + 30 = 220.
TEST_F(CanvasRender, ShapesFillInsideAndLeaveTheBackgroundOutside) {
    add_shape([](Shape& s) {
        s.draw_rect({10, 10, 50, 30}, eng::Color(1, 0, 0));
        s.draw_rect({80, 10, 50, 30}, eng::Color(0, 1, 0), false, 4);
        s.draw_circle({200, 40}, 25, eng::Color(0, 0, 1));
        s.draw_colored_polygon({{20, 100}, {60, 100}, {40, 140}}, eng::Color(1, 1, 0));
        s.draw_line({100, 120}, {300, 120}, eng::Color(1, 1, 1), 6);
        s.draw_arc({250, 190}, 30, 0.0f, 3.14159265f, 18, eng::Color(1, 0, 1), 4);
    });
    render();
    EXPECT_PX(35, 25, 255, 0, 0);
    EXPECT_PX(5, 5, 0, 0, 0);
    EXPECT_PX(80, 25, 0, 255, 0); // on the outline
    EXPECT_PX(105, 25, 0, 0, 0);  // hollow inside
    EXPECT_PX(200, 40, 0, 0, 255);
    EXPECT_PX(200, 70, 0, 0, 0);
    EXPECT_PX(175, 15, 0, 0, 0); // the circle's bounding corner
    EXPECT_PX(40, 110, 255, 255, 0);
    EXPECT_PX(22, 138, 0, 0, 0); // beside the triangle's tip
    EXPECT_PX(200, 120, 255, 255, 255);
    EXPECT_PX(200, 126, 0, 0, 0);
    EXPECT_PX(250, 220, 255, 0, 255); // the bottom of the half arc (y down)
    EXPECT_PX(250, 160, 0, 0, 0);     // no top half
}

TEST_F(CanvasRender, FlatBoxNineSliceAndDashes) {
    eng::Image img(12, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            // A red frame four texels wide round a 4 x 4 green centre, matching the slice margins
            // of 4 below, so the colour tells which slice a pixel came from.
            bool edge = x < 4 || y < 4 || x >= 8 || y >= 8;
            std::uint8_t* p = img.pixel(x, y);
            p[0] = edge ? 255 : 0, p[1] = edge ? 0 : 255, p[2] = 0, p[3] = 255;
        }
    auto tex = eng::Texture::from_image(std::move(img), false);
    add_shape([tex](Shape& s) {
        eng::FlatBox box;
        box.bg_color = eng::Color(0, 0, 1);
        box.border_color = eng::Color(1, 1, 1);
        box.set_border_width_all(3);
        // The corner's circle is centred at (22, 22). Pixel (11, 11) has its middle about 14.8 px
        // from there, beyond the radius of 12, so it must stay background.
        box.set_corner_radius_all(12);
        box.anti_aliased = false;
        s.draw_flat_box({10, 10, 120, 60}, box);
        eng::NineSlice ns;
        ns.texture = tex;
        ns.margin_left = ns.margin_top = ns.margin_right = ns.margin_bottom = 4;
        // The slice spans x 150 to 250. Plain stretching would widen the red edge to 100 * 4 / 12,
        // about 33 px, and make x 155 red; kept margins end it at 154, so 155 is green.
        s.draw_nine_slice({150, 10, 100, 60}, ns);
        s.draw_dashed_line({10, 200}, {310, 200}, eng::Color(1, 1, 0), 2.0f, 10.0f, false);
    });
    render();
    EXPECT_PX(70, 40, 0, 0, 255);     // centre
    EXPECT_PX(70, 11, 255, 255, 255); // top border
    EXPECT_PX(11, 11, 0, 0, 0);       // cut off by the rounded corner
    EXPECT_PX(152, 12, 255, 0, 0);    // corner kept at 4 px
    EXPECT_PX(155, 40, 0, 255, 0);    // the stretched centre starts 4 px in
    EXPECT_PX(152, 40, 255, 0, 0);    // left edge stretched only vertically
    EXPECT_PX(15, 200, 255, 255, 0);  // first dash 10..20
    EXPECT_PX(25, 200, 0, 0, 0);      // gap 20..30
    EXPECT_PX(35, 200, 255, 255, 0);
}

TEST_F(CanvasRender, OutlinedTextHasTheFillOnTopOfTheOutline) {
    auto font = eng::Font::default_font();
    ASSERT_TRUE(font);
    add_shape([font](Shape& s) {
        s.draw_string_outlined(font, {40, 150}, "I", eng::HAlign::LEFT, -1, 120, eng::Color(1, 1, 1), 8,
                               eng::Color(1, 0, 0));
    });
    render();
    // The glyph's own metrics locate the stem, so the test doesn't depend on one font's shape.
    // From the pen at (40, 150), the bitmap starts g.left to the right and g.top above the
    // baseline.
    const eng::Glyph& g = font->glyph('I', eng::Font::quantize(120), 0);
    // The stem must be wide enough for its middle to be pure fill, clear of the outline on both
    // sides.
    ASSERT_GT(g.width, 6);
    int cx = 40 + g.left + g.width / 2, cy = 150 - g.top + g.height / 2;
    EXPECT_PX(cx, cy, 255, 255, 255);
    EXPECT_PX(40 + g.left - 2, cy, 255, 0, 0);           // the 4 px stroke left of the stem
    EXPECT_PX(40 + g.left + g.width + 2, cy, 255, 0, 0); // and right of it
    EXPECT_PX(40 + g.left + g.width + 12, cy, 0, 0, 0);
    EXPECT_PX(cx, 150 - g.top - 12, 0, 0, 0);
}

TEST_F(CanvasRender, SpritesUnderAZoomedCameraAndOverBrightModulate) {
    auto* cam = scene->add<eng::Camera2D>();
    // A canvas point lands at (160, 120) + (point - camera) * 2. The red sprite at x 110 is
    // centred at 180 and covers 172 to 188, so 171 and 190 fall outside.
    cam->set_zoom({2, 2});
    cam->set_position({100, 100});
    auto* red = scene->add<eng::Sprite>();
    red->set_texture(solid(8, 8, 255, 0, 0));
    red->set_position({110, 100}); // 10 px right of the camera
    auto* grey = scene->add<eng::Sprite>();
    grey->set_texture(solid(4, 4, 64, 64, 64));
    grey->set_position({80, 100});
    // The factor has to reach the multiplication unclamped: 64 * 4 = 256 is cut to 255, while a
    // factor limited to 1 would leave the sprite at 64.
    grey->set_modulate(eng::Color(4, 4, 4, 1));
    tree.frame(0.016);
    render();
    // Screen centre (160,120); the red sprite is at +20 px and 16 px wide.
    EXPECT_PX(180, 120, 255, 0, 0);
    EXPECT_PX(187, 127, 255, 0, 0);
    EXPECT_PX(190, 120, 0, 0, 0);
    EXPECT_PX(171, 120, 0, 0, 0);
    EXPECT_PX(120, 120, 255, 255, 255); // 64 * 4 saturates
}

// The two sprites overlap from 95 to 110 on both axes, so pixel (104, 104) shows whichever was
// drawn last.
TEST_F(CanvasRender, YSortDrawsLowerOriginsOnTop) {
    auto* world = scene->add<eng::Node2D>("world");
    world->set_y_sort_enabled(true);
    auto* front = world->add<eng::Sprite>();
    front->set_texture(solid(20, 20, 255, 0, 0));
    front->set_position({100, 105});
    auto* back = world->add<eng::Sprite>();
    back->set_texture(solid(20, 20, 0, 0, 255));
    back->set_position({105, 100}); // added later, but higher up: drawn first
    render();
    EXPECT_PX(104, 104, 255, 0, 0);
    // Without sorting the children are drawn in the order they were added, so the same pixel turns
    // blue.
    world->set_y_sort_enabled(false);
    render();
    EXPECT_PX(104, 104, 0, 0, 255);
}

// The layer's scale takes the rectangle from 10..20 to 20..40 on screen. If the camera at (500,
// 500) had an effect, the rectangle would be moved off the frame.
TEST_F(CanvasRender, ScaledCanvasLayerIgnoresTheCamera) {
    auto* layer = scene->add<eng::CanvasLayer>();
    layer->set_scale({2, 2});
    auto* item = layer->add<Shape>([](Shape& s) { s.draw_rect({10, 10, 10, 10}, eng::Color(0, 1, 1)); });
    (void)item;
    auto* cam = scene->add<eng::Camera2D>(); // layers ignore the camera
    cam->set_position({500, 500});
    render();
    EXPECT_PX(21, 21, 0, 255, 255);
    EXPECT_PX(39, 39, 0, 255, 255);
    EXPECT_PX(41, 30, 0, 0, 0);
    EXPECT_PX(19, 30, 0, 0, 0);
}

TEST_F(CanvasRender, TextRendersAtThePixelSizeOfItsLayer) {
    auto font = eng::Font::default_font();
    ASSERT_TRUE(font);
    for (float scale : {0.6f, 2.0f}) {
        // A separate tree for each scale, so one pass's text can't show in the next. The fixture's
        // render() isn't used here, hence the explicit draw and capture into shot.
        eng::SceneTree t;
        auto* s = t.set_current_scene(std::make_unique<eng::Node>());
        auto* layer = s->add<eng::CanvasLayer>();
        layer->set_scale({scale, scale});
        layer->add<Shape>([font](Shape& sh) {
            sh.draw_string(font, {10, 40}, "IIII", eng::HAlign::LEFT, -1, 30, eng::Color(1, 1, 1));
        });
        renderer->draw_root(t.root(), 0.0);
        ASSERT_EQ(renderer->capture(shot), "");
        // Crisp: at the pixel size of the layer the stem of an I is solid white, not a blur.
        const eng::Glyph& g = font->glyph('I', eng::Font::quantize(30 * scale), 0);
        // The pen position is scaled and rounded to a whole pixel before the glyph's metrics are
        // added. At scale 2 the pen is at (20, 80) and the metrics are those of size 60, not of
        // size 30 enlarged.
        int x = int(std::round(10 * scale)) + g.left + g.width / 2;
        int y = int(std::round(40 * scale)) - g.top + g.height / 2;
        EXPECT_PX(x, y, 255, 255, 255);
    }
}

TEST_F(CanvasRender, ASecondContextUploadsSharedTexturesAgain) {
    // Fonts and textures are cached for the run; another GL context must not
    // use the names this one gave them.
    auto font = eng::Font::default_font();
    ASSERT_TRUE(font);
    add_shape([font](Shape& s) {
        s.draw_string(font, {10, 100}, "IIII", eng::HAlign::LEFT, -1, 60, eng::Color(1, 1, 1));
    });
    render();
    const eng::Glyph& g = font->glyph('I', eng::Font::quantize(60), 0);
    int x = 10 + g.left + g.width / 2, y = 100 - g.top + g.height / 2;
    EXPECT_PX(x, y, 255, 255, 255);
    {
        auto other = eng::Window::offscreen(W, H);
        ASSERT_TRUE(other);
        // Declared after its window, so it is destroyed first, while the window still exists.
        eng::GlRenderer r2(other.get());
        r2.set_offscreen_target(W, H);
        r2.set_clear_color(eng::Color(0, 0, 0, 1));
        r2.draw_root(tree.root(), 0.0);
        ASSERT_EQ(r2.capture(shot), "");
        EXPECT_PX(x, y, 255, 255, 255);
    }
    // GL calls go to the current context, so the first window has to be made current again before
    // its renderer draws. The last check shows that its textures survived the second context's
    // uploads.
    window->make_current();
    render();
    EXPECT_PX(x, y, 255, 255, 255);
}

// Stands in for the 3D world: it records how it was called, paints the left half of the target
// green and leaves depth testing on.
struct FakeWorld : eng::WorldRenderer {
    int calls = 0, w = 0, h = 0;
    unsigned fbo = 12345;
    void render_world(int width, int height, unsigned target) override {
        ++calls;
        w = width, h = height, fbo = target;
        // The scissor limits glClear to the left half. It is switched off again afterwards, or the
        // canvas would be clipped to the same area.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, width / 2, height);
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        glEnable(GL_DEPTH_TEST); // state the canvas must not inherit
    }
    // Adds a fixed 3 draw calls, so the total of 3 + 1 shows that the world's count is added to
    // the canvas's single one.
    void add_frame_counters(int& calls_, int&, int&) const override { calls_ += 3; }
};

TEST_F(CanvasRender, WorldIsDrawnFirstThenTheCanvasOnTop) {
    FakeWorld world;
    renderer->set_world_renderer(&world);
    add_shape([](Shape& s) { s.draw_rect({20, 20, 40, 40}, eng::Color(1, 0, 0)); });
    render();
    // The renderer was given the address of a local object, so it is detached before that object
    // goes out of scope.
    renderer->set_world_renderer(nullptr);
    EXPECT_EQ(world.calls, 1);
    EXPECT_EQ(world.w, W);
    EXPECT_EQ(world.h, H);
    EXPECT_EQ(world.fbo, renderer->target_fbo());
    EXPECT_PX(40, 40, 255, 0, 0);   // canvas over the world
    EXPECT_PX(100, 100, 0, 255, 0); // the world's half
    EXPECT_PX(300, 100, 0, 0, 0);
    EXPECT_EQ(renderer->stats().draw_calls, 3 + 1);
}

TEST_F(CanvasRender, ManySpritesTakeFewDrawCallsAndCountersFollow) {
    // All sprites share one texture, which lets them go out in a single draw call. A sprite is two
    // triangles, so 1000 of them count as 2000 primitives.
    auto tex = solid(4, 4, 200, 200, 200);
    for (int i = 0; i < 1000; ++i) {
        auto* s = scene->add<eng::Sprite>();
        s->set_texture(tex);
        s->set_position({float(i % 300), float(i / 300) * 10.0f});
    }
    render();
    EXPECT_EQ(renderer->stats().draw_calls, 1);
    EXPECT_EQ(renderer->stats().objects, 1000);
    EXPECT_EQ(renderer->stats().primitives, 2000);
}

TEST_F(CanvasRender, ScreenshotIsWrittenAndAFailedOneIsReported) {
    add_shape([](Shape& s) { s.draw_rect({0, 0, 10, 10}, eng::Color(1, 0, 0)); });
    render();
    eng::test::TempDir tmp("tol_shot_");
    const std::filesystem::path& dir = tmp.path;
    std::string path = (dir / "frame.png").string();
    // An empty string means success and anything else is an error message. The file is read back
    // to check its size and row order: red at y 5 and none at H - 5 rules out an upside-down
    // picture.
    EXPECT_EQ(eng::save_screenshot(*renderer, path), "");
    eng::Image back = eng::load_png_file(path);
    EXPECT_EQ(back.width, W);
    EXPECT_EQ(back.height, H);
    EXPECT_EQ(back.pixel(5, 5)[0], 255) << "rows are top to bottom";
    EXPECT_EQ(back.pixel(5, H - 5)[0], 0);
    EXPECT_NE(eng::save_screenshot(*renderer, (dir / "no_such_dir" / "x.png").string()), "");
    // The path is the one that worked above, so the error can come only from the renderer.
    eng::NullRenderer null;
    EXPECT_NE(eng::save_screenshot(null, path), "") << "headless has nothing to capture";
}

} // namespace

namespace {

// A 12 x 12 picture: transparent border of two texels round an opaque red 8 x 8.
std::shared_ptr<eng::Texture> framed_red() {
    // The outline and glow checks sample inside this transparent border, where the plain texture
    // would let the background through.
    eng::Image img(12, 12);
    for (int y = 2; y < 10; ++y)
        for (int x = 2; x < 10; ++x) {
            std::uint8_t* p = &img.rgba[std::size_t(y * 12 + x) * 4];
            p[0] = 230, p[1] = 20, p[2] = 20, p[3] = 255;
        }
    return eng::Texture::from_image(std::move(img), false);
}

} // namespace

TEST_F(CanvasRender, TwoDimensionalShaderMaterialsDrawTheirItemsOnly) {
    // A mid-grey backdrop, 128 in the picture, tells untouched pixels apart from both the
    // near-black ink and the white flash.
    add_shape([](Shape& s) { s.draw_rect(eng::Rect2(0, 0, W, H), eng::Color(0.5f, 0.5f, 0.5f)); });
    // Texels are 4 px: the sprite spans 76..124 around its centre at 100.
    auto sprite = [&](float x, eng::CanvasMaterialRef m) {
        auto* s = scene->add<eng::Sprite>();
        s->set_texture(framed_red());
        s->set_position({x, 100});
        s->set_scale({4, 4});
        s->set_material(std::move(m));
        return s;
    };
    auto outline = std::make_shared<eng::CanvasMaterial>("doll_outline");
    // Same shader as outline but with its own uniform value: the first sprite must stay red while
    // this one turns white, so values can't carry over from one material to the other.
    auto flashed = std::make_shared<eng::CanvasMaterial>("doll_outline");
    flashed->set_uniform("flash", 1.0);
    auto glow = std::make_shared<eng::CanvasMaterial>("forge_glow");
    glow->set_uniform("glow_color", glm::vec4(0, 1, 0, 1));
    glow->set_uniform("intensity", 1.0);
    glow->set_uniform("width", 1.0);
    sprite(100, outline);
    sprite(160, flashed);
    sprite(220, nullptr); // between materials: the plain shader
    sprite(280, glow);
    // Capturing starts before the first draw, so warnings logged while the shaders are set up are
    // caught and reported as failures at the end.
    eng::LogCapture log;
    tree.frame(0.016);
    render();
    EXPECT_PX(100, 100, 230, 20, 20);   // the body
    EXPECT_PX(82, 100, 10, 9, 13);      // the ink one texel outside it
    EXPECT_PX(78, 100, 128, 128, 128);  // two texels out: the background
    EXPECT_PX(160, 100, 255, 255, 255); // a full flash
    EXPECT_PX(142, 100, 10, 9, 13);
    EXPECT_PX(202, 100, 128, 128, 128); // no outline without the material
    EXPECT_PX(220, 100, 230, 20, 20);
    // Tested by range rather than exact colour: the pixel must be clearly greener and less red
    // than the grey of 128 behind it.
    const eng::test::Px g = at(262, 100); // one texel out of the glowing sprite
    EXPECT_GT(g.g, 180);
    EXPECT_LT(g.r, 120);
    EXPECT_PX(280, 100, 230, 20, 20);
    for (const std::string& w : log.warnings())
        ADD_FAILURE() << w;
}

TEST_F(CanvasRender, AMissingTwoDimensionalShaderDrawsPlainAndWarnsOnce) {
    auto* s = scene->add<eng::Sprite>();
    s->set_texture(solid(8, 8, 0, 0, 255));
    s->set_position({100, 100});
    s->set_material(std::make_shared<eng::CanvasMaterial>("no_such_2d_shader"));
    eng::LogCapture log;
    tree.frame(0.016);
    render();
    // The second frame meets the same missing shader; the count of one warning shows that it isn't
    // reported again for every frame.
    render();
    EXPECT_PX(100, 100, 0, 0, 255);
    EXPECT_EQ(log.warnings().size(), 1u);
}
