// Game: looks (helmet, race, class), auto-travel, portals, travel between
// maps and channels, the arena and the way back to the front scene.
#include <algorithm>
#include <cmath>

#include "audio/sound.hpp"
#include "engine/core/text.hpp"
#include "engine/io/io.hpp"
#include "hud/hud.hpp"
#include "net/net_client.hpp"
#include "net/net_world.hpp"
#include "rules/class_data.hpp"
#include "scene/arg_list.hpp"
#include "scene/fx.hpp"
#include "scene/game.hpp"
#include "scene/hero.hpp"
#include "scene/launch.hpp"
#include "figures/paper_doll.hpp"
#include "world/map_builder.hpp"
#include "world/route_planner.hpp"
#include "world/world3d_view.hpp"

namespace tol {

namespace {

const eng::Color TRAVEL_CYAN = eng::Color::from_hex("5ee7ff");
const eng::Color RACE_CYAN = eng::Color::from_hex("7ef9ff");
const eng::Color GATE_ORANGE = eng::Color::from_hex("ffb35e");
const eng::Color REFUSED = eng::Color(0.8f, 0.8f, 0.9f);

// Without an Fx instance the message is dropped silently, so callers need no check of their own.
void say(const std::string& text, eng::Color c, bool big = false) {
    if (Fx* fx = Fx::get()) fx->message(text, c, big);
}

// A position [x, z] in metres moved south by d metres, as a canvas point.
glm::vec2 south_of(const eng::Json& pos, double d) {
    // A missing or short position gives the canvas point (0, 0), not an empty result.
    if (!pos.is_array() || pos.size() < 2) return glm::vec2(0.0f);
    // South is the direction of growing z: [10, 20] moved by 3 becomes [10, 23], still in metres,
    // and only then is it converted to canvas units.
    return MapBuilder::m2c(eng::Json::array({eng::as_num(pos[0]), eng::as_num(pos[1]) + d}));
}

// The extra arguments without those that say where the next load starts.
std::vector<std::string> extra_without_place() {
    // Callers append their own place arguments to this list and store it back in Launch::extra.
    // Dropping the old ones first keeps a single --map= and --channel= however often the hero
    // travels, while unrelated arguments survive each reload.
    std::vector<std::string> kept;
    for (const std::string& a : Launch::extra)
        if (!eng::starts_with(a, "--map=") && !eng::starts_with(a, "--at=") &&
            !eng::starts_with(a, "--channel="))
            kept.push_back(a);
    return kept;
}

} // namespace

// An id counts as known only if it maps to a layout path and that layout exists in the content.
// Both check_portals and travel rely on this test before anything is torn down.
bool Game::is_known_map(const std::string& id) {
    const std::string path = map_files::layout_path(id);
    return !path.empty() && eng::Content::exists(path);
}

void Game::toggle_helmet() {
    Hero* h = player.get();
    PaperDoll* d = h ? h->doll.get() : nullptr;
    if (!d) return;
    // Online the doll is left untouched here; only the wanted state is sent, with the current race
    // alongside because send_look carries both.
    if (online && net_world) {
        // The change comes back with the server's next hero record.
        net_world->send_look(d->race, !d->show_helmet);
        return;
    }
    d->show_helmet = !d->show_helmet;
    d->refresh();
}

void Game::cycle_race() {
    Hero* h = player.get();
    PaperDoll* d = h ? h->doll.get() : nullptr;
    if (!d) return;
    // An unknown race leaves i at -1, so the step below gives (-1 + 1) % 3 = 0 and the cycle
    // starts at the first race. From the last one, (2 + 1) % 3 also wraps to 0.
    int i = -1;
    for (int k = 0; k < 3; ++k)
        if (d->race == PaperDoll::RACES[k]) i = k;
    const std::string next = PaperDoll::RACES[(i + 1) % 3];
    if (online && net_world) {
        net_world->send_look(next, d->show_helmet);
        return;
    }
    d->race = next;
    d->refresh();
    say(eng::format("Race: %s (same armour, same body)", eng::title_case(next).c_str()), RACE_CYAN);
}

// Unlike the looks above, a class change is applied to the local hero at once, online as well, and
// then reported to the server.
void Game::cycle_class() {
    Hero* h = player.get();
    if (!h) return;
    const auto& order = ClassData::order();
    if (order.empty()) return;
    // A class that is not in the order and the last class in it both lead to the front entry. The
    // end() test must come first, because std::next on end() is not allowed.
    auto it = std::find(order.begin(), order.end(), h->cls);
    const std::string next =
        it == order.end() || std::next(it) == order.end() ? order.front() : *std::next(it);
    // This also resets the skill bar, page, cooldowns and buff timer, see Hero::set_class.
    h->set_class(next);
    if (online && net_world) net_world->send_class(next);
    const eng::Json& def = ClassData::get_class_def(next);
    say(eng::format("Class: %s - %s", eng::jstr(def, "name", next).c_str(), eng::jstr(def, "role").c_str()),
        eng::Color::from_hex(eng::jstr(def, "color", "#5ee7ff")));
}

// The goal is in ground metres, x and z, the same units the planner gets for the start. The hero
// walks in canvas units, so each waypoint is converted back before it goes to set_route.
void Game::route_to(glm::vec2 goal) {
    Hero* h = player.get();
    if (!map || !h) return;
    // The planner is built on the first request and then reused. It is given the layout and a
    // pointer to the current map, so it belongs to this map alone.
    if (!route) route = std::make_unique<RoutePlanner>(map->layout, map.get());
    const glm::vec3 from = World3DView::to_3d(h->global_position());
    std::vector<glm::vec2> points;
    for (glm::vec2 m : route->find(glm::vec2(from.x, from.z), goal))
        points.push_back(World3DView::to_2d(glm::vec3(m.x, 0.0f, m.y)));
    h->set_route(points);
    say("Auto-travel: move to stop", TRAVEL_CYAN);
}

// Picks the portal that leads back to the map the hero came from. One tuned to the hero's race
// wins outright, then one without a faction, then the first of another faction. With no previous
// map or no matching portal the result is empty.
std::optional<glm::vec2> Game::arrival_point() const {
    if (!map || Launch::from_map.empty()) return std::nullopt;
    const eng::Json& portals = eng::jget(map->layout, "portals");
    if (!portals.is_array()) return std::nullopt;
    const Hero* h = player.get();
    const std::string race = (h && h->doll) ? h->doll->race : "terran";
    const eng::Json* best = nullptr;
    for (const eng::Json& p : portals) {
        if (!p.is_object() || eng::jstr(p, "to") != Launch::from_map) continue;
        const std::string faction = eng::jstr(p, "faction");
        if (faction == race) {
            best = &p;
            break;
        }
        // For a terran hero, a list of one foreign gate followed by two neutral ones ends on the
        // second entry: the neutral gate replaces the foreign one, but a later neutral gate does
        // not replace an earlier one.
        if (!best || (faction.empty() && !eng::jstr(*best, "faction").empty())) best = &p;
    }
    if (!best) return std::nullopt;
    return south_of(eng::jget(*best, "pos"), ARRIVE_SOUTH);
}

std::optional<glm::vec2> Game::war_start_point() const {
    if (!map || std::find(WAR_MAPS.begin(), WAR_MAPS.end(), map->map_id) == WAR_MAPS.end())
        return std::nullopt;
    const Hero* h = player.get();
    // The spot id is built from the race, for example "safe_terran_base"; terran is also the
    // fallback while there is no doll.
    const std::string want = "safe_" + ((h && h->doll) ? h->doll->race : std::string("terran")) + "_base";
    const eng::Json& spots = eng::jget(map->layout, "safe_spots");
    if (!spots.is_array()) return std::nullopt;
    for (const eng::Json& s : spots)
        if (s.is_object() && eng::jstr(s, "id") == want) return south_of(eng::jget(s, "pos"), ARRIVE_SOUTH);
    return std::nullopt;
}

void Game::check_portals() {
    Hero* h = player.get();
    // The _travelling test keeps a hero still standing on the gate from starting the trip again
    // while the reload is pending.
    if (!map || !h || _travelling || h->auto_pilot) return;
    // With a shot path set, gates stay inactive unless --travel was passed.
    if (!_shot_path.empty() && !has_arg(Launch::args(), "--travel")) return;
    const glm::vec3 at = World3DView::to_3d(h->position());
    const eng::Json& portals = eng::jget(map->layout, "portals");
    const eng::Json* hit = nullptr;
    if (portals.is_array())
        for (const eng::Json& p : portals) {
            const eng::Json& pos = eng::jget(p, "pos");
            if (!pos.is_array() || pos.size() < 2) continue;
            const double dx = at.x - eng::as_num(pos[0]), dz = at.z - eng::as_num(pos[1]);
            // The first portal in layout order within reach is taken, not the nearest, so order
            // matters where two gates overlap.
            if (std::sqrt(dx * dx + dz * dz) > PORTAL_REACH) continue;
            hit = &p;
            break;
        }
    // Stepping off the gates forgets the last refusal, so walking back onto the same gate shows it
    // again.
    if (!hit) {
        _portal_hint.clear();
        return;
    }
    const std::string id = eng::jstr(*hit, "id");
    const std::string to = eng::jstr(*hit, "to");
    const std::string faction = eng::jstr(*hit, "faction");
    const std::string race = h->doll ? h->doll->race : "terran";
    std::string refusal;
    // The tests run in order and the first that fails supplies the message: faction, then whether
    // the map exists, then level. The level is checked only online and once _quest_level is not
    // negative.
    if (!faction.empty() && faction != race) {
        refusal = eng::format("This gate is tuned to the %s.", eng::title_case(faction).c_str());
    } else if (!is_known_map(to)) {
        refusal = "The gate is dark: its far side is not open yet.";
    } else if (online && _quest_level >= 0) {
        auto lv = MIN_LEVEL.find(to);
        // A map without an entry in MIN_LEVEL needs level 1.
        const int need = lv == MIN_LEVEL.end() ? 1 : lv->second;
        if (_quest_level < need)
            refusal = eng::format("%s needs level %d.", eng::title_case(to).c_str(), need);
    }
    if (refusal.empty()) {
        travel(to);
        return;
    }
    // The portal check would otherwise repeat the refusal for as long as the hero stands there;
    // the remembered id limits it to once per stay.
    if (_portal_hint == id) return;
    _portal_hint = id;
    if (Hud* hu = hud.get()) hu->show_message(refusal, GATE_ORANGE, false);
}

void Game::travel(const std::string& to, int ch) {
    // A second call while the first one waits would schedule a second reload.
    if (_travelling) return;
    // This comes before _travelling is set, so a refused id leaves the game running and later
    // trips possible.
    if (!is_known_map(to)) {
        eng::warn("travel: refused map id ", eng::Json(to).dump());
        say("That place cannot be reached.", REFUSED);
        return;
    }
    _travelling = true;
    if (Sound* s = Sound::get()) s->ui("portal");
    say(eng::format("Travelling to %s ...", eng::title_case(to).c_str()), TRAVEL_CYAN, true);
    // Launch outlives the scene, which lets arrival_point read this after the reload and find the
    // gate back.
    Launch::from_map = map ? map->map_id : "";
    std::vector<std::string> next = extra_without_place();
    next.push_back("--map=" + to);
    // Channel 0 or below means no preference, and no --channel= argument is passed.
    if (ch > 0) next.push_back("--channel=" + std::to_string(ch));
    Launch::extra = std::move(next);
    if (NetWorld* n = net_world.get()) n->shutdown();
    eng::SceneTree* t = tree();
    // The delay leaves the message on screen for a moment. The lambda captures the tree, which
    // carries out the reload, and not this Game.
    t->after(this, TRAVEL_WAIT, [t] { t->reload_current_scene(); });
}

void Game::switch_channel(int ch) {
    if (_travelling) return;
    _travelling = true;
    say(eng::format("Switching to channel %d ...", ch), TRAVEL_CYAN, true);
    std::vector<std::string> next = extra_without_place();
    if (map) next.push_back("--map=" + map->map_id);
    next.push_back("--channel=" + std::to_string(ch));
    Launch::extra = std::move(next);
    // The map stays the same, so there is no gate to arrive at; an empty from_map makes
    // arrival_point return nothing.
    Launch::from_map.clear();
    if (NetWorld* n = net_world.get()) n->shutdown();
    eng::SceneTree* t = tree();
    t->after(this, CHANNEL_WAIT, [t] { t->reload_current_scene(); });
}

void Game::enter_arena(const std::string& match_id) {
    if (_travelling) return;
    // The way back is recorded only when coming from another map. Entering again from inside the
    // arena keeps the earlier record, so leave_arena does not lead back into the ring.
    if (map && map->map_id != "arena_ring") {
        const int ch = (net_world && net_world->net) ? net_world->net->channel : 0;
        Launch::arena_return = {{"map", map->map_id}, {"ch", ch}};
    }
    Launch::arena_match = match_id;
    // travel writes from_map itself, so it has to be cleared after this call. The reload waits for
    // TRAVEL_WAIT and therefore sees the cleared value.
    travel("arena_ring");
    // The arena load neither places the hero at a portal nor sends a "from" map.
    Launch::from_map.clear();
}

void Game::leave_arena() {
    if (_travelling) return;
    Launch::arena_match.clear();
    std::string to = eng::jstr(Launch::arena_return, "map");
    int ch = static_cast<int>(eng::jint(Launch::arena_return, "ch"));
    // With no recorded way back the hero goes to the home map of its race, or to "asterra" if the
    // race has none, and without a channel preference.
    if (to.empty()) {
        const Hero* h = player.get();
        auto home = Launch::HOME.find((h && h->doll) ? h->doll->race : "");
        to = home == Launch::HOME.end() ? "asterra" : home->second;
        ch = 0;
    }
    travel(to, ch);
    Launch::from_map.clear();
}

void Game::back_to_front() {
    if (_travelling) return;
    _travelling = true;
    if (NetWorld* n = net_world.get()) n->shutdown();
    // The front scene starts with no carried arguments at all, unlike travel and switch_channel,
    // which keep the unrelated ones.
    Launch::extra.clear();
    Launch::from_map.clear();
    eng::SceneTree* t = tree();
    t->after(this, FRONT_WAIT, [t] { t->change_scene("front"); });
}

} // namespace tol
