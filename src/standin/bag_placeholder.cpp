// Stand-in bag window: cells rebuilt on every change of the bag.
#include "standin/bag_placeholder.hpp"

#include <memory>

#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/grid_container.hpp"
#include "ui/item_slot.hpp"
#include "ui/item_tooltip.hpp"
#include "ui/ui_manager.hpp"
#include "ui/ui_theme.hpp"

namespace tol {

namespace {

// An item without a slot is not gear either, so it gets no Equip or Salvage.
bool is_gear(const std::string& slot) {
    return slot != "stone" && slot != "potion" && slot != "book" && slot != "cbag" && !slot.empty();
}

} // namespace

void BagPlaceholder::_build(eng::BoxContainer* c) {
    auto g = std::make_unique<eng::GridContainer>(COLUMNS);
    g->add_theme_constant_override("h_separation", 4);
    g->add_theme_constant_override("v_separation", 4);
    g->set_mouse_filter(eng::MouseFilter::IGNORE);
    _grid = c->add_child(std::move(g));
    // The bag follows the inventory through this signal; without a window manager the grid stays
    // empty, as _refresh then returns early.
    if (ui) ui->inventory_changed.connect(this, [this] { refresh(); });
}

void BagPlaceholder::_refresh() {
    if (!_grid || !ui) return;
    for (ItemSlot* cell : _cells)
        cell->queue_free();
    // The old cells are only queued for deletion, so the list is emptied at once to keep cells()
    // and select_first off them.
    _cells.clear();
    const std::vector<ItemRecord> items = ui->bag_items();
    // One cell per bag place, filled from the front: 3 items with a capacity of 40 give 3 filled
    // cells and 37 empty ones. Items past the capacity get no cell.
    for (int i = 0; i < ui->bag_capacity(); ++i) {
        auto cell = std::make_unique<ItemSlot>();
        cell->set_custom_minimum_size({CELL, CELL});
        if (i < int(items.size())) cell->set_item(items[std::size_t(i)]);
        // The grid takes ownership; the raw pointer serves the tap handler and _cells.
        ItemSlot* raw = _grid->add_child(std::move(cell));
        raw->pressed.connect(raw, [this, raw] { tap(raw); });
        _cells.push_back(raw);
    }
}

void BagPlaceholder::tap(ItemSlot* cell) {
    const ItemRecord& it = cell->item();
    const std::string id = eng::jstr(it, "id");
    const std::string slot = eng::jstr(it, "slot");
    std::vector<TooltipAction> actions;
    std::function<void(int)> reroll;
    ItemRecord compare = eng::Json::object();
    // Other items and empty cells still open the tooltip, but with no actions, no reroll function
    // and an empty record to compare with.
    if (!it.empty() && is_gear(slot)) {
        // The actions capture the manager and the id by value, not the cell, because the cell they
        // came from may be replaced before a button is pressed.
        UIManager* m = ui;
        // The tooltip goes first: the bag's change rebuilds every cell.
        actions.push_back({"Equip", "GoodButton", [m, id] {
                               m->hide_tooltip(true);
                               m->equip(id);
                           }});
        actions.push_back({"Salvage", "DangerButton", [m, id] {
                               m->hide_tooltip(true);
                               m->salvage(id);
                           }});
        reroll = ui->reroll_for(id, "");
        compare = ui->equipped(slot);
    }
    ui->show_tooltip(it, cell, compare, actions, false, true, "", false, reroll);
}

void BagPlaceholder::select_first() {
    // _cells is empty before the first refresh and when the capacity is 0, and front() needs at
    // least one cell.
    if (!is_open || _cells.empty()) return;
    // The end-to-end run reads this to know the details were asked for.
    eng::log("[ui] bag: tooltip of " + UITheme::item_name(_cells.front()->item()));
    tap(_cells.front());
}

} // namespace tol
