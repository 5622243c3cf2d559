// Render test helpers on llvmpipe: an offscreen GL canvas target shared by a
// suite, frames read back, pixel checks and a place in the build tree for
// pictures to look at.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/canvas/canvas.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/io/image.hpp"
#include "engine/os/window.hpp"
#include "engine/render/render.hpp"

namespace eng::test {

struct Px {
    int r, g, b;
};

// The colour at (x, y), rows top first.
inline Px px(const Image& img, int x, int y) {
    const std::uint8_t* p = img.pixel(x, y);
    return {p[0], p[1], p[2]};
}

inline bool px_near(Px a, Px b, int tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// `name` in the build folder (TOL_BUILD_DIR, else the working folder).
inline std::string out_path(const std::string& name) {
    const char* dir = std::getenv("TOL_BUILD_DIR");
    return (std::filesystem::path(dir ? dir : ".") / name).string();
}

// One W x H offscreen window and canvas renderer for the suite (black clear
// colour), a scene tree with an empty current scene (a Scene) per test, and
// the frame last drawn. TOL is how far a channel may be off in EXPECT_PX.
template <int W, int H, int TOL = 8, class Scene = Node> class OffscreenRenderTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        window = Window::offscreen(W, H).release();
        if (window) {
            renderer = new GlRenderer(window);
            renderer->set_offscreen_target(W, H);
            renderer->set_clear_color(Color(0, 0, 0, 1));
        }
    }
    static void TearDownTestSuite() {
        delete renderer;
        delete window;
        renderer = nullptr;
        window = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(window) << "no GL context from the offscreen driver";
        ASSERT_TRUE(renderer->ok());
        scene = tree.set_current_scene(std::make_unique<Scene>("scene"));
    }
    // Draws the tree and reads the frame back into `shot`.
    void render() {
        renderer->draw_root(tree.root(), 0.0);
        ASSERT_EQ(renderer->capture(shot), "");
        ASSERT_EQ(shot.width, W);
        ASSERT_EQ(shot.height, H);
    }
    Px at(int x, int y) const { return px(shot, x, y); }
    static bool near(Px a, Px b, int tol = TOL) { return px_near(a, b, tol); }

    static inline Window* window = nullptr;
    static inline GlRenderer* renderer = nullptr;
    SceneTree tree;
    Node* scene = nullptr;
    Image shot;
};

// An offscreen w x h window whose canvas renderer draws into its own target,
// the canvas sized to match, for a test that drives a whole scene. open()
// fails the test without a GL context, so call it in ASSERT_NO_FATAL_FAILURE.
struct CanvasWindow {
    void open(int w, int h, std::optional<Color> clear = std::nullopt) {
        window = Window::offscreen(w, h);
        ASSERT_TRUE(window) << "no GL context from the offscreen driver";
        renderer = std::make_unique<GlRenderer>(window.get());
        ASSERT_TRUE(renderer->ok());
        renderer->set_offscreen_target(w, h);
        if (clear) renderer->set_clear_color(*clear);
        CanvasView::set_size({w, h});
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<GlRenderer> renderer;
};

} // namespace eng::test

// Checks the pixel at (x, y) of the last frame against r, g, b within the
// fixture's tolerance.
#define EXPECT_PX(x, y, ...)                                                                                     \
    do {                                                                                                         \
        ::eng::test::Px got = at(x, y), want{__VA_ARGS__};                                                      \
        EXPECT_TRUE(near(got, want)) << "at (" << (x) << "," << (y) << ") got " << got.r << "," << got.g << ","  \
                                     << got.b << " want " << want.r << "," << want.g << "," << want.b;          \
    } while (0)
