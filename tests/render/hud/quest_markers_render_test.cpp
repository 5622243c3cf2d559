// The quest tracker's markers on llvmpipe: a talk step's gold ring and "!"
// near the hero, then a collect step's cyan orbs, in a game with an online
// world that never connects. Written to the build folder as
// quest_markers.png and quest_orbs.png to look at.
#include <epoxy/gl.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/canvas/canvas.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "engine/io/image.hpp"
#include "engine/io/io.hpp"
#include "engine/os/window.hpp"
#include "engine/render/render.hpp"
#include "net/net_world.hpp"
#include "scene/game.hpp"
#include "scene/hero.hpp"
#include "scene/launch.hpp"
#include "scene/quests.hpp"
#include "support/render_fixture.hpp"
#include "support/temp_dir.hpp"
#include "world/world3d_view.hpp"

namespace {

// Runs an offline game with a network world attached, feeds quest steps straight to its quest
// tracker and counts marker-coloured pixels. A picture without a quest gives the baseline, since
// the scene may hold gold or cyan of its own. The talk step comes next, then the collect step,
// which must also clear the first step's marker.
constexpr int W = 640, H = 360;

using eng::test::out_path;

int count(const eng::Image& img, const std::function<bool(int, int, int)>& is) {
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const eng::test::Px p = eng::test::px(img, x, y);
            if (is(p.r, p.g, p.b)) ++n;
        }
    return n;
}

// The red-blue gap matters beyond the single limits: red 205 with blue 100 passes those but fails
// on a gap of 105.
bool gold(int r, int g, int b) {
    return r > 200 && g > 140 && b < 110 && r - b > 120;
}

// The cap on red keeps white and pale grey pixels out of the count.
bool cyan(int r, int g, int b) {
    return g > 200 && b > 180 && r < 170;
}

TEST(QuestsRender, MarkersShowAtTheQuestPoint) {
    eng::test::CanvasWindow canvas;
    ASSERT_NO_FATAL_FAILURE(canvas.open(W, H));
    eng::GlRenderer& renderer = *canvas.renderer;

    eng::test::TempDir user{"tol-quest-render-"};
    eng::UserDir::set_path(user.str());
    tol::Launch::reset();
    // Arguments and the user folder are set before the game is created, so its start-up sees them.
    tol::Launch::set_user_args({"--offline", "--nosound"});
    eng::HeadlessDriver d;
    auto* game = static_cast<tol::Game*>(d.tree().set_current_scene(std::make_unique<tol::Game>(), "main"));
    eng::GlWorldRenderer world3d(&d.tree());
    renderer.set_world_renderer(&world3d);
    d.step(2);
    ASSERT_TRUE(tol::World3DView::inst());
    auto world = std::make_unique<tol::NetWorld>();
    // The game pointer is set before the node joins the tree; ownership then passes to the game
    // and a raw pointer remains.
    world->game = game;
    tol::NetWorld* w = game->add_child(std::move(world));
    tol::Quests* q = w->quests.get();
    ASSERT_TRUE(q);
    // Enemies are cleared before each picture so their colours do not sway the counts, and two
    // steps let the removal and quest changes take effect.
    auto shoot = [&](const char* name) {
        for (eng::Node* n : d.tree().get_nodes_in_group("enemies"))
            n->queue_free();
        d.step(2);
        renderer.draw_root(d.root(), 0.0);
        eng::Image shot;
        EXPECT_EQ(renderer.capture(shot), "");
        if (name) {
            EXPECT_EQ(eng::save_png(out_path(name), shot), "");
        }
        return shot;
    };
    const eng::Image before = shoot(nullptr);

    const glm::vec3 me = tol::World3DView::to_3d(game->player->global_position());
    // The offset is chosen in 3D, then converted back because quest data carries canvas
    // coordinates.
    const glm::vec2 at = tol::World3DView::to_2d(me + glm::vec3(3.0f, 0.0f, 1.0f));
    q->on_quest({{"name", "Report"}, {"type", "talk"}, {"target", "marshal"}, {"x", at.x}, {"y", at.y}});
    const eng::Image marked = shoot("quest_markers.png");
    EXPECT_GT(count(marked, gold), count(before, gold) + 60) << "the ring and the \"!\" draw in gold";

    auto orb = [&](float dx, float dz) {
        const glm::vec2 p = tol::World3DView::to_2d(me + glm::vec3(dx, 0.0f, dz));
        // The truncated offset doubles as the key, giving the two orbs distinct keys, -3 and 3.
        return eng::Json{{"k", int(dx)}, {"x", p.x}, {"y", p.y}};
    };
    q->on_quest({{"name", "Cells"}, {"type", "collect"}, {"pts", {orb(-3, 0), orb(3, 0)}}});
    const eng::Image orbs = shoot("quest_orbs.png");
    EXPECT_GT(count(orbs, cyan), count(before, cyan) + 60) << "two cyan orbs";
    EXPECT_LT(count(orbs, gold), count(before, gold) + 30) << "a collect step has no ring or \"!\"";

    w->queue_free();
    d.step(2);
    // The renderer outlives the world renderer declared after it, so the pointer is dropped first.
    renderer.set_world_renderer(nullptr);
    eng::UserDir::set_path("");
    tol::Launch::reset();
    tol::Launch::set_user_args({});
    eng::CanvasView::set_size({1280, 720});
}

} // namespace
