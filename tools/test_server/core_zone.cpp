// The test server's monsters and loot: what a zone spawns at its first
// viewer (seeded, so every run places the same), the monsters' wander, the
// pick-ups in range that pay their credits into the hero record, and the
// control calls that add, move and remove them.
#include <cmath>
#include <cstdio>

#include "engine/core/json.hpp"
#include "tools/test_server/core_state.hpp"

namespace tsrv {

namespace {

constexpr double SPAWN_MONSTERS = 400.0; // px from the arrival point
constexpr double SPAWN_LOOT = 30.0;
constexpr double WANDER = 120.0; // px around a monster's spawn point
// px per second: a tick of 0.1 s moves a monster 3 px.
constexpr double WANDER_SPEED = 30.0;

// A small generator of its own per zone, the same on every platform.
double next_unit(std::uint32_t& r) {
    // Steps the caller's state in place, wrapping at 32 bits. The top 24 bits become a value from
    // 0 up to but not including 1.
    r = r * 1664525u + 1013904223u;
    return (r >> 8) / static_cast<double>(1u << 24);
}

// A point within `radius` of the centre, spread over the disc.
void point_near(std::uint32_t& r, double cx, double cy, double radius, double& x, double& y) {
    const double a = next_unit(r) * 6.283185307179586;
    // The root keeps the spread even: half the radius holds a quarter of the area, and a draw of
    // 0.25 gives just that half. Without it the points would crowd around the centre.
    const double d = std::sqrt(next_unit(r)) * radius;
    x = std::round(cx + std::cos(a) * d);
    y = std::round(cy + std::sin(a) * d);
}

std::string pos_text(double x, double y) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f %.0f", x, y);
    return buf;
}

} // namespace

// Fills a match's zone once; later calls return at the flag. The draws come from one sequence,
// monsters first, so a different number of monsters also moves the loot.
void Core::spawn_zone(const std::string& match) {
    Zone& z = st->zones[match];
    if (z.spawned) return;
    z.spawned = true;
    z.rng = st->opts.seed;
    // Mixes the match id into the seed, so zones differ from each other but repeat from run to
    // run. The cast gives the same result whether char is signed or not.
    for (char ch : match)
        z.rng = z.rng * 31u + static_cast<unsigned char>(ch);
    for (int i = 0; i < st->opts.monsters; ++i) {
        MobState ms;
        // Monsters and loot share the counter: after m1, m2 and m3 the first drop is l4.
        ms.mob.id = "m" + std::to_string(z.next++);
        point_near(z.rng, TestServer::ARRIVE_X, TestServer::ARRIVE_Y, SPAWN_MONSTERS, ms.mob.x, ms.mob.y);
        // Every third monster, i = 2, 5, 8, is a gloop.
        ms.mob.k = i % 3 == 2 ? "gloop" : "skitter";
        ms.mob.m = ms.mob.k == "gloop" ? "gloop" : "skitter";
        // The goal starts at the spawn point, so the first wander step counts as arrived and draws
        // a real one.
        ms.home_x = ms.to_x = ms.mob.x;
        ms.home_y = ms.to_y = ms.mob.y;
        log("spawn monster " + ms.mob.id + " " + pos_text(ms.mob.x, ms.mob.y));
        z.mobs[ms.mob.id] = ms;
    }
    for (int i = 0; i < st->opts.loot; ++i) {
        Drop d;
        d.id = "l" + std::to_string(z.next++);
        point_near(z.rng, TestServer::ARRIVE_X, TestServer::ARRIVE_Y, SPAWN_LOOT, d.x, d.y);
        d.k = i % 2 ? "chip" : "coin";
        log("spawn loot " + d.id + " " + pos_text(d.x, d.y));
        z.drops[d.id] = d;
    }
}

void Core::wander(double dt) {
    for (auto& [match, z] : st->zones) {
        for (auto& [id, ms] : z.mobs) {
            const double dx = ms.to_x - ms.mob.x, dy = ms.to_y - ms.mob.y;
            const double d = std::sqrt(dx * dx + dy * dy);
            const double step = WANDER_SPEED * dt;
            // Within one step the monster lands on its goal instead of passing it. This also keeps
            // a distance of 0 away from the division below.
            if (d <= step) {
                ms.mob.x = ms.to_x;
                ms.mob.y = ms.to_y;
                // Drawn around the home, not the present place, so the monster doesn't drift off
                // over time.
                point_near(z.rng, ms.home_x, ms.home_y, WANDER, ms.to_x, ms.to_y);
            } else {
                // With the goal 30 px right and 40 px down, 50 px away, a 3 px step moves it by
                // 1.8 and 2.4.
                ms.mob.x += dx / d * step;
                ms.mob.y += dy / d * step;
            }
        }
    }
}

void Core::on_pickup(std::uint64_t conn, const std::string& id) {
    State& s = *st;
    Conn& c = s.conns[conn];
    Zone& z = s.zones[c.match];
    auto it = z.drops.find(id);
    // A drop pays once: a second pick-up of the same id finds nothing and gets no answer, and
    // neither does one out of range.
    if (it == z.drops.end()) return;
    const double dx = it->second.x - c.x, dy = it->second.y - c.y;
    if (dx * dx + dy * dy > TestServer::PICKUP_RANGE * TestServer::PICKUP_RANGE) return;
    // Paid before the erase, which ends the iterator the credits are read through.
    hero_of(s.game, s.accounts[c.uid]).credits += it->second.credits;
    z.drops.erase(it);
    log("pickup " + c.uid + " " + id);
    // Only the one who picked it up gets a record; viewers who were shown the drop find its id in
    // `gl`.
    if (transport) transport->send(conn, hero_record_of(c));
}

// ---- control calls ----

namespace {

std::uint64_t conn_of_uid(Core::State& s, const std::string& uid) {
    auto it = s.conn_of.find(uid);
    return it == s.conn_of.end() ? 0 : it->second;
}

} // namespace

// A monster with the same id is replaced. The spawned flag isn't touched, so the zone's own
// monsters still come with the first viewer.
void zone_add_monster(Core::State& s, const std::string& match, const Monster& m) {
    MobState ms;
    ms.mob = m;
    ms.home_x = ms.to_x = m.x;
    ms.home_y = ms.to_y = m.y;
    s.zones[match].mobs[m.id] = ms;
}

void zone_move_monster(Core::State& s, const std::string& match, const std::string& id, double x, double y) {
    auto& mobs = s.zones[match].mobs;
    auto it = mobs.find(id);
    if (it == mobs.end()) return;
    // Home and goal move along, or the monster would walk back to its old place.
    it->second.mob.x = it->second.to_x = it->second.home_x = x;
    it->second.mob.y = it->second.to_y = it->second.home_y = y;
}

// Changes only the user's newest connection and sends nothing itself; the next snapshots carry it.
// A `look` is merged key by key, and an unknown key does nothing.
void zone_set_hero(Core::State& s, const std::string& uid, const std::string& key, const eng::Json& v) {
    const std::uint64_t id = conn_of_uid(s, uid);
    auto it = s.conns.find(id);
    if (it == s.conns.end()) return;
    Conn& c = it->second;
    if (key == "pv")
        c.pv = eng::as_num(v) != 0 ? 1 : 0;
    else if (key == "tm")
        c.tm = v.is_string() ? v.get<std::string>() : "";
    else if (key == "x")
        c.x = eng::as_num(v);
    else if (key == "y")
        c.y = eng::as_num(v);
    else if (key == "look" && v.is_object())
        for (auto& [k, val] : v.items())
            c.look[k] = val;
}

} // namespace tsrv
