/*
 * Shows the bag as a filtered, optionally sorted list of item records and turns clicks on it into
 * requests. _refresh pulls the items from the window manager, rebuilds _shown and fills the fixed
 * cells from it, so a cell's index is also its index in _shown. The selection is held as an item
 * id, not an index, which lets it survive a rebuild and lapse once the item is gone. A cell press
 * sets that id and redraws; the details panel then gets actions whose callbacks carry the id into
 * the do_ methods.
 */
#include "windows/bag_window.hpp"

#include <algorithm>

#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/core/text.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/grid_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/tab_bar.hpp"
#include "net/client_ops.hpp"
#include "net/net_world.hpp"
#include "rules/class_data.hpp"
#include "rules/inventory.hpp"
#include "scene/game.hpp"
#include "scene/hero.hpp"
#include "ui/item_slot.hpp"
#include "ui/item_tooltip.hpp"
#include "ui/ui_manager.hpp"
#include "ui/ui_theme.hpp"
#include "windows/market_window.hpp"
#include "windows/window_pieces.hpp"

namespace tol {

// Indexed by the auto-salvage mode, 0 to 2, so the order of the texts must match the mode numbers.
const std::array<const char*, 3> BagWindow::AUTO_TEXT{"Auto-salvage: Off", "Auto-salvage: Lower tier",
                                                      "Auto-salvage: Same or lower"};

namespace {

// Gear is whatever is not one of these four kinds, so an unknown or empty slot name counts as gear
// too.
bool is_gear(const std::string& slot) {
    return slot != "stone" && slot != "cbag" && slot != "book" && slot != "potion";
}

// Only a missing, null or false "b" means unbound; any other value, even the number 0, counts as
// bound.
bool is_bound(const ItemRecord& it) {
    const eng::Json& b = eng::jget(it, "b");
    return !b.is_null() && !(b.is_boolean() && !b.get<bool>());
}

// The clamp keeps a stray value from the hero record inside AUTO_TEXT: 7 reads as 2. Without a
// world the mode is 0.
int auto_mode(const NetWorld* n) {
    return n ? int(std::clamp<long long>(eng::jint(n->hero, "asv", 0), 0, 2)) : 0;
}

} // namespace

BagWindow::BagWindow() {
    title = "Bag";
    window_size = {470.0f, 272.0f};
    tab_names = {"All", "Upgrades"};
}

// The comparison is strict, so a piece of equal power is no upgrade. A worn record that is empty
// or not an object counts as power 0.
bool BagWindow::is_upgrade(const ItemRecord& it, const ItemRecord& worn) {
    if (!is_gear(eng::jstr(it, "slot"))) return false;
    const int have = worn.is_object() && !worn.empty() ? UITheme::item_power(worn) : 0;
    return UITheme::item_power(it) > have;
}

// Works on its own copy, and the stable sort leaves items that rank equal in bag order, so they
// don't swap places between refreshes.
std::vector<ItemRecord> BagWindow::sorted_view(std::vector<ItemRecord> items) {
    std::stable_sort(items.begin(), items.end(), Inventory::sorts_before);
    return items;
}

int BagWindow::tab() const {
    return tabs ? tabs->current_tab() : ALL;
}

// Builds the tree from the inside out. Ownership moves into the parent with each add_child, and
// the members keep plain pointers for later refreshes.
void BagWindow::_build(eng::BoxContainer* c) {
    auto row = UITheme::hbox(6);
    row->set_size_flags_vertical(eng::SIZE_EXPAND_FILL);

    auto left = UITheme::vbox(4);
    auto head = UITheme::hbox(4);
    auto cap = UITheme::label("", "HeaderLabel");
    cap->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
    _caption = head->add_child(std::move(cap));
    _credits = head->add_child(UITheme::label("", "", 0, UITheme::GOLD));
    auto sort = UITheme::button("Sort", "", {48.0f, 24.0f});
    sort->pressed.connect(this, [this] { press_sort(); });
    head->add_child(std::move(sort));
    auto autob = UITheme::button(AUTO_TEXT[0], "", {0.0f, 24.0f});
    autob->add_theme_font_size_override("font_size", UITheme::FS_SMALL);
    autob->set_tooltip_text(
        "Armour drops that would go to the bag are salvaged for credits at once:\n"
        "Lower tier = below the piece you wear in that slot; Same or lower = not higher.\n"
        "Pieces with 3 or more options are always kept.");
    autob->pressed.connect(this, [this] { press_auto_salvage(); });
    _auto = head->add_child(std::move(autob));
    left->add_child(std::move(head));

    auto grid = std::make_unique<eng::GridContainer>(COLS);
    grid->add_theme_constant_override("h_separation", 3);
    grid->add_theme_constant_override("v_separation", 3);
    grid->set_mouse_filter(eng::MouseFilter::IGNORE);
    // Taken before the grid is moved into its inset frame below, after which the local pointer is
    // empty.
    _grid = grid.get();
    for (int i = 0; i < COLS * ROWS; ++i) {
        auto cell = std::make_unique<ItemSlot>();
        cell->set_custom_minimum_size({CELL, CELL});
        ItemSlot* raw = grid->add_child(std::move(cell));
        // i is captured by value, so each cell reports its own fixed position, which press_cell
        // and hover_cell look up in _shown at the time of the event.
        raw->pressed.connect(raw, [this, i] { press_cell(i); });
        raw->hovered.connect(raw, [this, i](bool on) { hover_cell(i, on); });
        _cells.push_back(raw);
    }
    left->add_child(UITheme::inset(std::move(grid)));
    row->add_child(std::move(left));

    auto right = UITheme::vbox(0);
    right->set_custom_minimum_size({156.0f, 0.0f});
    // A long details text scrolls instead of growing the window.
    auto scroll = std::make_unique<eng::ScrollContainer>();
    scroll->set_horizontal_scroll_mode(eng::ScrollContainer::ScrollMode::DISABLED);
    scroll->set_size_flags_vertical(eng::SIZE_EXPAND_FILL);
    auto details = std::make_unique<ItemTooltip>();
    details->fixed_width = DETAILS_WIDTH;
    details->set_size_flags_vertical(eng::SIZE_EXPAND_FILL);
    details->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
    _details = scroll->add_child(std::move(details));
    right->add_child(std::move(scroll));
    row->add_child(std::move(right));
    c->add_child(std::move(row));

    // Bag changes reach the window through this signal, which is why some of the actions below
    // don't redraw by themselves.
    if (ui) ui->inventory_changed.connect(this, [this] { refresh(); });
}

void BagWindow::_refresh() {
    // _grid is null until _build has run, so an early call does nothing.
    if (!ui || !_grid) return;
    NetWorld* n = WindowPieces::online_world(ui);
    _auto->set_visible(n != nullptr);
    _auto->set_text(AUTO_TEXT[std::size_t(auto_mode(n))]);

    std::vector<ItemRecord> all = ui->bag_items();
    // Online only this view is reordered. Offline press_sort has the inventory sort itself, so its
    // order is taken as it comes.
    if (_sorted && ui->is_online()) all = sorted_view(std::move(all));
    _shown.clear();
    // Runs parallel to _shown: both get an entry in the same pass, so better[i] belongs to
    // _shown[i].
    std::vector<bool> better;
    for (const ItemRecord& it : all) {
        const bool up = is_upgrade(it, ui->equipped(eng::jstr(it, "slot")));
        if (tab() == UPGRADES && !up) continue;
        _shown.push_back(it);
        better.push_back(up);
    }
    // Counts the whole bag and not the filtered list, so the Upgrades tab shows the same number as
    // All.
    _caption->set_text(eng::format("ITEMS  %d / %d", int(all.size()), ui->bag_capacity()));
    _credits->set_text(eng::format("%lld cr", WindowPieces::credits(game)));

    // An item that was used up or filtered out takes the selection with it, and the panel falls
    // back to its default text.
    if (!_selected.empty() && !find_shown(_selected)) _selected.clear();
    for (std::size_t i = 0; i < _cells.size(); ++i) {
        ItemSlot* cell = _cells[i];
        const bool has = i < _shown.size();
        // Cells past the end of the list get an empty record, which wipes what they showed before
        // the list shrank.
        cell->set_item(has ? _shown[i] : eng::Json::object());
        cell->badge = has && better[i] ? "^" : "";
        cell->set_selected(has && !_selected.empty() && eng::jstr(_shown[i], "id") == _selected);
        cell->queue_redraw();
    }
    show_details();
}

void BagWindow::_on_tab(int /*idx*/) {
    // Cleared even if the item is visible on the new tab, so a tab change starts with the default
    // text.
    _selected.clear();
    _refresh();
}

// The pointer leads into _shown and is valid only until the next _refresh rebuilds that list; copy
// the record if it is needed for longer.
const ItemRecord* BagWindow::find_shown(const std::string& id) const {
    for (const ItemRecord& it : _shown)
        if (eng::jstr(it, "id") == id) return &it;
    return nullptr;
}

void BagWindow::show_default() {
    if (!_details) return;
    if (!_shown.empty())
        _details->set_message("Tap an item to see details.\n\n^ = better than what you wear.");
    else if (tab() == UPGRADES)
        _details->set_message("No upgrades in the bag right now.");
    else
        _details->set_message("Bag is empty - defeat monsters for gear chips!");
}

// Stones are shown without actions, other non-gear with actions but nothing to compare against,
// and gear with the worn piece, its reroll data and the stone count.
void BagWindow::show_details() {
    const ItemRecord* it = _selected.empty() ? nullptr : find_shown(_selected);
    if (!it) {
        show_default();
        return;
    }
    const ItemRecord item = *it;
    const std::string slot = eng::jstr(item, "slot");
    if (slot == "stone") {
        _details->set_item(item);
    } else if (!is_gear(slot)) {
        _details->set_item(item, eng::Json::object(), actions_for(item));
    } else {
        _details->set_item(item, ui->equipped(slot), actions_for(item), false,
                           ui->reroll_for(eng::jstr(item, "id"), slot), ui->stone_count());
    }
}

// Gives a rank and its price only for an active skill the hero already knows: at rank 2 the label
// names rank 3 and its cost. A first read, a passive skill, an unrecognised book or a skill at its
// top rank gives plain "Read".
std::string BagWindow::book_label(const ItemRecord& it) const {
    const auto [cls, sk] = ClassData::book_skill(eng::jstr(it, "set"));
    const Hero* hero = game ? game->player.get() : nullptr;
    if (cls.empty() || !sk.is_object() || sk.empty() || ClassData::is_passive(sk) || !hero ||
        !hero->known.is_object() || !hero->knows_skill(sk))
        return "Read";
    const int next = hero->skill_rank(eng::jstr(sk, "id")) + 1;
    if (next > Hero::MAX_SKILL_RANK) return "Read";
    return eng::format("Rank %d (%lld cr)", next, Hero::rank_cost(sk, next));
}

void BagWindow::market_action(std::vector<TooltipAction>& out, const std::string& id) {
    out.push_back({"Sell on Market", "", [this, id] { do_sell(id); }});
}

// Callbacks capture the id, or for potions the record, by value, because _shown may have been
// rebuilt by the time a button is pressed.
std::vector<TooltipAction> BagWindow::actions_for(const ItemRecord& it) {
    std::vector<TooltipAction> out;
    const std::string id = eng::jstr(it, "id");
    const std::string slot = eng::jstr(it, "slot");
    const bool online = ui && ui->is_online();
    if (slot == "stone") return out;
    if (slot == "potion") {
        out.push_back({"Drink", "GoodButton", [this, it] { do_drink(it); }});
        out.push_back({"Buy / auto-use", "", [this] {
                           if (ui) ui->open("potions");
                       }});
    } else if (slot == "book") {
        // An empty reason means the book can be read; otherwise the text goes along with the
        // action to tell why not.
        const std::string reason = ui ? ui->book_read_block(it) : "";
        out.push_back({book_label(it), "GoodButton", [this, id] { do_read(id); }, !reason.empty(), reason});
        out.push_back({"Sell to vendor", "DangerButton", [this, id] { do_salvage(id); }});
        if (online && !is_bound(it)) market_action(out, id);
    } else if (slot == "cbag") {
        out.push_back({eng::format("Unpack  +%lld cr", (long long)eng::jint(it, "n", 0)), "GoodButton",
                       [this, id] { do_unpack(id); }});
        market_action(out, id);
    } else {
        out.push_back({"Equip", "GoodButton", [this, id] { do_equip(id); }});
        // The label's amount is 5 plus 5 per tier: tier 3 gives 20, and a record without a tier
        // counts as tier 1 and gives 10.
        if (ui && ui->can_salvage())
            out.push_back({eng::format("Salvage  +%lld cr", 5 + 5 * (long long)eng::jint(it, "tier", 1)),
                           "DangerButton", [this, id] { do_salvage(id); }});
        if (online && !is_bound(it)) market_action(out, id);
    }
    return out;
}

void BagWindow::press_cell(int index) {
    if (!ui) return;
    ui->hide_tooltip(true);
    // A press on an empty cell or an index out of range clears the selection.
    _selected = index >= 0 && index < int(_shown.size()) ? eng::jstr(_shown[std::size_t(index)], "id") : "";
    _refresh();
}

void BagWindow::hover_cell(int index, bool on) {
    // A selected item holds the panel; hovering previews others only while nothing is selected.
    // The preview passes no actions.
    if (!_selected.empty() || !_details || !ui) return;
    if (!on || index < 0 || index >= int(_shown.size())) {
        show_default();
        return;
    }
    const ItemRecord& it = _shown[std::size_t(index)];
    const std::string slot = eng::jstr(it, "slot");
    _details->set_item(it, is_gear(slot) ? ui->equipped(slot) : eng::Json::object());
}

void BagWindow::select_first() {
    if (_shown.empty()) return;
    // The end-to-end run reads this to know the details were asked for.
    eng::log("[ui] bag: tooltip of " + UITheme::item_name(_shown.front()));
    press_cell(0);
}

void BagWindow::press_sort() {
    if (ui && ui->is_online()) {
        // Nothing here sets this back, so later refreshes keep sorting while online.
        _sorted = true;
        refresh();
    } else if (game && game->inventory) {
        game->inventory->sort_items();
    }
}

void BagWindow::press_auto_salvage() {
    NetWorld* n = WindowPieces::online_world(ui);
    if (!n) return;
    // Steps 0, 1, 2 and back to 0. The added 3 keeps the result in range for a negative stored
    // value too: -2 gives 2.
    const int mode = int((eng::jint(n->hero, "asv", 0) + 1) % 3 + 3) % 3;
    n->send_auto_salvage(mode);
    if (!n->hero.is_object()) n->hero = eng::Json::object();
    // Written locally at once, so that the next press steps on from the new mode and a refresh
    // doesn't put the old text back.
    n->hero["asv"] = mode;
    _auto->set_text(AUTO_TEXT[std::size_t(mode)]);
    WindowPieces::sound("click");
}

void BagWindow::do_equip(const std::string& id) {
    if (!ui) return;
    const ItemRecord* found = find_shown(id);
    // Copied before the equip: should that call bring an inventory change, _refresh rebuilds
    // _shown and the pointer no longer leads to the item. Afterwards found is only tested for
    // null.
    const ItemRecord it = found ? *found : eng::Json::object();
    ui->equip(id);
    if (found)
        WindowPieces::say(eng::format("Equipped %s", UITheme::item_name(it).c_str()),
                          UITheme::tier_color(int(eng::jint(it, "tier", 1))));
    _selected.clear();
    refresh();
}

void BagWindow::do_salvage(const std::string& id) {
    if (!ui) return;
    ui->salvage(id);
    // Cleared before the refresh, so the panel is redrawn with its default text.
    _selected.clear();
    refresh();
}

void BagWindow::do_sell(const std::string& id) {
    if (!ui) return;
    UiWindow* w = ui->get_window_node("market");
    ui->open("market");
    // The item is handed over after the market has been opened. The cast gives null for a missing
    // window or one of another type, and then nothing is offered.
    if (auto* market = dynamic_cast<MarketWindow*>(w)) market->sell_item(id);
}

void BagWindow::do_drink(const ItemRecord& it) {
    // The request names the potion by its "set" value, not by the item's own id. Offline nothing
    // is sent.
    if (NetWorld* n = WindowPieces::online_world(ui))
        n->potion_send({{"a", "use"}, {"id", eng::jstr(it, "set")}}, true);
}

void BagWindow::do_read(const std::string& id) {
    if (!ui) return;
    ui->read_book(id);
    // No redraw of its own: online the changed bag brings one.
    _selected.clear();
}

void BagWindow::do_unpack(const std::string& id) {
    if (NetWorld* n = WindowPieces::online_world(ui)) {
        WindowPieces::sound("cbag");
        n->send_econ(OP_MARKET, {{"a", "unpack"}, {"id", id}});
    }
    // Runs offline as well, where nothing is sent. The panel keeps its text until the next
    // refresh.
    _selected.clear();
}

} // namespace tol
