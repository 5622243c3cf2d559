// Layout and drawing cost of a window of about 300 controls: an idle frame
// (nothing changed) and a full relayout with every control redrawn.
#include <benchmark/benchmark.h>

#include "engine/canvas/canvas.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/ui.hpp"

using namespace eng;

namespace {

// Builds one window of common controls and times its layout, its drawing and its handling of
// pointer motion. Window300 holds the driver, the control tree and the batcher's buffers, which
// are reused from frame to frame. Two themes that differ only in font size act as the switch that
// forces a new layout. Each benchmark makes its own window, already laid out and drawn once by the
// constructor.
struct Window300 {
    HeadlessDriver driver;
    Control* root = nullptr;
    PanelContainer* win = nullptr;
    ThemeRef a, b;
    CanvasBatcher batcher;
    CanvasFrame frame;
    int controls = 0;

    Window300() {
        // The same size as draw() gives the batcher; the two must be changed together.
        CanvasView::set_size({1280, 720});
        a = std::make_shared<Theme>();
        a->set_default_font_size(9);
        b = std::make_shared<Theme>();
        b->set_default_font_size(10);
        auto* layer = driver.root()->add<CanvasLayer>();
        layer->set_scale({1.5f, 1.5f});
        root = layer->add<Control>();
        root->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
        root->set_theme(a);
        win = root->add<PanelContainer>();
        win->set_position({40, 20});
        auto* col = win->add<VBoxContainer>();
        auto* tabs = col->add<TabBar>();
        for (const char* t : {"Bag", "Gear", "Pets", "Market"}) tabs->add_tab(t);
        auto* grid = col->add<GridContainer>(10);
        // Each cell is a panel, a label and a pad, so the grid brings 240 controls. The twelve
        // rows below add 60 and the rest of the window 15, which makes 315 before any children the
        // widgets create themselves.
        for (int i = 0; i < 80; ++i) {
            auto* cell = grid->add<PanelContainer>();
            cell->set_custom_minimum_size({30, 30});
            auto* l = cell->add<Label>("x" + std::to_string(i));
            l->set_horizontal_alignment(HAlignment::CENTER);
            cell->set_tooltip_text("Item");
            auto* pad = cell->add<Control>();
            // The pad lies over the cell, so it must ignore the mouse for the pointer to reach the
            // panel that has the tooltip.
            pad->set_mouse_filter(MouseFilter::IGNORE);
        }
        for (int r = 0; r < 12; ++r) {
            auto* row = col->add<HBoxContainer>();
            // This label takes the spare width, which pushes the value, button and bar to the
            // right edge.
            row->add<Label>("Stat " + std::to_string(r))->set_size_flags_horizontal(SIZE_EXPAND_FILL);
            row->add<Label>(std::to_string(100 + r * 7));
            row->add<Button>("+");
            row->add<ProgressBar>()->set_custom_minimum_size({60, 8});
        }
        auto* form = col->add<VBoxContainer>();
        form->add<LineEdit>()->set_placeholder("Search");
        form->add<HSlider>();
        form->add<CheckBox>("Auto-loot");
        auto* rt = form->add<RichTextLabel>();
        rt->set_fit_content(true);
        rt->set_text("[color=#5ee7ff]Tip:[/color] drag items onto the [url=forge]forge[/url] to upgrade them.");
        auto* buttons = form->add<HBoxContainer>();
        for (const char* t : {"Use", "Forge", "Sell", "Split"}) buttons->add<Button>(t);
        // Walks the tree with its own stack and counts real controls, including those that widgets
        // added themselves. Nodes of other kinds are passed through but not counted.
        std::vector<Node*> stack{root};
        while (!stack.empty()) {
            Node* n = stack.back();
            stack.pop_back();
            if (dynamic_cast<Control*>(n)) ++controls;
            for (Node* c : n->get_children()) stack.push_back(c);
        }
        draw();
    }
    void draw() {
        // Layout comes first, because the batcher needs the final positions and sizes.
        root->gui()->update_layout();
        batcher.build(driver.root(), glm::vec2(1280, 720), frame);
    }
};

void BM_UiIdleFrame(benchmark::State& st) {
    Window300 w;
    for (auto _ : st) {
        w.draw();
        benchmark::DoNotOptimize(w.frame.vertices.data());
    }
    st.counters["controls"] = w.controls;
    // Taken from the last frame built.
    st.counters["batches"] = double(w.frame.batches.size());
}
BENCHMARK(BM_UiIdleFrame)->Unit(benchmark::kMicrosecond);

void BM_UiFullRelayout(benchmark::State& st) {
    Window300 w;
    // The constructor set theme a, and the first pass flips to b, so even that pass is a real
    // change.
    bool flip = false;
    for (auto _ : st) {
        // A theme change invalidates every minimum size and redraws every control.
        w.root->set_theme((flip = !flip) ? w.b : w.a);
        w.draw();
        benchmark::DoNotOptimize(w.frame.vertices.data());
    }
    st.counters["controls"] = w.controls;
}
BENCHMARK(BM_UiFullRelayout)->Unit(benchmark::kMicrosecond);

void BM_UiLayoutOnly(benchmark::State& st) {
    Window300 w;
    bool flip = false;
    for (auto _ : st) {
        w.root->set_theme((flip = !flip) ? w.b : w.a);
        // No batching here, so the gap to the full relayout above is roughly the cost of drawing.
        w.root->gui()->update_layout();
    }
}
BENCHMARK(BM_UiLayoutOnly)->Unit(benchmark::kMicrosecond);

void BM_UiPointerMotion(benchmark::State& st) {
    Window300 w;
    float x = 0;
    for (auto _ : st) {
        InputEventMouseMotion m;
        // The pointer runs along y 200 in steps of 7, from x 100 to 702, and then jumps back to
        // 100. It keeps crossing from one control to another, so hover changes are part of the
        // cost.
        x = x > 600 ? 0 : x + 7;
        m.position = {100 + x, 200};
        w.driver.send(m);
    }
}
BENCHMARK(BM_UiPointerMotion)->Unit(benchmark::kMicrosecond);

} // namespace
