// Stand-in for the figures' model rules: only which weapon model a race shows
// for a class weapon, probed in the packaged models.
#pragma once
#include <string>

namespace tol {

class Appearance {
  public:
    // The race itself when it is one of the three factions, else "terran".
    static std::string faction_of(const std::string& race);
    // The hand weapon model of a class weapon for the race (a bundle's hand
    // weapon for a bundle), from tier art down to the plain model, in the
    // race's faction and then the terran one; "" when there is none.
    static std::string weapon_path(const std::string& race, const std::string& weapon, int tier = 1);
    // The weapon id a figure of the race shows: the id when it has a model,
    // else "" (empty hands) for knuckle weapons and "sword_plasma" for others.
    static std::string shown_weapon(const std::string& race, const std::string& weapon);
};

} // namespace tol
