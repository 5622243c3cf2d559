// Frame cost of the engine core: a tree of idle nodes, and the same tree with
// timers and looping tweens. Figures go into docs/performance.md.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/core.hpp"

using namespace eng;

namespace {

constexpr double DT = 1.0 / 60;

// Builds `count` idle nodes: a flat list under the root (fanout 0), or
// parents of `fanout` children each.
void build(SceneTree& tree, int count, int fanout) {
    if (fanout <= 0) {
        for (int i = 0; i < count; ++i)
            tree.root()->add<Node>("n");
        return;
    }
    int made = 0;
    while (made < count) {
        Node* parent = tree.root()->add<Node>("p");
        ++made;
        for (int c = 0; c < fanout - 1 && made < count; ++c, ++made)
            parent->add<Node>("c");
    }
}

// Adds `count` children of one name under one parent (each gets a numbered
// name), then frees them.
void BM_AddNamedSiblings(benchmark::State& state) {
    Clock::set_manual(true);
    {
        SceneTree tree;
        const int count = static_cast<int>(state.range(0));
        for (auto _ : state) {
            Node* parent = tree.root()->add<Node>("parent");
            for (int i = 0; i < count; ++i)
                parent->add<Node>("Enemy");
            state.PauseTiming();
            tree.root()->remove_child(parent);
            state.ResumeTiming();
        }
        state.counters["nodes"] = static_cast<double>(count);
    }
    Clock::set_manual(false);
}
BENCHMARK(BM_AddNamedSiblings)->Arg(16)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

struct Mover : Node {
    Mover() : Node("mover") {}
    glm::vec2 pos{0};
};

void BM_IdleTree(benchmark::State& state) {
    Clock::set_manual(true);
    {
        SceneTree tree;
        build(tree, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        tree.frame(DT); // the process list is built once
        for (auto _ : state)
            tree.frame(DT);
        state.counters["nodes"] = static_cast<double>(state.range(0));
    }
    Clock::set_manual(false);
}
BENCHMARK(BM_IdleTree)
    ->Args({10000, 0})
    ->Args({10000, 100})
    ->Args({10000, 10})
    ->Unit(benchmark::kMicrosecond);

// 10,000 idle nodes plus 1,000 repeating Timer nodes and 1,000 looping
// two-step tweens on node properties.
void BM_TimersAndTweens(benchmark::State& state) {
    Clock::set_manual(true);
    {
        SceneTree tree;
        build(tree, 10000, 100);
        const int n = static_cast<int>(state.range(0));
        std::size_t timeouts = 0;
        for (int i = 0; i < n; ++i) {
            auto* t = tree.root()->add<Timer>();
            t->wait_time = 0.25 + 0.001 * i;
            t->timeout.connect(t, [&timeouts] { ++timeouts; });
            t->start();
        }
        for (int i = 0; i < n; ++i) {
            auto* m = tree.root()->add<Mover>();
            auto tw = tree.create_tween(m);
            tw->set_loops(0);
            auto get = [m] { return m->pos; };
            auto set = [m](glm::vec2 p) { m->pos = p; };
            tw->tween_property<glm::vec2>(get, set, glm::vec2(10, 5), 0.4 + 0.001 * i).set_trans(Trans::SINE);
            tw->tween_property<glm::vec2>(get, set, glm::vec2(0, 0), 0.4)
                .set_trans(Trans::QUAD)
                .set_ease(Ease::OUT);
        }
        tree.frame(DT);
        for (auto _ : state)
            tree.frame(DT);
        benchmark::DoNotOptimize(timeouts);
        state.counters["timers"] = n;
        state.counters["tweens"] = n;
    }
    Clock::set_manual(false);
}
BENCHMARK(BM_TimersAndTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

// 1,000 one-shot tree timers alive at any time: each that fires makes a new one.
void BM_TreeTimerChurn(benchmark::State& state) {
    Clock::set_manual(true);
    {
        SceneTree tree;
        Node* owner = tree.root()->add<Node>("owner");
        std::function<void(int)> arm = [&](int i) {
            tree.after(owner, 0.1 + 0.01 * (i % 50), [&arm, i] { arm(i); });
        };
        for (int i = 0; i < 1000; ++i)
            arm(i);
        for (auto _ : state)
            tree.frame(DT);
    }
    Clock::set_manual(false);
}
BENCHMARK(BM_TreeTimerChurn)->Unit(benchmark::kMicrosecond);

// A signal with 100 listeners emitted once.
void BM_SignalEmit(benchmark::State& state) {
    Signal<int> s;
    std::vector<std::unique_ptr<Node>> owners;
    int sum = 0;
    for (int i = 0; i < 100; ++i) {
        owners.push_back(std::make_unique<Node>("o"));
        s.connect(owners.back().get(), [&sum](int v) { sum += v; });
    }
    for (auto _ : state)
        s.emit(1);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_SignalEmit);

} // namespace
