// The Pets window open in a headless play scene whose online world holds a
// roster of 60 pets: the per-frame signature test, and a full redraw of the
// Roster tab (the page rebuilt, then one frame with layout and the canvas
// batch; the scene's own frame is measured alone for comparison).
#include <benchmark/benchmark.h>

#include "engine/canvas/canvas.hpp"
#include "engine/core/json.hpp"
#include "engine/core/text.hpp"
#include "engine/input/input.hpp"
#include "engine/io/user_dir.hpp"
#include "hud/hud.hpp"
#include "net/net_client.hpp"
#include "net/net_world.hpp"
#include "scene/game.hpp"
#include "scene/launch.hpp"
#include "ui/ui_manager.hpp"
#include "windows/pet_window.hpp"

namespace {

struct PetScene {
    PetScene() {
        eng::CanvasView::set_size({1280, 720});
        tol::Launch::debug_build = false;
        tol::Launch::set_user_args({"--offline", "--nosound"});
        game =
            static_cast<tol::Game*>(driver.tree().set_current_scene(std::make_unique<tol::Game>(), "main"));
        driver.step(1);
        auto* net = game->add_child(std::make_unique<tol::NetWorld>());
        game->net_world = net;
        game->online = true;
        net->net->is_online = true;
        net->net->outbox = [](std::int64_t, const eng::Json&) {};
        game->hud->ui->attach_net(net);
        static const char* SPECIES[] = {"spark_drone", "moss_pup", "mite_swarm", "glint_moth", "ember_hound"};
        eng::Json list = eng::Json::array();
        for (int i = 0; i < 60; ++i)
            list.push_back({{"id", eng::format("p%d", i)},
                            {"sp", SPECIES[i % 5]},
                            {"star", 1 + i % 5},
                            {"lvl", 1 + i % 30},
                            {"src", i % 7 == 0 ? "gacha" : "drop"}});
        net->on_received(119, {{"list", list}, {"active", "p3"}, {"cores", 40}, {"gel", 3}});
        game->hud->ui->open("pets");
        driver.step(30); // past the open tween
        window = dynamic_cast<tol::PetWindow*>(game->hud->ui->get_window_node("pets"));
    }
    ~PetScene() { tol::Launch::set_user_args({}); }
    // One frame: processing, layout and the canvas batch.
    void frame() {
        driver.step(1);
        batcher.build(driver.root(), {1280, 720}, drawn);
        benchmark::DoNotOptimize(drawn);
    }
    eng::HeadlessDriver driver;
    tol::Game* game = nullptr;
    tol::PetWindow* window = nullptr;
    eng::CanvasBatcher batcher;
    eng::CanvasFrame drawn;
};

void BM_PetSignature(benchmark::State& state) {
    PetScene s;
    const std::string sig = s.window->signature();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.window->signature() == sig);
}
BENCHMARK(BM_PetSignature)->Unit(benchmark::kMicrosecond);

void BM_PetRosterRedraw60(benchmark::State& state) {
    PetScene s;
    for (auto _ : state) {
        s.window->refresh();
        s.frame();
    }
    state.counters["redraws"] = double(s.window->redraws);
}
BENCHMARK(BM_PetRosterRedraw60)->Unit(benchmark::kMillisecond);

void BM_PetSceneFrame(benchmark::State& state) {
    PetScene s;
    for (auto _ : state)
        s.frame();
}
BENCHMARK(BM_PetSceneFrame)->Unit(benchmark::kMillisecond);

} // namespace
