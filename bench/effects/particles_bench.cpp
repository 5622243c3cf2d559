// The particle emitter's frame step: closed-form motion of every particle of
// one emitter into its multimesh, for a few emitter sizes and motions.
#include <benchmark/benchmark.h>

#include "effects/vfx3d.hpp"

namespace {

void step_emitter(benchmark::State& state, const eng::Json& motion) {
    tol::Vfx3D fx;
    fx.life = 1.0;
    fx._cb = glm::mat3(glm::vec3(1, 0, 0), glm::vec3(0, 0.7660444f, -0.6427876f),
                       glm::vec3(0, 0.6427876f, 0.7660444f));
    fx._rng.seed(5);
    eng::Json spec = motion;
    spec["n"] = state.range(0);
    spec["loop"] = true;
    fx._parts(spec);
    double k = 0.0;
    for (auto _ : state) {
        k = k >= 0.99 ? 0.0 : k + 0.01;
        for (auto& s : fx._anims)
            s(k, k);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ParticlesFalling(benchmark::State& state) {
    step_emitter(state, {{"preset", "sparks"}});
}
void BM_ParticlesOrbiting(benchmark::State& state) {
    step_emitter(state, {{"preset", "wisps"}, {"orbit", 3.0}});
}

} // namespace

BENCHMARK(BM_ParticlesFalling)->Arg(12)->Arg(120)->Arg(1200);
BENCHMARK(BM_ParticlesOrbiting)->Arg(12)->Arg(120)->Arg(1200);
