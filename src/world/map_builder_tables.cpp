// The map builder's fixed tables.
#include "world/map_builder_tables.hpp"

namespace tol::map_tables {

namespace {
// Runs while the tables below are being initialised at program start. Static initialisers in other
// source files must not read these tables, because the order between files is not fixed.
eng::Color hex(const char* h) {
    return eng::Color::from_hex(h);
}
} // namespace

// Several ids may share one model: bulb_grass and alien_bush both give alien_bush. kit_model looks
// up once and does not follow chains. Rows that name themselves give the same result as its
// fallback. If a key is repeated in the list, the first row stays and the later one is silently
// ignored.
const std::map<std::string, std::string> PROP_MODELS = {
    {"landing_pad", "landing_pad"},
    {"beacon", "light_pylon"},
    {"forge_shell", "forge_station"},
    {"vendor_shell", "vendor_kiosk"},
    {"storage_shell", "hab_module"},
    {"drill_target", "broken_mech"},
    {"portal_frame", "portal_gate"},
    {"town_sign", "holo_signpost"},
    {"irrigation_sail", "antenna_tower"},
    {"bulb_grass", "alien_bush"},
    {"alien_bush", "alien_bush"},
    {"field_fence", "barrier_segment"},
    {"ore_scoop", "drill_rig"},
    {"cargo_crate", "cargo_crates"},
    {"rust_rock", "rock_large"},
    {"relay_box", "fuel_barrels"},
    {"crystal_crown", "crystal_cluster"},
    {"lilac_crystal", "crystal_cluster"},
    {"bulb_plant", "alien_tree"},
    {"transport_hull", "ship_wreck"},
    {"escape_pod", "outpost_tent"},
    {"supply_case", "cargo_crates"},
    {"wreck_fence", "barrier_segment"},
    {"relay_stump", "watchtower"},
    {"core_console", "power_generator"},
    {"cinder_rock", "rock_small"},
    {"command_hq", "command_hq"},
    {"cliff_wall", "cliff_wall"},
    {"creature_skeleton", "creature_skeleton"},
    {"alien_tree", "alien_tree"},
    {"rock_large", "rock_large"},
    {"rock_small", "rock_small"},
    {"crystal_cluster", "crystal_cluster"},
    {"ship_wreck", "ship_wreck"},
    {"watchtower", "watchtower"},
    {"fuel_barrels", "fuel_barrels"},
    {"outpost_tent", "outpost_tent"},
    {"hab_module", "hab_module"},
};

// _add_blocker matches these against the model name and returns before it adds either the ground
// blob or a circle. The entries must therefore be model names: portal_gate works, whereas the prop
// id portal_frame would never match a model called portal_gate.
const std::set<std::string> WALK_THROUGH = {"rock_small",          "alien_bush",    "creature_skeleton",
                                            "landing_pad",         "portal_gate",   "fab_rock_s",
                                            "fab_rubble",          "fab_slab",      "fab_bush",
                                            "fab_grass_tuft",      "fab_dry_plant", "thalassa_accent_shell",
                                            "crucible_accent_vent"};

// _add_blocker gives these a single small circle instead of a row along the box, so one can walk
// under the crown. WALK_THROUGH is tested first, so a name in both sets would block nothing.
const std::set<std::string> TRUNK_ONLY = {"alien_tree", "fab_tree_tall", "fab_dead_tree"};

// Groups ids into kinds, so that large and medium cliffs share the kind cliff, and tufts and dry
// plants share grass. The kinds are spelled like the inner keys of FAB_TINTS and FAB_FROST;
// renaming one here means renaming it there as well.
const std::map<std::string, std::string> FAB_KIT = {
    {"fab_cliff_l", "cliff"},     {"fab_cliff_m", "cliff"},      {"fab_boulder_l", "boulder"},
    {"fab_boulder_m", "boulder"}, {"fab_rock_s", "rock_s"},      {"fab_rubble", "rubble"},
    {"fab_slab", "slab"},         {"fab_column_ruin", "column"}, {"fab_dead_tree", "dead_tree"},
    {"fab_tree_tall", "tree"},    {"fab_bush", "bush"},          {"fab_grass_tuft", "grass"},
    {"fab_dry_plant", "grass"},   {"fab_lava_rock", "boulder"},  {"fab_lava_pool", "lava"},
    {"fab_water_pool", "water"},
};

// Pairs a fab id with a kit model and a factor. The factor tells apart ids that share a model:
// fab_boulder_l and fab_boulder_m both name rock_large, with 1.0 and 0.6. The model names here
// also appear in LO_POLY.
const std::map<std::string, std::pair<std::string, double>> FAB_SWAP = {
    {"fab_cliff_l", {"cliff_wall", 1.0}},     {"fab_cliff_m", {"cliff_wall", 1.0}},
    {"fab_boulder_l", {"rock_large", 1.0}},   {"fab_boulder_m", {"rock_large", 0.6}},
    {"fab_lava_rock", {"rock_large", 0.6}},   {"fab_rock_s", {"rock_small", 0.45}},
    {"fab_tree_tall", {"alien_tree", 1.0}},   {"fab_dead_tree", {"alien_tree", 0.7}},
    {"fab_bush", {"alien_bush", 0.6}},        {"fab_column_ruin", {"crystal_cluster", 0.4}},
    {"fab_grass_tuft", {"alien_bush", 0.15}}, {"fab_rubble", {"rock_small", 0.2}},
};

// Neither id has a row in FAB_SWAP. Keep the two tables apart, or the result for an id would
// depend on which one is consulted first.
const std::set<std::string> FAB_DROP = {"fab_dry_plant", "fab_slab"};

// Separate from the factors in FAB_SWAP, which also lists two of these ids: fab_bush has 0.45 here
// and 0.6 there, so changing one leaves the other as it was.
const std::map<std::string, double> PLANT_SCALE = {
    {"fab_grass_tuft", 0.4}, {"fab_dry_plant", 0.4}, {"fab_bush", 0.45}};

// Holds model names, not prop ids: the id cargo_crate has to go through kit_model to become
// cargo_crates before it can match. Of the models named in PROP_MODELS, landing_pad,
// forge_station, vendor_kiosk, hab_module, portal_gate and command_hq are not in this set.
const std::set<std::string> LO_POLY = {"rock_small",   "rock_large",        "alien_bush",      "alien_tree",
                                       "cliff_wall",   "crystal_cluster",   "barrier_segment", "light_pylon",
                                       "cargo_crates", "fuel_barrels",      "broken_mech",     "ship_wreck",
                                       "outpost_tent", "power_generator",   "antenna_tower",   "drill_rig",
                                       "watchtower",   "creature_skeleton", "holo_signpost"};

// Some entries are parts of names: accent_vent is the tail of crucible_accent_vent in
// WALK_THROUGH, so comparing whole names would not find that model here.
const std::vector<std::string> PULSE = {"crystal_cluster", "accent_crystal", "accent_spire", "accent_shard",
                                        "accent_vent",     "crystal_crown",  "light_pylon"};

// Keyed by map id, then by the kinds of FAB_KIT. Each map has a "*" row next to its named kinds,
// and a new map should have one too. Lava is plain white where it is listed, which under a
// multiplied tint leaves the texture's colours unchanged.
const std::map<std::string, std::map<std::string, eng::Color>> FAB_TINTS = {
    {"asterra", {{"*", {1.0f, 0.93f, 0.85f}}}},
    {"virelia",
     {{"*", {0.8f, 0.95f, 0.78f}},
      {"cliff", {0.72f, 0.66f, 0.82f}},
      {"boulder", {0.74f, 0.68f, 0.84f}},
      {"bush", {0.62f, 0.95f, 0.52f}},
      {"grass", {0.7f, 1.0f, 0.55f}},
      {"tree", {0.7f, 0.95f, 0.6f}}}},
    {"aurelia",
     {{"*", {1.0f, 0.97f, 0.9f}},
      {"cliff", {1.0f, 0.95f, 0.86f}},
      {"bush", {1.0f, 0.92f, 0.62f}},
      {"grass", {1.0f, 0.9f, 0.55f}},
      {"tree", {0.95f, 0.98f, 0.8f}}}},
    {"ferrune",
     {{"*", {1.0f, 0.88f, 0.76f}}, {"lava", {1.0f, 1.0f, 1.0f}}, {"grass", {0.95f, 0.85f, 0.55f}}}},
    {"nivora",
     {{"*", hex("e4eef6")},
      {"cliff", hex("b9d6ec")},
      {"boulder", hex("c4dcee")},
      {"tree", hex("d6e6f0")},
      {"bush", hex("a9c9c0")},
      {"grass", hex("b8d0c4")}}},
    {"thalassa",
     {{"*", hex("d9c49a")},
      {"cliff", hex("8fa3ae")},
      {"boulder", hex("e8846b")},
      {"tree", hex("bfb29a")},
      {"bush", hex("4e8a5a")},
      {"grass", hex("6fa67a")},
      {"rubble", hex("e8846b")},
      {"slab", hex("d9d2be")},
      {"column", hex("c9c2ae")},
      {"dead_tree", hex("bfb29a")}}},
    {"umbrael",
     {{"*", hex("9c8fb8")},
      {"cliff", hex("5a5070")},
      {"boulder", hex("6e5f8e")},
      {"rock_s", hex("7a6e96")},
      {"rubble", hex("6a6380")},
      {"slab", hex("b9c7cf")},
      {"column", hex("cdb57e")},
      {"dead_tree", hex("8e7fb0")},
      {"tree", hex("8e7fb0")},
      {"bush", hex("8a5cc0")},
      {"grass", hex("6fc7d4")}}},
    {"crucible",
     {{"*", hex("8a8580")},
      {"cliff", hex("5e5a58")},
      {"boulder", hex("6b6460")},
      {"rubble", hex("7a6a5e")},
      {"slab", hex("6e7078")},
      {"column", hex("8a8c92")},
      {"dead_tree", hex("4a3f3a")},
      {"tree", hex("5a5048")},
      {"bush", hex("6b6a4e")},
      {"grass", hex("7d7a5c")},
      {"lava", {1.0f, 1.0f, 1.0f}}}},
};

// Sparser than FAB_TINTS: only two maps have rows and there is no "*" row. A reader has to expect
// both a missing map and a missing kind, such as cliff on nivora.
const std::map<std::string, std::map<std::string, std::pair<double, double>>> FAB_FROST = {
    {"nivora",
     {{"grass", {0.12, 0.5}}, {"bush", {0.12, 0.45}}, {"tree", {0.15, 0.4}}, {"dead_tree", {0.15, 0.4}}}},
    {"umbrael",
     {{"rubble", {0.15, 0.1}},
      {"rock_s", {0.15, 0.1}},
      {"boulder", {0.2, 0.08}},
      {"cliff", {0.2, 0.05}},
      {"dead_tree", {0.15, 0.1}},
      {"tree", {0.3, 0.0}},
      {"slab", {0.2, 0.0}},
      {"bush", {0.1, 0.25}},
      {"grass", {0.1, 0.3}}}},
};

// The values fill KitLook by position: hue, saturation, frost, tint. The first three are all
// doubles, so reordering the struct's fields would swap their meaning without a compile error.
// There is no row for asterra, although FAB_TINTS has one.
const std::map<std::string, KitLook> KIT_LOOK = {
    {"virelia", {0.25, 0.5, 0.1, {0.96f, 0.92f, 1.0f}}}, {"aurelia", {0.0, 0.5, 0.35, {1.0f, 0.97f, 0.88f}}},
    {"ferrune", {0.0, 1.0, 0.0, {1.0f, 0.92f, 0.82f}}},  {"nivora", {0.5, 0.35, 0.2, hex("d2e4f4")}},
    {"thalassa", {0.0, 0.85, 0.1, hex("f0e4cc")}},       {"umbrael", {0.28, 0.45, 0.0, hex("d0c4e8")}},
    {"crucible", {0.0, 0.15, 0.0, hex("9aa0a8")}},
};

// The unowned row must stay, because beacon_colour reads it with at(), which throws when the key
// is missing.
const std::map<std::string, eng::Color> BEACON_COLOURS = {
    {"terran", hex("d9772e")}, {"zyra", hex("8e5bb8")}, {"solari", hex("f2d06b")}, {"", hex("b8bec6")}};

// For an id without a row the returned reference is the argument itself, so a caller that passes a
// temporary must copy the result within the same expression. For example, bulb_plant gives
// alien_tree, while fab_bush comes back unchanged.
const std::string& kit_model(const std::string& id) {
    auto it = PROP_MODELS.find(id);
    return it == PROP_MODELS.end() ? id : it->second;
}

// The match is exact, including case: terran gets its own colour, Terran the unowned one.
eng::Color beacon_colour(const std::string& faction) {
    auto it = BEACON_COLOURS.find(faction);
    return it == BEACON_COLOURS.end() ? BEACON_COLOURS.at("") : it->second;
}

} // namespace tol::map_tables
