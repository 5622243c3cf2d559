// The item tooltip rebuilt for a gear piece with four options and three
// actions, and forty item cells drawn into their draw lists.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/canvas/canvas.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/box_container.hpp"
#include "ui/item_slot.hpp"
#include "ui/item_tooltip.hpp"
#include "ui/ui_theme.hpp"

namespace {

// Times two item widgets on the CPU: a tooltip filled again and again, and a grid of slots that
// record their draw lists. The tooltip stands outside a scene tree and gets its theme directly,
// while the slots take theirs from a root control under a headless driver. Items, actions and
// cells are made before the loops.
void BM_TooltipSetGearItem(benchmark::State& state) {
    tol::ItemTooltip tip;
    tip.set_theme(tol::UITheme::get_theme());
    // The options sit in one string as name:number pairs split by commas, four of them here. The
    // worn piece shares the slot but has another set and tier.
    const tol::ItemRecord piece{{"id", "off-1"},
                                {"slot", "chest"},
                                {"set", "nova"},
                                {"tier", 4},
                                {"fg", 3},
                                {"w", "heavy"},
                                {"o", "hp:3,hp_flat:2,phys_def:4,dr:1"}};
    const tol::ItemRecord worn{{"slot", "chest"}, {"set", "recruit"}, {"tier", 2}};
    const std::vector<tol::TooltipAction> actions{{"Equip", "GoodButton", [] {}},
                                                  {"Salvage", "DangerButton", [] {}},
                                                  {"Sell", "", [] {}, true, "Needs the market"}};
    int rows = 0;
    for (auto _ : state) {
        tip.set_item(
            piece, worn, actions, false, [](int) {}, 3);
        // Every pass sets the same item, so this number should not depend on the iteration count;
        // rows left over from earlier passes would make it grow.
        rows = tip.list()->child_count();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_TooltipSetGearItem)->Unit(benchmark::kMicrosecond);

void BM_DrawFortyCells(benchmark::State& state) {
    eng::HeadlessDriver driver;
    auto* root = driver.root()->add<eng::Control>("Root");
    root->set_theme(tol::UITheme::get_theme());
    const char* slots[] = {"chest", "weapon", "ring", "stone", "potion", "helmet", "boots", "cbag"};
    std::vector<tol::ItemSlot*> cells;
    for (int i = 0; i < 40; ++i) {
        auto* c = root->add<tol::ItemSlot>();
        c->set_size({32, 32});
        // Eight cells to a row, 36 px apart, which leaves 4 px between 32 px cells. Cell 13 lands
        // in column 5 of row 1, at (180, 36).
        c->set_position({float(i % 8) * 36.0f, float(i / 8) * 36.0f});
        // Eight slots and five tiers share no factor, so the forty cells cover each pair of slot
        // and tier exactly once.
        c->set_item({{"slot", slots[i % 8]}, {"set", "nova"}, {"tier", 1 + i % 5}, {"fg", i % 3}, {"n", 12}});
        cells.push_back(c);
    }
    // The first frame runs untimed, so its one-time work stays out of the result.
    driver.step(1);
    for (auto _ : state) {
        for (tol::ItemSlot* c : cells) {
            c->queue_redraw();
            c->update_draw_list();
        }
        benchmark::DoNotOptimize(cells.back()->draw_list());
    }
}
BENCHMARK(BM_DrawFortyCells)->Unit(benchmark::kMicrosecond);

} // namespace
