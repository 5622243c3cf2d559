// Game: the offline world rules: the spawner, growth with the kill count,
// drops and their pickup, the loadouts and the local forge.
#include <algorithm>
#include <cmath>
#include <memory>

#include "audio/sound.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/text.hpp"
#include "net/net_world.hpp"
#include "rules/accessory_data.hpp"
#include "rules/class_data.hpp"
#include "rules/gear_options.hpp"
#include "rules/inventory.hpp"
#include "scene/fx.hpp"
#include "scene/game.hpp"
#include "scene/hero.hpp"
#include "scene/loot.hpp"
#include "scene/monster.hpp"
#include "figures/paper_doll.hpp"
#include "ui/ui_theme.hpp"
#include "world/map_builder.hpp"

namespace tol {

namespace {

const eng::Color GREY(0.8f, 0.8f, 0.9f);
const eng::Color BAG_BLUE(0.8f, 0.85f, 1.0f);
const eng::Color GOLD = eng::Color::from_hex("fff6a0");
const eng::Color RED = eng::Color::from_hex("ff5d73");
const eng::Color CYAN = eng::Color::from_hex("7ef9ff");

// Messages go through the Fx instance and are dropped without a trace when none exists, so game
// state must never depend on one being shown.
void say(const std::string& text, eng::Color c, bool big = false) {
    if (Fx* fx = Fx::get()) fx->message(text, c, big);
}

double running_seconds() {
    return static_cast<double>(eng::Clock::ticks_msec()) / 1000.0;
}

// Any rank missing from RANKS, "regular" included, gets the neutral rule: hp x1, damage x1, no
// wait. The static object keeps the returned reference valid after the call.
const Game::RankRule& rank_rule(const std::string& rank) {
    static const Game::RankRule REGULAR;
    auto it = Game::RANKS.find(rank);
    return it == Game::RANKS.end() ? REGULAR : it->second;
}

// Unit vector at a uniform angle; callers scale it by a distance.
glm::vec2 random_dir() {
    const double a = eng::rng().randf_range(0.0, 2.0 * M_PI);
    return glm::vec2(std::cos(a), std::sin(a));
}

// Gives 0 for an empty slot or a non-object entry, so a drop of tier 1 or more always beats an
// empty slot.
int tier_of(const eng::Json& gear, const std::string& slot) {
    auto it = gear.find(slot);
    return it != gear.end() && it->is_object() ? static_cast<int>(eng::jint(*it, "tier")) : 0;
}

} // namespace

// ---- Spawning ----

int Game::spawn_level(const std::string& group_id) const {
    if (!map || group_id.empty()) return 1;
    std::string zone;
    bool found = false;
    for (const auto& g : map->spawns)
        if (g.id == group_id) {
            zone = g.zone;
            found = true;
            break;
        }
    if (!found) return 1;
    const eng::Json& zones = eng::jget(map->layout, "zones");
    if (!zones.is_array()) return 1;
    for (const eng::Json& z : zones) {
        if (!z.is_object() || eng::jstr(z, "id") != zone) continue;
        const eng::Json& levels = eng::jget(z, "levels");
        if (levels.is_array() && !levels.empty())
            return std::max(1, static_cast<int>(eng::as_num(levels[0], 1)));
    }
    return 1;
}

// Makes at most one monster per call and may make none. Neither SPAWN_EVERY nor MAX_ENEMIES is
// checked here, so the caller has to apply both.
void Game::spawn_attempt() {
    Hero* hero = player.get();
    eng::Node2D* w = world.get();
    if (!hero || !w) return;
    eng::Rng& r = eng::rng();
    // Used as it stands only without a map: a ring 200 to 280 units around the hero. With a map
    // the chosen group's own position replaces it.
    glm::vec2 place = hero->position() + random_dir() * static_cast<float>(r.randf_range(200.0, 280.0));
    std::string look, group;
    if (map) {
        // Living monsters are counted per group from the "enemies" group of the tree, so there is
        // no separate counter to keep in step with deaths.
        std::map<std::string, int> alive;
        for (eng::Node* n : tree()->get_nodes_in_group("enemies"))
            if (auto* m = dynamic_cast<Enemy*>(n); m && !m->group.empty()) ++alive[m->group];
        const double now = running_seconds();
        std::vector<MapBuilder::SpawnGroup> candidates;
        for (const auto& g : map->spawns_near(hero->position(), 420.0f)) {
            // A group without living members reads as 0, because operator[] creates the entry. The
            // group is skipped once its full count is alive.
            if (alive[g.id] >= g.count) continue;
            // Groups with no recorded wait read as 0.0 and pass. The stored value is a moment on
            // the same clock as running_seconds(), not a remaining duration.
            if (now < eng::as_num(eng::jget(_group_waits, g.id), 0.0)) continue;
            candidates.push_back(g);
        }
        if (candidates.empty()) return;
        const auto& g =
            candidates[static_cast<std::size_t>(r.randi_range(0, static_cast<int>(candidates.size()) - 1))];
        // The distance is uniform in 0 to radius, not corrected for area, so monsters gather more
        // densely towards the middle of the group.
        place = g.pos + random_dir() * static_cast<float>(r.randf() * g.radius);
        look = g.monster;
        group = g.id;
    }
    // The rank comes from the map's look, before any test monster replaces that look below, so a
    // test monster keeps the rank, hp and group of the one it stands in for.
    const std::string rank = map ? map->monster_rank(look) : "regular";
    const RankRule& rule = rank_rule(rank);

    auto m = std::make_unique<Enemy>();
    m->level = spawn_level(group);
    // Elites and bosses are always "gloop"; others are in about 30% of spawns. The kind also
    // decides the coins and the gear chance at death.
    const bool gloop = r.randf() < 0.3 || rank == "elite" || rank == "boss";
    // Health grows by 0.4% per kill and is then multiplied by the rank: after 250 kills the factor
    // is 2.0, and 12.0 for an elite.
    m->setup(gloop ? "gloop" : "skitter", hero, (1.0 + 0.004 * static_cast<double>(kills)) * rule.hp);
    m->damage *= rule.dmg;
    if (map) {
        m->look = look;
        m->attack_style = map->monster_attack(look);
        m->group = group;
        m->rank = rank;
    }
    // Comes after the map block so that the test look and attack style win over the map's.
    if (!_test_monster.empty()) {
        m->look = _test_monster;
        m->attack_style = _test_style;
    }
    // Position and death handler are set while the monster is still owned here; add_child then
    // takes ownership, and m must not be used afterwards.
    m->set_position(place);
    m->died.connect(this, [this](Enemy* dead) { on_monster_died(dead); });
    w->add_child(std::move(m));
}

// ---- Deaths and drops ----

void Game::on_monster_died(Enemy* m) {
    if (!m) return;
    // Counted before anything else, so the next spawn already uses the higher health factor.
    ++kills;
    // The death of one elite or boss holds back its whole group: an elite killed at 100 s blocks
    // new spawns there until 190 s.
    if ((m->rank == "elite" || m->rank == "boss") && !m->group.empty())
        _group_waits[m->group] = running_seconds() + rank_rule(m->rank).wait;
    const glm::vec2 at = m->position();
    const bool gloop = m->kind == "gloop";
    for (int i = 0, n = gloop ? 3 : 1; i < n; ++i)
        drop_loot("coin", at);
    const int tier = AccessoryData::tier_for_level(m->level);
    eng::Rng& r = eng::rng();
    // Three independent rolls, so one monster can leave gear, an accessory and a stone together,
    // or none of them. An empty "what" means gear when the chip is collected.
    if (r.randf() < (gloop ? 0.18 : 0.07)) drop_loot("chip", at, tier, m->rank, "");
    if (r.randf() < AccessoryData::drop_chance(m->rank)) drop_loot("chip", at, tier, m->rank, "acc");
    if (r.randf() < GearOptions::stone_drop(m->rank)) drop_loot("chip", at, tier, m->rank, "stone");
}

// The returned pointer does not own the loot. The loot joins the actor layer only when the
// deferred call runs; if that layer is gone by then, the loot is destroyed along with the
// callback.
Loot* Game::drop_loot(const std::string& kind, glm::vec2 pos, int tier, const std::string& rank,
                      const std::string& what) {
    // The shared_ptr around the unique_ptr lets the lambda be copied while the loot still has a
    // single owner, which is moved out once.
    auto holder = std::make_shared<std::unique_ptr<Loot>>(std::make_unique<Loot>());
    Loot* l = holder->get();
    l->kind = kind;
    l->target = player.get();
    l->tier = tier;
    l->rank = rank;
    l->what = what;
    l->set_position(pos);
    l->collected.connect(this, [this](Loot* got) { on_loot_collected(got); });
    // Into the actor layer at the end of this frame: drops come from inside a death.
    tree()->call_deferred(this, [this, holder] {
        if (eng::Node2D* w = world.get(); w && *holder) w->add_child(std::move(*holder));
    });
    return l;
}

namespace {

// A worn piece that has no room in the bag: salvaged, never silently lost.
void salvage_replaced(Game* g, const std::string& label, int tier) {
    const long long worth = static_cast<long long>(Game::SALVAGE_PER_TIER * tier);
    g->credits += worth;
    say(eng::format("Salvaged %s  +%lld credits", label.c_str(), worth), GREY);
}

// Only a strictly higher tier is worn; an equal one goes to the bag, and with no room there it
// becomes credits, 30 for tier 3.
void give_accessory(Game* g, PaperDoll* d, int t, const std::string& rank) {
    const std::string slot = eng::rng().pick(AccessoryData::SLOTS);
    const std::string name = eng::format("T%d %s", t, AccessoryData::NAMES.at(slot).c_str());
    const OptionString o = GearOptions::roll(slot, rank);
    const int worn = tier_of(d->gear, slot);
    if (t > worn) {
        if (worn > 0) {
            // The old piece is bagged with its forge level and options before the slot is
            // overwritten, since the slot holds the only record of them.
            const GearPiece old = d->gear[slot];
            if (!g->inventory->add(slot, AccessoryData::SET, worn, static_cast<int>(eng::jint(old, "fg")),
                                   eng::jstr(old, "o")))
                salvage_replaced(g, eng::format("T%d %s", worn, AccessoryData::NAMES.at(slot).c_str()), worn);
        }
        d->gear[slot] = {{"set", AccessoryData::SET}, {"tier", t}, {"fg", 0}, {"o", o}};
        d->refresh();
        // Accessory options can include hp, so maximum health has to be worked out again after a
        // change.
        if (Hero* h = g->player.get()) h->refresh_max_hp();
        say("Equipped: " + name, GOLD, t >= 4);
    } else if (g->inventory->add(slot, AccessoryData::SET, t, 0, o)) {
        say("Bag: " + name, BAG_BLUE);
    } else {
        g->credits += static_cast<long long>(Game::SALVAGE_PER_TIER * t);
        say(eng::format("Salvaged %s  +%d credits", name.c_str(),
                        static_cast<int>(Game::SALVAGE_PER_TIER * t)),
            GREY);
    }
}

void give_gear(Game* g, PaperDoll* d, int t, const std::string& rank) {
    eng::Rng& r = eng::rng();
    const int salvage = static_cast<int>(Game::SALVAGE_PER_TIER * t);
    // One weapon and six armour slots make seven kinds of piece, hence one in seven for the
    // weapon.
    if (r.randf() < 1.0 / 7.0) {
        const std::string wname = UITheme::weapon_name;
        // Weapons never enter the bag: a higher tier replaces tier and options in place and leaves
        // the forge level alone, anything else is salvaged.
        if (t > d->weapon_tier) {
            d->weapon_tier = t;
            d->weapon_opts = GearOptions::roll("weapon", rank);
            d->refresh();
            say(eng::format("Equipped T%d %s!", t, wname.c_str()), d->glow_color(), true);
        } else {
            g->credits += salvage;
            say(eng::format("Salvaged T%d %s  +%d credits", t, wname.c_str(), salvage), GREY);
        }
        return;
    }
    const std::string slot = r.pick(std::vector<std::string>(Game::SLOTS.begin(), Game::SLOTS.end()));
    const std::string set = r.pick(std::vector<std::string>(Game::SETS.begin(), Game::SETS.end()));
    const OptionString o = GearOptions::roll(slot, rank);
    const int worn = tier_of(d->gear, slot);
    const std::string worn_set = worn > 0 ? eng::jstr(d->gear[slot], "set") : "";
    const std::string label = eng::format("T%d %s %s", t, Game::SET_NAMES.at(set).c_str(), slot.c_str());
    // At equal tier a different set is still put on: with a T3 recruit chest worn, a T3 nova chest
    // replaces it, while a second T3 recruit chest goes to the bag.
    if (t > worn || (t == worn && set != worn_set)) {
        if (worn > 0) {
            const GearPiece old = d->gear[slot];
            if (!g->inventory->add(slot, worn_set, worn, static_cast<int>(eng::jint(old, "fg")),
                                   eng::jstr(old, "o")))
                salvage_replaced(g, eng::format("T%d %s", worn, slot.c_str()), worn);
        }
        GearPiece piece = {{"set", set}, {"tier", t}};
        if (!o.empty()) piece["o"] = o;
        d->gear[slot] = piece;
        d->refresh();
        say("Equipped: " + label, GOLD);
    } else if (g->inventory->add(slot, set, t, 0, o)) {
        say("Bag: " + label, BAG_BLUE);
    } else {
        g->credits += salvage;
        say(eng::format("Salvaged T%d %s  +%d credits", t, slot.c_str(), salvage), GREY);
    }
}

} // namespace

void Game::on_loot_collected(Loot* loot) {
    if (!loot) return;
    if (Sound* s = Sound::get()) s->ui(loot->kind == "coin" ? "coin" : "pickup");
    Hero* h = player.get();
    PaperDoll* d = h ? h->doll.get() : nullptr;
    if (loot->kind == "coin") {
        const int r = static_cast<int>(eng::rng().randi_range(4, 8));
        // Without a hero or doll the bonus is 0 and the coin still pays. A roll of 6 with a bonus
        // of 0.25 gives 7.5, rounded to 8 credits.
        const double c = d ? GearOptions::stat(d->gear, d->weapon_opts, "credits") : 0.0;
        credits += std::llround(r * (1.0 + c));
        return;
    }
    if (loot->what == "stone") {
        if (inventory->add_stone())
            say(eng::format("Option Stone (%d)", inventory->stone_count()), CYAN);
        else
            say("Bag full: Option Stone lost", RED);
        return;
    }
    // Coins and stones are settled above because they need no doll; from here on a piece may have
    // to be worn.
    if (!d) return;
    // Keeps tiers in 1 to 5, so salvage is worth 10 to 50 credits.
    const int t = std::clamp(loot->tier, 1, 5);
    if (loot->what == "acc")
        give_accessory(this, d, t, loot->rank);
    else
        give_gear(this, d, t, loot->rank);
}

// ---- Loadouts ----

void Game::default_loadout() {
    Hero* h = player.get();
    PaperDoll* d = h ? h->doll.get() : nullptr;
    if (!d) return;
    // Replaces the whole gear object, so worn accessories go as well, unlike demo_loadout(), which
    // overwrites only the six armour slots.
    d->gear = eng::Json::object();
    for (const char* slot : SLOTS)
        d->gear[slot] = {{"set", "recruit"}, {"tier", 1}};
    d->weapon_tier = 1;
    d->forge = 0;
    d->refresh();
}

void Game::offline_accessories(int tier) {
    Hero* h = player.get();
    if (PaperDoll* d = h ? h->doll.get() : nullptr) {
        for (const auto& [slot, o] : TEST_OPTIONS)
            d->gear[slot] = {{"set", "acc"}, {"tier", tier}, {"fg", 0}, {"o", o}};
        d->weapon_opts = "phys_atk_pct:2,crit_dmg:4,boss_dmg:1";
        d->refresh();
    }
    // Stones are given only when the bag has none, so repeated calls do not pile them up.
    if (inventory->stone_count() == 0)
        for (int i = 0; i < 3; ++i)
            inventory->add_stone();
    if (h) {
        // The maximum must be renewed first; otherwise hp would be filled to the value from before
        // the new accessories.
        h->refresh_max_hp();
        h->hp = h->max_hp;
    }
}

void Game::demo_loadout() {
    Hero* h = player.get();
    PaperDoll* d = h ? h->doll.get() : nullptr;
    if (!d) return;
    static const std::pair<const char*, std::pair<const char*, int>> ARMOUR[6] = {
        {"back", {"nova", 5}},      {"legs", {"vanguard", 4}},  {"boots", {"vanguard", 4}},
        {"chest", {"vanguard", 4}}, {"gloves", {"recruit", 3}}, {"helmet", {"nova", 5}}};
    for (const auto& [slot, piece] : ARMOUR)
        d->gear[slot] = {{"set", piece.first}, {"tier", piece.second}};
    d->weapon_tier = 5;
    // +12 is the cap, so forge_item() refuses this weapon.
    d->forge = 12;
    d->refresh();
    h->auto_pilot = true;
    credits = 999;
    static const std::pair<const char*, std::pair<const char*, int>> ITEMS[7] = {
        {"chest", {"nova", 5}},   {"helmet", {"vanguard", 3}}, {"gloves", {"vanguard", 4}},
        {"boots", {"nova", 2}},   {"legs", {"recruit", 1}},    {"back", {"vanguard", 4}},
        {"chest", {"recruit", 2}}};
    for (const auto& [slot, piece] : ITEMS)
        inventory->add(slot, piece.first, piece.second);
}

// ---- Forge ----

int Game::forge_of(const std::string& slot) const {
    const Hero* h = player.get();
    const PaperDoll* d = h ? h->doll.get() : nullptr;
    if (!d) return -1;
    if (slot == "weapon") return d->forge;
    auto it = d->gear.find(slot);
    if (it == d->gear.end() || !it->is_object()) return -1;
    return static_cast<int>(eng::jint(*it, "fg"));
}

long long Game::forge_cost(const std::string& slot) const {
    // 40 credits per step: 40 at +0, 280 at +6, 480 at +11. An empty slot is priced like +0.
    return 40LL * (std::max(0, forge_of(slot)) + 1);
}

void Game::forge_item(const std::string& slot) {
    Hero* h = player.get();
    PaperDoll* d = h ? h->doll.get() : nullptr;
    const std::string name = slot == "weapon" ? UITheme::weapon_name : eng::title_case(slot);
    // Must come before the level check, because a worn accessory is a valid gear entry and would
    // pass it.
    if (AccessoryData::is_accessory(slot)) {
        say("Accessories cannot be Forged", GREY);
        return;
    }
    const int level = forge_of(slot);
    if (!d || level < 0) {
        say("Nothing equipped there", GREY);
        return;
    }
    // Together with the check for a negative level this leaves 0 to 11, exactly the indices of
    // FORGE_CHANCE.
    if (level >= 12) {
        say(eng::format("%s is already +12", name.c_str()), GREY);
        return;
    }
    const long long cost = forge_cost(slot);
    if (credits < cost) {
        say(eng::format("Forge needs %lld credits", cost), RED);
        return;
    }
    if (online && net_world) {
        // The server decides; the new level and credits come with the next hero record.
        net_world->send_forge(slot);
        return;
    }
    // Paid whether the step succeeds or not, and only offline; the online branch above returns
    // without touching credits.
    credits -= cost;
    const bool ok = eng::rng().randf() < FORGE_CHANCE[static_cast<std::size_t>(level)];
    // A failure costs one level: +7 succeeds with chance 0.6 and otherwise falls to +6. Levels up
    // to +5 have chance 1.0, so losses start at +6.
    const int next = ok ? level + 1 : std::max(0, level - 1);
    if (slot == "weapon")
        d->forge = next;
    else
        d->gear[slot]["fg"] = next;
    d->refresh();
    Fx* fx = Fx::get();
    const glm::vec2 above = h->position() + glm::vec2(0.0f, -12.0f);
    if (ok && next == 12) {
        say(eng::format("REALM: a +12 %s has been forged!", name.c_str()), d->glow_color(), true);
        if (fx) {
            fx->shake(8.0);
            fx->burst(above, d->glow_color(), 40, 200.0);
        }
    } else if (ok) {
        say(eng::format("Forge success! %s +%d", name.c_str(), next), GOLD, next >= 7);
        if (fx) fx->burst(above, d->glow_color(), 14, 90.0);
    } else {
        say(eng::format("Forge failed... %s dropped to +%d", eng::to_lower(name).c_str(), next), RED);
    }
}

} // namespace tol
