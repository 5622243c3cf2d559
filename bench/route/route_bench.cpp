// The route planner on the largest packaged map: making it (road graph and
// blocker grid), a route between the two road points farthest apart, and a
// short route whose leg bends round the map's longest wall.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/io/io.hpp"
#include "engine/model/model.hpp"
#include "world/map_builder.hpp"
#include "world/route_planner.hpp"

namespace {

constexpr const char* MAP = "ferrune";

const tol::MapBuilder& built() {
    static std::unique_ptr<tol::MapBuilder> mb = [] {
        eng::Content::reset_to_defaults();
        auto b = std::make_unique<tol::MapBuilder>();
        b->build(nullptr, MAP);
        return b;
    }();
    return *mb;
}

double length(glm::vec2 from, const std::vector<glm::vec2>& route) {
    double l = 0.0;
    for (glm::vec2 p : route) {
        l += glm::length(p - from);
        from = p;
    }
    return l;
}

void BM_RoutePlannerCreate(benchmark::State& state) {
    const tol::MapBuilder& mb = built();
    for (auto _ : state) {
        tol::RoutePlanner r(mb.layout, &mb);
        benchmark::DoNotOptimize(r.pts.data());
    }
}
BENCHMARK(BM_RoutePlannerCreate)->Unit(benchmark::kMillisecond);

void BM_RouteFarthestRoadPoints(benchmark::State& state) {
    const tol::MapBuilder& mb = built();
    tol::RoutePlanner r(mb.layout, &mb);
    glm::vec2 a(0.0f), b(0.0f);
    for (glm::vec2 p : r.pts)
        for (glm::vec2 q : r.pts)
            if (glm::length(p - q) > glm::length(a - b)) a = p, b = q;
    for (auto _ : state)
        benchmark::DoNotOptimize(r.find(a, b).size());
    state.counters["metres"] = glm::length(a - b);
}
BENCHMARK(BM_RouteFarthestRoadPoints)->Unit(benchmark::kMillisecond);

void BM_RouteRoundLongWall(benchmark::State& state) {
    const tol::MapBuilder& mb = built();
    tol::RoutePlanner r(mb.layout, &mb);
    // Of free pairs 24 m apart across a blocked line, the one whose way round is longest.
    const glm::vec2 half = mb.records.size * 0.5f - glm::vec2(30.0f);
    glm::vec2 from(0.0f), to(0.0f);
    double worst = 0.0;
    for (float x = -half.x; x <= half.x; x += 12.0f)
        for (float z = -half.y; z <= half.y; z += 12.0f)
            for (glm::vec2 d : {glm::vec2(24, 0), glm::vec2(0, 24)}) {
                const glm::vec2 a(x, z), b = a + d;
                if (r.solid_at(a) || r.solid_at(b) || r.clear(a, b)) continue;
                const double l = length(a, r.find(a, b));
                if (l > worst) worst = l, from = a, to = b;
            }
    for (auto _ : state)
        benchmark::DoNotOptimize(r.find(from, to).size());
    state.counters["way_round_m"] = worst;
}
BENCHMARK(BM_RouteRoundLongWall)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
