// One headless frame with 16 monsters chasing the hero: AI, hero update and
// targeting, HP bars being hit and repainted, damage numbers floating.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/canvas/canvas.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "scene/fx.hpp"
#include "scene/hero.hpp"
#include "scene/monster.hpp"
#include "figures/paper_doll.hpp"

namespace {

// What the renderer does on the CPU before drawing: record pending draw lists.
void record_draws(eng::Node* n) {
    if (auto* ci = dynamic_cast<eng::CanvasItem*>(n))
        if (ci->redraw_pending()) ci->update_draw_list();
    for (eng::Node* c : n->get_children()) record_draws(c);
}

void BM_SixteenChasingMonsters(benchmark::State& state) {
    eng::LogCapture quiet;
    eng::HeadlessDriver d;
    auto* world = d.root()->add<eng::Node2D>("World");
    world->set_y_sort_enabled(true);
    tol::Hero* hero = world->add<tol::Hero>();
    hero->max_hp = hero->hp = 1e12; // survives every bite
    auto* cam = hero->add<eng::Camera2D>("Camera");
    tol::Fx* fx = tol::Fx::get();
    fx->world = world;
    fx->camera = cam;
    std::vector<tol::Enemy*> mobs;
    eng::Rng placement(7);
    for (int i = 0; i < 16; ++i) {
        auto m = std::make_unique<tol::Enemy>();
        m->setup(i % 3 == 0 ? "gloop" : "skitter", hero, 1e9); // never die
        m->attack_style = i % 4 == 0 ? "ranged" : "melee";
        m->rank = i == 0 ? "boss" : (i < 3 ? "elite" : "regular");
        const double a = placement.randf_range(0.0, 6.2831853);
        m->set_position(glm::vec2(std::cos(a), std::sin(a)) * static_cast<float>(placement.randf_range(60, 200)));
        mobs.push_back(world->add_child(std::move(m)));
    }
    d.step(10);
    std::size_t next = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        // A hit every frame on the next monster: its bar shows and animates, a number floats.
        mobs[next]->take_hit(25, hero->position(), frames % 7 == 0);
        next = (next + 1) % mobs.size();
        d.step(1);
        record_draws(world);
        ++frames;
    }
    state.SetItemsProcessed(frames);
    state.counters["enemies"] = static_cast<double>(d.tree().group_size("enemies"));
    state.counters["frame_us"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SixteenChasingMonsters)->Iterations(1000)->Unit(benchmark::kMicrosecond);

} // namespace
