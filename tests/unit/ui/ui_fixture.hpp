// A headless tree with a fixed view size and a full-screen root control.
#pragma once
#include <gtest/gtest.h>

#include "engine/canvas/canvas.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/ui.hpp"

class UiTest : public ::testing::Test {
protected:
    UiTest() {
        eng::CanvasView::set_size({800.0f, 600.0f});
        root = driver.root()->add<eng::Control>("ui_root");
        root->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
        root->set_mouse_filter(eng::MouseFilter::IGNORE);
        gui = root->gui();
        layout();
    }
    void layout() { gui->update_layout(); }
    // Brings every pending draw list up to date, as a frame's drawing does.
    void draw_all() {
        layout();
        eng::CanvasBatcher b;
        b.record(driver.root());
    }
    // Presses and releases the left button at a screen point.
    void click(glm::vec2 at) { driver.click(at); }

    eng::HeadlessDriver driver;
    eng::Control* root = nullptr;
    eng::Gui* gui = nullptr;
};

// A node that counts what reaches the world after the interface.
class WorldSink : public eng::Node {
public:
    int presses = 0, keys = 0;
    void _unhandled_input(eng::InputEvent& e) override {
        if (auto* mb = dynamic_cast<eng::InputEventMouseButton*>(&e); mb && mb->pressed) ++presses;
        if (dynamic_cast<eng::InputEventKey*>(&e)) ++keys;
    }
};
