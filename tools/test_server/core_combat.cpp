// The test server's fight rules: a hero's attack hits a monster (some hits
// critical) for everyone in the match, a monster at 0 hit points dies and
// drops loot beside its killer, a skill is shown to the others, and monsters
// near a hero strike it, knocking it out at 0 hit points.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/json.hpp"
#include "tools/test_server/core_state.hpp"

namespace tsrv {

namespace {

using eng::Json;

constexpr double ATTACK_REACH = 200.0; // px; the client checks the real reach
constexpr double DROP_SPREAD = 20.0;   // px from the killer
constexpr double STRIKE_RANGE = 40.0;  // px between monster and hero
constexpr double STRIKE_EVERY = 1.5;   // s between two strikes of one monster
constexpr double STRIKE_DAMAGE = 6.0;

double next_unit(std::uint32_t& r) {
    r = r * 1664525u + 1013904223u;
    return (r >> 8) / static_cast<double>(1u << 24);
}

} // namespace

void Core::to_match(const std::string& match, std::int64_t op, const Json& data, std::uint64_t except) {
    if (!transport) return;
    const std::string text = match_message(match, op, data);
    for (auto& [id, c] : st->conns)
        if (id != except && c.match == match) transport->send(id, text);
}

void Core::on_attack(std::uint64_t conn, const Json& d) {
    State& s = *st;
    Conn& c = s.conns[conn];
    Zone& z = s.zones[c.match];
    const std::string id = eng::jstr(d, "t");
    auto it = z.mobs.find(id);
    if (it == z.mobs.end()) return;
    Monster& m = it->second.mob;
    const double dx = m.x - c.x, dy = m.y - c.y;
    if (dx * dx + dy * dy > ATTACK_REACH * ATTACK_REACH) return;
    const bool crit = next_unit(z.rng) < 0.25;
    const std::int64_t dmg = static_cast<std::int64_t>(20 + next_unit(z.rng) * 15) * (crit ? 2 : 1);
    m.hp -= static_cast<double>(dmg);
    to_match(c.match, 102, Json{{"e", id}, {"by", c.uid}, {"c", crit}, {"d", dmg}});
    if (m.hp > 0) return;
    const std::string kind = m.k;
    z.mobs.erase(it);
    quest_kill(conn, kind);
    to_match(c.match, 103, Json{{"e", id}, {"by", c.uid}});
    log("kill " + id + " " + c.uid);
    Drop drop;
    drop.id = "l" + std::to_string(z.next++);
    const double a = next_unit(z.rng) * 6.283185307179586;
    const double r = next_unit(z.rng) * (DROP_SPREAD - 1.0);
    drop.x = std::round(c.x + std::cos(a) * r);
    drop.y = std::round(c.y + std::sin(a) * r);
    drop.k = next_unit(z.rng) < 0.5 ? "chip" : "coin";
    char buf[96];
    std::snprintf(buf, sizeof buf, "drop %s %.0f %.0f", drop.id.c_str(), drop.x, drop.y);
    log(buf);
    z.drops[drop.id] = drop;
}

void Core::on_skill(std::uint64_t conn, const Json& d) {
    Conn& c = st->conns[conn];
    const Account& a = st->accounts[c.uid];
    to_match(c.match, 110,
             Json{{"u", c.uid},
                  {"x", c.x},
                  {"y", c.y},
                  {"c", eng::jstr(c.look, "cls", a.cls)},
                  {"s", "circle"},
                  {"r", 56},
                  {"a", eng::jnum(d, "a")},
                  {"k", eng::jstr(d, "k")}},
             conn);
}

void Core::monster_strikes(double dt) {
    State& s = *st;
    if (!s.opts.strikes) return;
    for (auto& [match, z] : s.zones)
        for (auto& [id, ms] : z.mobs) {
            ms.strike_t = std::max(0.0, ms.strike_t - dt);
            if (ms.strike_t > 0.0) continue;
            for (auto& [cid, c] : s.conns) {
                if (c.match != match) continue;
                const double dx = ms.mob.x - c.x, dy = ms.mob.y - c.y;
                if (dx * dx + dy * dy > STRIKE_RANGE * STRIKE_RANGE) continue;
                ms.strike_t = STRIKE_EVERY;
                const bool ranged = ms.mob.k == "gloop";
                c.hp -= STRIKE_DAMAGE;
                Json hit{{"u", c.uid}, {"d", static_cast<std::int64_t>(STRIKE_DAMAGE)}, {"e", id}};
                if (ranged) {
                    hit["r"] = 1;
                    to_match(match, 111, Json{{"e", id}, {"u", c.uid}, {"t", 0.4}});
                }
                if (c.hp <= 0) {
                    hit["k"] = 1;
                    c.hp = c.mhp; // the respawn
                }
                to_match(match, 104, hit);
                break;
            }
        }
}

} // namespace tsrv
