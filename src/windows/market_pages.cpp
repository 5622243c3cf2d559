// MarketWindow: the four pages, rebuilt from the stored answers on every redraw.
#include <algorithm>
#include <cmath>

#include "engine/core/clock.hpp"
#include "engine/core/text.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/grid_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/option_button.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/spin_box.hpp"
#include "scene/game.hpp"
#include "ui/item_slot.hpp"
#include "ui/ui_manager.hpp"
#include "ui/ui_theme.hpp"
#include "windows/market_window.hpp"
#include "windows/window_pieces.hpp"

namespace tol {

namespace {

// Seconds until a Unix time. A value that is not a number counts as 0, and a past time gives 0
// instead of a negative duration.
double left_of(const eng::Json& unix_end) {
    return std::max(0.0, (unix_end.is_number() ? unix_end.get<double>() : 0.0) - eng::Clock::unix_time());
}

// Rounds to the nearest whole percent, so 0.075 is shown as 8.
int percent(double fraction) {
    return int(std::lround(fraction * 100.0));
}

// The callback is moved into the handler and runs long after the page function has returned, so
// callers must capture ids and prices by value. The button itself is the listener, because each
// redraw builds new buttons.
std::unique_ptr<eng::Button> action_button(const std::string& text, const std::string& variation,
                                           std::function<void()> run) {
    auto b = UITheme::button(text, variation);
    b->pressed.connect(b.get(), [run = std::move(run)] { run(); });
    return b;
}

} // namespace

eng::BoxContainer* MarketWindow::scroll_list(eng::BoxContainer* area) {
    return WindowPieces::scroll_list(area, 3);
}

// Adds an item cell and a two-line text column that takes the spare width, so whatever the caller
// appends to the returned row lands at its right end. The list owns the row; the pointer is for
// adding to it.
eng::BoxContainer* MarketWindow::item_row(eng::BoxContainer* list, const eng::Json& item,
                                          const std::string& under) {
    auto row = UITheme::hbox(6);
    row->add_child(WindowPieces::hover_cell(item, ui));
    auto text = UITheme::vbox(0);
    text->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
    text->add_child(WindowPieces::line(UITheme::item_name(item), WindowPieces::name_colour(item)));
    text->add_child(UITheme::label(under, "DimLabel", UITheme::FS_SMALL));
    row->add_child(std::move(text));
    return list->add_child(std::move(row));
}

void MarketWindow::browse_page(eng::BoxContainer* area) {
    auto pickers = UITheme::hbox(4);
    // Adds one drop-down to the picker row. The current entry is selected before the handler is
    // connected, so building the page does not count as a choice. The lambda refers to the row by
    // reference and has to be used before the row is moved into the page.
    auto picker = [&](int current, const std::vector<std::string>& labels, std::function<void(int)> on) {
        auto o = std::make_unique<eng::OptionButton>();
        for (const std::string& l : labels)
            o->add_item(l);
        o->select(current);
        o->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
        o->item_selected.connect(o.get(), [on = std::move(on)](int i) { on(i); });
        pickers->add_child(std::move(o));
    };
    // "Any tier" fills index 0, so the chosen index equals the tier number. "Any slot" stands in
    // for SLOTS[0], which is why that loop starts at 1 and the drop-down index still matches
    // SLOTS.
    std::vector<std::string> kinds, tiers{"Any tier"}, slots{"Any slot"}, sorts;
    for (const auto& k : KINDS)
        kinds.push_back(k.second);
    for (int t = 1; t <= 5; ++t)
        tiers.push_back(eng::format("T%d", t));
    for (std::size_t i = 1; i < SLOTS.size(); ++i)
        slots.push_back(WindowPieces::slot_name(SLOTS[i]));
    for (const auto& s : SORTS)
        sorts.push_back(s.second);
    // Each picker replaces its own index and passes the other three as they are at the time of the
    // choice.
    picker(_kind, kinds, [this](int i) { choose(i, _tier, _slot, _sort); });
    picker(_tier, tiers, [this](int i) { choose(_kind, i, _slot, _sort); });
    picker(_slot, slots, [this](int i) { choose(_kind, _tier, i, _sort); });
    picker(_sort, sorts, [this](int i) { choose(_kind, _tier, _slot, i); });
    area->add_child(std::move(pickers));

    eng::BoxContainer* list = scroll_list(area);
    if (_rows.empty())
        list->add_child(
            WindowPieces::note("No listings match. Sellers list loot drops and Credit Bags here."));
    // Defaults to 0, so without a wallet balance each listing with a price above 0 stays disabled.
    const long long spend = eng::jint(_wallet, "spend", 0);
    for (const eng::Json& r : _rows) {
        if (!r.is_object()) continue;
        const std::string id = eng::jstr(r, "l");
        const long long price = eng::jint(r, "p", 0);
        // A null or false flag means the listing belongs to someone else.
        const bool mine = !eng::jget(r, "mine").is_null() && eng::jget(r, "mine") != false;
        eng::BoxContainer* row = item_row(list, eng::jget(r, "it"),
                                          eng::format("%s  -  %s left", eng::jstr(r, "sn").c_str(),
                                                      duration(left_of(eng::jget(r, "exp"))).c_str()));
        row->add_child(WindowPieces::line(eng::format("%lld Q", price), UITheme::GOLD));
        // The row whose id is stored in _confirm shows the second step of a purchase. The check
        // for an empty id keeps a row without one from matching an empty _confirm.
        const bool confirm = _confirm == id && !id.empty();
        // The handler keeps this row's id and price, so a press passes on the price that was
        // shown, even if _rows has changed since.
        auto b = action_button(confirm ? "Confirm"
                               : mine  ? "Yours"
                                       : "Buy",
                               confirm ? "GoodButton" : "AccentButton",
                               [this, id, price] { press_buy(id, price); });
        if (!confirm && mine) b->set_theme_type_variation("");
        // Applies to the confirm step too: if the balance falls below the price between the two
        // presses, the button is disabled. A balance equal to the price is enough.
        b->set_disabled(mine || spend < price);
        if (!mine && spend < price) b->set_tooltip_text("Not enough Veviza");
        row->add_child(std::move(b));
    }

    const eng::Json t = terms();
    auto nav = UITheme::hbox(4);
    // Pages count from 0 and are shown from 1. There is no total, so the forward button depends on
    // _more alone.
    auto back = action_button("<", "", [this] { go_page(_page - 1); });
    back->set_disabled(_page <= 0);
    nav->add_child(std::move(back));
    nav->add_child(UITheme::label(eng::format("Page %d", _page + 1), "DimLabel"));
    auto next = action_button(">", "", [this] { go_page(_page + 1); });
    next->set_disabled(!_more);
    nav->add_child(std::move(next));
    // The lifetime is in seconds: the default 259200 / 86400 gives 3 days. The cast drops a part
    // day, so 129600 would show 1.
    auto terms_line = UITheme::label(eng::format("Sales tax %d %%  -  listings last %lld days",
                                                 percent(eng::jnum(t, "tax", 0.08)),
                                                 (long long)(eng::jnum(t, "life", 259200) / 86400)),
                                     "DimLabel", UITheme::FS_SMALL);
    terms_line->set_horizontal_alignment(eng::HAlignment::RIGHT);
    terms_line->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
    nav->add_child(std::move(terms_line));
    area->add_child(std::move(nav));
}

void MarketWindow::sell_page(eng::BoxContainer* area) {
    const eng::Json t = terms();
    const double tax = eng::jnum(t, "tax", 0.08);
    auto row = UITheme::hbox(8);
    row->set_size_flags_vertical(eng::SIZE_EXPAND_FILL);

    std::vector<eng::Json> sellable;
    // Points into the local bag vector below, which must stay unchanged while the page is being
    // built.
    const eng::Json* picked = nullptr;
    std::vector<eng::Json> bag = ui ? ui->bag_items() : std::vector<eng::Json>{};
    for (const eng::Json& it : bag) {
        const eng::Json& b = eng::jget(it, "b");
        const bool bound = !b.is_null() && b != false;
        // Bound items and stones are left out of the grid; a null or false "b" means not bound.
        if (!bound && eng::jstr(it, "slot") != "stone") sellable.push_back(it);
    }
    // The pick is kept as an id and looked up again at each redraw. If the item has left the bag,
    // picked stays null and the page returns to the hint.
    for (const eng::Json& it : bag)
        if (!_pick.empty() && eng::jstr(it, "id") == _pick) picked = &it;

    auto scroll = std::make_unique<eng::ScrollContainer>();
    scroll->set_horizontal_scroll_mode(eng::ScrollContainer::ScrollMode::DISABLED);
    scroll->set_custom_minimum_size({212.0f, 0.0f});
    auto grid = std::make_unique<eng::GridContainer>(6);
    grid->add_theme_constant_override("h_separation", 3);
    grid->add_theme_constant_override("v_separation", 3);
    for (const eng::Json& it : sellable) {
        std::unique_ptr<ItemSlot> cell = WindowPieces::hover_cell(it, ui);
        const std::string id = eng::jstr(it, "id");
        cell->set_selected(id == _pick);
        // The handler holds a copy of the id, since the bag vector is gone by the time a cell is
        // pressed.
        cell->pressed.connect(cell.get(), [this, id] { sell_item(id); });
        grid->add_child(std::move(cell));
    }
    scroll->add_child(std::move(grid));
    row->add_child(std::move(scroll));

    auto side = UITheme::vbox(3);
    side->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
    // The order of the cases matters: nothing to sell comes first, then no pick. The last branch
    // may therefore use picked without a null check.
    if (sellable.empty()) {
        side->add_child(
            WindowPieces::note("Nothing to sell: quest, shop and starter items are bound. Loot drops and "
                               "Credit Bags can be sold."));
    } else if (!picked) {
        side->add_child(WindowPieces::note(eng::format(
            "Pick an item. Listing costs %lld credits (kept if it does not sell); the buyer pays Veviza, "
            "you get the price minus %d %% tax after the settle time.",
            (long long)eng::jint(t, "fee", 200), percent(tax))));
    } else {
        side->add_child(WindowPieces::line(UITheme::item_name(*picked), WindowPieces::name_colour(*picked),
                                           UITheme::FS_TITLE));
        // The price controls need limits, so until the range has arrived a loading note takes
        // their place.
        if (_range.empty()) {
            side->add_child(WindowPieces::note("Loading the price range..."));
        } else {
            // The upper limit is raised to the lower one if it is smaller: lo 50 and hi 20 become
            // 50 to 50, so the box does not get a reversed range.
            const long long lo = eng::jint(_range, "lo", 1),
                            hi = std::max(lo, (long long)eng::jint(_range, "hi", 1));
            // Puts the current price through set_price() now that a range is known, before the
            // box, the share line and the List button read _price.
            set_price(_price);
            const eng::Json& med = eng::jget(_range, "med");
            side->add_child(UITheme::label(
                eng::format("Price %lld - %lld Veviza%s", lo, hi,
                            med.is_number()
                                ? eng::format("  (recent median %lld)", med.get<long long>()).c_str()
                                : ""),
                "DimLabel", UITheme::FS_SMALL));
            auto prices = UITheme::hbox(2);
            // The downward steps go to the left of the number box and the upward steps to the
            // right, so the order in which children are added is the layout.
            for (long long step : {-10LL, -1LL})
                prices->add_child(
                    action_button(eng::format("%lld", step), "", [this, step] { step_price(step); }));
            auto box = std::make_unique<eng::SpinBox>();
            box->set_min(double(lo));
            box->set_max(double(hi));
            box->set_step(1.0);
            // Set without a signal, so that filling the box during a redraw is not taken for an
            // edit by the player.
            box->set_value_no_signal(double(_price));
            box->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
            // The lines below follow at the next redraw; the listing takes the price of the press.
            box->value_changed.connect(box.get(), [this](double v) { set_price((long long)v); });
            prices->add_child(std::move(box));
            for (long long step : {1LL, 10LL})
                prices->add_child(
                    action_button(eng::format("+%lld", step), "", [this, step] { step_price(step); }));
            side->add_child(std::move(prices));
            // Uses the same tax fraction as the percentage beside it, so the amount and the rate
            // come from one set of terms.
            side->add_child(WindowPieces::line(
                eng::format("You get %lld Veviza after %d %% tax", seller_share(_price, tax), percent(tax)),
                UITheme::GOOD, UITheme::FS_SMALL));
            side->add_child(UITheme::label(eng::format("Fee %lld credits now, settles %s after the sale",
                                                       (long long)eng::jint(t, "fee", 200),
                                                       duration(eng::jnum(t, "settle", 86400)).c_str()),
                                           "DimLabel", UITheme::FS_SMALL));
            // The id is fixed when the button is built, but the price is not captured, so the
            // handler does not depend on the number in the button's label.
            const std::string id = _pick;
            auto list = action_button(eng::format("List for %lld Veviza", _price), "GoodButton",
                                      [this, id] { press_list(id); });
            // The listing fee is paid in credits, not Veviza, and credits equal to the fee are
            // enough.
            list->set_disabled(WindowPieces::credits(game) < eng::jint(t, "fee", 200));
            side->add_child(std::move(list));
        }
    }
    row->add_child(std::move(side));
    area->add_child(std::move(row));
}

void MarketWindow::mine_page(eng::BoxContainer* area) {
    const eng::Json& box = eng::jget(_mine, "box");
    const long long ready = eng::jint(box, "ready", 0), pending = eng::jint(box, "pending", 0);
    // Anything that is not an array becomes an empty one, so the loops and empty() checks below
    // also work when the answer has no such list.
    const eng::Json open = eng::jget(_mine, "open").is_array() ? _mine["open"] : eng::Json::array();
    const eng::Json sold = eng::jget(_mine, "sold").is_array() ? _mine["sold"] : eng::Json::array();

    auto top = UITheme::hbox(6);
    std::string text = eng::format("Ready %lld Q", ready);
    // The settling part, with the time to the next payout, appears when something is pending;
    // otherwise the line shows just the ready amount.
    if (pending > 0)
        text += eng::format("   settling %lld Q (next in %s)", pending,
                            duration(left_of(eng::jget(box, "next"))).c_str());
    auto l = WindowPieces::line(text, UITheme::GOLD);
    l->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
    top->add_child(std::move(l));
    // Claim also returns expired items, so a single expired listing has to enable the button even
    // when no Veviza is ready.
    bool expired = false;
    for (const eng::Json& r : open)
        if (eng::jstr(r, "st") == "expired") expired = true;
    auto claim = action_button("Claim", "GoodButton", [this] { press_claim(); });
    claim->set_tooltip_text("Settled Veviza to your wallet, expired items back to the bag");
    claim->set_disabled(ready <= 0 && !expired);
    top->add_child(std::move(claim));
    area->add_child(std::move(top));

    eng::BoxContainer* list = scroll_list(area);
    // Returns after the top row has been added, so the balance and Claim remain visible with an
    // empty list.
    if (open.empty() && sold.empty()) {
        list->add_child(WindowPieces::note("No listings. Sell loot drops or Credit Bags on the Sell tab."));
        return;
    }
    // Serves both lists; the row's own state, not the list it came from, picks the text. An
    // unknown state still gets a row, with an empty second line.
    auto own_row = [&](const eng::Json& r) {
        const std::string st = eng::jstr(r, "st");
        const long long p = eng::jint(r, "p", 0);
        std::string under;
        if (st == "open")
            under = eng::format("%lld Q  -  %s left", p, duration(left_of(eng::jget(r, "exp"))).c_str());
        else if (st == "expired")
            under = "Expired: Claim returns it to the bag";
        else if (st == "sold")
            under = eng::format("Sold for %lld Q  -  you get %lld Q", p, (long long)eng::jint(r, "net", 0));
        eng::BoxContainer* row = item_row(list, eng::jget(r, "it"), under);
        // An expired row has no Cancel button, because its item comes back through Claim.
        if (st == "open") {
            const std::string id = eng::jstr(r, "l");
            auto cancel = action_button("Cancel", "DangerButton", [this, id] { press_cancel(id); });
            cancel->set_tooltip_text("Back to the bag (the listing fee is not refunded)");
            row->add_child(std::move(cancel));
        }
    };
    for (const eng::Json& r : open)
        own_row(r);
    // The heading belongs to the sold rows and is left out when there are none.
    if (!sold.empty()) {
        list->add_child(UITheme::label("SOLD (last 7 days)", "DimLabel", UITheme::FS_SMALL));
        for (const eng::Json& r : sold)
            own_row(r);
    }
}

void MarketWindow::bags_page(eng::BoxContainer* area) {
    const eng::Json t = terms();
    const double fee = eng::jnum(t, "pack_fee", 0.02);
    area->add_child(WindowPieces::note(eng::format("Pack credits into a tradeable Credit Bag and sell it on "
                                                   "the Market for Veviza. Packing costs a %d %% fee "
                                                   "(destroyed). From level %lld, %lld bags a day.",
                                                   percent(fee), (long long)eng::jint(t, "pack_lvl", 20),
                                                   (long long)eng::jint(t, "pack_day", 10))));
    auto packs = UITheme::hbox(4);
    int i = 0;
    // Read directly from the terms with no default here, so terms() has to supply the list.
    for (const eng::Json& n : t["bags"]) {
        // An entry that is not a number counts as size 0 but still uses up an index, so the
        // buttons after it keep their positions.
        const long long size = n.is_number() ? n.get<long long>() : 0;
        const long long cost = pack_cost(size, fee);
        // The press sends the position in the list, not the size or cost. Position 0 is labelled
        // Small and any later one Large, so a third size would need its own label.
        auto b = action_button(eng::format("Pack %s  (%lld cr)", i == 0 ? "Small" : "Large", cost), "",
                               [this, i] { press_pack(i); });
        // Credits alone decide whether the button is enabled; the level and the daily count appear
        // here just as text in the note.
        b->set_disabled(WindowPieces::credits(game) < cost);
        b->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
        packs->add_child(std::move(b));
        ++i;
    }
    area->add_child(std::move(packs));

    eng::BoxContainer* list = scroll_list(area);
    // Tracks whether a bag was found, since the loop also walks over the other items and a filled
    // inventory may hold no Credit Bag.
    bool any = false;
    for (const eng::Json& it : ui ? ui->bag_items() : std::vector<eng::Json>{}) {
        if (eng::jstr(it, "slot") != "cbag") continue;
        any = true;
        auto row = UITheme::hbox(6);
        row->add_child(WindowPieces::hover_cell(it, ui));
        auto name = WindowPieces::line(UITheme::item_name(it) +
                                           eng::format("  -  %lld credits", (long long)eng::jint(it, "n", 0)),
                                       UITheme::GOLD);
        name->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
        row->add_child(std::move(name));
        const std::string id = eng::jstr(it, "id");
        // Goes through the same sell_item() as a press on a cell of the Sell page, so both ways of
        // picking an item share one path.
        row->add_child(action_button("Sell", "", [this, id] { sell_item(id); }));
        row->add_child(action_button("Unpack", "GoodButton", [this, id] { press_unpack(id); }));
        list->add_child(std::move(row));
    }
    if (!any) list->add_child(WindowPieces::note("No Credit Bags in the bag."));
}

} // namespace tol
