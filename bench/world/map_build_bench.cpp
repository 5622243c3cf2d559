// Building a 600 m map of 300 layout props and 8,000 dressing entries over a
// dozen models (models cached), and one frame of it at 1280x720.
#include <epoxy/gl.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/core/scene_tree.hpp"
#include "engine/io/io.hpp"
#include "engine/model/model.hpp"
#include "engine/os/window.hpp"
#include "engine/render/world_renderer_gl.hpp"
#include "engine/scene3d/scene3d.hpp"
#include "tests/support/color_target.hpp"
#include "tests/support/gltf_writer.hpp"
#include "world/map_builder.hpp"
#include "world/world3d_view.hpp"

namespace fs = std::filesystem;

namespace {

// The size of the colour target and the camera fit. The offscreen windows below are only 64x64
// because they supply a GL context, while the frames go to the target's framebuffer.
const int W = 1280, H = 720;
const char* MODELS[12] = {"rock_large",   "rock_small",   "alien_bush",      "alien_tree",
                          "cargo_crates", "fuel_barrels", "crystal_cluster", "outpost_tent",
                          "watchtower",   "light_pylon",  "broken_mech",     "hab_module"};

// The map files and models in a content overlay of their own.
struct Fixture {
    // The process id in the name keeps two runs at the same time out of each other's files.
    fs::path dir = fs::temp_directory_path() / ("bench_world_" + std::to_string(::getpid()));
    Fixture() {
        fs::create_directories(dir / "data");
        fs::create_directories(dir / "models/props/terran_home");
        // The boxes grow with the index, from 1.0 by 1.0 for the first model to 2.1 by 5.4 for the
        // last, so the dozen files hold different meshes.
        for (int i = 0; i < 12; ++i) {
            eng::test::BoxModel m;
            m.boxes = {eng::test::BoxNode{{1.0f + 0.1f * i, 1.0f + 0.4f * i, 1.0f}},
                       eng::test::BoxNode{{0.5f, 0.5f, 0.5f}, {0.0f, 1.0f + 0.4f * i, 0.0f}}};
            eng::test::write_box_glb(
                (dir / "models/props/terran_home" / (std::string(MODELS[i]) + ".glb")).string(), m);
        }
        nlohmann::json props = nlohmann::json::array(), dressing = nlohmann::json::array();
        // The modulo scatters the props without a random generator, so each run builds the same
        // map. Entry 10 lands at 370 - 290 = 80 and 530 - 290 = 240. The multipliers share no
        // factor with 580, so no two of the 300 props share a coordinate on either axis.
        for (int i = 0; i < 300; ++i)
            props.push_back({{"id", MODELS[i % 12]},
                             {"pos", {(i * 37) % 580 - 290, (i * 53) % 580 - 290}},
                             {"rot", i * 17}});
        // The same scatter with fractional positions: subtracting 600 times the whole quotient is
        // a floating-point modulo. Entry 10 has 709.07, which leaves 109.07 and ends at -185.93.
        // Stepping the model index by 7 still visits all twelve, as 7 and 12 share no factor.
        for (int i = 0; i < 8000; ++i)
            dressing.push_back({{"m", MODELS[(i * 7) % 12]},
                                {"pos",
                                 {(i * 0.731 * 97.0) - 600.0 * int(i * 0.731 * 97.0 / 600.0) - 295.0,
                                  (i * 0.587 * 89.0) - 600.0 * int(i * 0.587 * 89.0 / 600.0) - 295.0}},
                                {"rot", (i * 29) % 360},
                                {"size", {1.5, 1.5, 2.0}}});
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the overlay is added.
        std::ofstream(dir / "data/map_bench.json")
            << nlohmann::json({{"size", {600, 600}}, {"props", props}}).dump();
        std::ofstream(dir / "data/map_bench_dressing.json") << nlohmann::json({{"props", dressing}}).dump();
        eng::Content::add_overlay(dir.string());
    }
    ~Fixture() {
        // The error_code overload reports a failed removal without throwing, which matters inside
        // a destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Fixture& fixture() {
    // Built on the first call and shared by the benchmarks that use the "bench" map; the directory
    // is removed at program exit.
    static Fixture f;
    return f;
}

// Times builds of one map into a fresh tree; only `build` is on the clock.
void time_builds(benchmark::State& state, const std::string& id) {
    // Kept outside the loop because each map is destroyed in its own iteration; the counters show
    // the last build.
    int circles = 0, batches = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = std::make_unique<eng::SceneTree>();
        auto* view = tree->root()->add<tol::World3DView>();
        auto map = std::make_unique<tol::MapBuilder>();
        state.ResumeTiming();
        map->build(view, id);
        state.PauseTiming();
        circles = static_cast<int>(map->circles().size());
        batches = map->batch_meshes;
        // The map goes before the tree whose view it was built into, and both are torn down off
        // the clock.
        map.reset();
        tree.reset();
        state.ResumeTiming();
    }
    state.counters["circles"] = circles;
    state.counters["batch_meshes"] = batches;
}

void BM_MapBuild(benchmark::State& state) {
    fixture();
    time_builds(state, "bench");
}
BENCHMARK(BM_MapBuild)->Unit(benchmark::kMillisecond)->Iterations(10);

// Times frames of a built map at 1280x720 through the world renderer, the
// camera on the map's centre.
void time_frames(benchmark::State& state, eng::SceneTree& tree, tol::World3DView* view) {
    tree.frame(1.0 / 60.0); // the prop shadows
    glm::mat3 t(1.0f);
    // Column 2 of a glm::mat3 holds the 2D translation, so the world's origin lands at (640, 360),
    // the middle of the frame.
    t[2] = glm::vec3(W / 2.0f, H / 2.0f, 1.0f);
    auto fit = tol::World3DView::fit_camera(t, glm::vec2(W, H));
    view->cam->set_size(static_cast<float>(fit->size));
    view->cam->look_at_from_position(fit->position, fit->focus, glm::vec3(0, 1, 0));
    const eng::test::ColorTarget target(W, H);
    {
        // The inner block destroys the renderer before the target it draws to, while the caller's
        // window still exists.
        eng::GlWorldRenderer renderer(&tree);
        renderer.render_world(W, H, target.fbo()); // uploads and compiles before timing
        glFinish();
        for (auto _ : state) {
            renderer.render_world(W, H, target.fbo());
            // GL calls may only queue work; waiting here puts the drawing itself inside the
            // measured iteration.
            glFinish();
        }
        state.counters["draw_calls"] = renderer.stats().draw_calls;
        state.counters["objects"] = renderer.stats().objects;
    }
}

void BM_MapFrame(benchmark::State& state) {
    fixture();
    // Declared before the tree and the map, so it is destroyed after them and the context outlives
    // what was built under it.
    std::unique_ptr<eng::Window> window = eng::Window::offscreen(64, 64);
    if (!window) {
        state.SkipWithError("no GL context");
        return;
    }
    eng::SceneTree tree;
    auto* view = tree.root()->add<tol::World3DView>();
    tol::MapBuilder map;
    map.build(view, "bench");
    time_frames(state, tree, view);
}
BENCHMARK(BM_MapFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

// The packaged maps with their generated art, by index.
const char* PACKAGED[] = {"asterra",  "virelia", "aurelia",  "ferrune",   "nivora",
                          "thalassa", "umbrael", "crucible", "arena_ring"};

// The argument is an index into PACKAGED. DenseRange(0, 8) below covers its nine names, so a
// change to the list needs the same change in both registrations.
void BM_PackagedMapBuild(benchmark::State& state) {
    const std::string id = PACKAGED[state.range(0)];
    state.SetLabel(id);
    {
        // Models cached: one build first.
        eng::SceneTree tree;
        // This tree and map are gone before the timed builds start; only what the model cache
        // keeps carries over.
        tol::MapBuilder warm;
        if (!warm.build(tree.root()->add<tol::World3DView>(), id)) {
            state.SkipWithError("map not packaged");
            return;
        }
    }
    time_builds(state, id);
}
BENCHMARK(BM_PackagedMapBuild)->DenseRange(0, 8)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PackagedMapFrame(benchmark::State& state) {
    const std::string id = PACKAGED[state.range(0)];
    state.SetLabel(id);
    std::unique_ptr<eng::Window> window = eng::Window::offscreen(64, 64);
    if (!window) {
        state.SkipWithError("no GL context");
        return;
    }
    eng::SceneTree tree;
    auto* view = tree.root()->add<tol::World3DView>();
    tol::MapBuilder map;
    // The build is not measured, since the benchmark's clock starts at the loop in time_frames. A
    // failed build ends the run with an error under the label set above.
    if (!map.build(view, id)) {
        state.SkipWithError("map not packaged");
        return;
    }
    time_frames(state, tree, view);
}
BENCHMARK(BM_PackagedMapFrame)->DenseRange(0, 8)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
