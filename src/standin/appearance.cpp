/*
 * Picks the weapon model a race shows for a class weapon by probing file names in the packaged
 * content. faction_of narrows the race to a model folder, weapon_path tries candidate files from
 * the best art down to the plainest, and shown_weapon uses its answer to decide whether the weapon
 * id can stand as it is. No result is kept here, so each call probes again.
 */
#include "standin/appearance.hpp"

#include <algorithm>
#include <map>

#include "engine/core/text.hpp"
#include "engine/io/content.hpp"

namespace tol {

namespace {
// A class weapon that stands for a hand weapon and a shield: its hand weapon.
const std::map<std::string, std::string> BUNDLE_HAND = {{"sword_shield", "sword_plasma"},
                                                        {"staff_medic", "medic_wand"}};
constexpr const char* FALLBACK_FACTION = "terran";
} // namespace

std::string Appearance::faction_of(const std::string& race) {
    return race == "terran" || race == "zyra" || race == "solari" ? race : FALLBACK_FACTION;
}

std::string Appearance::weapon_path(const std::string& race, const std::string& weapon, int tier) {
    auto bundle = BUNDLE_HAND.find(weapon);
    const std::string model = bundle == BUNDLE_HAND.end() ? weapon : bundle->second;
    if (model.empty()) return "";
    const std::string folders[2] = {faction_of(race), FALLBACK_FACTION};
    // Tier outranks faction: zyra at tier 3 tries zyra t3, terran t3, zyra t2, terran t2 and so
    // on. A tier above 5 starts at 5; one below 1 goes straight to the plain models.
    for (int t = std::min(tier, 5); t >= 1; --t)
        for (const std::string& f : folders) {
            const std::string p = eng::format("models/%s/weapons/%s_t%d.glb", f.c_str(), model.c_str(), t);
            if (eng::Content::exists(p)) return p;
        }
    for (const std::string& f : folders)
        for (const char* ext : {"gltf", "glb"}) {
            const std::string p = eng::format("models/%s/weapons/%s.%s", f.c_str(), model.c_str(), ext);
            if (eng::Content::exists(p)) return p;
        }
    return "";
}

std::string Appearance::shown_weapon(const std::string& race, const std::string& weapon) {
    // This probes at the default tier 1, so tiered art counts here only if it has a t1 file.
    if (!weapon_path(race, weapon).empty()) return weapon;
    return weapon.starts_with("knuckles") ? "" : "sword_plasma";
}

} // namespace tol
