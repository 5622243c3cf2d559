// The packaged quest chains and escort routes as data: a chain on every map
// but the arena, levels rising from each map's entry level, whole steps,
// every kind on the home maps, steps of each race on the shared maps, and
// targets that resolve in their own file.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

#include "engine/core/json.hpp"
#include "scene/game.hpp"
#include "scene/quests.hpp"
#include "world/map_records.hpp"

using eng::Json;

namespace {

// The level of each map's first quest. Both tests below loop over this table, so a map that is not
// listed here is not checked by them.
const std::map<std::string, int> FIRST_LEVEL{{"asterra", 1},  {"virelia", 1},  {"aurelia", 1},
                                             {"ferrune", 15}, {"nivora", 25},  {"thalassa", 35},
                                             {"umbrael", 40}, {"crucible", 40}};
// These maps start at level 1 and must offer every quest kind. The others are shared by the races
// and have an entry gate.
const std::set<std::string> HOME{"asterra", "virelia", "aurelia"};
// The complete set of kinds: a step of another kind fails, and each home map must use exactly
// these. Adding a kind here therefore also demands a step of it on every home map.
const std::set<std::string> KINDS{"talk", "kill", "collect", "escort", "equip"};
const std::set<std::string> SLOTS{"weapon", "back",   "legs", "boots",    "chest",
                                  "gloves", "helmet", "ring", "necklace", "implant"};

Json layout(const std::string& id) {
    return tol::map_files::read(tol::map_files::layout_path(id));
}

// Finds an entry by id in a named list of the layout, so a quest's target is looked up in the same
// file the quest came from.
bool has(const Json& l, const char* list, const std::string& id) {
    for (const Json& e : eng::jget(l, list))
        if (eng::jstr(e, "id") == id) return true;
    return false;
}

// The size is tested before the elements are read, so a short array gives false and is not indexed
// past its end.
bool is_pair(const Json& p) {
    return p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number();
}

// Checks the chain as a player of each race gets it, because the filter for a race may leave out
// steps and so change which level comes first or last.
TEST(QuestContent, EveryMapButTheArenaHasAChainStartingAtItsEntryLevel) {
    EXPECT_TRUE(eng::jget(layout("arena_ring"), "quests").is_null() ||
                eng::jget(layout("arena_ring"), "quests").empty());
    for (const auto& [map, first] : FIRST_LEVEL) {
        SCOPED_TRACE(map);
        const Json l = layout(map);
        ASSERT_TRUE(l.is_object());
        // The entry level matches the gate's.
        if (!HOME.count(map)) {
            // Keeps the table above in step with the game's own gate levels. Home maps are
            // skipped, as their first level is simply 1.
            EXPECT_EQ(first, tol::Game::MIN_LEVEL.at(map));
        }
        for (const std::string& race : tol::Quests::FACTIONS) {
            const std::vector<Json> chain = tol::Quests::chain(l, race);
            // An assertion and not an expectation, since chain.front() below needs a chain that is
            // not empty.
            ASSERT_GE(chain.size(), 5u) << race;
            int last = 0;
            for (const Json& q : chain) {
                const int lvl = tol::map_files::whole(eng::jget(q, "level"), 1);
                // Steps may share a level but never go down. A step without a level counts as 1,
                // so it may stand only before the first higher one.
                EXPECT_GE(lvl, last) << eng::jstr(q, "id") << " for " << race;
                last = lvl;
            }
            EXPECT_EQ(tol::map_files::whole(eng::jget(chain.front(), "level"), 1), first) << race;
            if (HOME.count(map)) {
                // Home chains end at 15, the entry level of "ferrune", so finishing one meets that
                // map's requirement.
                EXPECT_EQ(last, 15) << race;
            }
        }
    }
}

TEST(QuestContent, StepsAreWholeAndTheirTargetsResolveInTheirFile) {
    for (const auto& [map, first] : FIRST_LEVEL) {
        SCOPED_TRACE(map);
        const Json l = layout(map);
        // Positions are measured from the map's centre, so a size of 600 by 400 allows x from -300
        // to 300 and y from -200 to 200, borders included.
        const glm::vec2 half = tol::map_files::pair(eng::jget(l, "size")) * 0.5f;
        std::set<std::string> ids, kinds, races;
        for (const Json& q : eng::jget(l, "quests")) {
            const std::string id = eng::jstr(q, "id");
            SCOPED_TRACE(id);
            // insert() reports false in "second" if the id is already in the set.
            EXPECT_TRUE(ids.insert(id).second) << "ids are unique";
            for (const char* key : {"name", "objective", "target"})
                EXPECT_FALSE(eng::jstr(q, key).empty()) << key;
            // Stops the test before a malformed position is converted and compared.
            ASSERT_TRUE(is_pair(eng::jget(q, "pos")));
            const glm::vec2 p = tol::map_files::pair(q["pos"]);
            EXPECT_TRUE(std::abs(p.x) <= half.x && std::abs(p.y) <= half.y) << "inside the map";
            const std::string type = eng::jstr(q, "type"), target = eng::jstr(q, "target");
            ASSERT_TRUE(KINDS.count(type)) << type;
            kinds.insert(type);
            // The kind decides where the target is looked up: people, monsters, zones or escort
            // routes of the same file. For "equip" the target is an equipment slot, which is no
            // part of the layout, and is checked against SLOTS.
            if (type == "talk") {
                EXPECT_TRUE(has(l, "npcs", target)) << target;
            }
            if (type == "kill") {
                EXPECT_TRUE(has(l, "monster_catalog", target)) << target;
            }
            if (type == "collect") {
                EXPECT_TRUE(has(l, "zones", target)) << target;
            }
            if (type == "escort") {
                EXPECT_TRUE(has(l, "escorts", target)) << target;
            }
            if (type == "equip") {
                EXPECT_TRUE(SLOTS.count(target)) << target;
            }
            // A step belongs to a race if its id starts with "q_", the race and another
            // underscore. Steps without such a start are for everyone and add no race here.
            for (const std::string& r : tol::Quests::FACTIONS)
                if (id.starts_with("q_" + r + "_")) races.insert(r);
        }
        if (HOME.count(map)) {
            EXPECT_EQ(kinds, KINDS) << "every kind on a home map";
        } else {
            EXPECT_EQ(races.size(), 3u) << "steps of each race on a shared map";
        }
        // Goes over all routes of the file, also those that no quest names. A route needs at least
        // a start and an end, and each point has to lie inside the map.
        for (const Json& e : eng::jget(l, "escorts")) {
            SCOPED_TRACE(eng::jstr(e, "id"));
            ASSERT_GE(eng::jget(e, "points").size(), 2u);
            for (const Json& p : e["points"]) {
                ASSERT_TRUE(is_pair(p));
                const glm::vec2 v = tol::map_files::pair(p);
                EXPECT_TRUE(std::abs(v.x) <= half.x && std::abs(v.y) <= half.y);
            }
        }
    }
}

} // namespace
