/*
 * Turns a race, an item and a tier into a model path by trying candidate files from the most
 * specific to the plainest and taking the first one present() finds. The race is first mapped to a
 * faction with a set table, so folder lookups always have an entry, and an empty path means there
 * is no model to show. weapon_look and recolour_of then work from the path itself, telling
 * borrowed art from the race's own by its folder and file name. The probe is the only state that
 * changes.
 */
#include "figures/appearance.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/text.hpp"
#include "engine/io/content.hpp"

namespace tol {

namespace {
// A local static exists from its first use, even if that comes while other globals are still being
// built.
Appearance::Probe& probe() {
    static Appearance::Probe p;
    return p;
}

Recolour look(float hue, float lift, const char* col) {
    return Recolour{hue, lift, eng::Color::from_hex(col), true};
}
} // namespace

// The outer keys also decide which races count as factions. Adding one moves that race off the
// fallback everywhere, including body_path, which returns its path unchecked. The fallback faction
// must stay listed, because piece_path looks it up with at().
const std::map<std::string, std::map<std::string, std::string>> Appearance::SETS = {
    {"terran", {{"recruit", "vanguard"}, {"vanguard", "vanguard"}, {"nova", "vanguard"}}},
    {"zyra", {{"recruit", "brood"}, {"vanguard", "brood"}, {"nova", "brood"}}},
    {"solari", {{"recruit", "dawn"}, {"vanguard", "dawn"}, {"nova", "dawn"}}},
};

const std::map<std::string, Appearance::Bundle> Appearance::BUNDLES = {
    {"sword_shield", {"sword_plasma", "shield_bulwark"}},
    {"staff_medic", {"medic_wand", "medic_shield"}},
};

// "back" has no entry because it hides nothing, so a lookup must allow for a missing slot.
const std::map<std::string, std::vector<std::string>> Appearance::COVERS = {
    {"helmet", {"body_helmet", "body_hair"}},
    {"chest", {"body_chest", "body_shoulders"}},
    {"gloves", {"body_gloves"}},
    {"legs", {"body_legs"}},
    {"boots", {"body_boots"}},
};

// The fallback faction is absent and so gets no race tint.
const std::map<std::string, Recolour> Appearance::RACE_RECOLOUR = {
    {"zyra", look(-0.3f, 0.5f, "6e4c8e")},
    {"solari", look(-0.06f, 0.9f, "f1ecdd")},
};

// Tier 1 has no entry and keeps the plain look.
const std::map<int, Recolour> Appearance::TIER_LOOK = {
    {2, look(0.0f, 0.6f, "b9c6dc")},
    {3, look(0.0f, 0.9f, "f1ecdd")},
    {4, look(-0.05f, 0.7f, "2a2733")},
    {5, look(0.02f, 0.9f, "f4f1f6")},
};

void Appearance::set_probe(Probe p) {
    probe() = std::move(p);
}

bool Appearance::present(const std::string& path) {
    return probe() ? probe()(path) : eng::Content::exists(path);
}

std::string Appearance::root(const std::string& faction) {
    return eng::format(ROOT, faction.c_str());
}

std::string Appearance::faction_of(const std::string& race) {
    return SETS.contains(race) ? race : FALLBACK_FACTION;
}

std::string Appearance::body_path(const std::string& race) {
    return root(faction_of(race)) + "/body.gltf";
}

std::string Appearance::piece_path(const std::string& race, const std::string& set_id,
                                   const std::string& slot, int tier, const std::string& weight) {
    const std::string f = faction_of(race);
    const auto& folders = SETS.at(f);
    auto folder = folders.find(set_id);
    const char* file = nullptr;
    for (const auto& sf : SLOT_FILE)
        if (slot == sf[0]) file = sf[1];
    // An unknown set or slot ends here, before any tier art is tried.
    if (folder == folders.end() || !file) return "";
    const std::string r = root(f);
    // Weighted art is tried at the exact tier only, clamped to 1 to 5, with no step down to lower
    // weighted tiers.
    if (weight == "heavy" || weight == "light") {
        const std::string p =
            eng::format("%s/t%d_%s/%s.gltf", r.c_str(), std::clamp(tier, 1, 5), weight.c_str(), file);
        if (present(p)) return p;
    }
    // Stops at 2 because the set folder below serves as tier 1. At tier 3 the order is t3, t2,
    // then the set folder.
    for (int t = std::min(tier, 5); t >= 2; --t) {
        const std::string p = eng::format("%s/t%d/%s.gltf", r.c_str(), t, file);
        if (present(p)) return p;
    }
    const std::string p = eng::format("%s/%s/%s.gltf", r.c_str(), folder->second.c_str(), file);
    return present(p) ? p : "";
}

// Tier art from the tier down, in the race's faction and then the fallback's,
// lower tiers in both folders before the next tier down.
std::string Appearance::tiered(const std::string& race, const std::string& model, int tier) {
    // For zyra at tier 2 the order is zyra t2, terran t2, zyra t1, terran t1. A tier above 5
    // starts at 5, and one below 1 finds nothing.
    const std::string folders[2] = {root(faction_of(race)), root(FALLBACK_FACTION)};
    for (int t = std::min(tier, 5); t >= 1; --t)
        for (const std::string& f : folders) {
            const std::string p = eng::format("%s/weapons/%s_t%d.glb", f.c_str(), model.c_str(), t);
            if (present(p)) return p;
        }
    return "";
}

std::string Appearance::weapon_path(const std::string& race, const std::string& weapon, int tier) {
    auto bundle = BUNDLES.find(weapon);
    const std::string model = bundle == BUNDLES.end() ? weapon : bundle->second.hand;
    if (model.empty()) return "";
    // Tier art comes first in both folders, so the fallback's tiered model wins over the race's
    // own plain one.
    if (std::string p = tiered(race, model, tier); !p.empty()) return p;
    for (const std::string& f : {root(faction_of(race)), root(FALLBACK_FACTION)})
        for (const char* ext : {"gltf", "glb"}) {
            const std::string p = eng::format("%s/weapons/%s.%s", f.c_str(), model.c_str(), ext);
            if (present(p)) return p;
        }
    return "";
}

std::string Appearance::shield_path(const std::string& race, const std::string& weapon, int tier) {
    auto bundle = BUNDLES.find(weapon);
    // Only bundled weapons carry a shield.
    if (bundle == BUNDLES.end()) return "";
    const std::string& model = bundle->second.shield;
    if (std::string p = tiered(race, model, tier); !p.empty()) return p;
    for (const std::string& f : {root(faction_of(race)), root(FALLBACK_FACTION)}) {
        const std::string p = eng::format("%s/weapons/%s.glb", f.c_str(), model.c_str());
        if (present(p)) return p;
    }
    return "";
}

// The lookup uses the default tier 1. Weapons without a model are shown as the plasma sword,
// except knuckles, which show nothing.
std::string Appearance::shown_weapon(const std::string& race, const std::string& weapon) {
    if (!weapon_path(race, weapon).empty()) return weapon;
    return weapon.starts_with("knuckles") ? "" : "sword_plasma";
}

bool Appearance::is_tier_art(const std::string& path) {
    std::string stem = path.substr(path.find_last_of('/') + 1);
    if (auto dot = stem.find_last_of('.'); dot != std::string::npos) stem.resize(dot);
    const std::size_t n = stem.size();
    // Accepts a stem ending in _t and a single digit, such as sword_plasma_t3, with at least one
    // character before it.
    return n > 3 && stem[n - 3] == '_' && stem[n - 2] == 't' && stem[n - 1] >= '0' && stem[n - 1] <= '9';
}

Recolour Appearance::recolour_of(const std::string& race, const std::string& path) {
    const std::string f = faction_of(race);
    // Only plain art borrowed from another folder is tinted. The slash keeps a faction from
    // matching a longer folder name that starts the same way.
    if (path.empty() || path.starts_with(root(f) + "/") || is_tier_art(path)) return {};
    auto rc = RACE_RECOLOUR.find(f);
    return rc == RACE_RECOLOUR.end() ? Recolour{} : rc->second;
}

Recolour Appearance::weapon_look(const std::string& race, const std::string& path, int tier) {
    Recolour out;
    // Set even when nothing changes, unlike the empty result of recolour_of.
    out.set = true;
    if (is_tier_art(path)) return out;
    const Recolour rc = recolour_of(race, path);
    auto tl_it = TIER_LOOK.find(std::clamp(tier, 1, 5));
    const Recolour tl = tl_it == TIER_LOOK.end() ? Recolour{} : tl_it->second;
    // Hues add up, but only the stronger lift is kept, and the race wins a tie. Borrowed plain art
    // for zyra at tier 4 gets hue -0.35 and the tier's lift of 0.7, which beats the race's 0.5.
    out.hue = rc.hue + tl.hue;
    if (rc.lift >= tl.lift && rc.lift > 0.0f) {
        out.lift = rc.lift;
        out.lift_col = rc.lift_col;
    } else if (tl.lift > 0.0f) {
        out.lift = tl.lift;
        out.lift_col = tl.lift_col;
    }
    return out;
}

} // namespace tol
