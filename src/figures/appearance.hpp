// Appearance: the model rules of hero figures. Static rules with no state:
// which packaged model a race shows for an armour piece, a weapon or a
// shield, and how a borrowed or higher-tier model is recoloured.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/color.hpp"

namespace tol {

// A recolour: a hue turn (in turns, YIQ) and a lift of pale, unsaturated
// areas toward a colour. `set` is false for the empty map. The icon painter
// applies the same values to pictures.
struct Recolour {
    float hue = 0.0f; // a fraction of a full turn
    float lift = 0.0f;
    eng::Color lift_col{0.88f, 0.84f, 0.72f};
    bool set = false;
};

class Appearance {
  public:
    static constexpr const char* ROOT = "models/%s";
    static constexpr const char* FALLBACK_FACTION = "terran";
    // Faction -> armour set id -> set folder.
    static const std::map<std::string, std::map<std::string, std::string>> SETS;
    struct Bundle {
        std::string hand, shield;
    };
    static const std::map<std::string, Bundle> BUNDLES;
    // Slot -> file stem, in the order the figure dresses.
    static constexpr const char* SLOT_FILE[6][2] = {{"helmet", "helmet"}, {"chest", "chest"},
                                                    {"gloves", "gloves"}, {"legs", "legs"},
                                                    {"boots", "boots"},   {"back", "back"}};
    // Slot -> body-part nodes a worn piece hides.
    static const std::map<std::string, std::vector<std::string>> COVERS;
    static const std::map<std::string, Recolour> RACE_RECOLOUR;
    static const std::map<int, Recolour> TIER_LOOK;

    // Whether a packaged file is present. Every rule asks afresh; tests put a
    // fake file index here. An empty function restores the content lookup.
    using Probe = std::function<bool(const std::string&)>;
    static void set_probe(Probe p);

    static std::string faction_of(const std::string& race);
    static std::string body_path(const std::string& race);
    static std::string piece_path(const std::string& race, const std::string& set_id, const std::string& slot,
                                  int tier = 1, const std::string& weight = "");
    static std::string shown_weapon(const std::string& race, const std::string& weapon);
    static std::string weapon_path(const std::string& race, const std::string& weapon, int tier = 1);
    static std::string shield_path(const std::string& race, const std::string& weapon, int tier = 1);
    static Recolour weapon_look(const std::string& race, const std::string& path, int tier);
    static Recolour recolour_of(const std::string& race, const std::string& path);
    static bool is_tier_art(const std::string& path);

  private:
    static bool present(const std::string& path);
    static std::string root(const std::string& faction);
    static std::string tiered(const std::string& race, const std::string& model, int tier);
};

} // namespace tol
