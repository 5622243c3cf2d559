// The hero among monsters with their health bars and a damage number, drawn
// on llvmpipe and written to the build folder as bars_scene.png to look at.
#include <epoxy/gl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/canvas/canvas.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "engine/io/image.hpp"
#include "engine/os/window.hpp"
#include "engine/render/render.hpp"
#include "figures/paper_doll_vp.hpp"
#include "scene/fx.hpp"
#include "scene/hero.hpp"
#include "scene/monster.hpp"
#include "support/render_fixture.hpp"
#include "ui/hp_bar.hpp"

namespace {

constexpr int W = 640, H = 360;
constexpr float ZOOM = 2.0f;

using eng::test::out_path;
using eng::test::Px;

TEST(BarsRender, MonstersWithBarsAroundTheHeroAndANumber) {
    eng::test::CanvasWindow canvas;
    ASSERT_NO_FATAL_FAILURE(canvas.open(W, H, eng::Color(0.16f, 0.2f, 0.18f, 1)));
    eng::GlRenderer& renderer = *canvas.renderer;

    eng::HeadlessDriver d;
    auto* world = d.root()->add<eng::Node2D>("World");
    world->set_y_sort_enabled(true);
    tol::Hero* hero = world->add<tol::Hero>();
    dynamic_cast<tol::PaperDollVP*>(hero->doll.get())->unarmed = true; // stands still, fights nobody
    auto* cam = hero->add<eng::Camera2D>("Camera");
    cam->set_zoom({ZOOM, ZOOM});
    cam->make_current();
    tol::Fx* fx = tol::Fx::get();
    fx->world = world;
    fx->camera = cam;

    struct Spot {
        const char* kind;
        const char* rank;
        glm::vec2 pos;
    };
    std::vector<tol::Enemy*> mobs;
    for (Spot s : {Spot{"skitter", "regular", {-90, -20}}, Spot{"gloop", "elite", {80, -30}},
                   Spot{"gloop", "boss", {0, 60}}, Spot{"skitter", "regular", {-60, 50}}}) {
        auto m = std::make_unique<tol::Enemy>();
        m->setup(s.kind, hero, 1.0);
        m->rank = s.rank;
        m->set_position(s.pos);
        m->target.reset(); // keep them where they stand
        mobs.push_back(world->add_child(std::move(m)));
    }
    mobs[0]->take_hit(40, {-60, -20}, false, -1.0); // shows its bar with a trail
    mobs[2]->take_hit(90, {0, 30}, true, -1.0);
    d.step(6);
    fx->damage_number({30, 0}, 128, eng::Color::from_hex("ffe14a"), true);
    d.step(12);

    renderer.draw_root(d.root(), 0.0);
    eng::Image shot;
    ASSERT_EQ(renderer.capture(shot), "");
    ASSERT_EQ(eng::save_png(out_path("bars_scene.png"), shot), "");

    auto at = [&](glm::vec2 canvas) {
        const glm::vec2 s = glm::vec2(W, H) * 0.5f + (canvas - cam->get_screen_center_position()) * ZOOM;
        return eng::test::px(shot, static_cast<int>(s.x), static_cast<int>(s.y));
    };
    // The fill of the damaged regular's bar: the monster red on its left part.
    const tol::Enemy* hurt = mobs[0];
    const glm::vec2 bar = hurt->position() + glm::vec2(-12.5f + 4.0f, tol::Enemy::BAR_Y);
    Px fill = at(bar);
    EXPECT_GT(fill.r, fill.g + 60) << fill.r << "," << fill.g << "," << fill.b;
    // Its right end still shows the damage trail, yellow-orange rather than red.
    Px trail = at(hurt->position() + glm::vec2(10.5f, tol::Enemy::BAR_Y));
    EXPECT_GT(trail.g, fill.g + 60) << trail.r << "," << trail.g << "," << trail.b;
    // The untouched regular shows no bar: the picture's background there.
    Px none = at(mobs[3]->position() + glm::vec2(0.0f, tol::Enemy::BAR_Y));
    EXPECT_LT(std::abs(none.r - 41) + std::abs(none.g - 51), 30) << none.r << "," << none.g << "," << none.b;
    // The elite's bar is shown at full health, with gold studs beside it.
    Px elite = at(mobs[1]->position() + glm::vec2(0.0f, tol::Enemy::BAR_Y));
    EXPECT_GT(elite.r, elite.g + 60);
    Px stud = at(mobs[1]->position() + glm::vec2(-15.5f - 0.55f * 2.3f, tol::Enemy::BAR_Y));
    EXPECT_GT(stud.r, 150);
    EXPECT_GT(stud.g, 100);
    EXPECT_LT(stud.b, stud.g);
    eng::CanvasView::set_size({1280, 720});
}

} // namespace
