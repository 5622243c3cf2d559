// NPCs: the model table, looks picked by the id's hash, the label, and the
// packaged maps' NPCs as data.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "engine/io/io.hpp"
#include "figures/paper_doll.hpp"
#include "scene/fx_label.hpp"
#include "scene/npc.hpp"
#include "scene/npc_talk.hpp"

using tol::Npc;

namespace {

TEST(Npc, ModelTableRowsIncludingTheIrregularOnes) {
    // The total is the sum of the counts per map checked at the end: three maps of 12, four of 9
    // and one of 3.
    EXPECT_EQ(Npc::MODELS.size(), 75u);
    // Keys are the map id, a colon and the NPC id. The irregular rows are those whose file name
    // does not follow the id, such as solari_tender, which uses the salvager file, so the path
    // cannot be derived from the key and has to be looked up.
    const std::map<std::string, std::string> rows{
        {"asterra:forge", "asterra/02_terran_npc_forge.glb"},
        {"asterra:technician", "asterra/12_terran_npc_technician.glb"},
        {"virelia:zyra_marshal", "virelia/01_zyra_npc_marshal.glb"},
        {"aurelia:solari_warden", "aurelia/08_solari_npc_warden.glb"},
        {"aurelia:solari_tender", "aurelia/09_solari_npc_salvager.glb"},
        {"aurelia:solari_listener", "aurelia/10_solari_npc_surveyor.glb"},
        {"aurelia:solari_gardener", "aurelia/11_solari_npc_rescuer.glb"},
        {"aurelia:solari_custodian", "aurelia/12_solari_npc_technician.glb"},
        {"crucible:crucible_broker_station_belt", "crucible/05_crucible_npc_relay_1.glb"},
        {"crucible:crucible_broker_no_mans_land", "crucible/07_crucible_npc_relay_3.glb"},
        {"ferrune:ferrune_marshal", "ferrune/01_ferrune_npc_expedition_commander.glb"},
        {"ferrune:ferrune_trade", "ferrune/04_ferrune_npc_navigator.glb"},
        {"ferrune:ferrune_trainer_energy", "ferrune/09_ferrune_npc_relay_5.glb"},
        {"nivora:nivora_npc_expedition_commander", "nivora/01_nivora_npc_expedition_commander.glb"},
        {"umbrael:umbrael_npc_relay_5", "umbrael/09_umbrael_npc_relay_5.glb"},
    };
    // A row missing from the table makes at() throw, which fails the test too. The folder prefix
    // shared by the files is left out of the rows above.
    for (const auto& [key, file] : rows)
        EXPECT_EQ(Npc::MODELS.at(key), "models/npcs/" + file) << key;
    // Every file sits in its map's folder, numbered once per map.
    const std::regex form(R"(models/npcs/([a-z_]+)/(\d\d)_[a-z0-9_]+_npc_[a-z0-9_]+\.glb)");
    std::set<std::string> numbers;
    std::map<std::string, int> per_map;
    for (const auto& [key, file] : Npc::MODELS) {
        std::smatch m;
        // This has to be an ASSERT, because the captures read below mean nothing without a match.
        ASSERT_TRUE(std::regex_match(file, m, form)) << file;
        const std::string map_id = key.substr(0, key.find(':'));
        EXPECT_EQ(m[1].str(), map_id) << key;
        // The number only has to be unique within its map: the set holds strings like "asterra02",
        // so 02 may come back on another map.
        EXPECT_TRUE(numbers.insert(map_id + m[2].str()).second) << key;
        ++per_map[map_id];
    }
    const std::map<std::string, int> want{{"asterra", 12}, {"virelia", 12}, {"aurelia", 12}, {"crucible", 3},
                                          {"ferrune", 9},  {"nivora", 9},   {"thalassa", 9}, {"umbrael", 9}};
    // Comparing whole maps also catches a map with rows that is not listed here, not just a wrong
    // count.
    EXPECT_EQ(per_map, want);
    // An id without a row gives an empty path and does not throw.
    EXPECT_EQ(Npc::model_for("asterra", "pet_keeper"), "");
}

// The hash is pinned: an NPC must look the same in every build.
TEST(Npc, LooksFollowTheStableHashOfTheId) {
    struct Case {
        eng::Json spot;
        const char* map;
        const char* race;
        // Null means that only the race is checked for this row, and the tier beside it is unused.
        const char* set;
        int tier;
    };
    // A "faction" in the map data wins over the map: forge on asterra comes out terran, while
    // marshal on the same map is solari. The other values are pinned results, so a changed hash,
    // or a new order of the sets it picks from, shows up here as a different look.
    const Case cases[] = {
        {{{"id", "forge"}}, "asterra", "terran", "nova", 5},
        {{{"id", "marshal"}, {"faction", "solari"}}, "asterra", "solari", "vanguard", 3},
        {{{"id", "zyra_bank"}}, "virelia", "zyra", nullptr, 0},
        {{{"id", "nivora_npc_relay_1"}}, "nivora", "terran", "vanguard", 1},
        {{{"id", "crucible_broker_siege_flats"}}, "crucible", "zyra", "vanguard", 2},
        {{{"id", "guard"}}, "testmap", "solari", "recruit", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(eng::jstr(c.spot, "id"));
        EXPECT_EQ(Npc::race_for(c.spot, c.map), c.race);
        if (!c.set) continue;
        // Gear depends on the id alone, neither on the map nor on the race, and one pick of set
        // and tier holds for all six slots.
        const eng::Json gear = Npc::gear_for(eng::jstr(c.spot, "id"));
        ASSERT_EQ(gear.size(), 6u);
        for (const char* slot : tol::PaperDoll::SLOTS) {
            EXPECT_EQ(eng::jstr(gear[slot], "set"), c.set) << slot;
            EXPECT_EQ(eng::jint(gear[slot], "tier"), c.tier) << slot;
        }
    }
}

TEST(Npc, RoleTitlesAndShownNames) {
    // Underscores turn into spaces and each word gets a capital. A title that is already in that
    // form comes back unchanged.
    EXPECT_EQ(Npc::role_title("relay_keeper"), "Relay Keeper");
    EXPECT_EQ(Npc::role_title("forge master"), "Forge Master");
    EXPECT_EQ(Npc::role_title("Pet Keeper"), "Pet Keeper");
    EXPECT_EQ(Npc::role_title(""), "");
    EXPECT_EQ(Npc::shown_name({{"id", "smith"}, {"name", "Smith Dalla"}}), "Smith Dalla");
    // Without a name the raw id is shown. It is not turned into a title the way a role is.
    EXPECT_EQ(Npc::shown_name({{"id", "smith"}}), "smith");
}

TEST(Npc, WithoutItsModelAFigureInOneSetWithoutAHelmet) {
    eng::HeadlessDriver d;
    auto* npc = d.root()->add<Npc>();
    // The model table does have a row for asterra:technician, so setup must look for the file
    // itself and not stop at finding a path. Without the file it falls back to a paper doll.
    npc->setup({{"id", "technician"}, {"role", "relay_keeper"}, {"pos", {1, 2}}}, "asterra");
    d.step();
    EXPECT_TRUE(npc->is_in_group("npcs"));
    EXPECT_EQ(npc->name(), "technician");
    EXPECT_EQ(npc->view, nullptr); // no model file is packaged for it
    tol::PaperDoll* doll = npc->doll.get();
    ASSERT_NE(doll, nullptr);
    EXPECT_EQ(doll->race, "terran");
    EXPECT_FALSE(doll->show_helmet);
    // The whole gear record is compared, so setup may add nothing of its own to what the id's hash
    // gives.
    EXPECT_EQ(doll->gear, Npc::gear_for("technician"));
    npc->greet(); // a figure has no greeting clip: nothing happens
    d.step();

    eng::Node2D* label = npc->label();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->is_in_group("zoom_text"));
    // Scaled about the bottom middle of its 120 x 20 box, 72 px above the feet.
    EXPECT_EQ(label->position(), glm::vec2(0.0f, -52.0f));
    std::vector<std::string> lines;
    for (eng::Node* n : label->get_children())
        if (auto* l = dynamic_cast<tol::FxLabel*>(n)) {
            lines.push_back(l->text());
            EXPECT_EQ(l->font_size(), 7.0f);
            EXPECT_GE(l->position().y, -20.0f);
            EXPECT_LE(l->position().y, 0.0f);
        }
    // Child order counts: the shown name comes first, here the id because no name was given, and
    // the role's title second.
    EXPECT_EQ(lines, (std::vector<std::string>{"technician", "Relay Keeper"}));
}

// The packaged maps' NPCs hold what the model table, NPC talk, the pet
// window and the quests rely on.
TEST(Npc, PackagedMapNpcs) {
    const char* maps[] = {"asterra", "virelia",  "aurelia", "ferrune",   "crucible",
                          "nivora",  "thalassa", "umbrael", "arena_ring"};
    std::set<std::string> windows;
    std::set<std::string> keepers;
    for (const char* map_id : maps) {
        SCOPED_TRACE(map_id);
        std::string text;
        // The text is read through the content system, by the same kind of path the game's map
        // files have.
        ASSERT_TRUE(eng::Content::read_text(std::string("data/map_") + map_id + ".json", text));
        const eng::Json layout = eng::json_parse(text);
        ASSERT_TRUE(layout.is_object());
        const eng::Json& npcs = eng::jget(layout, "npcs");
        // Ids must be unique within a map, since they are the key into the model table and also
        // become the node's name.
        std::set<std::string> ids;
        std::vector<glm::vec2> spots;
        if (npcs.is_array())
            for (const eng::Json& n : npcs) {
                const std::string id = eng::jstr(n, "id");
                EXPECT_TRUE(ids.insert(id).second) << id;
                const std::string name = eng::jstr(n, "name"), role = eng::jstr(n, "role");
                EXPECT_FALSE(role.empty()) << id;
                // A person's name, not the id read aloud.
                EXPECT_FALSE(name.empty()) << id;
                // Compared without regard to case: an NPC with the id pet_keeper may not be called
                // "Pet Keeper".
                EXPECT_NE(eng::to_lower(name), eng::to_lower(Npc::role_title(id))) << id;
                EXPECT_EQ(eng::to_lower(name).find("npc"), std::string::npos) << id;
                const eng::Json& p = eng::jget(n, "pos");
                // An ASSERT, because both elements are read on the next line. The distance check
                // below needs a position from each NPC.
                ASSERT_TRUE(p.is_array() && p.size() == 2) << id;
                spots.emplace_back(p[0].get<float>(), p[1].get<float>());
                // Roles that open no window are left out, so the set compared at the end holds
                // real window names only.
                const std::string w = tol::NpcTalk::window_for(role);
                if (!w.empty()) windows.insert(w);
                // Just the end of the id is tested, so a prefix in front of pet_keeper is allowed.
                if (id.ends_with("pet_keeper")) {
                    EXPECT_EQ(role, "Pet Keeper");
                    keepers.insert(map_id);
                }
            }
        // Each pair is compared once. The small allowance keeps two NPCs placed exactly 4 m apart
        // from failing through float rounding.
        for (std::size_t i = 0; i < spots.size(); ++i)
            for (std::size_t j = i + 1; j < spots.size(); ++j)
                EXPECT_GE(glm::distance(spots[i], spots[j]), 4.0f - 1e-4f) << i << " " << j;
        // The check the other way round: a row like "asterra:forge" needs an NPC "forge" on that
        // map, otherwise its model would never be used. The colon in the prefix keeps one map id
        // from matching a longer one that begins the same.
        for (const auto& [key, file] : Npc::MODELS)
            if (key.starts_with(std::string(map_id) + ":")) {
                EXPECT_TRUE(ids.count(key.substr(key.find(':') + 1))) << key;
            }
    }
    // These are the five windows the role table can open, so each has to be offered by at least
    // one packaged NPC.
    EXPECT_EQ(windows, (std::set<std::string>{"bag", "forge", "pets", "pvpshop", "skills"}));
    EXPECT_EQ(keepers, (std::set<std::string>{"asterra", "aurelia", "ferrune", "virelia"}));
}

} // namespace
