// ShopWindow: states, loads and the requests; the tabs are drawn in
// shop_pages.cpp.
#include "windows/shop_window.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "creatures/mount_view.hpp"
#include "creatures/pet_view.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/text.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/tab_bar.hpp"
#include "engine/ui/url_opener.hpp"
#include "net/net_world.hpp"
#include "scene/launch.hpp"
#include "ui/ui_manager.hpp"
#include "ui/ui_theme.hpp"
#include "windows/monet_window.hpp"
#include "windows/veviza_gem.hpp"
#include "windows/window_pieces.hpp"

namespace tol {

namespace {

// Op of the mount requests; a claim collects a mount the account was given.
constexpr std::int64_t OP_MOUNT = 30;
// simple_task tests its kind against SUPPLY alone, so COUPON takes the remaining branch.
enum SimpleKind { SUPPLY = 0, COUPON = 1 };

} // namespace

// Each pair holds the window id passed to ui->open and the caption of its button; the order here
// is the order of the buttons.
const std::array<std::pair<const char*, const char*>, 4> ShopWindow::NAV{
    {{"events", "Event Shop"}, {"vip", "VIP"}, {"pass", "Rido Rare"}, {"milestones", "Patron"}}};

ShopWindow::ShopWindow() {
    title = "Shop";
    window_size = {440.0f, 268.0f};
    tab_names = {"Companions", "Veviza", "Packs"};
}

// The absolute value is split, so the remainder cannot turn negative; the sign goes behind the
// dollar sign. 5 gives "$0.05" and -1234 gives "$-12.34".
std::string ShopWindow::money(long long cents) {
    const long long a = std::llabs(cents);
    return eng::format("$%s%lld.%02lld", cents < 0 ? "-" : "", a / 100, a % 100);
}

std::string ShopWindow::num(long long n) {
    return MonetWindow::num(n);
}

// 2000 quanta at 100 per dollar make 2000 * 99 / 100 = 1980 cents, shown as "about $19.80". The
// floor of 1 also keeps a zero rate from dividing by zero.
std::string ShopWindow::usd_of(long long quanta, double per_usd) {
    const double per = per_usd < 1.0 ? 1.0 : per_usd;
    // std::round takes halves away from zero.
    return "about " + money((long long)std::round(double(quanta) * 99.0 / per));
}

std::string ShopWindow::_usd_of(long long quanta) const {
    return usd_of(quanta, eng::jnum(_info, "per_usd", 100.0));
}

// Builds the preview under the keys that the window reads from a shop_info answer, so the code
// that uses _info needs no offline case. The wallet is zero, the level is 1 and payments_open is
// false, which makes _buy_real stop at its notice.
eng::Json ShopWindow::_offline_info() {
    const eng::Json& d = MonetWindow::shop_data();
    eng::Json items = eng::Json::array();
    const eng::Json& list = eng::jget(d, "items");
    if (list.is_array()) {
        for (const eng::Json& src : list) {
            if (!src.is_object()) continue;
            // The entry is copied because the packaged data is read through a const reference, and
            // the fields below are added to the copy.
            eng::Json it = src;
            if (eng::jstr(it, "kind") == "mount") {
                const eng::Json& def = MountView::def(eng::jstr(it, "mount"));
                it["name"] = eng::jstr(def, "name", eng::jstr(it, "id", "?"));
                it["rarity"] = "epic";
                // A mount of faction "any" is for every race, as an item without a race is.
                const std::string faction = eng::jstr(def, "faction");
                it["race"] = faction == "any" ? "" : faction;
                it["owned"] = true;
            } else {
                // Whatever is not a mount is looked up as a pet species. A missing name falls back
                // to the item's id, then to "?".
                const eng::Json& sp = PetView::species_def(eng::jstr(it, "pet"));
                it["name"] = eng::jstr(sp, "name", eng::jstr(it, "id", "?"));
                it["rarity"] = eng::jstr(sp, "rarity", "common");
            }
            items.push_back(std::move(it));
        }
    }
    const eng::Json& cur = eng::jget(d, "currency");
    return eng::Json{{"currency", eng::jstr(cur, "name", "Veviza")},
                     {"per_usd", eng::jnum(cur, "per_usd", 100.0)},
                     {"payments_open", false},
                     {"payments_note", eng::jstr(d, "payments_note")},
                     {"packs", eng::jget(d, "packs").is_array() ? eng::jget(d, "packs") : eng::Json::array()},
                     {"items", std::move(items)},
                     {"wallet", {{"quanta", 0}, {"paid", 0}, {"free", 0}, {"coupon_cents", 0}}},
                     {"supply", eng::Json::object()},
                     {"lvl", 1},
                     {"offline", true}};
}

bool ShopWindow::_online() const {
    return WindowPieces::online_world(ui) != nullptr;
}

eng::Future<eng::Json> ShopWindow::_rpc(const std::string& id, const eng::Json& payload) {
    return PremiumPanel::rpc(ui, id, payload, OFFLINE);
}

// Without a tab bar this reports COMPANIONS, so callers need no null check of their own.
int ShopWindow::tab() const {
    return tabs ? tabs->current_tab() : COMPANIONS;
}

long long ShopWindow::hero_level() const {
    return eng::jint(_info, "lvl", 1);
}

// Counts the paid part of the wallet and leaves the free part out; 0 while _info is still empty.
long long ShopWindow::have() const {
    return eng::jint(eng::jget(_info, "wallet"), "paid", 0);
}

// Hands the panel both sources, the packaged preview and the shop_info request, with _info as the
// target and _refresh as the redraw. It runs on opening and again after purchases and claims, so
// the window shows the state after them.
void ShopWindow::_load() {
    PremiumPanel::load(
        this, &_p, _online(), &_info, [] { return _offline_info(); },
        [this] { return _rpc("shop_info", eng::Json::object()); }, [this] { _refresh(); });
}

void ShopWindow::_ask(const std::string& text, std::function<void()> cb) {
    _p.ask(text, std::move(cb));
}

void ShopWindow::_set_status(const std::string& text, eng::Color col) {
    _p.set_status(text, col);
}

// An index outside tab_names is ignored: with three names, 0 to 2 are accepted.
void ShopWindow::show_tab(int i) {
    if (tabs && i >= 0 && i < int(tab_names.size())) tabs->set_current_tab(i);
}

void ShopWindow::_build(eng::BoxContainer* c) {
    auto gem = std::make_unique<VevizaGem>();
    gem->set_custom_minimum_size({14.0f, 14.0f});
    gem->set_size_flags_vertical(eng::SIZE_SHRINK_CENTER);
    _p.build_top(c, std::move(gem));

    auto* nav = c->add_child(UITheme::hbox(4));
    auto note = UITheme::label(NOTE, "", UITheme::FS_SMALL, UITheme::GOLD);
    note->set_autowrap(true);
    note->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
    note->set_custom_minimum_size({150.0f, 0.0f});
    nav->add_child(std::move(note));
    for (const auto& [id, label] : NAV) {
        auto* b = nav->add_child(MonetWindow::small_button(label, "", 64));
        b->set_size_flags_vertical(eng::SIZE_SHRINK_CENTER);
        // Each handler owns a copy of its window id; a lambda could not capture the structured
        // binding itself before C++20.
        const std::string target = id;
        b->pressed.connect(b, [this, target] {
            if (ui) ui->open(target);
        });
    }
    _p.build_page(c);
    _p.build_confirm(this, 250.0f);
}

void ShopWindow::_on_opened() {
    PremiumPanel::refit(this);
    // Drops the product states of an earlier opening, so they are not taken for current ones.
    _monet = eng::Json::object();
    _load();
    const std::vector<std::string> args = Launch::args();
    // This launch argument puts up a sample question with a null callback, so no purchase hangs on
    // its answer.
    if (std::find(args.begin(), args.end(), "--shop-confirm") != args.end()) _ask(SAMPLE_QUESTION, nullptr);
}

void ShopWindow::_on_closed() {
    // A question still open goes away with the window and does not wait there for the next
    // opening.
    _p.hide_confirm();
}

void ShopWindow::_buy(const std::string& item_id, const std::string& nm) {
    if (_p.busy) return;
    if (!_online()) {
        WindowPieces::say(OFFLINE, UITheme::WARN);
        return;
    }
    buy_task(item_id, nm);
}

// The strings are taken by value because the coroutine outlives the caller's references once it
// waits for the answer. The busy flag goes up before the request is sent and comes down as soon as
// it is answered, so a second click in between is dropped by _buy.
eng::Task ShopWindow::buy_task(std::string item_id, std::string nm) {
    _p.busy = true;
    _p.set_status("Buying ...", UITheme::TEXT_DIM);
    const eng::Json payload{{"item", item_id}};
    const eng::Json a = co_await _rpc("shop_buy", payload);
    _p.busy = false;
    if (PremiumPanel::refused(a)) {
        _p.show_refusal(a);
    } else {
        WindowPieces::sound("buy");
        _p.set_status("Bought " + nm, UITheme::GOOD);
        // The world is looked up again after the wait, since the connection may have ended
        // meanwhile. The item id does not tell a pet from a mount here, so both claims are sent.
        if (NetWorld* n = WindowPieces::online_world(ui)) {
            n->pet_cmd({{"claim", true}});
            n->send_econ(OP_MOUNT, {{"claim", true}});
        }
    }
    // Runs after a refusal too, so prices, wallet and items follow the server's state and not what
    // the click assumed.
    _load();
}

void ShopWindow::_claim() {
    NetWorld* n = WindowPieces::online_world(ui);
    if (!n) return;
    n->pet_cmd({{"claim", true}});
    // The reload is deferred through the scene tree and does not run inside this call; outside a
    // tree there is none.
    if (eng::SceneTree* t = tree()) t->call_deferred(this, [this] { _load(); });
}

void ShopWindow::_claim_supply() {
    if (_p.busy) return;
    simple_task("shop_claim_supply", eng::Json::object(), SUPPLY);
}

void ShopWindow::_redeem(const std::string& pid) {
    if (_p.busy) return;
    simple_task("shop_redeem_coupon", {{"pack", pid}}, COUPON);
}

// Shared by the supply claim and the coupon redemption, which differ in request, payload and
// success text. An answer with quanta 50 reads "+50 ..." in either wording, and a missing quanta
// counts as 0.
eng::Task ShopWindow::simple_task(std::string id, eng::Json payload, int kind) {
    _p.busy = true;
    const eng::Json a = co_await _rpc(id, payload);
    _p.busy = false;
    if (PremiumPanel::refused(a))
        _p.set_status(PremiumPanel::refusal(a), UITheme::BAD);
    else if (kind == SUPPLY)
        _p.set_status(eng::format("+%lld Bound Veviza (Quorin VIP daily, spend them in the Bound Shop)",
                                  (long long)eng::jint(a, "quanta", 0)),
                      UITheme::GOOD);
    else
        _p.set_status("+" + num(eng::jint(a, "quanta", 0)) + " Veviza from coupons", UITheme::GOOD);
    _load();
}

// Real-money packs need both payments_open in the last loaded info and a live connection.
// Otherwise the spoken notice prefers the info's own payments_note when that is a string, while
// the status line keeps the fixed text.
void ShopWindow::_buy_real(const eng::Json& p) {
    if (!eng::jbool(_info, "payments_open") || !_online()) {
        const eng::Json& note = eng::jget(_info, "payments_note");
        WindowPieces::say(note.is_string() ? note.get<std::string>() : PAYMENTS_SOON, UITheme::WARN);
        _p.set_status(PAYMENTS_SOON, UITheme::WARN);
        return;
    }
    // Only the id is kept for the callback, as the pack's reference may be gone by the time the
    // player answers.
    const std::string pid = eng::jstr(p, "id");
    // checkout_task sends consent as true on the strength of this question, so the request must
    // stay behind it. A price of 499 cents is shown as "$4.99".
    _ask(
        eng::format("Buy %s for %s?\nFixed contents, bound to your account. Delivered at once, so the 14-day "
                    "withdrawal right ends when it arrives. Under 18: a parent or guardian agrees.",
                    eng::jstr(p, "name", "?").c_str(), money(eng::jint(p, "usd_cents", 0)).c_str()),
        [this, pid] { checkout_task(pid); });
}

eng::Task ShopWindow::checkout_task(std::string pid) {
    const eng::Json payload{{"pack", pid}, {"consent", true}};
    const eng::Json a = co_await _rpc("create_checkout", payload);
    if (PremiumPanel::refused(a)) {
        _p.set_status(PremiumPanel::refusal(a), UITheme::BAD);
        co_return;
    }
    const std::string url = eng::jstr(a, "checkout_url");
    if (url.empty()) co_return;
    // Only an encrypted page may take a payment; the system opener would take plain http too.
    if (url.rfind("https://", 0) != 0) {
        _p.set_status(NOT_SECURE, UITheme::BAD);
        co_return;
    }
    // The opener returns an error text, and an empty one means that the page was handed over.
    // Success here says nothing about the payment itself.
    if (const std::string err = eng::UrlOpener::open(url); !err.empty())
        _p.set_status(err, UITheme::BAD);
    else
        _p.set_status("Checkout opened in the browser", UITheme::GOOD);
}

void ShopWindow::_load_monet() {
    monet_task();
}

// Fills _monet for the Packs tab. Offline it stores the preview and ends without a redraw; online
// it redraws by itself once the answer is in.
eng::Task ShopWindow::monet_task() {
    if (!_online()) {
        _monet = MonetWindow::offline_info();
        co_return;
    }
    const eng::Json a = co_await _rpc("monet_info", eng::Json::object());
    // An empty answer shows the preview too, as the premium windows do.
    _monet = PremiumPanel::refused(a) || a.empty() ? MonetWindow::offline_info() : a;
    // The window may have been closed or the tab changed during the wait. The answer is kept
    // either way, but only a visible Packs tab is redrawn.
    if (is_open && tab() == PACKS) _refresh();
}

void ShopWindow::_buy_quanta(const eng::Json& p) {
    if (_p.busy) return;
    if (!_online()) {
        WindowPieces::say(MonetWindow::OFFLINE, UITheme::WARN);
        return;
    }
    // Compares balance and price before asking, so a player who has 300 and needs 500 gets the
    // shortfall text at once and no question or request follows.
    const long long spend = MonetWindow::spendable(_monet), price = MonetWindow::quanta_price(p);
    if (spend < price) {
        WindowPieces::sound("error");
        const std::string t = MonetWindow::not_enough_text(spend, price);
        _p.set_status(t, UITheme::WARN);
        WindowPieces::say(t, UITheme::WARN);
        return;
    }
    const std::string pid = eng::jstr(p, "id");
    _ask(MonetWindow::confirm_text(p, spend), [this, pid] {
        // Checked a second time because another request may have started while the question was
        // open.
        if (_p.busy) return;
        packs_action("pack_buy", {{"pack", pid}}, "Bought", "buy");
    });
}

void ShopWindow::_claim_growth() {
    if (_p.busy) return;
    packs_action("growth_claim", eng::Json::object(), "Claimed", "claim");
}

eng::Task ShopWindow::packs_action(std::string id, eng::Json payload, std::string ok_default,
                                   std::string ok_sound) {
    _p.busy = true;
    const eng::Json a = co_await _rpc(id, payload);
    _p.busy = false;
    if (PremiumPanel::refused(a)) {
        WindowPieces::sound("error");
        _p.set_status(PremiumPanel::refusal(a), UITheme::BAD);
    } else {
        WindowPieces::sound(ok_sound);
        // The server's own text is preferred; ok_default stands in when the answer carries none.
        _p.set_status(eng::jstr(a, "text", ok_default), UITheme::GOOD);
        if (NetWorld* n = WindowPieces::online_world(ui))
            n->send_econ(MonetWindow::OP_MONET, {{"claim", true}});
    }
    // _load requests shop_info, not monet_info, so the product states from before the action are
    // emptied here and cannot be drawn again as current.
    _monet = eng::Json::object();
    _load();
}

} // namespace tol
