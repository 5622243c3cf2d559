// The radar's scan over 200 targets, and one minimap frame (its draw list
// recorded) in the small and in the full view, on a packaged map with the
// world stopped.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/canvas/canvas.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "hud/hud.hpp"
#include "hud/minimap.hpp"
#include "hud/radar.hpp"
#include "scene/game.hpp"
#include "scene/hero.hpp"
#include "scene/launch.hpp"
#include "scene/monster.hpp"
#include "tests/support/quiet_play_scene.hpp"

namespace {

// Times the radar's scan and the minimap's draw-list recording inside a play scene. Scene looks
// both widgets up in the "hud_relayout" group, so the benchmarks rely on both having joined it by
// the time the scene is built. Each benchmark makes its own Scene, which keeps the 200 enemies of
// the radar run out of the minimap runs.
struct Scene : tol::testing::QuietPlayScene {
    Scene() : QuietPlayScene({"--offline", "--nosound", "--map=asterra"}) {
        game->world->set_process_mode(eng::ProcessMode::DISABLED);
        for (eng::Node* n : driver.tree().get_nodes_in_group("hud_relayout")) {
            if (auto* m = dynamic_cast<tol::Minimap*>(n)) minimap = m;
            if (auto* r = dynamic_cast<tol::Radar*>(n)) radar = r;
        }
    }
    tol::Minimap* minimap = nullptr;
    tol::Radar* radar = nullptr;
};

void BM_RadarScan200(benchmark::State& state) {
    Scene s;
    tol::Hero* hero = s.game->player.get();
    // A fixed seed puts the enemies at the same spots in every run, so timings can be compared.
    eng::Rng place(3);
    for (int i = 0; i < 200; ++i) {
        auto m = std::make_unique<tol::Enemy>();
        m->setup("skitter", hero, 1.0);
        tol::Enemy* e = s.game->world->add_child(std::move(m));
        // Offsets reach 900 across and 600 down either way, so the targets fill a rectangle of
        // 1800 by 1200 centred on the hero.
        e->set_global_position(hero->global_position() + glm::vec2(float(place.randf_range(-900, 900)),
                                                                   float(place.randf_range(-600, 600))));
    }
    for (auto _ : state) {
        s.radar->scan();
        benchmark::DoNotOptimize(s.radar->rows);
    }
    // Left by the last scan and reported beside the time, to tell how many targets it counted.
    state.counters["counted"] = s.radar->count;
}

void minimap_frame(benchmark::State& state, bool big) {
    Scene s;
    // toggle() flips the view, so it is called only when the current one differs from the one
    // asked for.
    if (big != s.minimap->big) s.minimap->toggle();
    // A route across the map, so its legs are drawn and clamped.
    s.game->route_to({200.0f, 150.0f});
    // One untimed frame lets the new view and route settle before measuring.
    s.driver.step(1);
    for (auto _ : state) {
        // Queued on every pass, so that the update records the list again instead of finding it up
        // to date.
        s.minimap->queue_redraw();
        s.minimap->update_draw_list();
        benchmark::DoNotOptimize(s.minimap->draw_list());
    }
}

void BM_MinimapSmall(benchmark::State& state) {
    minimap_frame(state, false);
}
void BM_MinimapBig(benchmark::State& state) {
    minimap_frame(state, true);
}
BENCHMARK(BM_RadarScan200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MinimapSmall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MinimapBig)->Unit(benchmark::kMicrosecond);

} // namespace
