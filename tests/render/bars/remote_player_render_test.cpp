// Two remote heroes, an ally and a hostile one at half health, drawn on
// llvmpipe and written to the build folder as remote_heroes.png: each name
// label and bar sits above its figure, in its own colours.
#include <epoxy/gl.h>

#include <gtest/gtest.h>

#include <memory>

#include "engine/canvas/canvas.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "engine/io/image.hpp"
#include "engine/os/window.hpp"
#include "engine/render/render.hpp"
#include "net/remote_player.hpp"
#include "support/render_fixture.hpp"

namespace {

constexpr int W = 640, H = 360;
constexpr float ZOOM = 3.0f;

using eng::test::out_path;
using eng::test::Px;

TEST(RemotePlayerRender, LabelAndBarAboveTheFigure) {
    eng::test::CanvasWindow canvas;
    ASSERT_NO_FATAL_FAILURE(canvas.open(W, H, eng::Color(0.16f, 0.2f, 0.18f, 1)));
    eng::GlRenderer& renderer = *canvas.renderer;

    eng::HeadlessDriver d;
    eng::GlWorldRenderer world3d(&d.tree()); // the figures' own viewports
    renderer.set_world_renderer(&world3d);
    auto* world = d.root()->add<eng::Node2D>("World");
    world->set_y_sort_enabled(true);
    auto* cam = world->add<eng::Camera2D>("Camera");
    cam->set_zoom({ZOOM, ZOOM});
    cam->set_position({0, -30});
    cam->make_current();
    auto make = [&](const std::string& uid, const std::string& name, glm::vec2 at, double hp, bool hostile) {
        auto n = std::make_unique<tol::RemotePlayer>();
        n->uid = uid;
        tol::RemotePlayer* rp = world->add_child(std::move(n));
        rp->net_update({{"x", at.x},
                        {"y", at.y},
                        {"n", name},
                        {"hp", hp},
                        {"mhp", 600},
                        {"look", {{"race", "terran"}}}});
        rp->set_hostile(hostile);
        return rp;
    };
    tol::RemotePlayer* ally = make("u-a", "Ally", {-45, 0}, 600, false);
    tol::RemotePlayer* foe = make("u-f", "Foe", {45, 0}, 300, true);
    d.step(30);

    renderer.draw(d.tree());
    eng::Image shot;
    ASSERT_EQ(renderer.capture(shot), "");
    ASSERT_EQ(eng::save_png(out_path("remote_heroes.png"), shot), "");

    auto at = [&](glm::vec2 canvas) {
        const glm::vec2 s = glm::vec2(W, H) * 0.5f + (canvas - cam->get_screen_center_position()) * ZOOM;
        return eng::test::px(shot, static_cast<int>(s.x), static_cast<int>(s.y));
    };
    // The brightest pixel of the label's row band and whether it has the colour.
    auto label_has = [&](const tol::RemotePlayer* rp, auto pred) {
        for (float y = rp->label_y() - 8.0f; y <= rp->label_y() + 2.0f; y += 0.34f)
            for (float x = -16.0f; x <= 16.0f; x += 0.34f)
                if (pred(at(rp->position() + glm::vec2(x, y)))) return true;
        return false;
    };
    EXPECT_TRUE(label_has(ally, [](Px p) { return p.b > 200 && p.g > 190 && p.r > 150; })) << "ally label";
    EXPECT_TRUE(label_has(foe, [](Px p) { return p.r > 200 && p.g < 130 && p.b < 150; })) << "hostile label";
    EXPECT_FALSE(label_has(ally, [](Px p) { return p.r > 200 && p.g < 130 && p.b < 150; }));

    // The bars: 12 px below the label's top, the ally's teal fill full, the
    // hostile's magenta fill on its left half only.
    const float bar_y = ally->label_y() - 5.0f + tol::RemotePlayer::BAR_BELOW_LABEL + 2.5f;
    Px ally_fill = at(ally->position() + glm::vec2(0.0f, bar_y));
    EXPECT_GT(ally_fill.g, ally_fill.r + 60) << ally_fill.r << "," << ally_fill.g << "," << ally_fill.b;
    EXPECT_GT(ally_fill.b, ally_fill.r + 40);
    Px foe_fill = at(foe->position() + glm::vec2(-6.0f, bar_y));
    EXPECT_GT(foe_fill.r, foe_fill.g + 80) << foe_fill.r << "," << foe_fill.g << "," << foe_fill.b;
    EXPECT_GT(foe_fill.b, foe_fill.g + 40);
    Px foe_empty = at(foe->position() + glm::vec2(8.0f, bar_y));
    EXPECT_LT(foe_empty.r, foe_fill.r - 60) << foe_empty.r << "," << foe_empty.g << "," << foe_empty.b;
    // The figure stands below its bar: body pixels between the bar and the feet.
    auto body_rows = [&](const tol::RemotePlayer* rp) {
        int rows = 0;
        for (float y = bar_y + 4.0f; y < -4.0f; y += 1.0f) {
            bool any = false;
            for (float x = -8.0f; x <= 8.0f && !any; x += 0.5f) {
                const Px p = at(rp->position() + glm::vec2(x, y));
                any = std::abs(p.r - 41) + std::abs(p.g - 51) + std::abs(p.b - 46) > 60;
            }
            rows += any;
        }
        return rows;
    };
    EXPECT_GT(body_rows(ally), 25);
    EXPECT_GT(body_rows(foe), 25);
    eng::CanvasView::set_size({1280, 720});
}

} // namespace
