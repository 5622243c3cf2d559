// PotionCatalog: the healing potions of data/potions.json, read once and kept
// for the run. File format: {"potions": [PotionDef...]} in display order;
// a PotionDef is {"id", "name", "heal" (part of max HP), "min_lvl" (1 when
// missing), "price"}; the id's last letter, upper-cased, is the size tag.
#pragma once
#include <string>

#include "engine/core/json.hpp"

namespace tol {

class PotionCatalog {
  public:
    PotionCatalog() = delete;
    static constexpr const char* POTIONS_PATH = "data/potions.json";

    // The list in file order. A missing or unreadable file, or one that is not
    // an object, gives an empty list, and the next call reads again; a list
    // that is not empty is kept.
    static const eng::Json& defs();
    // Forgets the kept list (tests).
    static void reset();
};

} // namespace tol
