// The test server's zone world: who stands where in a zone match, the
// snapshots each viewer gets (full first and every Nth, else changed keys
// only, `u` on a hero's first appearance to that viewer), the hero record,
// and the moves and looks the clients send.
#include "engine/core/clock.hpp"
#include "engine/core/json.hpp"
#include "tools/test_server/core_state.hpp"

namespace tsrv {

using eng::Json;

namespace {

// The keys set here are the units part_of compares, so a change inside `look` sends the whole look
// again.
Json entry_of(const Conn& c, const Account& a) {
    Json e{{"x", c.x}, {"y", c.y},   {"hp", c.hp},          {"mhp", c.mhp},  {"f", c.f},
           {"m", c.m}, {"pv", c.pv}, {"n", a.shown_name()}, {"look", c.look}};
    if (!c.tm.empty()) e["tm"] = c.tm;
    return e;
}

// "zone:<map>:<channel>" -> the map id.
std::string map_of(const std::string& match) {
    // For "zone:harbor:2" the colons are at 4 and 11, which gives the 6 characters from 5,
    // "harbor". With fewer than two colons the result is empty.
    const auto a = match.find(':'), b = match.rfind(':');
    return a == std::string::npos || b <= a ? "" : match.substr(a + 1, b - a - 1);
}

bool in_view(const Conn& v, double x, double y) {
    const double dx = x - v.x, dy = y - v.y;
    return dx * dx + dy * dy <= TestServer::VIEW_RANGE * TestServer::VIEW_RANGE;
}

// One part of a viewer's snapshot: every entry when full, else the changed
// keys of each; what the viewer was shown before and no longer sees is gone.
void part_of(std::map<std::string, Json>& shown, std::map<std::string, Json> now, bool full, Json& part,
             Json& gone) {
    // If `shown` has x 10, y 5 for an id and `now` has x 12, y 5, the part carries only x 12. An
    // id new to the viewer gets all its keys, and an unchanged one is left out unless the snapshot
    // is full.
    part = Json::object();
    gone = Json::array();
    for (auto& [id, e] : now) {
        auto before = shown.find(id);
        Json out = Json::object();
        for (auto& [k, val] : e.items())
            if (full || before == shown.end() || eng::jget(before->second, k) != val) out[k] = val;
        if (!out.empty() || full) part[id] = out;
    }
    for (auto& [id, e] : shown)
        if (!now.count(id)) gone.push_back(id);
    // Replacing the whole map also forgets what went out of view, so an id that comes back is sent
    // with all its keys.
    shown = std::move(now);
}

void send_snapshot(Core::State& s, Transport& t, std::uint64_t viewer) {
    Conn& v = s.conns[viewer];
    // With full_every 5, snapshots 0, 5 and 10 are full. The max keeps the modulo from dividing by
    // zero; a setting of 0 makes every snapshot full.
    const bool full = v.snaps % std::max(1, s.opts.full_every) == 0;
    ++v.snaps;
    std::map<std::string, Json> heroes, mobs, drops;
    std::set<std::string> first;
    for (auto& [id, c] : s.conns) {
        if (c.match.empty() || c.match != v.match) continue;
        if (id != viewer && !in_view(v, c.x, c.y)) continue;
        heroes[c.sid] = entry_of(c, s.accounts[c.uid]);
        if (!v.seen.count(c.sid)) first.insert(c.sid);
    }
    Zone& z = s.zones[v.match];
    for (auto& [id, ms] : z.mobs)
        if (in_view(v, ms.mob.x, ms.mob.y))
            mobs[id] = Json{{"x", ms.mob.x},     {"y", ms.mob.y}, {"hp", ms.mob.hp},
                            {"mhp", ms.mob.mhp}, {"k", ms.mob.k}, {"m", ms.mob.m}};
    for (auto& [id, d] : z.drops)
        if (in_view(v, d.x, d.y)) drops[id] = Json{{"x", d.x}, {"y", d.y}, {"k", d.k}};
    Json p, gp, e, ge, l, gl;
    part_of(v.shown, std::move(heroes), full, p, gp);
    // A hero's session carries its user id on its first appearance to this viewer.
    for (const std::string& sid : first) {
        // Added after the comparison, so `u` never gets into `shown` and isn't treated as a key
        // that changes.
        for (auto& [id, c] : s.conns)
            if (c.sid == sid) p[sid]["u"] = c.uid;
        // Unlike `shown`, this set doesn't shrink when a hero walks out of view, so `u` isn't
        // repeated on its return; entering the world clears it.
        v.seen.insert(sid);
    }
    part_of(v.shown_e, std::move(mobs), full, e, ge);
    part_of(v.shown_l, std::move(drops), full, l, gl);
    Json snap{{"full", full ? 1 : 0}, {"p", p}, {"e", e}, {"l", l}};
    if (!gp.empty()) snap["gp"] = gp;
    if (!ge.empty()) snap["ge"] = ge;
    if (!gl.empty()) snap["gl"] = gl;
    t.send(viewer, match_message(v.match, 101, snap));
}

} // namespace

void Core::log(const std::string& line) {
    if (st->opts.log) st->opts.log(line);
}

// Greets a connection that has joined a match. The zone is spawned and the look completed before
// the snapshot goes out, so that it already shows the monsters and the `pt` value.
void Core::enter_world(std::uint64_t conn) {
    State& s = *st;
    if (!s.opts.world || !transport) return;
    Conn& c = s.conns[conn];
    const Account& a = s.accounts[c.uid];
    // A look already on the connection is kept, with whatever op 6 or zone_set_hero changed in it.
    if (c.look.empty()) c.look = Json{{"race", a.race}, {"cls", a.cls}, {"helm", true}};
    // With the viewer's memory emptied and the count at 0, the next snapshot is full and names
    // every hero's user id again.
    c.seen.clear();
    c.shown.clear();
    c.shown_e.clear();
    c.shown_l.clear();
    c.snaps = 0;
    spawn_zone(c.match);
    c.look["pt"] = pet_token(s.game, a);
    send_snapshot(s, *transport, conn);
    transport->send(conn, hero_record_of(c));
    transport->send(conn, match_message(c.match, 119, pet_roster(s.game, a)));
    transport->send(conn, match_message(c.match, 122, mounts_state(s.game, a)));
    quest_enter(conn);
    social_joined(conn);
}

void Core::snapshot_round() {
    State& s = *st;
    if (!s.opts.world || !transport) return;
    // A paused viewer's count and `shown` stand still, so its next snapshot covers everything that
    // changed in between.
    for (auto& [id, c] : s.conns)
        if (!c.match.empty() && !c.paused) send_snapshot(s, *transport, id);
}

void Core::start_ticking() {
    if (st->opts.snapshot_hz <= 0) return;
    // Each tick sets up the next one, and at 10 snapshots a second each moves the world by 0.1 s.
    // Monsters move and strike before the snapshots, which so show the state of this tick.
    st->after(1.0 / st->opts.snapshot_hz, [this] {
        wander(1.0 / st->opts.snapshot_hz);
        monster_strikes(1.0 / st->opts.snapshot_hz);
        snapshot_round();
        start_ticking();
    });
}

void Core::on_match_data(std::uint64_t conn, std::int64_t op, const std::string& data) {
    State& s = *st;
    auto it = s.conns.find(conn);
    if (it == s.conns.end() || it->second.match.empty() || !s.opts.world) return;
    Conn& c = it->second;
    Json d = eng::json_parse(data);
    // Quests see every op first, and what they take goes no further.
    if (!d.is_object() || quest_op(conn, op, d)) return;
    if (op == 1) {
        // A missing key keeps the present value. Below, `f` ends as -1 or 1, with 0 giving 1, and
        // any `m` other than 1 becomes 0.
        c.x = eng::jnum(d, "x", c.x);
        c.y = eng::jnum(d, "y", c.y);
        c.f = eng::jint(d, "f", c.f) < 0 ? -1 : 1;
        c.m = eng::jint(d, "m", c.m) == 1 ? 1 : 0;
    } else if (op == 2) {
        on_attack(conn, d);
    } else if (op == 3) {
        on_skill(conn, d);
    } else if (op == 4) {
        on_pickup(conn, eng::jstr(d, "id"));
    } else if (op == 6) {
        // Only race, cls and helm can be set by the client; the other keys, such as `pt`, stay as
        // they are. The sender gets its hero record at once, other viewers the new look with their
        // next snapshot.
        Json look = c.look;
        for (const char* k : {"race", "cls"})
            if (eng::jget(d, k).is_string()) look[k] = d[k];
        if (eng::jget(d, "helm").is_boolean()) look["helm"] = d["helm"];
        c.look = look;
        if (transport) transport->send(conn, hero_record_of(c));
    } else if (trade_op(conn, op, d)) {
    } else if (!s.game.held_ops.count(op) && !social_op(conn, op, d)) {
        // Last in line: a held op that no branch above took ends without an answer.
        game_op(conn, op, d);
    }
}

void Core::game_op(std::uint64_t conn, std::int64_t op, const Json& d) {
    State& s = *st;
    Conn& c = s.conns[conn];
    const Account& a = s.accounts[c.uid];
    std::vector<std::pair<std::int64_t, Json>> out;
    // The handlers are tried in turn until one returns true, each putting its answers into `out`;
    // market_op gets what the others left.
    if (!shop_op(s.game, a, op, d, out) && !hero_op(s.game, a, op, d, out) &&
        !mount_op(s.game, a, op, d, out) && !pet_op(s.game, a, map_of(c.match), op, d, out))
        market_op(s.game, a, op, d, eng::Clock::unix_time(), out);
    // Renewed before the answers go out, since a hero record is built from this look.
    if (op == 25) c.look["pt"] = pet_token(s.game, a);
    if (!transport) return;
    for (auto& [o, data] : out) {
        // A 105 in `out` only signals that the record is due: its data is dropped, and resend_hero
        // builds a fresh one for each of the user's connections in a match.
        if (o != 105) {
            transport->send(conn, match_message(c.match, o, data));
            continue;
        }
        resend_hero(c.uid);
    }
}

void Core::resend_hero(const std::string& uid) {
    State& s = *st;
    if (!transport || !s.opts.world) return;
    for (auto& [id, other] : s.conns)
        if (other.uid == uid && !other.match.empty())
            transport->send(
                id, match_message(other.match, 105, hero_record(s.game, s.accounts[uid], other.look)));
}

// Both maps go together, or conn_of would name connections that no longer exist.
void Core::drop_connections() {
    st->conns.clear();
    st->conn_of.clear();
}

std::string Core::hero_record_of(const Conn& c) {
    return match_message(c.match, 105, hero_record(st->game, st->accounts[c.uid], c.look));
}

} // namespace tsrv
