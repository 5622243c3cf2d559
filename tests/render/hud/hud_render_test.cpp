// The HUD of an offline game at 640x360 and HUD scale 2, drawn on llvmpipe
// and written to the build folder as hud_scene.png to look at.
#include <epoxy/gl.h>

#include <gtest/gtest.h>

#include <memory>

#include "engine/canvas/canvas.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "engine/io/image.hpp"
#include "engine/io/io.hpp"
#include "engine/os/window.hpp"
#include "engine/render/render.hpp"
#include "hud/hud.hpp"
#include "hud/skill_button.hpp"
#include "scene/game.hpp"
#include "scene/hero.hpp"
#include "scene/launch.hpp"
#include "support/render_fixture.hpp"
#include "support/temp_dir.hpp"

namespace {

constexpr int W = 640, H = 360;

using eng::test::out_path;
using eng::test::Px;

TEST(HudRender, ButtonsBarAndCooldownAtScaleTwo) {
    eng::test::CanvasWindow canvas;
    ASSERT_NO_FATAL_FAILURE(canvas.open(W, H));
    eng::GlRenderer& renderer = *canvas.renderer;

    eng::test::TempDir user{"tol-hud-render-"};
    eng::UserDir::set_path(user.str());
    tol::Launch::reset();
    tol::Launch::set_user_args({"--offline", "--hud-scale=2", "--nosound"});
    eng::HeadlessDriver d;
    auto* game = static_cast<tol::Game*>(d.tree().set_current_scene(std::make_unique<tol::Game>(), "main"));
    d.step(2);
    tol::Hud* hud = game->hud.get();
    ASSERT_FLOAT_EQ(hud->ui_scale, 2.0f);
    tol::Hero* hero = game->player.get();
    for (eng::Node* n : d.tree().get_nodes_in_group("enemies"))
        n->queue_free();
    hero->hp = hero->max_hp * 0.5;
    // Half of the second skill's cooldown left: the dark pie covers its right half.
    const eng::Json sk = hero->bar_skill(1);
    hero->cd[eng::jstr(sk, "id", "")] = eng::jnum(sk, "cd", 10.0) * 0.5 + 0.5;
    d.step(100); // the bar's trail drains
    hero->hp = hero->max_hp * 0.5;
    hero->cd[eng::jstr(sk, "id", "")] = eng::jnum(sk, "cd", 10.0) * 0.5;
    d.step(1);

    renderer.draw_root(d.root(), 0.0);
    eng::Image shot;
    ASSERT_EQ(renderer.capture(shot), "");
    ASSERT_EQ(eng::save_png(out_path("hud_scene.png"), shot), "");
    auto at = [&](float x, float y) { return eng::test::px(shot, int(x * 2.0f), int(y * 2.0f)); };

    // The attack button's gold ring, centred on (287, 147) in HUD units, radius 22.
    for (glm::vec2 p : {glm::vec2(287, 125.3f), glm::vec2(265.3f, 147), glm::vec2(308.7f, 147)}) {
        Px ring = at(p.x, p.y);
        EXPECT_GT(ring.r, 190) << p.x << "," << p.y;
        EXPECT_GT(ring.g, 150) << p.x << "," << p.y;
        EXPECT_LT(ring.b, ring.g - 40) << p.x << "," << p.y;
    }
    // The hero bar at half health: filled on its left half, dark on its right.
    const float bar_y = 2.0f + 12.5f + 6.25f;
    Px full = at(3 + 32 + 20, bar_y), empty = at(3 + 32 + 130, bar_y);
    EXPECT_GT(full.g, empty.g + 40) << full.g << " vs " << empty.g;
    // The second skill's cooldown pie: the right half darker than the left.
    const tol::SkillButton* b = hud->skill_btns[1];
    const glm::vec2 c = b->position() + b->size() * 0.5f;
    Px right = at(c.x + 8.0f, c.y + 3.0f), left = at(c.x - 8.0f, c.y + 3.0f);
    EXPECT_LT(right.r + right.g + right.b + 40, left.r + left.g + left.b)
        << right.r << "," << right.g << "," << right.b << " vs " << left.r << "," << left.g << "," << left.b;

    eng::UserDir::set_path("");
    tol::Launch::reset();
    tol::Launch::set_user_args({});
    eng::CanvasView::set_size({1280, 720});
}

} // namespace
