// MarketWindow: queries, actions, answers and the market's rules; the pages
// are drawn in market_pages.cpp.
#include "windows/market_window.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/text.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/tab_bar.hpp"
#include "net/net_world.hpp"
#include "scene/game.hpp"
#include "scene/hero.hpp"
#include "ui/ui_manager.hpp"
#include "ui/ui_theme.hpp"
#include "windows/window_pieces.hpp"

namespace tol {

// The first string of a pair is what search_payload sends as "k", and the position is what _kind
// stores. An empty first string means no filter, so "k" is left out of the query.
const std::array<std::pair<const char*, const char*>, 5> MarketWindow::KINDS{{{"", "All"},
                                                                              {"gear", "Armour"},
                                                                              {"acc", "Accessories"},
                                                                              {"book", "Skill Books"},
                                                                              {"cbag", "Credit Bags"}}};
const std::array<const char*, 9> MarketWindow::SLOTS{"",      "helmet", "chest",    "gloves", "legs",
                                                     "boots", "ring",   "necklace", "implant"};
const std::array<std::pair<const char*, const char*>, 3> MarketWindow::SORTS{
    {{"p", "Cheapest"}, {"-p", "Priciest"}, {"new", "Newest"}}};

MarketWindow::MarketWindow() {
    title = "Market";
    icon_id = "trade";
    window_size = {462.0f, 266.0f};
    tab_names = {"Browse", "Sell", "My listings", "Credit Bags"};
}

// The cut is rounded up and is at least 1, even at a tax of 0. At a tax of 0.08 a price of 110
// gives 8.8, so the cut is 9 and the seller gets 101; a price of 1 leaves the seller 0. Taking off
// 1e-9 keeps a product that lands a hair above a whole number from costing one more.
long long MarketWindow::seller_share(long long price, double tax) {
    const long long cut = std::max(1LL, (long long)std::ceil(tax * double(price) - 1e-9));
    return price - cut;
}

// The fee is added on top of the packed amount and rounded to the nearest whole credit: 10000 at
// 0.02 costs 10200.
long long MarketWindow::pack_cost(long long n, double pack_fee) {
    return n + (long long)std::llround(double(n) * pack_fee);
}

// Shows the two largest units and cuts off the rest: 90000 seconds reads "1d 1h" and 7199 reads
// "1h 59m". Under a minute, zero and negative times all read "1m".
std::string MarketWindow::duration(double seconds) {
    const long long s = std::max(0LL, (long long)seconds);
    if (s >= 86400) return eng::format("%lldd %lldh", s / 86400, (s % 86400) / 3600);
    if (s >= 3600) return eng::format("%lldh %lldm", s / 3600, (s % 3600) / 60);
    return eng::format("%lldm", std::max(1LL, s / 60));
}

// Kind, slot and sort are clamped into their tables, so an index out of range picks the nearest
// end instead of reading past the array. The page goes out as given; go_page keeps it from being
// negative.
eng::Json MarketWindow::search_payload(int kind, int tier, int slot, int sort, int page,
                                       const std::string& cls) {
    eng::Json d{{"a", "search"},
                {"sort", SORTS[std::size_t(std::clamp(sort, 0, int(SORTS.size()) - 1))].first},
                {"page", page}};
    const std::string k = KINDS[std::size_t(std::clamp(kind, 0, int(KINDS.size()) - 1))].first;
    const std::string sl = SLOTS[std::size_t(std::clamp(slot, 0, int(SLOTS.size()) - 1))];
    if (!k.empty()) d["k"] = k;
    if (k == "book") {
        // Books are found by class; tier and slot mean nothing for them.
        d["cls"] = cls;
        return d;
    }
    // Tier 0 and the empty first slot stand for no filter and are left out of the query.
    if (tier > 0) d["t"] = tier;
    if (!sl.empty()) d["sl"] = sl;
    return d;
}

eng::Json MarketWindow::terms() const {
    eng::Json t{{"tax", 0.08},     {"life", 259200},          {"fee", 200},
                {"settle", 86400}, {"bags", {10000, 100000}}, {"pack_fee", 0.02},
                {"pack_lvl", 20},  {"pack_day", 10},          {"free_ok", false}};
    // Only keys that already have a default are taken over, so the answer's other fields, such as
    // "a", stay out. A null keeps the default, and so does a "bags" that is not an array.
    if (_terms.is_object())
        for (auto& [k, v] : _terms.items())
            if (t.contains(k) && !v.is_null() && (k != "bags" || v.is_array())) t[k] = v;
    return t;
}

NetWorld* MarketWindow::world() const {
    return WindowPieces::online_world(ui);
}

int MarketWindow::tab() const {
    return tabs ? tabs->current_tab() : BROWSE;
}

void MarketWindow::query(const eng::Json& d) {
    if (NetWorld* n = world()) n->send_econ(OP_MARKET_Q, d);
}

// The busy text is shown only once the request has gone out; on_econ replaces it when the result
// arrives. Without a world nothing is sent and the status stays as it was.
void MarketWindow::act(const eng::Json& d, const std::string& busy) {
    NetWorld* n = world();
    if (!n) return;
    n->send_econ(OP_MARKET, d);
    if (!busy.empty()) set_status(busy, UITheme::TEXT_DIM);
}

void MarketWindow::search() {
    const Hero* h = game ? game->player.get() : nullptr;
    query(search_payload(_kind, _tier, _slot, _sort, _page, h ? h->cls : ""));
}

// Sell and Credit Bags ask nothing here: they have no list of their own to fetch, and the item and
// terms data come from the "info" queries.
void MarketWindow::query_tab() {
    if (tab() == BROWSE)
        search();
    else if (tab() == MINE)
        query({{"a", "mine"}});
}

void MarketWindow::set_status(const std::string& text, eng::Color c) {
    if (!_status) return;
    _status->set_text(text);
    WindowPieces::recolour(_status, c);
}

void MarketWindow::_on_opened() {
    NetWorld* n = world();
    if (!n) return;
    // The window can be opened many times, but must connect once, or each answer would be handled
    // several times. An opening while offline returns before this, so a later opening can still
    // connect.
    if (!_connected) {
        _connected = true;
        n->econ_changed.connect(this, [this](std::int64_t op, const eng::Json& d) { on_econ(op, d); });
    }
    query({{"a", "info"}});
    query_tab();
}

// Dropping the confirmation means a Buy pressed once must be pressed twice again after a tab
// change. The redraw shows the data already held; on_econ draws again when the answer comes.
void MarketWindow::_on_tab(int /*idx*/) {
    _confirm.clear();
    query_tab();
    _refresh();
}

// _pick has to be set before the query, because on_econ drops item answers whose id is not the
// picked one. The old range is emptied so the last item's limits don't show for this one.
void MarketWindow::sell_item(const std::string& id) {
    _pick = id;
    _range = eng::Json::object();
    // If Sell is already the current tab there is no change of tab to react to, so _on_tab is
    // called directly.
    if (tabs && tabs->current_tab() != SELL)
        tabs->set_current_tab(SELL);
    else
        _on_tab(SELL);
    query({{"a", "info"}, {"id", id}});
    refresh();
}

void MarketWindow::choose(int kind, int tier, int slot, int sort) {
    WindowPieces::sound("click");
    _kind = kind;
    _tier = tier;
    _slot = slot;
    _sort = sort;
    // A page number belongs to the old results, so new filters start from the first page.
    _page = 0;
    search();
}

void MarketWindow::go_page(int page) {
    _page = std::max(0, page);
    search();
}

// The first press only stores the listing and redraws; a second press on the same listing sends
// the purchase. Pressing another listing in between moves the confirmation there. The price goes
// along with the request as "p".
void MarketWindow::press_buy(const std::string& listing, long long price) {
    if (_confirm != listing) {
        _confirm = listing;
        WindowPieces::sound("click");
        refresh();
        return;
    }
    act({{"a", "buy"}, {"l", listing}, {"p", price}}, "Buying...");
}

void MarketWindow::press_list(const std::string& id) {
    act({{"a", "list"}, {"id", id}, {"p", _price}}, "Listing...");
}

void MarketWindow::press_claim() {
    act({{"a", "claim"}}, "");
}

void MarketWindow::press_cancel(const std::string& listing) {
    act({{"a", "cancel"}, {"l", listing}}, "");
}

void MarketWindow::press_pack(int size_index) {
    // The index counts from 0 while the request counts from 1, so the first size is sent as 1.
    act({{"a", "pack"}, {"t", size_index + 1}}, "");
}

void MarketWindow::press_unpack(const std::string& id) {
    act({{"a", "unpack"}, {"id", id}}, "");
}

void MarketWindow::set_price(long long p) {
    // With an empty range both limits are 1, so the price becomes 1 until the item's answer
    // arrives. std::clamp needs its upper limit to be no lower than the lower one, hence the max:
    // limits of 50 and 20 give 50.
    const long long lo = eng::jint(_range, "lo", 1), hi = eng::jint(_range, "hi", 1);
    _price = std::clamp(p, lo, std::max(lo, hi));
}

void MarketWindow::step_price(long long step) {
    set_price(_price + step);
    refresh();
}

void MarketWindow::on_econ(std::int64_t op, const eng::Json& d) {
    if (op != OP_MARKET_R || !d.is_object()) return;
    // Any market answer may carry the wallet, so it is taken before the answers are told apart.
    if (eng::jget(d, "wallet").is_object()) _wallet = d["wallet"];
    const std::string a = eng::jstr(d, "a");
    if (a == "info" && d.contains("id")) {
        // The player may have picked another item, or listed this one, since the query was sent; a
        // late answer must not overwrite the current range and price.
        if (eng::jstr(d, "id") != _pick) return;
        // The range is stored first because set_price clamps against it. The price starts at "med"
        // if that is a number, otherwise at the lower limit.
        _range = d;
        const eng::Json& med = eng::jget(d, "med");
        set_price(med.is_number() ? med.get<long long>() : eng::jint(d, "lo", 1));
    } else if (a == "info") {
        _terms = d;
    } else if (a == "search") {
        _rows = eng::jget(d, "rows").is_array() ? d["rows"] : eng::Json::array();
        _more = eng::jbool(d, "more", false);
    } else if (a == "mine") {
        _mine = d;
    } else {
        // Whatever is not info, search or mine is treated as the result of an action, with "ok"
        // and a text for the status line.
        const bool ok = eng::jbool(d, "ok", false);
        set_status(eng::jstr(d, "t"), ok ? UITheme::GOOD : UITheme::BAD);
        if (ok) {
            static const std::map<std::string, const char*> SOUNDS{
                {"list", "market_list"}, {"buy", "buy"},     {"claim", "claim"},
                {"pack", "cbag"},        {"unpack", "cbag"}, {"cancel", "unequip"}};
            auto s = SOUNDS.find(a);
            WindowPieces::sound(s != SOUNDS.end() ? s->second : "click");
            if (a == "list") {
                _pick.clear();
                _range = eng::Json::object();
            }
        } else {
            WindowPieces::sound("error");
        }
        // The confirmation goes on failure too, so a refused purchase again takes two presses. The
        // terms and the current tab's list are then asked for afresh, since the action may have
        // changed them.
        _confirm.clear();
        query({{"a", "info"}});
        query_tab();
    }
    if (is_open) _refresh();
}

// Credits and bag contents can change without a market answer, so the Credit Bags tab compares
// them with the values of the last draw and redraws only on a difference.
void MarketWindow::_tick(double /*delta*/) {
    if (tab() != BAGS || !ui) return;
    const long long credits = WindowPieces::credits(game);
    const int count = int(ui->bag_items().size());
    if (credits != _seen_credits || count != _seen_count) _refresh();
}

// add_child takes ownership and hands back a plain pointer, so _head, _status and _area are
// borrowed from the widget tree. The top row is built once; _refresh empties and refills only
// _area.
void MarketWindow::_build(eng::BoxContainer* c) {
    auto top = UITheme::hbox(6);
    auto head = UITheme::label("", "", UITheme::FS_BODY, UITheme::GOLD);
    head->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
    _head = top->add_child(std::move(head));
    auto status = UITheme::label("", "DimLabel", UITheme::FS_SMALL);
    status->set_horizontal_alignment(eng::HAlignment::RIGHT);
    status->set_clip_text(true);
    status->set_custom_minimum_size({220.0f, 0.0f});
    _status = top->add_child(std::move(status));
    c->add_child(std::move(top));
    auto area = UITheme::vbox(4);
    area->set_size_flags_vertical(eng::SIZE_EXPAND_FILL);
    _area = c->add_child(std::move(area));
}

void MarketWindow::_refresh() {
    if (!_area) return;
    ++redraws;
    // Recorded before the offline return, so that _tick finds no difference afterwards and doesn't
    // redraw on each call.
    _seen_credits = WindowPieces::credits(game);
    _seen_count = ui ? int(ui->bag_items().size()) : 0;
    WindowPieces::clear_children(_area);
    if (!world()) {
        _head->set_text("Offline");
        _area->add_child(WindowPieces::note("The Market needs the online server."));
        return;
    }
    const eng::Json t = terms();
    _head->set_text(eng::format("%lld %s   %lld cr", (long long)eng::jint(_wallet, "spend", 0),
                                eng::jbool(t, "free_ok", false) ? "Veviza (free ok)" : "Veviza",
                                WindowPieces::credits(game)));
    switch (tab()) {
    case BROWSE:
        browse_page(_area);
        break;
    case SELL:
        sell_page(_area);
        break;
    case MINE:
        mine_page(_area);
        break;
    default:
        bags_page(_area);
        break;
    }
}

} // namespace tol
