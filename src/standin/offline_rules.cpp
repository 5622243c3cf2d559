// Stand-in offline rules.
#include "standin/offline_rules.hpp"

#include <cmath>

#include "engine/core/rng.hpp"
#include "rules/inventory.hpp"
#include "scene/game.hpp"
#include "standin/hero.hpp"
#include "standin/map_builder.hpp"
#include "standin/monster.hpp"
#include "standin/paper_doll.hpp"

namespace tol {

namespace {
// Dresses the hero's figure, stocks the inventory and places monsters. The loadout methods write
// gear and weapon fields straight into the doll, then call refresh so that it redraws; doll_of
// gives them null when there is no hero or no doll. spawn_attempt leaves the doll alone: it picks
// a place, adds a monster to the world and gives it the hero as target.
PaperDoll* doll_of(Game* g) {
    Hero* h = g->player.get();
    return h ? h->doll.get() : nullptr;
}
} // namespace

void OfflineRules::default_loadout() {
    PaperDoll* d = doll_of(game);
    if (!d) return;
    // Starting from an empty object also drops accessories, so offline_accessories has to run
    // after this to have an effect.
    d->gear = eng::Json::object();
    for (const char* slot : PaperDoll::SLOTS) d->gear[slot] = {{"set", "recruit"}, {"tier", 1}};
    d->weapon_tier = 1;
    d->forge = 0;
    d->refresh();
}

void OfflineRules::offline_accessories(int tier) {
    static const char* OPTIONS[3][2] = {{"ring", "phys_atk:2,crit:1,crit_dmg:3"},
                                        {"necklace", "hp:1,all_def:2"},
                                        {"implant", "cdr:3,atk_speed:1,xp:1,item_find:5"}};
    if (PaperDoll* d = doll_of(game)) {
        for (auto& o : OPTIONS) d->gear[o[0]] = {{"set", "acc"}, {"tier", tier}, {"fg", 0}, {"o", o[1]}};
        d->weapon_opts = "phys_atk_pct:2,crit_dmg:4,boss_dmg:1";
        d->refresh();
    }
    // This sits outside the doll check, so stones come even without a figure. An inventory that
    // already holds one gets no more, which keeps repeated calls from piling them up.
    if (game->inventory->stone_count() == 0)
        for (int i = 0; i < 3; ++i) game->inventory->add_stone();
}

void OfflineRules::demo_loadout() {
    PaperDoll* d = doll_of(game);
    if (!d) return;
    static const std::pair<const char*, std::pair<const char*, int>> ARMOUR[6] = {
        {"back", {"nova", 5}},      {"legs", {"vanguard", 4}}, {"boots", {"vanguard", 4}},
        {"chest", {"vanguard", 4}}, {"gloves", {"recruit", 3}}, {"helmet", {"nova", 5}}};
    // Overwrites the six armour slots only; accessories already in gear stay.
    for (const auto& [slot, piece] : ARMOUR) d->gear[slot] = {{"set", piece.first}, {"tier", piece.second}};
    d->weapon_tier = 5;
    d->forge = 12;
    d->refresh();
    if (Hero* h = game->player.get()) h->autopilot = true;
    game->credits = 999;
    static const std::pair<const char*, std::pair<const char*, int>> ITEMS[7] = {
        {"chest", {"nova", 5}},  {"helmet", {"vanguard", 3}}, {"gloves", {"vanguard", 4}}, {"boots", {"nova", 2}},
        {"legs", {"recruit", 1}}, {"back", {"vanguard", 4}},  {"chest", {"recruit", 2}}};
    for (const auto& [slot, piece] : ITEMS) game->inventory->add(slot, piece.first, piece.second);
}

void OfflineRules::spawn_attempt() {
    Hero* hero = game->player.get();
    eng::Node2D* world = game->world.get();
    if (!hero || !world) return;
    glm::vec2 place;
    std::string model;
    if (game->map) {
        auto groups = game->map->spawns_near(hero->position(), 420.0f);
        if (groups.empty()) return;
        const auto& g = eng::rng().pick(groups);
        double a = eng::rng().randf_range(0.0, 2.0 * M_PI);
        // The distance is a random share of the group's radius: with radius 100 and a draw of 0.5
        // the monster stands 50 from the group's centre, in direction a.
        place = g.pos + glm::vec2(std::cos(a), std::sin(a)) * static_cast<float>(eng::rng().randf() * g.radius);
        model = g.monster;
    } else {
        double a = eng::rng().randf_range(0.0, 2.0 * M_PI);
        // Without a map the monster lands on a ring around the hero, 200 to 280 away.
        float dist = static_cast<float>(eng::rng().randf_range(200.0, 280.0));
        place = hero->position() + glm::vec2(std::cos(a), std::sin(a)) * dist;
    }
    auto* m = world->add<Monster>();
    m->set_position(place);
    // A test monster replaces the group's model and brings its own attack style. With neither a
    // map nor a test monster the model id stays empty.
    m->model_id = game->_test_monster.empty() ? model : game->_test_monster;
    m->attack_style = game->_test_monster.empty() ? "melee" : game->_test_style;
    // About three in ten are gloops. The multiplier grows by 0.004 per kill, so 50 kills give 1.2.
    m->setup(hero, eng::rng().randf() < 0.3 ? "gloop" : "skitter", 1.0 + 0.004 * static_cast<double>(game->kills));
    ++spawns;
}

} // namespace tol
