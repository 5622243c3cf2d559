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
#include "support/render_fixture.hpp"

using eng::test::Px;

// Interface frames: the input state and canvas size are reset for each test,
// and the layout is brought up to date before a frame is drawn.
template <int W, int H> class UiRenderBase : public eng::test::OffscreenRenderTest<W, H, 10> {
    using Base = eng::test::OffscreenRenderTest<W, H, 10>;

protected:
    using Base::renderer;
    using Base::scene;
    using Base::shot;
    using Base::tree;
    using Base::window;

    void SetUp() override {
        Base::SetUp();
        if (this->HasFatalFailure()) return;
        eng::Input::reset();
        eng::CanvasView::set_size({float(W), float(H)});
    }
    // Lays out, draws and reads back.
    void render() {
        eng::CanvasView::set_size({float(W), float(H)});
        if (eng::Gui* g = eng::Gui::find(&tree)) g->update_layout();
        Base::render();
    }
    void send(eng::InputEvent& e) { eng::InputRouter::dispatch(tree, e); }
    // Saves the last frame under the build tree's test artefacts.
    std::string save(const std::string& name) {
        std::string dir = eng::test::out_path("test-artifacts");
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        std::string path = dir + "/" + name;
        std::string err = eng::save_png(path, shot);
        return err.empty() ? path : "";
    }
};
