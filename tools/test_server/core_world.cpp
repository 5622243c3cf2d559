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

std::string message(const std::string& match, std::int64_t op, const Json& data) {
    return eng::json_dump(Json{{"msg", {{"match", match}, {"op", op}, {"data", eng::json_dump(data)}}}});
}

std::string hero_name(const Account& a) {
    return a.hero ? a.hero_name : a.username;
}

Json entry_of(const Conn& c, const Account& a) {
    return Json{{"x", c.x}, {"y", c.y},   {"hp", c.hp},        {"mhp", c.mhp},  {"f", c.f},
                {"m", c.m}, {"pv", c.pv}, {"n", hero_name(a)}, {"look", c.look}};
}

void send_snapshot(Core::State& s, Transport& t, std::uint64_t viewer) {
    Conn& v = s.conns[viewer];
    const bool full = v.snaps % std::max(1, s.opts.full_every) == 0;
    ++v.snaps;
    Json p = Json::object();
    std::map<std::string, Json> now;
    for (auto& [id, c] : s.conns) {
        if (c.match.empty() || c.match != v.match) continue;
        Json e = entry_of(c, s.accounts[c.uid]);
        Json out = Json::object();
        auto before = v.shown.find(c.sid);
        for (auto& [k, val] : e.items())
            if (full || before == v.shown.end() || eng::jget(before->second, k) != val) out[k] = val;
        if (!v.seen.count(c.sid)) {
            out["u"] = c.uid;
            v.seen.insert(c.sid);
        }
        if (!out.empty()) p[c.sid] = out;
        now[c.sid] = std::move(e);
    }
    Json snap{{"full", full ? 1 : 0}, {"p", p}, {"e", Json::object()}, {"l", Json::object()}};
    Json gone = Json::array();
    for (auto& [sid, e] : v.shown)
        if (!now.count(sid)) gone.push_back(sid);
    if (!gone.empty()) snap["gp"] = gone;
    v.shown = std::move(now);
    t.send(viewer, message(v.match, 101, snap));
}

} // namespace

void Core::log(const std::string& line) {
    if (st->opts.log) st->opts.log(line);
}

void Core::enter_world(std::uint64_t conn) {
    State& s = *st;
    if (!s.opts.world || !transport) return;
    Conn& c = s.conns[conn];
    const Account& a = s.accounts[c.uid];
    if (c.look.empty()) c.look = Json{{"race", a.race}, {"cls", a.cls}, {"helm", true}};
    c.seen.clear();
    c.shown.clear();
    c.snaps = 0;
    send_snapshot(s, *transport, conn);
    transport->send(conn, message(c.match, 105, hero_record(s.game, a, c.look)));
}

void Core::snapshot_round() {
    State& s = *st;
    if (!s.opts.world || !transport) return;
    for (auto& [id, c] : s.conns)
        if (!c.match.empty() && !c.paused) send_snapshot(s, *transport, id);
}

void Core::start_ticking() {
    if (st->opts.snapshot_hz <= 0) return;
    st->after(1.0 / st->opts.snapshot_hz, [this] {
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
    if (!d.is_object()) return;
    if (op == 1) {
        c.x = eng::jnum(d, "x", c.x);
        c.y = eng::jnum(d, "y", c.y);
        c.f = eng::jint(d, "f", c.f) < 0 ? -1 : 1;
        c.m = eng::jint(d, "m", c.m) == 1 ? 1 : 0;
    } else if (op == 6) {
        Json look = c.look;
        for (const char* k : {"race", "cls"})
            if (eng::jget(d, k).is_string()) look[k] = d[k];
        if (eng::jget(d, "helm").is_boolean()) look["helm"] = d["helm"];
        c.look = look;
        if (transport) transport->send(conn, message(c.match, 105, hero_record(s.game, s.accounts[c.uid], c.look)));
    } else if (!s.game.held_ops.count(op)) {
        game_op(conn, op, d);
    }
}

void Core::game_op(std::uint64_t conn, std::int64_t op, const Json& d) {
    State& s = *st;
    Conn& c = s.conns[conn];
    const Account& a = s.accounts[c.uid];
    std::vector<std::pair<std::int64_t, Json>> out;
    if (!hero_op(s.game, a, op, d, out)) market_op(s.game, a, op, d, eng::Clock::unix_time(), out);
    if (!transport) return;
    for (auto& [o, data] : out) {
        if (o != 105) {
            transport->send(conn, message(c.match, o, data));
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
            transport->send(id, message(other.match, 105, hero_record(s.game, s.accounts[uid], other.look)));
}

void Core::drop_connections() {
    st->conns.clear();
    st->conn_of.clear();
}

} // namespace tsrv
