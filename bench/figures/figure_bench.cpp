// The 3D hero figure on the CPU, headless: a dressing change (what a look
// update of one hero costs), and a frame of many dressed heroes running in
// the shared world (animation, facing, anchors, skeleton updates).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "figures/paper_doll_vp.hpp"
#include "world/world3d_view.hpp"

namespace {

using tol::PaperDollVP;

eng::Json piece(int tier) {
    return eng::Json{{"set", "recruit"}, {"tier", tier}};
}

struct Crowd {
    eng::SceneTree tree;
    std::vector<PaperDollVP*> figures;
    explicit Crowd(int n) {
        eng::Node* scene = tree.set_current_scene(std::make_unique<eng::Node>("Scene"));
        scene->add<tol::World3DView>();
        for (int i = 0; i < n; ++i) {
            auto fig = std::make_unique<PaperDollVP>();
            fig->shared_world = true;
            fig->race = tol::PaperDoll::RACES[i % 3];
            fig->anim_set = i % 2 ? "greatsword" : "magic";
            fig->set_position({float(i % 8) * 40.0f, float(i / 8) * 30.0f});
            PaperDollVP* d = scene->add_child(std::move(fig));
            for (const char* slot : {"helmet", "chest", "gloves", "legs", "boots", "back"})
                d->gear[slot] = piece(1 + i % 5);
            d->refresh();
            figures.push_back(d);
        }
    }
};

// One hero changes its chest piece and back: the slot reloads, the looks,
// covers and hooks run again over every piece.
void BM_FigureRefresh(benchmark::State& state) {
    Crowd c(1);
    PaperDollVP* d = c.figures[0];
    int t = 0;
    for (auto _ : state) {
        d->gear["chest"] = piece(2 + t % 4);
        t++;
        d->refresh();
    }
}
BENCHMARK(BM_FigureRefresh)->Unit(benchmark::kMicrosecond);

// A refresh with nothing changed: the per-frame-safe path of look updates.
void BM_FigureRefreshUnchanged(benchmark::State& state) {
    Crowd c(1);
    for (auto _ : state)
        c.figures[0]->refresh();
}
BENCHMARK(BM_FigureRefreshUnchanged)->Unit(benchmark::kMicrosecond);

// A frame of N running, turning heroes; every fourth swings.
void BM_FiguresFrame(benchmark::State& state) {
    Crowd c(static_cast<int>(state.range(0)));
    const double dt = 1.0 / 60.0;
    int frame = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < c.figures.size(); ++i) {
            PaperDollVP* d = c.figures[i];
            d->face({float(frame % 7) - 3.0f, 1.0f});
            d->animate(true, dt, 2.0 + 0.1 * double(i % 5));
            if ((frame + int(i)) % 40 == 0) d->swing();
        }
        c.tree.frame(dt);
        ++frame;
    }
}
BENCHMARK(BM_FiguresFrame)->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);

} // namespace
