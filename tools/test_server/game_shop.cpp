// The test server's premium shop. The rules are the test server's own: limits
// count purchases for good (no daily or weekly reset), the Ascent Pack's
// steps pay out at their hero levels, and a checkout page is a fixed https
// address. Refusals are worded as the game server does: "<id>: <text>" and a
// second line.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/text.hpp"
#include "tools/test_server/core_state.hpp"
#include "tools/test_server/game_state.hpp"

namespace tsrv {

using eng::Json;

namespace {

// A fixed prefix; checkout appends the pack id to it.
constexpr const char* CHECKOUT = "https://pay.test/checkout/";

// Each file is read once and kept for the life of the process, so an edit on disk shows only after
// a restart. A file that is missing or does not hold an object is cached as an empty object, and
// the lookups then fall back to their defaults. The references handed out stay valid because map
// nodes do not move when other files are added.
const Json& file(const std::string& name) {
    static std::map<std::string, Json> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    const char* root = std::getenv("TOL_CONTENT_ROOT");
    std::ifstream in(std::filesystem::path(root ? root : "content") / "data" / name);
    std::stringstream text;
    text << in.rdbuf();
    Json j = eng::json_parse(text.str());
    return cache[name] = j.is_object() ? j : Json::object();
}

const Json& list(const Json& j, const char* key) {
    // Static, because the function returns a reference: callers may hold the empty array long
    // after this call.
    static const Json empty = Json::array();
    const Json& v = eng::jget(j, key);
    return v.is_array() ? v : empty;
}

// The first match in array order wins. A miss gives an empty object rather than an error, so
// callers test the result with empty(). The result points into arr, which must therefore outlive
// it.
const Json& find_by_id(const Json& arr, const std::string& id) {
    static const Json none = Json::object();
    for (const Json& e : arr)
        if (e.is_object() && eng::jstr(e, "id") == id) return e;
    return none;
}

// The 3 marks a refusal where answer() gives 0. The call's id stands in both lines of the text.
Reply refuse(const std::string& id, const std::string& text) {
    return Reply{3, id + ": " + text + "\ntrace " + id, "{}"};
}

Reply answer(const Json& j) {
    return Reply{0, "", eng::json_dump(j)};
}

// Opens the shop account on first use, with balances from the scenario's "shop_wallet" or else 200
// Bound Veviza, 999 coupon cents and no VIP days. Later calls return the stored account, so a
// changed scenario does not touch accounts already opened.
ShopAccount& shop_of(GameState& g, const std::string& uid) {
    auto it = g.shop.find(uid);
    if (it != g.shop.end()) return it->second;
    ShopAccount& s = g.shop[uid];
    const Json& w = eng::jget(g.scenario, "shop_wallet");
    s.free = eng::jint(w, "free", 200);
    s.coupon_cents = eng::jint(w, "coupon_cents", 999);
    s.vip_days = int(eng::jint(w, "vip_days", 0));
    return s;
}

// Adds every numeric entry n times over and skips the others; a key not yet in the target starts
// from 0. With n = 1, {"stone": 2} plus {"stone": 3, "credits": 50} becomes {"stone": 5,
// "credits": 50}.
void add_goods(Json& into, const Json& goods, long long n = 1) {
    if (!goods.is_object()) return;
    for (auto& [k, v] : goods.items())
        if (v.is_number()) into[k] = eng::jint(into, k, 0) + eng::as_int(v) * n;
}

// The kinds pack_buy sells for Veviza. Packs of kind "quanta" are left out, since those go through
// redeem and checkout.
bool product_kind(const std::string& kind) {
    return kind == "supply" || kind == "goods" || kind == "growth" || kind == "pass";
}

// Why the product cannot be bought now; empty when it can.
std::string why_not(const ShopAccount& s, const Json& p) {
    const std::string kind = eng::jstr(p, "kind"), limit = eng::jstr(p, "limit");
    // Supply is bounded by the days held, not by earlier purchases. With 30 days a pack and a
    // maximum of 180, an account holding 150 days may buy (exactly 180), while one holding 151 is
    // refused.
    if (kind == "supply") {
        const long long max_days = eng::jint(p, "max_days", 180), days = eng::jint(p, "days", 30);
        return s.vip_days + days > max_days ? eng::format("Quorin VIP holds at most %lld days", max_days)
                                            : "";
    }
    // For the other kinds a single earlier purchase blocks the next one. The limit only picks the
    // wording, and a product with none of the three known limits reads as already owned.
    auto it = s.bought.find(eng::jstr(p, "id"));
    if (it == s.bought.end() || it->second == 0) return "";
    if (limit == "day") return "Bought today - back after 00:00 UTC";
    if (limit == "week") return "Bought this week - back on Monday";
    if (limit == "season") return "Bought this season";
    return "Already owned";
}

Json shop_info(GameState& g, const std::string& uid) {
    ShopAccount& s = shop_of(g, uid);
    HeroState& h = g.heroes[uid];
    const Json& d = file("shop.json");
    Json items = Json::array();
    for (const Json& src : list(d, "items")) {
        if (!src.is_object()) continue;
        // A copy, so the changes below do not reach the cached file; shop_buy still reads
        // "bound_price" from there.
        Json it = src;
        it.erase("bound_price");
        if (eng::jstr(it, "kind") == "mount") {
            const Json& def = find_by_id(list(file("mounts.json"), "mounts"), eng::jstr(it, "mount"));
            const std::string faction = eng::jstr(def, "faction");
            // For a mount, the name in mounts.json replaces the shop entry's own, and the item id
            // serves when the mount is not found. A faction of "any" becomes an empty race.
            it["name"] = eng::jstr(def, "name", eng::jstr(it, "id"));
            it["rarity"] = "epic";
            it["race"] = faction == "any" ? "" : faction;
        } else {
            const Json& sp = find_by_id(list(file("pets.json"), "species"), eng::jstr(it, "pet"));
            // For companions it is the other way round: the shop entry's own name and rarity win,
            // and pets.json only fills what is absent.
            if (!it.contains("name")) it["name"] = eng::jstr(sp, "name", eng::jstr(it, "id"));
            if (!it.contains("rarity")) it["rarity"] = eng::jstr(sp, "rarity", "common");
        }
        // An entry in the account's items means owned from the moment of purchase; its value tells
        // whether the item still waits to be collected.
        auto owned = s.items.find(eng::jstr(it, "id"));
        it["owned"] = owned != s.items.end();
        it["pending"] = owned != s.items.end() && owned->second;
        items.push_back(std::move(it));
    }
    const Json& cur = eng::jget(d, "currency");
    // "quanta" and "paid" carry the same number, the hero's Veviza; the bound balance is reported
    // apart as "free".
    return Json{
        {"currency", eng::jstr(cur, "name", "Veviza")},
        {"per_usd", eng::jnum(cur, "per_usd", 100)},
        {"payments_open", eng::jbool(g.scenario, "shop_payments_open", true)},
        {"payments_note", eng::jstr(d, "payments_note")},
        {"packs", list(d, "packs")},
        {"items", std::move(items)},
        {"wallet",
         {{"quanta", h.veviza}, {"paid", h.veviza}, {"free", s.free}, {"coupon_cents", s.coupon_cents}}},
        {"supply",
         {{"active", s.vip_days > 0},
          {"days_left", s.vip_days},
          {"can_claim", s.vip_days > 0 && !s.vip_claimed}}},
        {"lvl", h.lvl}};
}

Json monet_info(GameState& g, const std::string& uid) {
    ShopAccount& s = shop_of(g, uid);
    HeroState& h = g.heroes[uid];
    const Json& m = file("monetization.json");
    Json products = Json::array();
    for (const Json& p : list(file("shop.json"), "packs")) {
        // Lists just the packs pack_buy would accept, so "quanta" packs do not appear among the
        // products.
        if (!p.is_object() || !product_kind(eng::jstr(p, "kind"))) continue;
        Json row = p;
        // The same check pack_buy makes, so the window and the purchase agree on limits. The price
        // is not part of it: a row with "can" true may still be refused for lack of Veviza.
        const std::string why = why_not(s, p);
        row["can"] = why.empty();
        row["why"] = why;
        products.push_back(std::move(row));
    }
    Json rows = Json::object();
    // None of the calls in shop_call buys from these rows, so "used" stays 0 and "left" is the
    // whole limit.
    for (const char* k : {"event_shop", "vip_shop", "bound_shop"}) {
        rows[k] = Json::array();
        for (const Json& r : list(m, k)) {
            if (!r.is_object()) continue;
            Json row = r;
            row["used"] = 0;
            row["left"] = eng::jint(r, "limit", 0);
            rows[k].push_back(std::move(row));
        }
    }
    const Json& pass = eng::jget(m, "pass");
    // Without any season this is an empty object, and the pass below falls back to its default
    // name.
    const Json first = list(pass, "seasons").empty() ? Json::object() : list(pass, "seasons")[0];
    // Copied so that the account's own fields can be added without changing the cached file.
    Json vip = eng::jget(m, "vip").is_object() ? eng::jget(m, "vip") : Json::object();
    vip["active"] = s.vip_days > 0;
    vip["days_left"] = s.vip_days;
    vip["can_claim"] = s.vip_days > 0 && !s.vip_claimed;
    // The wallet, level, satchel, products, growth, VIP and "prem" values follow the account. The
    // login state, booster time, milestone cents and the pass's season number and days left are
    // constants.
    return Json{
        {"wallet",
         {{"paid", h.veviza},
          {"free", s.free},
          {"shards", eng::jint(s.satchel, "shards", 0)},
          {"quanta", h.veviza}}},
        {"currency", eng::jstr(eng::jget(m, "event_currency"), "name", "Star Shards")},
        {"lvl", h.lvl},
        {"sat", s.satchel},
        {"books", Json::array()},
        {"xpb_left", 0},
        {"xpb", eng::jget(m, "xp_booster")},
        {"login", {{"att", 0}, {"today", false}, {"cycle", list(eng::jget(m, "login"), "cycle")}}},
        {"event_shop", rows["event_shop"]},
        {"vip_shop", rows["vip_shop"]},
        {"bound_shop", rows["bound_shop"]},
        {"bound_pets", Json::array()},
        {"products", std::move(products)},
        {"growth", {{"owned", s.growth}, {"gs", s.gs}, {"steps", list(eng::jget(m, "growth"), "steps")}}},
        {"vip", std::move(vip)},
        {"pass",
         {{"season", 1},
          {"name", eng::jstr(first, "name", "Rido Rare")},
          {"mount", eng::jstr(first, "mount")},
          {"running", true},
          {"days_left", 30},
          {"tiers", eng::jint(pass, "tiers", 40)},
          {"per_tier", eng::jint(pass, "xp_per_tier", 1000)},
          {"prem", s.pass_prem},
          {"pack", eng::jstr(pass, "pack", "pass_s1")}}},
        {"milestones",
         {{"cents", 0}, {"list", list(m, "milestones")}, {"note", eng::jstr(m, "milestone_note")}}}};
}

// Every refusal comes before the first change to a balance, so a refused purchase leaves the
// account as it was. Keep new checks above the payment.
Reply shop_buy(GameState& g, const std::string& uid, const Json& p) {
    ShopAccount& s = shop_of(g, uid);
    HeroState& h = g.heroes[uid];
    const std::string id = eng::jstr(p, "item");
    const Json& it = find_by_id(list(file("shop.json"), "items"), id);
    if (it.empty()) return refuse("shop_buy", "No such item");
    if (s.items.count(id)) return refuse("shop_buy", "Already owned");
    if (h.lvl < eng::jint(it, "min_lvl", 1))
        return refuse("shop_buy",
                      eng::format("Needs hero level %lld", (long long)eng::jint(it, "min_lvl", 1)));
    if (eng::jbool(p, "bound")) {
        // The default of -1 marks an item with no bound price; a listed price of 0 would pass and
        // cost nothing. This branch spends the shop account's balance, the other one the hero's.
        const long long price = eng::jint(it, "bound_price", -1);
        if (price < 0) return refuse("shop_buy", "Not sold for Bound Veviza");
        if (s.free < price) return refuse("shop_buy", "Not enough Bound Veviza");
        s.free -= price;
    } else {
        const long long price = eng::jint(it, "price", 0);
        if (h.veviza < price) return refuse("shop_buy", "Not enough Veviza");
        h.veviza -= price;
    }
    // True means pending: the item is owned now, and collect() clears the flag later.
    s.items[id] = true;
    return answer(Json::object());
}

Reply pack_buy(GameState& g, const std::string& uid, const Json& payload) {
    ShopAccount& s = shop_of(g, uid);
    HeroState& h = g.heroes[uid];
    const Json& p = find_by_id(list(file("shop.json"), "packs"), eng::jstr(payload, "pack"));
    if (p.empty() || !product_kind(eng::jstr(p, "kind"))) return refuse("pack_buy", "No such pack");
    // Checked before the price, so a buyer who is both over the limit and short of Veviza hears
    // about the limit.
    if (const std::string why = why_not(s, p); !why.empty()) return refuse("pack_buy", why);
    const long long price = eng::jint(p, "price", 0);
    if (h.veviza < price) return refuse("pack_buy", "Not enough Veviza");
    h.veviza -= price;
    // Counted for each kind, though why_not does not look at the count for supply.
    ++s.bought[eng::jstr(p, "id")];
    const std::string kind = eng::jstr(p, "kind");
    // The final branch stands for "pass" only because product_kind has let through just four
    // kinds. A kind added there needs its own branch here, or buying it would unlock the premium
    // pass.
    if (kind == "supply") {
        s.vip_days += int(eng::jint(p, "days", 30));
    } else if (kind == "goods") {
        // Goods wait in the Satchel until an op 41 claim moves them to the hero, while the pack's
        // "quanta" reach the hero's balance at once.
        add_goods(s.satchel, eng::jget(p, "goods"));
        h.veviza += eng::jint(p, "quanta", 0);
    } else if (kind == "growth") {
        s.growth = true;
    } else {
        s.pass_prem = true;
    }
    return answer({{"text", "Bought " + eng::jstr(p, "name", "it")}});
}

Reply claim_supply(GameState& g, const std::string& uid) {
    ShopAccount& s = shop_of(g, uid);
    if (s.vip_days <= 0) return refuse("shop_claim_supply", "Quorin VIP is not active");
    if (s.vip_claimed) return refuse("shop_claim_supply", "Already claimed today");
    // The daily amount comes from the pack with id "supply30", whichever supply pack was bought,
    // and is 60 if that is absent. It goes to the bound balance, although the answer names it
    // "quanta".
    const Json& p = find_by_id(list(file("shop.json"), "packs"), "supply30");
    const long long daily = eng::jint(p, "daily", 60);
    s.free += daily;
    s.vip_claimed = true;
    return answer({{"quanta", daily}});
}

Reply redeem(GameState& g, const std::string& uid, const Json& payload) {
    ShopAccount& s = shop_of(g, uid);
    const Json& p = find_by_id(list(file("shop.json"), "packs"), eng::jstr(payload, "pack"));
    // A pack without a kind counts as "quanta" here and in checkout.
    if (p.empty() || eng::jstr(p, "kind", "quanta") != "quanta")
        return refuse("shop_redeem_coupon", "No such pack");
    const long long cents = eng::jint(p, "usd_cents", 0);
    if (s.coupon_cents < cents) return refuse("shop_redeem_coupon", "Not enough coupons");
    s.coupon_cents -= cents;
    // The coupons pay the pack's price in cents, and the bonus is paid out along with the base
    // amount. With 999 coupon cents, a pack of 499 cents holding 500 and a bonus of 50 leaves 500
    // cents and adds 550 to the hero's Veviza.
    const long long q = eng::jint(p, "quanta", 0) + eng::jint(p, "bonus", 0);
    g.heroes[uid].veviza += q;
    return answer({{"quanta", q}});
}

Reply growth_claim(GameState& g, const std::string& uid) {
    ShopAccount& s = shop_of(g, uid);
    if (!s.growth) return refuse("growth_claim", "The Ascent Pack is not yours yet");
    const Json& steps = list(eng::jget(file("monetization.json"), "growth"), "steps");
    int n = 0;
    // gs is the index of the next unpaid step. Steps are paid in file order up to the first one
    // above the hero's level, so the file must list them by rising level; a step without a level
    // counts as 999. With steps at levels 5, 10 and 20, a hero of level 12 gets two, gs becomes 2,
    // and a repeated claim is refused.
    while (s.gs < int(steps.size()) && eng::jint(steps[std::size_t(s.gs)], "lvl", 999) <= g.heroes[uid].lvl) {
        add_goods(s.satchel, eng::jget(steps[std::size_t(s.gs)], "goods"));
        ++s.gs;
        ++n;
    }
    if (n == 0) return refuse("growth_claim", "Nothing to claim yet");
    return answer({{"text", eng::format("Claimed %d step%s", n, n == 1 ? "" : "s")}});
}

Reply checkout(GameState& g, const Json& payload) {
    if (!eng::jbool(payload, "consent")) return refuse("create_checkout", "The buyer's consent is missing");
    const std::string id = eng::jstr(payload, "pack");
    const Json& p = find_by_id(list(file("shop.json"), "packs"), id);
    if (p.empty() || eng::jstr(p, "kind", "quanta") != "quanta")
        return refuse("create_checkout", "No such pack");
    (void)g;
    // The id has matched a listed pack by now, so only such ids end up in the address. No balance
    // changes here.
    return answer({{"checkout_url", CHECKOUT + id}});
}

// Collects the bought items of one kind; true when any was pending.
// Collected companions join the pet roster.
bool collect(GameState& g, const Account& a, bool mounts) {
    ShopAccount& s = shop_of(g, a.uid);
    bool any = false;
    for (auto& [id, pending] : s.items) {
        // An item no longer in shop.json comes back as an empty object, so it counts as a
        // companion and not as a mount.
        const Json& it = find_by_id(list(file("shop.json"), "items"), id);
        const bool mount = eng::jstr(it, "kind") == "mount";
        if (!pending || mount != mounts) continue;
        // Clearing the flag is what keeps a second claim from adding the same companion again. For
        // a mount nothing else is needed here.
        pending = false;
        any = true;
        if (!mount) add_shop_pet(g, a, eng::jstr(it, "pet"));
    }
    return any;
}

// The hero must exist before this runs, or the lookup below would make a bare default one; shop_op
// calls hero_of first for that reason.
void satchel_to_hero(GameState& g, const std::string& uid) {
    ShopAccount& s = shop_of(g, uid);
    HeroState& h = g.heroes[uid];
    // Credits and quanta raise the hero's balances, and stones become one bag entry holding the
    // whole count under a fresh id such as "st17". Other goods add up in hero_goods. Counts of
    // zero or less are dropped.
    for (auto& [k, v] : s.satchel.items()) {
        const long long n = eng::as_int(v);
        if (n <= 0) continue;
        if (k == "credits")
            h.credits += n;
        else if (k == "quanta")
            h.veviza += n;
        else if (k == "stone")
            h.bag.push_back({{"id", "st" + std::to_string(g.next_id++)}, {"slot", "stone"}, {"n", n}});
        else
            s.hero_goods[k] = eng::jint(s.hero_goods, k, 0) + n;
    }
    // Emptied after the move, so claiming again adds nothing.
    s.satchel = Json::object();
}

} // namespace

std::optional<Reply> shop_call(GameState& g, const Call& c) {
    const Json p = eng::json_parse(c.payload);
    // A payload that is not an object is replaced by an empty one, so the handlers meet absent
    // fields and refuse or use defaults.
    const Json payload = p.is_object() ? p : Json::object();
    if (c.id == "shop_info") return answer(shop_info(g, c.uid));
    if (c.id == "monet_info") return answer(monet_info(g, c.uid));
    if (c.id == "shop_buy") return shop_buy(g, c.uid, payload);
    if (c.id == "pack_buy") return pack_buy(g, c.uid, payload);
    if (c.id == "shop_claim_supply") return claim_supply(g, c.uid);
    if (c.id == "shop_redeem_coupon") return redeem(g, c.uid, payload);
    if (c.id == "growth_claim") return growth_claim(g, c.uid);
    if (c.id == "create_checkout") return checkout(g, payload);
    return std::nullopt;
}

bool shop_op(GameState& g, const Account& a, std::int64_t op, const Json& d,
             std::vector<std::pair<std::int64_t, Json>>& out) {
    if (op == 41) {
        if (eng::jbool(d, "claim")) {
            // Called for its effect: it makes the hero from the account if there is none yet.
            hero_of(g, a);
            satchel_to_hero(g, a.uid);
            out.push_back({105, Json()});
        }
        // A save without a claim also counts as handled, with no message added.
        return true;
    }
    // Ops 28 and 30 have other uses besides claims; false leaves those to the other handlers, such
    // as pet_op and mount_op.
    if ((op != 28 && op != 30) || !eng::jbool(d, "claim")) return false;
    hero_of(g, a);
    // Collecting comes first, so the roster or mounts state sent below is built after the change.
    // With nothing pending, no message goes out, yet the claim still counts as handled.
    if (collect(g, a, op == 30)) {
        out.push_back(
            {106,
             {{"t", op == 30 ? "Mount collected: ride it from the Mounts window" : "Companion collected"},
              {"c", "#5dff9a"}}});
        if (op == 30) {
            out.push_back({105, Json()});
            out.push_back({122, mounts_state(g, a)});
        } else {
            out.push_back({119, pet_roster(g, a)});
        }
    }
    return true;
}

std::vector<std::string> shop_pets(GameState& g, const std::string& uid) {
    std::vector<std::string> out;
    // The pending flag is ignored on purpose of the result: collected or not, an item counts. The
    // order is that of the item ids, not of the purchases.
    for (const auto& [id, pending] : shop_of(g, uid).items) {
        const Json& it = find_by_id(list(file("shop.json"), "items"), id);
        if (eng::jstr(it, "kind") != "mount") out.push_back(eng::jstr(it, "pet"));
    }
    return out;
}

std::vector<std::string> shop_mounts(GameState& g, const std::string& uid) {
    std::vector<std::string> out;
    for (const auto& [id, pending] : shop_of(g, uid).items) {
        const Json& it = find_by_id(list(file("shop.json"), "items"), id);
        if (eng::jstr(it, "kind") == "mount") out.push_back(eng::jstr(it, "mount"));
    }
    return out;
}

} // namespace tsrv
