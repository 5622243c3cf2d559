// An offscreen GL target and a scene tree for interface frames; pixels are
// read back from the last frame.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/canvas/canvas.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "engine/io/image.hpp"
#include "engine/os/window.hpp"
#include "engine/render/render.hpp"
#include "engine/ui/ui.hpp"

struct Px {
    int r, g, b;
};

template <int W, int H> class UiRenderBase : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        window = eng::Window::offscreen(W, H).release();
        if (window) {
            renderer = new eng::GlRenderer(window);
            renderer->set_offscreen_target(W, H);
            renderer->set_clear_color(eng::Color(0, 0, 0, 1));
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
        eng::Input::reset();
        eng::CanvasView::set_size({float(W), float(H)});
        scene = tree.set_current_scene(std::make_unique<eng::Node>("scene"));
    }
    // Lays out, draws and reads back.
    void render() {
        eng::CanvasView::set_size({float(W), float(H)});
        if (eng::Gui* g = eng::Gui::find(&tree)) g->update_layout();
        renderer->draw_root(tree.root(), 0.0);
        ASSERT_EQ(renderer->capture(shot), "");
        ASSERT_EQ(shot.width, W);
    }
    Px at(int x, int y) const {
        const std::uint8_t* p = shot.pixel(x, y);
        return {p[0], p[1], p[2]};
    }
    static bool near(Px a, Px b, int tol = 10) {
        return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
    }
    void send(eng::InputEvent& e) { eng::InputRouter::dispatch(tree, e); }
    // Saves the last frame under the build tree's test artefacts.
    std::string save(const std::string& name) {
        const char* b = std::getenv("TOL_BUILD_DIR");
        std::string dir = std::string(b ? b : ".") + "/test-artifacts";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        std::string path = dir + "/" + name;
        std::string err = eng::save_png(path, shot);
        return err.empty() ? path : "";
    }

    static inline eng::Window* window = nullptr;
    static inline eng::GlRenderer* renderer = nullptr;
    eng::SceneTree tree;
    eng::Node* scene = nullptr;
    eng::Image shot;
};

#define EXPECT_PX(x, y, ...)                                                                                     \
    do {                                                                                                         \
        Px got = at(x, y), want{__VA_ARGS__};                                                                   \
        EXPECT_TRUE(near(got, want)) << "at (" << (x) << "," << (y) << ") got " << got.r << "," << got.g << ","  \
                                     << got.b << " want " << want.r << "," << want.g << "," << want.b;          \
    } while (0)
