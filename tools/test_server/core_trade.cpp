// The test server's trades between two heroes of one zone match (ops 8 to
// 13, each answered with op 108 to both sides): a request, its answer, offers
// checked against the offering hero's bag and credits (every change clears
// both locks), confirming once both locked, and the exchange once both
// confirmed, with the hero records (op 105) to both. Cancelling ends a trade
// in any phase, and so does a side's disconnect. Reports of players (op 45
// with `report`) are kept and answered with op 145.
#include <algorithm>

#include "engine/core/json.hpp"
#include "tools/test_server/core_state.hpp"
#include "tools/test_server/game_state.hpp"

namespace tsrv {

using eng::Json;

namespace {

constexpr int BAG_CAPACITY = 40;

// Gives the index of the first bag item with this id, or -1. The index holds only until the bag
// changes, as an erase shifts what comes after it.
int find_item(const HeroState& h, const std::string& id) {
    for (std::size_t i = 0; i < h.bag.size(); ++i)
        if (eng::jstr(h.bag[i], "id") == id) return int(i);
    return -1;
}

// Every id once, all in the bag, credits between 0 and what the hero has.
bool offer_fits(const HeroState& h, const TradeOffer& o) {
    // Both ends are allowed: a hero with 100 credits may offer 0 or 100, but not 101.
    if (o.credits < 0 || o.credits > h.credits) return false;
    std::set<std::string> seen;
    // A repeated id fails on the insert even when the item is in the bag. Let through, it would be
    // looked for twice in exchange() and be gone the second time.
    for (const std::string& id : o.items)
        if (!seen.insert(id).second || find_item(h, id) < 0) return false;
    return true;
}

// Builds an offer with the full item records as the bag holds them now. An id no longer in the bag
// is left out, so this has to run before the items change hands.
Json side_of(const HeroState& h, const TradeOffer& o) {
    Json items = Json::array();
    for (const std::string& id : o.items)
        if (int i = find_item(h, id); i >= 0) items.push_back(h.bag[std::size_t(i)]);
    return Json{{"credits", o.credits}, {"items", items}};
}

} // namespace

// Goes from the user to the trade id to the session. The pointer aims into the trades map and
// stays good until that trade is erased, which end_trade does.
TradeSession* Core::trade_of(const std::string& uid) {
    auto it = st->trade_by_uid.find(uid);
    if (it == st->trade_by_uid.end()) return nullptr;
    auto t = st->trades.find(it->second);
    return t == st->trades.end() ? nullptr : &t->second;
}

// Sends each side its own view of the trade. The phase is passed apart from the session because
// "cancelled" and "done" are never stored in one.
void Core::send_trade(const TradeSession& t, const std::string& phase) {
    State& s = *st;
    for (int side = 0; side < 2; ++side) {
        const std::string& me = t.uid[side];
        const std::string& other = t.uid[1 - side];
        const Account& oa = s.accounts[other];
        HeroState& mh = hero_of(s.game, s.accounts[me]);
        HeroState& oh = hero_of(s.game, oa);
        // The reader's own value comes first: when only uid[1] has locked, uid[0] gets locked
        // [false, true] and uid[1] gets [true, false].
        Json rec{{"phase", phase},
                 {"with", other},
                 {"with_name", oa.shown_name()},
                 {"mine", side_of(mh, t.offer[side])},
                 {"theirs", side_of(oh, t.offer[1 - side])},
                 {"locked", {t.locked[side], t.locked[1 - side]}},
                 {"confirmed", {t.confirmed[side], t.confirmed[1 - side]}}};
        send_to_user(me, 108, rec);
    }
    log("trade " + t.uid[0] + " " + t.uid[1] + " " + phase);
}

// Ends the trade for both sides, whichever of them is named, and does nothing for a user without
// one.
void Core::end_trade(const std::string& uid, const std::string& phase) {
    State& s = *st;
    auto it = s.trade_by_uid.find(uid);
    if (it == s.trade_by_uid.end()) return;
    const std::uint64_t id = it->second;
    auto t = s.trades.find(id);
    if (t != s.trades.end()) {
        // The copy outlives the erase: its uids clear both index entries, and send_trade still
        // reads the offers from it.
        const TradeSession copy = t->second;
        s.trades.erase(t);
        s.trade_by_uid.erase(copy.uid[0]);
        s.trade_by_uid.erase(copy.uid[1]);
        send_trade(copy, phase);
    } else {
        // The index named a trade that no longer exists, so the entry goes and nobody is told.
        s.trade_by_uid.erase(it);
    }
}

// Both offers still fit their bags and purses, and the bags have room.
bool Core::exchange_fits(const TradeSession& t) {
    State& s = *st;
    const HeroState& a = hero_of(s.game, s.accounts[t.uid[0]]);
    const HeroState& b = hero_of(s.game, s.accounts[t.uid[1]]);
    // Checked again here because a bag or purse may have changed since the offer was taken. It
    // also has to come before the room check: with every offered item in the bag, the subtraction
    // below can't go under zero.
    if (!offer_fits(a, t.offer[0]) || !offer_fits(b, t.offer[1])) return false;
    const auto room = [](const HeroState& h, const TradeOffer& give, const TradeOffer& take) {
        // A full bag of 40 that gives 3 and takes 3 stays at 40 and passes; giving 2 for 3 makes
        // 41 and fails.
        return int(h.bag.size() - give.items.size() + take.items.size()) <= BAG_CAPACITY;
    };
    return room(a, t.offer[0], t.offer[1]) && room(b, t.offer[1], t.offer[0]);
}

// Needs exchange_fits to have just passed: the index from find_item is used without a test for -1.
void Core::exchange(const TradeSession& t) {
    State& s = *st;
    std::array<HeroState*, 2> h{&hero_of(s.game, s.accounts[t.uid[0]]),
                                &hero_of(s.game, s.accounts[t.uid[1]])};
    // Everything given leaves both bags before anything is added, so each lookup sees only the
    // giver's own items.
    std::array<Json, 2> given{Json::array(), Json::array()};
    for (int side = 0; side < 2; ++side)
        for (const std::string& id : t.offer[side].items) {
            // Looked up afresh for each item, since the erase before it may have shifted the
            // indices.
            const int i = find_item(*h[side], id);
            given[side].push_back(h[side]->bag[std::size_t(i)]);
            h[side]->bag.erase(h[side]->bag.begin() + i);
        }
    for (int side = 0; side < 2; ++side) {
        for (const Json& it : given[1 - side])
            h[side]->bag.push_back(it);
        // If side 0 offers 50 and side 1 offers 20, side 0 changes by -30 and side 1 by +30, so
        // the sum of both purses stays the same.
        h[side]->credits += t.offer[1 - side].credits - t.offer[side].credits;
    }
    for (int side = 0; side < 2; ++side) {
        Json ids = Json::array();
        for (const Json& it : h[side]->bag)
            ids.push_back(eng::jstr(it, "id"));
        log("exchange " + s.accounts[t.uid[side]].shown_name() + " credits " +
            std::to_string(h[side]->credits) + " bag " + eng::json_dump(ids));
    }
}

// Returns true for every op that belongs to trading, also when the request is refused, so that
// on_match_data stops there. An op 45 without a report object returns false and goes on to the
// next handler.
bool Core::trade_op(std::uint64_t conn, std::int64_t op, const Json& d) {
    State& s = *st;
    const Conn& c = s.conns[conn];
    const std::string uid = c.uid;
    if (op == 45 && eng::jget(d, "report").is_object()) {
        report_player(uid, d["report"]);
        return true;
    }
    if (op < 8 || op > 13) return false;
    TradeSession* t = trade_of(uid);
    // Without a trade this is 0 and means nothing; the cases below test t before they use it.
    const int side = t && t->uid[1] == uid ? 1 : 0;
    switch (op) {
    case 8: {
        const std::string to = eng::jstr(d, "to");
        auto other = s.conn_of.find(to);
        // The other hero's newest connection has to be in the same match. The tests run in this
        // order so that the lookup by [] happens only for a connection that exists.
        const bool there = other != s.conn_of.end() && s.conns.count(other->second) &&
                           s.conns[other->second].match == c.match && !c.match.empty();
        // A hero is in one trade at a time, and none with itself. A refused request gets no
        // answer.
        if (t || to == uid || !there || trade_of(to)) break;
        const std::uint64_t id = s.next_id++;
        TradeSession& n = s.trades[id];
        n.uid = {uid, to};
        s.trade_by_uid[uid] = id;
        s.trade_by_uid[to] = id;
        send_trade(n, "request");
        break;
    }
    case 9:
        // Only the side that was asked may answer, and it has to name the asker, so a late answer
        // to an earlier request can't open a trade with someone else.
        if (!t || t->phase != "request" || side != 1 || eng::jstr(d, "from") != t->uid[0]) break;
        // An answer without `ok` counts as a no.
        if (!eng::jbool(d, "ok", false)) {
            end_trade(uid, "cancelled");
            break;
        }
        t->phase = "open";
        send_trade(*t, t->phase);
        break;
    case 10: {
        // An offer may still change while confirming; that takes the trade back to open, and both
        // have to lock again.
        if (!t || (t->phase != "open" && t->phase != "confirm")) break;
        TradeOffer o;
        o.credits = eng::jint(d, "credits", 0);
        // The message replaces the whole offer: without `items` it offers none, and without
        // `credits` it offers 0. Entries that aren't strings are skipped.
        if (const Json& items = eng::jget(d, "items"); items.is_array())
            for (const Json& it : items)
                if (it.is_string()) o.items.push_back(it.get<std::string>());
        // A refused offer leaves the trade as it was; the sender gets it back.
        if (offer_fits(hero_of(s.game, s.accounts[uid]), o)) {
            t->offer[side] = std::move(o);
            t->locked = {false, false};
            t->confirmed = {false, false};
            t->phase = "open";
        }
        send_trade(*t, t->phase);
        break;
    }
    case 11:
        if (!t || t->phase != "open") break;
        t->locked[side] = true;
        // The first lock leaves the phase open; the second moves it on to confirm.
        if (t->locked[0] && t->locked[1]) t->phase = "confirm";
        send_trade(*t, t->phase);
        break;
    case 12: {
        if (!t || t->phase != "confirm") break;
        t->confirmed[side] = true;
        if (!t->confirmed[0] || !t->confirmed[1]) {
            send_trade(*t, t->phase);
            break;
        }
        // end_trade erases the session t points to, so the steps after it work on this copy.
        const TradeSession done = *t;
        // If either offer no longer fits, both sides get "cancelled" and nothing moves.
        if (!exchange_fits(done)) {
            end_trade(uid, "cancelled");
            break;
        }
        // The records show what changed hands; the hero records what came of it.
        end_trade(uid, "done");
        // Comes after the "done" record, because side_of finds the offered items only while they
        // are still in the giver's bag.
        exchange(done);
        for (const std::string& u : done.uid)
            resend_hero(u);
        break;
    }
    case 13:
        if (t) end_trade(uid, "cancelled");
        break;
    }
    return true;
}

void Core::trade_closed(const std::string& uid) {
    end_trade(uid, "cancelled");
}

void Core::report_player(const std::string& uid, const Json& r) {
    State& s = *st;
    // The reporter is taken from the connection, not from the message, and only the fields named
    // here are kept.
    Json kept{{"from", uid},
              {"u", eng::jstr(r, "u")},
              {"n", eng::jstr(r, "n")},
              {"r", eng::jstr(r, "r")},
              {"t", eng::jstr(r, "t")},
              {"lines", Json::array()}};
    if (const Json& lines = eng::jget(r, "lines"); lines.is_array())
        for (const Json& l : lines)
            if (l.is_string()) kept["lines"].push_back(l);
    s.player_reports.push_back(kept);
    log("report " + uid + " " + eng::json_dump(kept));
    // Every op 145 carries the whole block list.
    Json blocks = Json::array();
    for (const std::string& u : s.social.blocks[uid])
        blocks.push_back(Json{{"u", u}, {"n", s.accounts[u].shown_name()}});
    send_to_user(uid, 145, Json{{"blocks", blocks}, {"ok", true}, {"text", "Report sent. Thank you."}});
}

} // namespace tsrv
