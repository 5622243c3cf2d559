// An NPC's name and role label drawn on llvmpipe at camera zooms 0.5 and
// 2.2 (written to the build folder as npc_label_<zoom>.png): it covers the
// same screen pixels at both, and its bottom edge stays 52 canvas px above
// the feet.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/canvas/canvas.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "engine/io/image.hpp"
#include "engine/os/window.hpp"
#include "engine/render/render.hpp"
#include "scene/npc.hpp"
#include "support/render_fixture.hpp"

namespace {

constexpr int W = 480, H = 320;

using eng::test::out_path;
using eng::test::Px;

struct Box {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    int w() const { return x1 - x0 + 1; }
    int h() const { return y1 - y0 + 1; }
};

// The label's text: the pale yellow, wherever it is on the frame.
Box label_box(const eng::Image& shot) {
    Box b;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const Px p = eng::test::px(shot, x, y);
            if (p.r > 200 && p.g > 190 && p.b < 200 && p.b > 90) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
            }
        }
    return b;
}

TEST(NpcLabelRender, KeepsItsScreenSizeAtEveryZoom) {
    eng::test::CanvasWindow canvas;
    ASSERT_NO_FATAL_FAILURE(canvas.open(W, H, eng::Color(0.12f, 0.1f, 0.16f, 1)));
    eng::GlRenderer& renderer = *canvas.renderer;

    Box boxes[2];
    const double zooms[2] = {0.5, 2.2};
    for (int i = 0; i < 2; ++i) {
        eng::HeadlessDriver d;
        auto* world = d.root()->add<eng::Node2D>("World");
        auto* cam = world->add<eng::Camera2D>("Camera");
        const float f = static_cast<float>(zooms[i]);
        // What the zoom controller does: the camera by 1 / factor, the
        // "zoom_text" labels by the factor.
        cam->set_zoom(glm::vec2(1.0f / f));
        cam->make_current();
        auto* npc = world->add<tol::Npc>();
        npc->setup({{"id", "forge"}, {"role", "forge_master"}, {"name", "Smith Dalla"}, {"pos", {0, 0}}},
                   "nowhere");
        ASSERT_NE(npc->label(), nullptr);
        EXPECT_TRUE(npc->label()->is_in_group("zoom_text"));
        npc->label()->set_scale(glm::vec2(f));
        d.step(3);
        renderer.draw(d.tree());
        eng::Image shot;
        ASSERT_EQ(renderer.capture(shot), "");
        ASSERT_EQ(eng::save_png(out_path(i == 0 ? "npc_label_0.5.png" : "npc_label_2.2.png"), shot), "");
        boxes[i] = label_box(shot);
        ASSERT_GE(boxes[i].x1, 0) << "no label pixels at zoom " << f;
        // The text ends a few pixels above the box's bottom edge, which is
        // 52 canvas px above the feet.
        const float feet_y = H / 2.0f;
        const float bottom = feet_y - 52.0f / f;
        EXPECT_LE(boxes[i].y1, bottom) << f;
        EXPECT_GE(boxes[i].y1, bottom - 10.0f) << f;
        EXPECT_NEAR((boxes[i].x0 + boxes[i].x1) / 2.0f, W / 2.0f, 3.0f) << f;
    }
    EXPECT_NEAR(boxes[0].w(), boxes[1].w(), 2);
    EXPECT_NEAR(boxes[0].h(), boxes[1].h(), 2);
    EXPECT_LE(boxes[0].h(), 22);
    eng::CanvasView::set_size({1280, 720});
}

} // namespace
