// ClassData: the six hero classes and their skills from data/classes.json,
// read once and kept for the run, with the armour-weight and attack-rate rules.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/json.hpp"

namespace tol {

// Pieces of each armour weight among the six armour slots.
struct WeightCounts {
    int heavy = 0;
    int medium = 0;
    int light = 0;
    int of(std::string_view weight) const;
};

// The summed weight stats of the worn armour (each piece adds a sixth of its
// weight's full-set row), the counts and the weight of a full set ("" if none).
struct WeightSum {
    double armor = 0, cap = 0, hp = 0, atk_rate = 0, move = 0, crit = 0, skill = 0, heal = 0, cdr = 0;
    WeightCounts n;
    std::string full;
    // One of the nine sums by name; 0 for any other key.
    double get(std::string_view key) const;
};

class ClassData {
  public:
    using StatRow = std::vector<std::pair<std::string, double>>;

    static inline const std::vector<std::string> ARMOUR_SLOTS{"back",  "legs",   "boots",
                                                              "chest", "gloves", "helmet"};
    static constexpr double MAX_ATTACK_RATE = 5.0;
    static constexpr double HIT_SPEED_EXP = 0.75;
    static inline const std::map<std::string, std::string, std::less<>> WEIGHT_CLASS{
        {"guardian", "heavy"}, {"blade", "heavy"},     {"psiblade", "medium"},
        {"gunner", "medium"},  {"arccaster", "light"}, {"medic", "light"}};
    static inline const std::map<std::string, StatRow, std::less<>> WEIGHT_STATS{
        {"heavy", {{"armor", 0.3}, {"cap", 0.06}, {"hp", 0.1}, {"atk_rate", -0.05}, {"move", -0.05}}},
        {"medium", {{"crit", 0.08}, {"atk_rate", 0.1}}},
        {"light", {{"armor", -0.1}, {"cap", -0.06}, {"skill", 0.12}, {"heal", 0.12}, {"cdr", 0.08}}}};
    static inline const std::map<std::string, std::string, std::less<>> WEIGHT_NAMES{
        {"heavy", "Heavy"}, {"medium", "Medium"}, {"light", "Light"}};
    static inline const std::map<std::string, std::string, std::less<>> WEIGHT_BONUS{
        {"heavy", "Bulwark: 15% less damage taken below 50% HP"},
        {"medium", "Momentum: +10% attack speed for 4 s after a crit"},
        {"light", "Overflow: every 4th skill does not go on cooldown"}};

    // The whole class table (checked and completed when read).
    static const eng::Json& data();
    // Class ids in display and cycling order.
    static const std::vector<std::string>& order();
    static int bar_size();
    static int slots_per_page();
    static bool has(std::string_view cls);
    // The class definition; an unknown id gives the "blade" one.
    static const eng::Json& get_class_def(std::string_view cls);
    // The class's skills (of "blade" for an unknown id), active and passive, in file order.
    static const eng::Json& skills(std::string_view cls);
    // The skill with that id in that class, or an empty object.
    static const eng::Json& skill(std::string_view cls, std::string_view id);
    static bool is_passive(const eng::Json& sk);
    static eng::Json actives(std::string_view cls);
    static eng::Json passives(std::string_view cls);

    // Full-set tier 0 to 5 of a gear record (slot -> GearPiece); with a class,
    // one less when the six pieces are not all of one weight.
    static int set_tier(const eng::Json& gear, std::string_view cls = "");
    static std::string weight_of(const eng::Json& piece, std::string_view cls);
    static WeightSum weight_sum(const eng::Json& gear, std::string_view cls);
    // Attacks per second at a set tier (clamped to 0..5).
    static double gear_attack_rate(std::string_view cls, int tier);
    // Damage factor of auto-attack hits at a set tier: slower heroes hit harder.
    static double hit_scale(std::string_view cls, int tier);
    // Sum of one passive stat; with a known-skill record only the known passives.
    static double passive_stat(std::string_view cls, std::string_view key,
                               const eng::Json& known = eng::Json());
    static bool knows(const eng::Json& sk, const eng::Json& known);
    // The class id and skill a skill book teaches, or "" and an empty object.
    static std::pair<std::string, eng::Json> book_skill(std::string_view id);
    // The default action bar: bar_size() skill ids, "" for an empty slot.
    static std::vector<std::string> default_loadout(std::string_view cls);

    // Forgets the table; the next query reads the file again (tests).
    static void reset();
};

} // namespace tol
