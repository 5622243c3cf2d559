/*
 * Runs the premium window's requests and the frame its pages are drawn in. Opening the window
 * loads the economy state into _info, from the server or from offline_info, and _refresh redraws
 * the wallet line and the current page from it. Purchases and other actions go through _act, which
 * lets one run at a time, shows the result and then loads the state again. The PremiumPanel member
 * _p holds the shared widgets, the status line, the confirmation and the busy flag.
 */
#include "windows/monet_window.hpp"

#include "engine/core/text.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/tab_bar.hpp"
#include "net/net_world.hpp"
#include "ui/ui_theme.hpp"
#include "windows/window_pieces.hpp"

namespace tol {

MonetWindow::MonetWindow() = default;

bool MonetWindow::_online() const {
    return WindowPieces::online_world(ui) != nullptr;
}

eng::Future<eng::Json> MonetWindow::_rpc(const std::string& id, const eng::Json& payload) {
    return PremiumPanel::rpc(ui, id, payload, OFFLINE);
}

void MonetWindow::_send(const eng::Json& d) {
    if (NetWorld* n = WindowPieces::online_world(ui); n && n->net) n->send_econ(OP_MONET, d);
}

void MonetWindow::_claim_satchel() {
    _send({{"claim", true}});
}

void MonetWindow::_load() {
    const bool online = _online();
    // The save message goes out before the state is requested, and SAVE_WAIT is handed to the load
    // along with it.
    if (online) _send({{"save", true}});
    PremiumPanel::load(
        this, &_p, online, &_info, [] { return offline_info(); },
        [this] { return _rpc("monet_info", eng::Json::object()); }, [this] { _refresh(); }, SAVE_WAIT);
}

eng::Future<eng::Json> MonetWindow::_act(const std::string& id, const eng::Json& payload,
                                         const std::string& ok_text, const std::string& ok_sound) {
    // While an action is running a second one is dropped without a message, and the caller gets an
    // empty object at once. Offline the caller gets an object with "_err" instead.
    if (_p.busy) return eng::Future<eng::Json>::ready(eng::Json::object());
    if (!_online()) {
        WindowPieces::say(OFFLINE, UITheme::WARN);
        return eng::Future<eng::Json>::ready(eng::Json{{"_err", "offline"}});
    }
    eng::Promise<eng::Json> done;
    act_task(id, payload, ok_text, ok_sound, done);
    return done.future();
}

// The parameters are taken by value because the coroutine goes on after _act has returned, when
// references to the caller's strings and payload could be dangling.
eng::Task MonetWindow::act_task(std::string id, eng::Json payload, std::string ok_text, std::string ok_sound,
                                eng::Promise<eng::Json> done) {
    _p.busy = true;
    _p.set_status("...", UITheme::TEXT_DIM);
    const eng::Json a = co_await _rpc(id, payload);
    // Cleared before the reload, because _shop_row disables its buttons while busy is set and a
    // redraw would otherwise leave them disabled.
    _p.busy = false;
    if (PremiumPanel::refused(a)) {
        _p.show_refusal(a);
    } else {
        WindowPieces::sound(ok_sound);
        _p.set_status(ok_text.empty() ? eng::jstr(a, "text", "Done") : ok_text, UITheme::GOOD);
        _claim_satchel();
    }
    // Loaded again after a refusal as well, so the page doesn't keep showing a state the server
    // disagrees with. The caller's future is completed last, after the status is set and the load
    // has been started.
    _load();
    done.set(a);
}

void MonetWindow::_buy_product(const eng::Json& p) {
    if (!_online()) {
        WindowPieces::say(OFFLINE, UITheme::WARN);
        return;
    }
    // Checked here against the last loaded wallet, so a purchase that can't be paid for is turned
    // down without a confirmation or a request.
    const long long have = spendable(_info), price = quanta_price(p);
    if (have < price) {
        WindowPieces::sound("error");
        _p.set_status(not_enough_text(have, price), UITheme::WARN);
        WindowPieces::say(not_enough_text(have, price), UITheme::WARN);
        return;
    }
    // The id is copied because the callback runs later, when the product reference may no longer
    // be valid.
    const std::string id = eng::jstr(p, "id");
    _ask(confirm_text(p, have), [this, id] { _act("pack_buy", {{"pack", id}}); });
}

void MonetWindow::_ask(const std::string& text, std::function<void()> cb) {
    _p.ask(text, std::move(cb));
}

void MonetWindow::_set_status(const std::string& text, eng::Color col) {
    _p.set_status(text, col);
}

void MonetWindow::_build(eng::BoxContainer* c) {
    _p.build_top(c);
    _p.build_page(c);
    _p.build_confirm(this, 280.0f);
}

void MonetWindow::_on_opened() {
    PremiumPanel::refit(this);
    _load();
}

// A question left open would otherwise outlive the window it belongs to.
void MonetWindow::_on_closed() {
    _p.hide_confirm();
}

void MonetWindow::show_tab(int i) {
    if (tabs && i >= 0 && i < int(tab_names.size())) tabs->set_current_tab(i);
}

std::string MonetWindow::_wallet_text() const {
    std::string t = wallet_text(eng::jget(_info, "wallet")) + "   " +
                    num(eng::jint(eng::jget(_info, "wallet"), "shards", 0)) + " " +
                    eng::jstr(_info, "currency", "Star Shards");
    if (eng::jbool(_info, "offline")) t += "   (offline preview)";
    return t;
}

void MonetWindow::_refresh() {
    // Gives the pages something to draw before the first load has finished; the wallet line then
    // carries the offline note.
    if (!_info.is_object() || _info.empty()) _info = offline_info();
    _p.set_wallet(_wallet_text());
    if (!_p.page) return;
    _p.clear_page();
    _build_page(_p.page);
}

eng::BoxContainer* MonetWindow::_scroll() {
    return _p.scroll();
}

void MonetWindow::_shop_row(eng::BoxContainer* v, const eng::Json& e, const std::string& price_text,
                            bool can_afford, bool enabled, std::function<void()> cb) {
    auto row = UITheme::hbox(6);
    const eng::Json& goods = eng::jget(e, "goods");
    row->add_child(goods_row(goods, 30));
    auto mid = UITheme::vbox(0);
    mid->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
    auto* name = mid->add_child(UITheme::label(goods_text(goods), "", UITheme::FS_BODY, UITheme::TEXT));
    name->set_clip_text(true);
    const long long left = eng::jint(e, "left", 0), limit = eng::jint(e, "limit", 0);
    mid->add_child(UITheme::label(
        eng::format("%lld / %lld left this %s  -  bound", left, limit, eng::jstr(e, "per", "week").c_str()),
        "", UITheme::FS_SMALL, left > 0 ? UITheme::TEXT_DIM : UITheme::WARN));
    row->add_child(std::move(mid));
    // Being open depends on stock and on the caller's flag, not on money. A player who can't
    // afford the entry gets a plain button that still works, so cb must handle that case.
    const bool open = left > 0 && enabled;
    auto b = small_button(price_text, can_afford && open ? "AccentButton" : "", 78);
    b->set_disabled(_p.busy || !open);
    b->set_size_flags_vertical(eng::SIZE_SHRINK_CENTER);
    b->pressed.connect(b.get(), [cb = std::move(cb)] {
        if (cb) cb();
    });
    row->add_child(std::move(b));
    v->add_child(UITheme::inset(std::move(row)));
}

} // namespace tol
