// The test server's market, one for all accounts: queries (op 44: terms,
// price ranges, search with filters, sort and pages, own listings) and
// actions (op 40: buy, list with its fee, cancel, claim after the settle
// time, pack and unpack Credit Bags), each answered with op 130.
#include <algorithm>
#include <cmath>

#include "tools/test_server/core_state.hpp"
#include "tools/test_server/game_state.hpp"

namespace tsrv {

using eng::Json;

namespace {

// LIFE and SETTLE are added to the `now` passed in, so they must stay in the same unit as that
// clock.
constexpr double TAX = 0.08, LIFE = 259200, SETTLE = 86400, PACK_FEE = 0.02;
constexpr long long FEE = 200;
constexpr int PAGE = 8, BAG_CAPACITY = 40;
const std::vector<long long> BAGS{10000, 100000};
const std::set<std::string> GEAR{"helmet", "chest", "gloves", "legs", "boots", "back", "weapon"};
const std::set<std::string> ACC{"ring", "necklace", "implant"};

// Anything stored under "b" other than null or false binds the item, even a number 0.
bool bound(const Json& it) {
    const Json& b = eng::jget(it, "b");
    return !b.is_null() && b != false;
}

// The tax is rounded up and is at least 1. A price of 30 is taxed 2.4, so 3, and leaves 27; a
// price of 5 leaves 4. The tiny subtraction keeps floating-point noise on an exact product, such
// as 8 on a price of 100, from rounding up to 9.
long long seller_net(long long price) {
    return price - std::max(1LL, (long long)std::ceil(TAX * double(price) - 1e-9));
}

// An absent filter lets everything through, and so does a kind in "k" that isn't handled here.
// Tier 0 stands for every tier.
bool matches(const Listing& l, const Json& q) {
    const std::string slot = eng::jstr(l.item, "slot");
    const std::string k = eng::jstr(q, "k");
    if (k == "gear" && !GEAR.count(slot)) return false;
    if (k == "acc" && !ACC.count(slot)) return false;
    if ((k == "book" || k == "cbag") && slot != k) return false;
    if (eng::jint(q, "t", 0) > 0 && eng::jint(l.item, "tier", 0) != eng::jint(q, "t", 0)) return false;
    if (!eng::jstr(q, "sl").empty() && slot != eng::jstr(q, "sl")) return false;
    return true;
}

// The "mine" key is present only on the viewer's own listings; other rows leave it out rather than
// set it to 0.
Json row(const Listing& l, const std::string& viewer) {
    Json r{{"it", l.item}, {"exp", l.exp}, {"sn", l.seller_name}, {"p", l.price}, {"l", l.id}};
    if (l.seller == viewer) r["mine"] = 1;
    return r;
}

// With settle_now set, the money of a sale can be claimed at once.
bool settled(const GameState& g, const Listing& l, double now) {
    return g.settle_now || now >= l.sold_at + SETTLE;
}

// The allowed price range of an item: around ten Veviza a tier, a
// hundredth of a Credit Bag's credits.
std::pair<long long, long long> price_range(const Json& it) {
    // A tier 3 item has base 30 and may cost 15 to 300; a Credit Bag of 10000 has base 100 and may
    // cost 50 to 1000. The lower limits of 1 keep a tiny bag from getting a price of 0.
    const long long base = eng::jstr(it, "slot") == "cbag"
                               ? std::max<long long>(1, eng::jint(it, "n", 0) / 100)
                               : 10 * std::max<long long>(1, eng::jint(it, "tier", 1));
    return {std::max(1LL, base / 2), base * 10};
}

Json result(const std::string& a, bool ok, const std::string& t) {
    return Json{{"a", a}, {"ok", ok}, {"t", t}};
}

// Each branch makes its checks before it touches the hero or the listings, so a refused action
// leaves both as they were. New branches should keep that order, since nothing is rolled back.
Json act(GameState& g, const Account& a, HeroState& h, const Json& d, double now) {
    const std::string what = eng::jstr(d, "a");
    if (what == "list") {
        const std::string id = eng::jstr(d, "id");
        const long long price = eng::jint(d, "p", 0);
        auto it =
            std::find_if(h.bag.begin(), h.bag.end(), [&](const Json& x) { return eng::jstr(x, "id") == id; });
        if (it == h.bag.end()) return result(what, false, "That item is not in your bag");
        if (bound(*it) || eng::jstr(*it, "slot") == "stone")
            return result(what, false, "Bound items cannot be sold");
        const auto [lo, hi] = price_range(*it);
        if (price < lo || price > hi) return result(what, false, "Price out of range");
        if (h.credits < FEE) return result(what, false, "Listing needs 200 credits");
        // The fee is spent for good: neither cancelling nor the return of an expired listing pays
        // it back.
        h.credits -= FEE;
        Listing l;
        l.id = "m" + std::to_string(g.next_id++);
        l.seller = a.uid;
        l.seller_name = a.shown_name();
        // The item is copied into the listing before the erase below, which invalidates `it`.
        l.item = *it;
        l.price = price;
        l.listed = now;
        l.exp = now + LIFE;
        h.bag.erase(it);
        g.listings.push_back(l);
        return result(what, true, "Listed for " + std::to_string(price) + " Veviza");
    }
    if (what == "buy") {
        const std::string id = eng::jstr(d, "l");
        auto l =
            std::find_if(g.listings.begin(), g.listings.end(), [&](const Listing& x) { return x.id == id; });
        // An expired listing keeps the state "open" until its seller claims or cancels it, so the
        // time must be checked as well as the state.
        if (l == g.listings.end() || l->st != "open" || now >= l->exp)
            return result(what, false, "That listing is gone");
        if (l->seller == a.uid) return result(what, false, "That is your own listing");
        // The buyer sends the price they saw. A request without one reads as -1, which no listing
        // can have because prices start at 1.
        if (eng::jint(d, "p", -1) != l->price) return result(what, false, "The price has changed");
        if (h.veviza < l->price) return result(what, false, "Not enough Veviza");
        if (int(h.bag.size()) >= BAG_CAPACITY) return result(what, false, "Bag is full");
        h.veviza -= l->price;
        h.bag.push_back(l->item);
        l->st = "sold";
        l->sold_at = now;
        // The seller's share is fixed here but not paid out. It waits in the listing until the
        // seller's "claim" finds the sale settled.
        l->net = seller_net(l->price);
        return result(what, true, "Bought for " + std::to_string(l->price) + " Veviza");
    }
    if (what == "cancel") {
        const std::string id = eng::jstr(d, "l");
        // The owner and state are part of the search, so a foreign, sold or already returned
        // listing gets the same answer as an unknown id. An expired one can still be cancelled.
        auto l = std::find_if(g.listings.begin(), g.listings.end(), [&](const Listing& x) {
            return x.id == id && x.seller == a.uid && x.st == "open";
        });
        if (l == g.listings.end()) return result(what, false, "No such open listing");
        if (int(h.bag.size()) >= BAG_CAPACITY) return result(what, false, "Bag is full");
        h.bag.push_back(l->item);
        l->st = "cancelled";
        return result(what, true, "Back in your bag");
    }
    if (what == "claim") {
        long long got = 0;
        int items = 0;
        // One pass collects both settled sales and expired items. The paid flag and the "returned"
        // state keep a second claim from handing out the same thing again.
        for (Listing& l : g.listings) {
            if (l.seller != a.uid) continue;
            if (l.st == "sold" && !l.paid && settled(g, l, now)) {
                l.paid = true;
                got += l.net;
            } else if (l.st == "open" && now >= l.exp && int(h.bag.size()) < BAG_CAPACITY) {
                // If the bag is full, the listing isn't touched and a later claim can still return
                // the item.
                h.bag.push_back(l.item);
                l.st = "returned";
                ++items;
            }
        }
        if (got == 0 && items == 0) return result(what, false, "Nothing to claim yet");
        h.veviza += got;
        return result(what, true, "Claimed " + std::to_string(got) + " Veviza");
    }
    if (what == "pack") {
        // Sizes count from 1: size 1 packs 10000 credits for 10200, size 2 packs 100000 for
        // 102000.
        const long long t = eng::jint(d, "t", 0);
        if (t < 1 || t > (long long)BAGS.size()) return result(what, false, "Unknown bag size");
        const long long n = BAGS[std::size_t(t - 1)];
        const long long cost = n + std::llround(double(n) * PACK_FEE);
        // The level is repeated as "pack_lvl" in market_terms(), so the two have to change
        // together.
        if (h.lvl < 20) return result(what, false, "Packing needs level 20");
        if (h.credits < cost) return result(what, false, "Not enough credits");
        if (int(h.bag.size()) >= BAG_CAPACITY) return result(what, false, "Bag is full");
        h.credits -= cost;
        h.bag.push_back(Json{{"id", "s" + std::to_string(g.next_id++)}, {"slot", "cbag"}, {"n", n}});
        return result(what, true, "Packed " + std::to_string(n) + " credits");
    }
    if (what == "unpack") {
        const std::string id = eng::jstr(d, "id");
        auto it = std::find_if(h.bag.begin(), h.bag.end(), [&](const Json& x) {
            return eng::jstr(x, "id") == id && eng::jstr(x, "slot") == "cbag";
        });
        if (it == h.bag.end()) return result(what, false, "No such Credit Bag");
        // The bag holds the amount without the packing fee, so packing and unpacking costs the
        // hero 2 percent.
        h.credits += eng::jint(*it, "n", 0);
        h.bag.erase(it);
        return result(what, true, "Unpacked");
    }
    return result(what, false, "Unknown market action");
}

Json query(GameState& g, const Account& a, HeroState& h, const Json& d, double now) {
    const std::string what = eng::jstr(d, "a");
    if (what == "info" && d.contains("id")) {
        const std::string id = eng::jstr(d, "id");
        Json it = Json::object();
        for (const Json& x : h.bag)
            if (eng::jstr(x, "id") == id) it = x;
        // An id that isn't in the bag leaves an empty object, which is priced as tier 1: 5 to 100,
        // with 10 as the middle value.
        const auto [lo, hi] = price_range(it);
        return Json{{"a", "info"}, {"id", id}, {"lo", lo}, {"hi", hi}, {"med", std::min(hi, lo * 2)}};
    }
    if (what == "info") return market_terms();
    if (what == "search") {
        // The pointers refer into g.listings, so nothing may be added to or removed from it until
        // the rows are built.
        std::vector<const Listing*> hits;
        for (const Listing& l : g.listings)
            if (l.st == "open" && now < l.exp && matches(l, d)) hits.push_back(&l);
        const std::string sort = eng::jstr(d, "sort", "p");
        // Equal keys keep the order in which they were listed, so pages don't shuffle between
        // requests. Any sort other than "-p" and "new" gives cheapest first.
        std::stable_sort(hits.begin(), hits.end(), [&](const Listing* x, const Listing* y) {
            if (sort == "-p") return x->price > y->price;
            if (sort == "new") return x->listed > y->listed;
            return x->price < y->price;
        });
        const long long page = std::max<long long>(0, eng::jint(d, "page", 0));
        Json rows = Json::array();
        // With 19 hits, page 1 shows hits 8 to 15 and "more" is true as 19 > 16; page 2 shows the
        // last three and "more" is false. A page past the end gives no rows.
        for (std::size_t i = std::size_t(page * PAGE); i < hits.size() && rows.size() < std::size_t(PAGE);
             ++i)
            rows.push_back(row(*hits[i], a.uid));
        return Json{{"a", "search"}, {"rows", rows}, {"more", hits.size() > std::size_t((page + 1) * PAGE)}};
    }
    if (what == "mine") {
        long long ready = 0, pending = 0;
        // The earliest time at which a pending sale settles; 0 means none is pending.
        double next = 0;
        Json open = Json::array(), sold = Json::array();
        for (const Listing& l : g.listings) {
            if (l.seller != a.uid) continue;
            if (l.st == "open") {
                Json r = row(l, a.uid);
                // "expired" exists only in the answer; the stored state remains "open".
                r["st"] = now >= l.exp ? "expired" : "open";
                open.push_back(r);
            } else if (l.st == "sold") {
                if (!l.paid) {
                    if (settled(g, l, now))
                        ready += l.net;
                    else {
                        pending += l.net;
                        next = next == 0 ? l.sold_at + SETTLE : std::min(next, l.sold_at + SETTLE);
                    }
                }
                // Sold rows drop out of the history after seven days, but the box above still
                // counts their money until it is claimed.
                if (now - l.sold_at < 7 * 86400) {
                    Json r = row(l, a.uid);
                    r["st"] = "sold";
                    r["net"] = l.net;
                    sold.push_back(r);
                }
            }
        }
        return Json{{"a", "mine"},
                    {"box", {{"ready", ready}, {"pending", pending}, {"next", next}}},
                    {"open", open},
                    {"sold", sold}};
    }
    return Json{{"a", what}, {"ok", false}, {"t", "Unknown market query"}};
}

} // namespace

Json market_terms() {
    return Json{{"a", "info"},      {"tax", TAX},      {"life", LIFE},         {"fee", FEE},
                {"settle", SETTLE}, {"bags", BAGS},    {"pack_fee", PACK_FEE}, {"pack_lvl", 20},
                {"pack_day", 10},   {"free_ok", false}};
}

bool market_op(GameState& g, const Account& a, std::int64_t op, const Json& d, double now,
               std::vector<std::pair<std::int64_t, Json>>& out) {
    if (op != 40 && op != 44) return false;
    HeroState& h = hero_of(g, a);
    // The bag and credits are compared with these copies afterwards, so the hero is resent only
    // when an action really changed them. Veviza isn't compared, since each answer carries it as
    // "wallet".
    const Json before_bag = h.bag;
    const long long before_credits = h.credits;
    Json answer = op == 40 ? act(g, a, h, d, now) : query(g, a, h, d, now);
    // Added after the action has run, so the balance already includes a purchase or claim.
    answer["wallet"] = {{"spend", h.veviza}};
    out.push_back({130, answer});
    if (h.bag != before_bag || h.credits != before_credits) out.push_back({105, Json()});
    return true;
}

} // namespace tsrv
