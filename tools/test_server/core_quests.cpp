// The test server's quests and taunts. Each account walks, per map, the
// chain of the packaged map file for its race: op 112 carries the current
// step (its point in canvas pixels, a collect step's orbs as `pts`); talk
// (op 14) and collect (op 15) reports near the point, an equip (op 7), kills
// of the target kind or a control call move it on, with experience and op
// 113. Op 16 sets the hero's PvP flag. The taunt lines are stored per user
// (`taunt_get`, `taunt_set`, any length: the client must cope), and op 31
// "taunt" relays the saved text with its version to the zone after a kill
// the control call pushed.
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/text.hpp"
#include "tools/test_server/core_state.hpp"
#include "tools/test_server/game_state.hpp"

namespace tsrv {

using eng::Json;

namespace {

// Canvas pixels per map metre along x; the other axis is shortened by SIN_ELEV as well.
constexpr double PPU = 24.0;
// About 0.643, so one metre of map depth takes about 15.4 pixels where a metre across takes 24.
const double SIN_ELEV = std::sin(40.0 * 3.14159265358979323846 / 180.0);
constexpr double TALK_REACH_M = 6.0;    // a little over the client's 5 m
constexpr double COLLECT_REACH_M = 4.0; // and its 3 m
constexpr int KILLS_NEEDED = 3;
constexpr double ORB_SPREAD_M = 2.5;
constexpr double TAUNT_WINDOW = 15.0;

// Takes what lies between the first and the last colon: in "zone:meadow:2" these are at 4 and 11,
// which gives "meadow". An id with fewer than two colons, such as "arena:7", gives an empty map.
std::string map_of(const std::string& match) {
    // "zone:<map>:<channel>"
    const std::size_t a = match.find(':'), b = match.rfind(':');
    return a == std::string::npos || b <= a ? "" : match.substr(a + 1, b - a - 1);
}

// Map metres to canvas pixels.
Json canvas(const Json& pos) {
    // A position that is not a pair, or a coordinate that is not a number, counts as 0 instead of
    // failing.
    const double x = pos.is_array() && pos.size() == 2 && pos[0].is_number() ? pos[0].get<double>() : 0.0;
    const double z = pos.is_array() && pos.size() == 2 && pos[1].is_number() ? pos[1].get<double>() : 0.0;
    return Json::array({x * PPU, z * PPU * SIN_ELEV});
}

// Undoes the scaling of `canvas` on each axis before measuring, so a reach is a true circle on the
// ground. 24 pixels across are 1 m, but 24 pixels down are about 1.56 m.
double metres_between(double x1, double y1, double x2, double y2) {
    const double dx = (x1 - x2) / PPU, dz = (y1 - y2) / (PPU * SIN_ELEV);
    return std::sqrt(dx * dx + dz * dz);
}

// Progress is kept per user and map, so a hero can be at different steps on different maps.
std::string key_of(const std::string& uid, const std::string& map) {
    return uid + "|" + map;
}

} // namespace

// Reads the map file once per map and race and returns a reference into the cache. A layout
// without a `quests` array gives an empty chain, and that is cached too, so a file changed later
// is not read again.
const Json& Core::quest_chain(const std::string& map, const std::string& race) {
    QuestWorld& w = st->quest_world;
    const std::string key = map + "|" + race;
    auto it = w.chains.find(key);
    if (it != w.chains.end()) return it->second;
    Json chain = Json::array();
    std::ifstream in(st->opts.content_dir + "/data/map_" + map + ".json");
    std::stringstream text;
    text << in.rdbuf();
    const Json layout = eng::json_parse(text.str());
    const Json& list = eng::jget(layout, "quests");
    if (list.is_array())
        for (const Json& q : list) {
            const std::string id = eng::jstr(q, "id");
            bool other = false;
            // Drops only quests whose id carries another race's prefix. For "zyra", ids starting
            // "q_terran_" or "q_solari_" go, while "q_zyra_" ids and those without a race prefix
            // stay, in file order.
            for (const char* r : {"terran", "zyra", "solari"})
                if (race != r && eng::starts_with(id, std::string("q_") + r + "_")) other = true;
            if (!other) chain.push_back(q);
        }
    return w.chains[key] = chain;
}

// Builds the op 112 record from the chain and the stored progress; the handlers below also read
// type, target and point from it. The progress lookup creates a missing entry, and `quest_enter`
// starts a step only where none exists, so the first entry to a map has to come before other uses.
Json Core::quest_record(const std::string& uid, const std::string& map) {
    State& s = *st;
    const Account& a = s.accounts[uid];
    const Json& chain = quest_chain(map, a.race);
    QuestProgress& p = s.quest_world.progress[key_of(uid, map)];
    const std::int64_t total = static_cast<std::int64_t>(chain.size());
    // Past the end the type is empty, so no kill, talk, collect or equip can match. A chain of 4
    // then reads step 4 of 4, not 5.
    if (p.index >= chain.size()) {
        Json done{{"id", ""}, {"name", ""}, {"type", ""}, {"done", true}, {"step", total}, {"total", total}};
        return done;
    }
    const Json& d = chain[p.index];
    const std::string type = eng::jstr(d, "type");
    const Json at = canvas(eng::jget(d, "pos"));
    Json q{{"id", eng::jstr(d, "id")},
           {"name", eng::jstr(d, "name")},
           {"type", type},
           {"target", eng::jstr(d, "target")},
           {"obj", eng::jstr(d, "objective")},
           {"tip", eng::jstr(d, "tip")},
           {"step", static_cast<std::int64_t>(p.index) + 1},
           {"total", total},
           {"n", p.n},
           {"need", p.need},
           {"lvl", eng::jint(d, "level", 1)},
           {"done", false}};
    // A collect step lists only the orbs still left, and an equip step has no place. Any other
    // type carries x and y, which the talk check measures against.
    if (type == "collect") {
        Json pts = Json::array();
        for (const auto& [k, xy] : p.orbs)
            pts.push_back(Json{{"k", k}, {"x", xy.first}, {"y", xy.second}});
        q["pts"] = pts;
    } else if (type != "equip") {
        q["x"] = at[0];
        q["y"] = at[1];
    }
    return q;
}

// Sets up the step at `p.index`. It has to run after each change of the index, or the count and
// orbs of the step before would carry over.
void Core::quest_start_step(const std::string& uid, const std::string& map) {
    State& s = *st;
    QuestProgress& p = s.quest_world.progress[key_of(uid, map)];
    const Json& chain = quest_chain(map, s.accounts[uid].race);
    p.n = 0;
    p.need = 1;
    p.orbs.clear();
    if (p.index >= chain.size()) return;
    const Json& d = chain[p.index];
    const std::string type = eng::jstr(d, "type");
    if (type == "kill") p.need = KILLS_NEEDED;
    if (type == "collect") {
        const Json at = canvas(eng::jget(d, "pos"));
        const double x = at[0].get<double>(), y = at[1].get<double>();
        const double dx = ORB_SPREAD_M * PPU, dy = ORB_SPREAD_M * PPU * SIN_ELEV;
        // Two orbs lie 60 pixels to either side of the point and one about 38.6 pixels below it,
        // each 2.5 m away on the ground. Keys 1 to 3 are what the client sends back as `k`.
        p.orbs = {{1, {x - dx, y}}, {2, {x + dx, y}}, {3, {x, y + dy}}};
        p.need = static_cast<std::int64_t>(p.orbs.size());
    }
}

// Goes to each connection the user has on this map, as there may be more than one.
void Core::quest_send(const std::string& uid, const std::string& map) {
    if (!transport) return;
    for (auto& [id, c] : st->conns)
        if (c.uid == uid && map_of(c.match) == map)
            transport->send(id, match_message(c.match, 112, quest_record(uid, map)));
}

void Core::quest_enter(std::uint64_t conn) {
    State& s = *st;
    const Conn& c = s.conns[conn];
    const std::string map = map_of(c.match);
    const std::string key = key_of(c.uid, map);
    if (quest_chain(map, s.accounts[c.uid].race).empty()) return;
    // Only the first visit starts the step; coming back keeps the kills counted and the orbs
    // taken.
    if (!s.quest_world.progress.count(key)) quest_start_step(c.uid, map);
    if (transport) transport->send(conn, match_message(c.match, 112, quest_record(c.uid, map)));
}

// The one way a step ends: pay experience, move the index, set up the next step, tell the map of
// the level, then send the user the new step. A finished chain returns at once and pays nothing.
void Core::quest_complete(const std::string& uid, const std::string& map) {
    State& s = *st;
    QuestProgress& p = s.quest_world.progress[key_of(uid, map)];
    const Json& chain = quest_chain(map, s.accounts[uid].race);
    if (p.index >= chain.size()) return;
    // One level per step, so that a chain can be walked without hunting.
    HeroState& h = hero_of(s.game, s.accounts[uid]);
    // The gain equals the cost of the current level, so the rest carries over. At level 3 with 50
    // xp the gain is 300; 350 covers the 300 needed, leaving level 4 with 50 xp.
    const long long gain = 100LL * h.lvl;
    h.xp += gain;
    while (h.xp >= 100LL * h.lvl) {
        h.xp -= 100LL * h.lvl;
        ++h.lvl;
    }
    // The account holds its own copy of the level, which must follow the hero's.
    s.accounts[uid].lvl = h.lvl;
    ++p.index;
    quest_start_step(uid, map);
    const Json level{{"u", uid}, {"l", h.lvl}, {"xp", h.xp}, {"xpn", 100LL * h.lvl}, {"g", gain}};
    for (auto& [id, c] : s.conns)
        if (!c.match.empty() && map_of(c.match) == map && transport)
            transport->send(id, match_message(c.match, 113, level));
    quest_send(uid, map);
    log("quest " + uid + " " + map + " " + std::to_string(p.index));
}

void Core::quest_advance(const std::string& uid, const std::string& map) {
    quest_complete(uid, map);
}

std::string Core::quest_id(const std::string& uid, const std::string& map) {
    const Json q = quest_record(uid, map);
    return eng::jint(q, "done", 0) || eng::jget(q, "done") == true ? "done" : eng::jstr(q, "id");
}

// Called by `on_attack` for the killer's connection alone; others who hit the monster get no
// credit.
void Core::quest_kill(std::uint64_t conn, const std::string& kind) {
    State& s = *st;
    const Conn& c = s.conns[conn];
    const std::string map = map_of(c.match);
    const Json q = quest_record(c.uid, map);
    if (eng::jstr(q, "type") != "kill" || eng::jstr(q, "target") != kind) return;
    QuestProgress& p = s.quest_world.progress[key_of(c.uid, map)];
    // With 3 needed, the first two kills send n 1 and 2. The third completes the step, so a record
    // with 3 of 3 is never sent from here.
    if (++p.n >= p.need)
        quest_complete(c.uid, map);
    else
        quest_send(c.uid, map);
}

// True means the op is used up; false leaves it to the caller to go on with.
bool Core::quest_op(std::uint64_t conn, std::int64_t op, const Json& d) {
    State& s = *st;
    Conn& c = s.conns[conn];
    const std::string map = map_of(c.match);
    const std::string key = key_of(c.uid, map);
    if (op == 16) {
        c.pv = eng::jget(d, "on") == true ? 1 : 0;
        return true;
    }
    if (op == 31 && eng::jstr(d, "a") == "taunt") {
        taunt_relay(conn);
        return true;
    }
    if (op != 14 && op != 15 && op != 7) return false;
    const Json q = quest_record(c.uid, map);
    const std::string type = eng::jstr(q, "type");
    if (op == 7) {
        if (type == "equip") quest_complete(c.uid, map);
        return false; // the equip itself is the hero's
    }
    if (op == 14) {
        if (type == "talk" && eng::jstr(d, "npc") == eng::jstr(q, "target") &&
            metres_between(c.x, c.y, eng::jnum(q, "x"), eng::jnum(q, "y")) <= TALK_REACH_M)
            quest_complete(c.uid, map);
        return true;
    }
    QuestProgress& p = s.quest_world.progress[key];
    auto orb = p.orbs.find(eng::jint(d, "k", -1));
    // A missing `k` becomes -1, which no orb has. An orb already taken is gone from the map, so a
    // repeated report counts nothing.
    if (type != "collect" || orb == p.orbs.end()) return true;
    if (metres_between(c.x, c.y, orb->second.first, orb->second.second) > COLLECT_REACH_M) return true;
    p.orbs.erase(orb);
    if (++p.n >= p.need)
        quest_complete(c.uid, map);
    else
        quest_send(c.uid, map);
    return true;
}

// ---- taunts ----

std::optional<Reply> Core::taunt_call(const Call& c) {
    State& s = *st;
    // No value means the call is not about taunts, as opposed to a refusal, which is a reply.
    if (c.id != "taunt_get" && c.id != "taunt_set") return std::nullopt;
    const Json p = eng::json_parse(c.payload);
    if (!p.is_object()) return Reply{3, "payload is not an object"};
    if (c.id == "taunt_get") {
        const std::string u = eng::jstr(p, "u", c.uid);
        const TauntLine& t = s.quest_world.taunts[u];
        return Reply{0, "", eng::json_dump(Json{{"t", t.t}, {"a", t.a}, {"r", t.r}, {"vv", t.vv}})};
    }
    const std::string text = eng::jstr(p, "t");
    // The limit counts bytes: 60 ASCII letters pass, but 31 letters of two bytes each make 62 and
    // are refused.
    if (text.size() > 60) return Reply{3, "taunt too long"};
    TauntLine& t = s.quest_world.taunts[c.uid];
    t.t = text;
    t.a = eng::jstr(p, "a");
    t.r = eng::jint(p, "r", 11025);
    // Goes up on each accepted save, even when the text is the same.
    ++t.vv;
    return Reply{0, "", "{}"};
}

// Keeps one victim per user, the latest. It is stored even if the user is offline and the message
// goes nowhere.
void Core::push_rival_kill(const std::string& uid, const std::string& victim_uid,
                           const std::string& victim_name) {
    State& s = *st;
    s.quest_world.victims[uid] = {victim_uid, victim_name};
    send_to_user(uid, 133, Json{{"a", "kill"}, {"u", victim_uid}, {"n", victim_name}, {"w", TAUNT_WINDOW}});
}

// Each recorded kill allows one taunt: the victim is erased at the end, so a second request is
// told there is no one to taunt. Without a transport it returns early and the victim is kept.
void Core::taunt_relay(std::uint64_t conn) {
    State& s = *st;
    const Conn& c = s.conns[conn];
    auto v = s.quest_world.victims.find(c.uid);
    if (!transport) return;
    if (v == s.quest_world.victims.end()) {
        transport->send(conn, match_message(c.match, 133,
                                            Json{{"a", "taunt"}, {"ok", false}, {"msg", "No one to taunt"}}));
        return;
    }
    const Account& a = s.accounts[c.uid];
    const TauntLine& t = s.quest_world.taunts[c.uid];
    // An empty `a` sends version 0 whatever the stored count, though the text still goes along.
    const Json out{{"a", "taunt"},
                   {"u", c.uid},
                   {"n", a.hero_name.empty() ? a.username : a.hero_name},
                   {"to", v->second.second},
                   {"tu", v->second.first},
                   {"t", t.t},
                   {"vv", t.a.empty() ? std::int64_t(0) : t.vv}};
    // The sender is left out of the relay and gets the "Taunt sent" answer instead.
    to_match(c.match, 133, out, conn);
    transport->send(conn,
                    match_message(c.match, 133, Json{{"a", "taunt"}, {"ok", true}, {"msg", "Taunt sent"}}));
    s.quest_world.victims.erase(v);
}

} // namespace tsrv
