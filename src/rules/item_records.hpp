// The records that carry items and worn gear everywhere: ItemRecord and
// GearPiece are plain JSON objects with short keys; GearLoadout is the part of
// a hero figure that says what it wears and wields.
#pragma once
#include <string>

#include "engine/core/json.hpp"

namespace tol {

// One item in a bag, a trade, a market listing or a tooltip: `id`, `slot`,
// `set`, `tier`, and as they apply `fg`, `forge`, `o`, `n`, `w`, `b`.
using ItemRecord = eng::Json;
// One worn armour piece or accessory: `set`, `tier`, and as they apply `fg`, `o`, `w`.
using GearPiece = eng::Json;
// Option lines of a piece: "key:tier" entries joined by ",".
using OptionString = std::string;

// What a figure wears and wields. The hero figure derives from it and redraws
// itself in refresh(); the rules call refresh() after every change they make.
struct GearLoadout {
    eng::Json gear = eng::Json::object(); // slot -> GearPiece; a missing key is an empty slot
    int weapon_tier = 1;                  // 1 to 5; the weapon is always worn
    int forge = 0;                        // weapon forge level 0 to 12
    OptionString weapon_opts;
    std::string weapon_model = "sword_plasma";
    bool show_helmet = true;
    std::string race = "terran";

    GearLoadout() = default;
    GearLoadout(const GearLoadout&) = default;
    GearLoadout& operator=(const GearLoadout&) = default;
    virtual ~GearLoadout() = default;
    virtual void refresh() {}
};

} // namespace tol
