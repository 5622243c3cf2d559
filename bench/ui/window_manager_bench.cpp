// The window manager's frame with every registry window made and two open,
// and a painted-icon lookup once the picture is cached.
#include <benchmark/benchmark.h>

#include "engine/canvas/canvas.hpp"
#include "engine/input/input.hpp"
#include "engine/io/user_dir.hpp"
#include "ui/painted_icons.hpp"
#include "ui/ui_manager.hpp"
#include "ui/ui_window.hpp"

namespace {

void BM_UIManagerFrame(benchmark::State& state) {
    eng::CanvasView::set_size({1280, 720});
    eng::HeadlessDriver driver;
    auto* ui = driver.root()->add<tol::UIManager>();
    for (const std::string& id : tol::UIManager::WINDOWS)
        ui->get_window_node(id);
    ui->open("bag");
    ui->open("chat");
    driver.step(30); // past the open tweens
    eng::CanvasBatcher batcher;
    eng::CanvasFrame frame;
    for (auto _ : state) {
        driver.step(1);
        batcher.build(driver.root(), {1280, 720}, frame);
        benchmark::DoNotOptimize(frame);
    }
    state.counters["windows"] = double(ui->windows.size());
}
BENCHMARK(BM_UIManagerFrame)->Unit(benchmark::kMicrosecond);

void BM_PaintedIconCachedLookup(benchmark::State& state) {
    tol::PaintedIcons::reset();
    auto first = tol::PaintedIcons::misc("icon_medical_pack");
    for (auto _ : state)
        benchmark::DoNotOptimize(tol::PaintedIcons::misc("icon_medical_pack"));
    state.counters["found"] = first ? 1 : 0;
}
BENCHMARK(BM_PaintedIconCachedLookup)->Unit(benchmark::kNanosecond);

} // namespace
