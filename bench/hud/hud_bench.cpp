// One frame of the whole HUD at 1280x720: every widget's frame step and the
// draw lists of everything under the HUD and the window layer, on the null
// renderer. The world below is stopped so only the HUD's share is measured.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/canvas/canvas.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "engine/io/user_dir.hpp"
#include "hud/hud.hpp"
#include "scene/game.hpp"
#include "scene/hero.hpp"
#include "scene/launch.hpp"
#include "scene/monster.hpp"
#include "tests/support/quiet_play_scene.hpp"

namespace {

struct Scene : tol::testing::QuietPlayScene {
    Scene() : QuietPlayScene({"--offline", "--nosound"}) {
        hero = game->player.get();
        auto m = std::make_unique<tol::Enemy>();
        m->setup("skitter", hero, 1.0);
        m->max_hp = m->hp = 1e6;
        target = game->world->add_child(std::move(m));
        target->set_global_position(hero->global_position() + glm::vec2(300, 0));
        game->world->set_process_mode(eng::ProcessMode::DISABLED);
    }
    tol::Hero* hero = nullptr;
    tol::Enemy* target = nullptr;
};

void frame(benchmark::State& state, bool animate) {
    Scene s;
    if (animate) {
        s.hero->lock_target(s.target);
        for (int i = 0; i < 6; ++i)
            s.hero->toggle_auto_cast(eng::jstr(s.hero->bar_skill(i), "id", ""));
    }
    eng::CanvasBatcher batcher;
    eng::CanvasFrame out;
    int n = 0;
    for (auto _ : state) {
        if (animate) {
            // Health moves every frame, so both bars repaint and animate.
            const double f = 0.5 + 0.4 * std::sin(0.1 * double(++n));
            s.hero->hp = s.hero->max_hp * f;
            s.target->hp = s.target->max_hp * (1.0 - f * 0.5);
            for (int i = 0; i < 6; ++i)
                s.hero->cd[eng::jstr(s.hero->bar_skill(i), "id", "")] = 5.0 * f;
        }
        s.driver.step(1);
        batcher.build(s.game->hud.get(), {1280, 720}, out);
        benchmark::DoNotOptimize(out);
    }
}

void BM_HudFrameIdle(benchmark::State& state) {
    frame(state, false);
}
void BM_HudFrameAnimating(benchmark::State& state) {
    frame(state, true);
}
BENCHMARK(BM_HudFrameIdle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HudFrameAnimating)->Unit(benchmark::kMicrosecond);

} // namespace
