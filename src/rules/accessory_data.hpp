// AccessoryData: the constant rules of rings, necklaces and implants: base
// stats by tier, labels, drop chances by monster rank and tier by level.
#pragma once
#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/json.hpp"

namespace tol {

class AccessoryData {
  public:
    struct StatRow {
        std::string key;
        std::array<double, 5> values; // tiers 1 to 5
    };

    static inline const std::vector<std::string> SLOTS{"ring", "necklace", "implant"};
    static inline const std::string SET = "acc";
    static inline const std::map<std::string, std::string, std::less<>> NAMES{
        {"ring", "Ring"}, {"necklace", "Necklace"}, {"implant", "Implant"}};
    // Base stats per slot, in display order.
    static inline const std::map<std::string, std::vector<StatRow>, std::less<>> STATS{
        {"ring", {{"atk", {4, 7, 11, 14, 18}}, {"crit", {0.01, 0.02, 0.03, 0.04, 0.05}}}},
        {"necklace", {{"hp", {0.03, 0.06, 0.09, 0.12, 0.15}}, {"dr", {0.02, 0.04, 0.06, 0.08, 0.1}}}},
        {"implant", {{"atk_speed", {0.02, 0.04, 0.06, 0.08, 0.1}}, {"cdr", {0.02, 0.04, 0.06, 0.08, 0.1}}}}};
    static inline const std::map<std::string, std::string, std::less<>> STAT_LABEL{
        {"atk", "Attack"},      {"crit", "Crit chance"},       {"hp", "Max HP"},
        {"dr", "Damage taken"}, {"atk_speed", "Attack speed"}, {"cdr", "Skill cooldowns"}};
    // Chance that a killed monster drops an accessory; other ranks count as "regular".
    static inline const std::map<std::string, double, std::less<>> DROP{
        {"regular", 0.004}, {"elite", 0.08}, {"boss", 0.5}};
    // Monster levels at which the tier of a dropped accessory steps up.
    static constexpr std::array<int, 4> BANDS{15, 25, 35, 45};

    static bool is_accessory(std::string_view slot);
    // An item's base stat from its `slot` and `tier` (default 1, clamped to 1..5); 0 without a row.
    static double item_stat(const eng::Json& item, std::string_view key);
    // The base stat summed over the accessories worn in a gear record.
    static double stat(const eng::Json& gear, std::string_view key);
    // Label and value text of each base stat of the item's slot ("Attack", "+11").
    static std::vector<std::pair<std::string, std::string>> stat_lines(const eng::Json& item);
    static int tier_for_level(int level);
    static double drop_chance(std::string_view rank);
};

} // namespace tol
