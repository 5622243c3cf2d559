// The map builder's fixed tables: prop ids to models, fab kinds, swaps and
// the per-map colour looks.
#pragma once
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/color.hpp"

namespace tol::map_tables {

extern const std::map<std::string, std::string> PROP_MODELS;
extern const std::set<std::string> WALK_THROUGH;
extern const std::set<std::string> TRUNK_ONLY;
extern const std::map<std::string, std::string> FAB_KIT;
extern const std::map<std::string, std::pair<std::string, double>> FAB_SWAP;
extern const std::set<std::string> FAB_DROP;
extern const std::map<std::string, double> PLANT_SCALE;
extern const std::set<std::string> LO_POLY;
extern const std::vector<std::string> PULSE;
extern const std::map<std::string, std::map<std::string, eng::Color>> FAB_TINTS;
extern const std::map<std::string, std::map<std::string, std::pair<double, double>>> FAB_FROST;
struct KitLook {
    double hue, saturation, frost;
    eng::Color tint;
};
extern const std::map<std::string, KitLook> KIT_LOOK;
extern const std::map<std::string, eng::Color> BEACON_COLOURS;

// The kit model of a prop id (the id itself when it has none).
const std::string& kit_model(const std::string& id);
// A beacon owner's light colour (the unowned one for an unlisted faction).
eng::Color beacon_colour(const std::string& faction);

} // namespace tol::map_tables
