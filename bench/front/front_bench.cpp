// Building the log-in and the create page once the front-end art is cached:
// each rebuild frees the old page and makes every control anew.
#include <benchmark/benchmark.h>

#include "engine/canvas/canvas.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "front/front_end.hpp"
#include "scene/launch.hpp"

namespace {

struct Front {
    eng::HeadlessDriver driver;
    tol::FrontEnd* fe = nullptr;
    Front() {
        eng::log_set_quiet(true); // the page lines would be timed too
        eng::CanvasView::set_size({1280, 720});
        tol::Launch::set_user_args({"--front-create"});
        fe = driver.root()->add<tol::FrontEnd>();
        driver.step(2); // art looked up and cached, first layout done
    }
    ~Front() {
        tol::Launch::set_user_args({});
        eng::log_set_quiet(false);
    }
};

template <class Build> void run(benchmark::State& state, Build build) {
    Front f;
    for (auto _ : state) {
        build(*f.fe);
        state.PauseTiming();
        f.driver.step(1); // frees the page just replaced
        state.ResumeTiming();
    }
    state.counters["buttons"] = double(f.fe->parts.buttons.size());
}

void BM_FrontLogInPage(benchmark::State& state) {
    run(state, [](tol::FrontEnd& fe) { fe.show_login(); });
}
BENCHMARK(BM_FrontLogInPage)->Unit(benchmark::kMicrosecond);

void BM_FrontCreatePage(benchmark::State& state) {
    run(state, [](tol::FrontEnd& fe) { fe.show_create(); });
}
BENCHMARK(BM_FrontCreatePage)->Unit(benchmark::kMicrosecond);

} // namespace
