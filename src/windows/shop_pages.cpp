// ShopWindow's tabs: companions and mounts, Veviza top-ups, and the packs
// bought with Veviza.
#include <string>

#include "creatures/mount_view.hpp"
#include "creatures/pet_view.hpp"
#include "engine/core/text.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/texture_rect.hpp"
#include "figures/paper_doll.hpp"
#include "scene/game.hpp"
#include "scene/hero.hpp"
#include "ui/pet_draw.hpp"
#include "ui/ui_theme.hpp"
#include "windows/monet_window.hpp"
#include "windows/shop_glyph.hpp"
#include "windows/shop_window.hpp"
#include "windows/veviza_gem.hpp"
#include "windows/window_pieces.hpp"

namespace tol {

namespace {

using eng::Json;

// Builds a label for running text in a row: it takes the spare width beside the other controls,
// wraps there, and is never narrower than 120.
std::unique_ptr<eng::Label> wrapped(const std::string& text, eng::Color c, float size = UITheme::FS_SMALL) {
    auto l = UITheme::label(text, "", size, c);
    l->set_autowrap(true);
    l->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
    l->set_custom_minimum_size({120.0f, 0.0f});
    return l;
}

// Lets callers loop without checking: a missing or wrongly typed entry reads as an empty list. The
// fallback is static because the function returns a reference, which must outlive the call.
const Json& list_of(const Json& j, const char* key) {
    static const Json empty = Json::array();
    const Json& v = eng::jget(j, key);
    return v.is_array() ? v : empty;
}

// An empty limit is a group of its own, the VIP one, and a limit without a wording here is shown
// as it stands.
std::string run_header(const std::string& limit) {
    if (limit.empty()) return "Quorin VIP - 30 days, no auto-renew";
    if (limit == "day") return "Daily packs - one each per day (reset 00:00 UTC)";
    if (limit == "week") return "Weekly packs - one each per week (reset Monday)";
    if (limit == "once") return "Ascent Pack - once per account";
    if (limit == "season") return "Rido Rare premium - once per season";
    return limit;
}

} // namespace

// Redraws the wallet words and the open tab from _info. Without usable data it fills _info with
// the offline version first, so the tab builders below always read from the same place.
void ShopWindow::_refresh() {
    if (!_info.is_object() || _info.empty()) _info = _offline_info();
    const Json& w = eng::jget(_info, "wallet");
    std::string line = MonetWindow::wallet_text(w);
    if (const long long c = eng::jint(w, "coupon_cents", 0); c > 0) line += "   Coupons " + money(c);
    if (eng::jbool(_info, "offline")) line += "   (offline preview)";
    _p.set_wallet(
        line, eng::format("Veviza %s  /  Bound Veviza %s (Bound Veviza come from rewards and are spent in "
                          "the Bound Shop (Event Shop window) and the VIP Shop; packs, VIP, the Rido "
                          "Rare and premium items take Veviza)",
                          num(eng::jint(w, "paid", 0)).c_str(), num(eng::jint(w, "free", 0)).c_str()));
    // The wallet line above copes with a missing label itself, but the page is needed from here
    // on. It is emptied before a builder runs, or the new rows would stand below the old ones.
    if (!_p.page) return;
    _p.clear_page();
    switch (tab()) {
    case VEVIZA:
        _build_packs(_p.page);
        break;
    case PACKS:
        _build_products(_p.page);
        break;
    // Any tab other than the two named above shows the companions and mounts.
    default:
        _build_items(_p.page);
        break;
    }
}

// Makes one row per item: picture, name with terms, and price with a button. The button's state is
// worked out from owned, pending, level and wallet, and its handler either collects the item or
// asks before buying.
void ShopWindow::_build_items(eng::BoxContainer* p) {
    eng::BoxContainer* v = _p.scroll();
    const Json& items = list_of(_info, "items");
    if (items.empty()) {
        v->add_child(UITheme::label("Nothing for sale yet.", "", UITheme::FS_SMALL, UITheme::TEXT_DIM));
        return;
    }
    (void)p;
    const long long cash = have(), lvl = hero_level();
    const bool preview = eng::jbool(_info, "offline");
    const Hero* hero = game ? game->player.get() : nullptr;
    const std::string race = hero && hero->doll ? hero->doll->race : "";
    for (const Json& it : items) {
        if (!it.is_object()) continue;
        const bool mount = eng::jstr(it, "kind") == "mount";
        // Hides mounts meant for another race. Without a hero nothing is filtered, while a hero
        // without a doll has an empty race and so sees only the mounts that name no race.
        if (mount && hero && !eng::jstr(it, "race").empty() && eng::jstr(it, "race") != race) continue;
        const std::string id = eng::jstr(it, "id");
        const Json& sp = PetView::species_def(eng::jstr(it, "pet"));
        // The item's own name wins, then the species' name, then "?".
        const std::string nm = eng::jstr(it, "name", eng::jstr(sp, "name", "?"));
        const std::string rarity = eng::jstr(it, "rarity", "common");
        const long long price = eng::jint(it, "price", 0), min_lvl = eng::jint(it, "min_lvl", 1);
        const bool owned = eng::jbool(it, "owned"), pending = eng::jbool(it, "pending");
        // An owned item is never locked, even below its level, and the offline preview ignores
        // levels. Online, a level 12 hero finds an unowned item with min_lvl 15 locked, and one
        // with min_lvl 12 open.
        const bool locked = !owned && !preview && lvl < min_lvl;
        const bool short_cash = cash < price;

        auto row = UITheme::hbox(6);
        if (mount) {
            auto pic = std::make_unique<eng::TextureRect>();
            pic->set_texture(MountView::icon(eng::jstr(it, "mount")));
            pic->set_expand_mode(eng::TextureRect::ExpandMode::IGNORE_SIZE);
            pic->set_stretch_mode(eng::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
            pic->set_custom_minimum_size({40.0f, 40.0f});
            pic->set_self_modulate(MonetWindow::mount_tint(eng::jstr(it, "mount")));
            row->add_child(std::move(pic));
        } else {
            auto pic = std::make_unique<ShopGlyph>(sp);
            pic->set_custom_minimum_size({40.0f, 40.0f});
            row->add_child(std::move(pic));
        }
        auto mid = UITheme::vbox(0);
        mid->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
        // rarity_color() reads the rarity from a Json object, so the item's rarity is wrapped in
        // one. This way a mount, which has no species here, gets its colour by the same route.
        mid->add_child(UITheme::label(eng::format("%s  -  %s %s", nm.c_str(), eng::title_case(rarity).c_str(),
                                                  mount ? "mount" : "companion"),
                                      "", UITheme::FS_BODY, PetDraw::rarity_color(Json{{"rarity", rarity}})));
        std::string sub =
            mount ? "Same speed as the free hoverbike - a look only. Bound; ride it from the Mounts "
                    "window (N)."
                  : "Same stat curve as every earnable pet. Bound; never merge or salvage material.";
        // A least level of 1 shuts nobody out and is not mentioned.
        if (min_lvl > 1) sub = eng::format("Unlocks at hero level %lld.  ", min_lvl) + sub;
        mid->add_child(wrapped(sub, UITheme::TEXT_DIM));
        row->add_child(std::move(mid));

        auto right = UITheme::vbox(0);
        auto* price_l =
            right->add_child(UITheme::label(num(price) + " Q", "", UITheme::FS_BODY, UITheme::ACCENT));
        price_l->set_horizontal_alignment(eng::HAlignment::RIGHT);
        auto* usd =
            right->add_child(UITheme::label(_usd_of(price), "", UITheme::FS_SMALL - 1, UITheme::TEXT_DIM));
        usd->set_horizontal_alignment(eng::HAlignment::RIGHT);
        // Owned comes before locked in this choice, and a thin wallet does not change the word:
        // the button still says "Buy" but loses its accent and gains a tooltip.
        const std::string text = owned    ? (pending ? "Collect" : "Owned")
                                 : locked ? eng::format("Lv %lld", min_lvl)
                                          : "Buy";
        const bool can_buy = !owned && !locked && !short_cash;
        auto b = MonetWindow::small_button(text, can_buy || (owned && pending) ? "AccentButton" : "", 70);
        // Lack of Veviza is left out on purpose of this test: the button stays pressable so that
        // the handler can point to the Veviza tab. An owned item can be pressed only while it is
        // pending.
        b->set_disabled(_p.busy || (owned && !pending) || locked);
        if (!owned && !locked && short_cash)
            b->set_tooltip_text(
                eng::format("Not enough Veviza (%s / %s)", num(cash).c_str(), num(price).c_str()));
        const bool collect = owned && pending;
        const std::string question =
            eng::format("Buy %s for %s Veviza (%s)?\n%s\nBound to your account, no refund in Veviza.",
                        nm.c_str(), num(price).c_str(), _usd_of(price).c_str(),
                        mount ? "A mount: same speed as the free hoverbike."
                              : "A companion: same stats as every earnable pet.");
        // The handler runs long after this loop, so it holds copies of the values, not references
        // to the loop's variables. It is connected while b still owns the button; the move below
        // passes that ownership to the row.
        b->pressed.connect(b.get(), [this, collect, id, nm, price, question] {
            if (collect) {
                _claim();
                return;
            }
            // Asks for the balance again at the press, since cash was read when the page was
            // built. With a price of 300, a balance of 299 stops here and 300 goes on to the
            // question.
            if (have() < price) {
                WindowPieces::say("Not enough Veviza - see the Veviza tab", UITheme::WARN);
                return;
            }
            // Nothing is bought at this point: the inner lambda waits in the panel until "Confirm"
            // is pressed, and brings its own id and name.
            _ask(question, [this, id, nm] { _buy(id, nm); });
        });
        right->add_child(std::move(b));
        row->add_child(std::move(right));
        v->add_child(UITheme::inset(std::move(row)));
    }
}

// Puts an active VIP's daily claim first, then one row per Veviza pack, and the payment note last.
// Packs can be paid for with money or, when the wallet covers them, with coupons.
void ShopWindow::_build_packs(eng::BoxContainer* /*p*/) {
    eng::BoxContainer* v = _p.scroll();
    const Json& supply = eng::jget(_info, "supply");
    if (eng::jbool(supply, "active")) {
        auto row = UITheme::hbox(6);
        row->add_child(wrapped(
            eng::format("Quorin VIP active: %lld day(s) left", (long long)eng::jint(supply, "days_left", 0)),
            UITheme::GOOD, UITheme::FS_BODY));
        const bool can = eng::jbool(supply, "can_claim");
        auto b = MonetWindow::small_button(can ? "Claim today" : "Claimed", "GoodButton", 80);
        // Once the day is claimed the button stays visible as "Claimed" but cannot be pressed.
        b->set_disabled(_p.busy || !can);
        b->pressed.connect(b.get(), [this] { _claim_supply(); });
        row->add_child(std::move(b));
        v->add_child(UITheme::inset(std::move(row)));
    }
    const long long coupons = eng::jint(eng::jget(_info, "wallet"), "coupon_cents", 0);
    const bool open = eng::jbool(_info, "payments_open");
    const std::string note = eng::jstr(_info, "payments_note");
    for (const Json& pk : list_of(_info, "packs")) {
        // A pack that names no kind counts as "quanta"; other kinds are left out of this tab.
        if (!pk.is_object() || eng::jstr(pk, "kind", "quanta") != "quanta") continue;
        const std::string id = eng::jstr(pk, "id"), nm = eng::jstr(pk, "name", "?");
        const long long cents = eng::jint(pk, "usd_cents", 0), bonus = eng::jint(pk, "bonus", 0);
        auto row = UITheme::hbox(6);
        auto gem = std::make_unique<VevizaGem>();
        gem->set_custom_minimum_size({18.0f, 18.0f});
        gem->set_size_flags_vertical(eng::SIZE_SHRINK_CENTER);
        row->add_child(std::move(gem));
        std::string text = nm + "  -  " + num(eng::jint(pk, "quanta", 0)) + " Veviza";
        if (bonus > 0) text += "  + " + num(bonus) + " bonus";
        row->add_child(wrapped(text, UITheme::TEXT, UITheme::FS_BODY));
        // Coupons must cover the whole pack, as there is no part payment: for a pack of 499 cents,
        // 498 in coupons shows no button and 499 does.
        if (coupons >= cents) {
            auto c = MonetWindow::small_button("Coupon", "GoodButton", 62);
            c->set_tooltip_text("Redeem " + money(cents) + " of your coupons for this pack");
            c->set_disabled(_p.busy);
            const std::string q = "Redeem " + money(cents) + " of coupons for " + nm + "?";
            c->pressed.connect(c.get(), [this, q, id] { _ask(q, [this, id] { _redeem(id); }); });
            row->add_child(std::move(c));
        }
        // Never disabled: with payments closed it says so.
        auto b = MonetWindow::small_button(money(cents), open ? "AccentButton" : "", 62);
        b->set_tooltip_text(note);
        // Captures the whole pack by value, so the handler does not depend on the list inside
        // _info, which may be replaced meanwhile.
        b->pressed.connect(b.get(), [this, pk] { _buy_real(pk); });
        row->add_child(std::move(b));
        v->add_child(UITheme::inset(std::move(row)));
    }
    v->add_child(wrapped(note, UITheme::TEXT_DIM));
    v->add_child(wrapped("Veviza never become credits and credits never buy Veviza.", UITheme::TEXT_DIM));
}

// Lists the products of _monet in groups by limit, each with its goods, terms and price, and ends
// with the Ascent Pack's progress.
void ShopWindow::_build_products(eng::BoxContainer* /*p*/) {
    // The preview shows until the answer comes; the load starts once the
    // page stands, since an answer at once redraws it.
    const bool ask = !_monet.is_object() || _monet.empty();
    // Has to follow the test above, which looks at the same _monet that is filled here.
    if (ask) _monet = MonetWindow::offline_info();
    eng::BoxContainer* v = _p.scroll();
    const long long spend = MonetWindow::spendable(_monet);
    v->add_child(
        wrapped("Bought with Veviza - you have " + num(spend) +
                    " Veviza. Top up Veviza in the Veviza tab or on the website. Bound Veviza are spent in "
                    "the Bound Shop.",
                UITheme::TEXT_DIM));
    // An empty limit equals the starting value of run, so without this flag a list that opens with
    // the VIP group would get no header.
    bool first = true;
    std::string run;
    for (const Json& p : list_of(_monet, "products")) {
        if (!p.is_object()) continue;
        const std::string limit = eng::jstr(p, "limit");
        // A header appears whenever the limit changes, so products of one group must stand
        // together: day, day, week, day would print the daily header twice.
        if (first || limit != run) {
            v->add_child(UITheme::label(run_header(limit), "", UITheme::FS_BODY, UITheme::ACCENT));
            first = false;
            run = limit;
        }
        const std::string kind = eng::jstr(p, "kind");
        Json goods = eng::jget(p, "goods").is_object() ? eng::jget(p, "goods") : Json::object();
        // The product's own amount is merged into the goods, replacing any "quanta" already there,
        // so that both the text and the icon row include it.
        if (const long long q = eng::jint(p, "quanta", 0); q > 0) goods["quanta"] = q;
        std::string sub = MonetWindow::goods_text(goods);
        if (kind == "supply") {
            const long long daily = eng::jint(p, "daily", 60);
            // The icon row shows the total over the whole term, while the text names the daily
            // amount: with the defaults, 60 a day for 30 days gives 1800.
            goods = {{"quanta", daily * eng::jint(p, "days", 30)}};
            sub = eng::format(
                "+10 %% hero XP, +3 %% max HP and attack, %lld Veviza every day you claim, the VIP "
                "Shop",
                daily);
        } else if (kind == "pass") {
            // These goods replace the product's own for the icon row. The 600 is written again in
            // the text below, so both must change together; only the mount comes from the data.
            goods = {{"mount", eng::jstr(eng::jget(_monet, "pass"), "mount")}, {"quanta", 600}};
            sub = "40 premium rewards incl. 600 Veviza and the season mount at tier 40";
        } else if (kind == "growth") {
            // Fixed figures here as well, repeated by hand in the sentence below: change an amount
            // in one and the other must follow.
            goods = {{"quanta", 700}, {"stone", 80}, {"credits", 38000}, {"xpb", 14}, {"ward", 4}};
            sub = "Levels 10-40: 700 Veviza, 80 Option Stones, 38,000 credits, 14 XP Boosters, 4 Forge Wards";
        }
        const bool can = eng::jbool(p, "can", true);
        const std::string why = eng::jstr(p, "why");
        // A stated reason takes the place of the description. Without one the description stays,
        // though still in the warning colour.
        if (!can && !why.empty()) sub = why;
        const long long price = MonetWindow::quanta_price(p);

        auto row = UITheme::hbox(6);
        row->add_child(MonetWindow::goods_row(goods, 26));
        auto mid = UITheme::vbox(0);
        mid->set_size_flags_horizontal(eng::SIZE_EXPAND_FILL);
        mid->add_child(UITheme::label(eng::jstr(p, "name", "?"), "", UITheme::FS_BODY, UITheme::TEXT));
        mid->add_child(wrapped(sub, can ? UITheme::TEXT_DIM : UITheme::WARN));
        row->add_child(std::move(mid));
        auto b =
            MonetWindow::small_button(num(price) + " Q", can && spend >= price ? "AccentButton" : "", 70);
        b->set_disabled(_p.busy || !can);
        // Three cases: a product that cannot be bought gives its reason, an affordable one needs
        // no tooltip, and otherwise the shortfall is explained. In that last case the button stays
        // pressable unless the panel is busy.
        b->set_tooltip_text(!can ? why : spend >= price ? "" : MonetWindow::not_enough_text(spend, price));
        b->set_size_flags_vertical(eng::SIZE_SHRINK_CENTER);
        // Copies the product, because _monet can be replaced while this button still exists.
        b->pressed.connect(b.get(), [this, p] { _buy_quanta(p); });
        row->add_child(std::move(b));
        v->add_child(UITheme::inset(std::move(row)));
    }
    _growth_rows(v);
    v->add_child(
        wrapped("Fixed contents, no random boxes. Goods go to the Satchel (Event Shop) and into your hero "
                "when you enter the world.",
                UITheme::TEXT_DIM));
    if (ask) _load_monet();
}

// Adds the claim row of an owned Ascent Pack, and nothing otherwise. gs is used as the number of
// steps already claimed, which makes it the index of the next one too.
void ShopWindow::_growth_rows(eng::BoxContainer* v) {
    const Json& g = eng::jget(_monet, "growth");
    if (!eng::jbool(g, "owned")) return;
    const Json& steps = list_of(g, "steps");
    const long long gs = eng::jint(g, "gs", 0), lvl = eng::jint(_monet, "lvl", 1),
                    n = (long long)steps.size();
    long long ready = 0;
    // Counts unclaimed steps the hero's level has reached. With step levels 10, 15, 20, 30, gs 2
    // and level 20, only the third step counts, so ready is 1. A negative gs starts at 0, which
    // keeps the index valid, and a step without a level is taken as 999.
    for (long long i = std::max(0LL, gs); i < n; ++i)
        if (eng::jint(steps[std::size_t(i)], "lvl", 999) <= lvl) ++ready;
    std::string tail;
    if (ready > 0)
        tail = eng::format("  -  %lld ready", ready);
    else if (gs >= 0 && gs < n)
        tail = eng::format("  -  next at level %lld", (long long)eng::jint(steps[std::size_t(gs)], "lvl", 0));
    auto row = UITheme::hbox(6);
    row->add_child(wrapped(eng::format("Ascent Pack: %lld / %lld claimed%s", gs, n, tail.c_str()),
                           ready > 0 ? UITheme::GOOD : UITheme::TEXT, UITheme::FS_BODY));
    auto b = MonetWindow::small_button("Claim", ready > 0 ? "GoodButton" : "", 70);
    // Zero ready steps disables the button, so an early claim cannot be pressed; a running request
    // does the same.
    b->set_disabled(_p.busy || ready == 0);
    b->pressed.connect(b.get(), [this] { _claim_growth(); });
    row->add_child(std::move(b));
    v->add_child(UITheme::inset(std::move(row)));
}

} // namespace tol
