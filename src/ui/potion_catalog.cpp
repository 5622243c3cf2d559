// PotionCatalog: reads the potion list on first use.
#include "ui/potion_catalog.hpp"

#include "engine/io/content.hpp"

namespace tol {

namespace {
eng::Json g_defs = eng::Json::array();
}

const eng::Json& PotionCatalog::defs() {
    if (!g_defs.empty()) return g_defs;
    std::string text;
    if (!eng::Content::read_text(POTIONS_PATH, text)) return g_defs;
    eng::Json j = eng::json_parse(text);
    if (!j.is_object()) return g_defs;
    const eng::Json& list = eng::jget(j, "potions");
    if (!list.is_array()) return g_defs;
    // Entries that are not objects are dropped, so callers may treat each element as a potion
    // record.
    for (const eng::Json& d : list)
        if (d.is_object()) g_defs.push_back(d);
    return g_defs;
}

// defs() hands out a reference to this very list, so one obtained earlier becomes empty too.
void PotionCatalog::reset() {
    g_defs = eng::Json::array();
}

} // namespace tol
