// MonetWindow's offline preview: the economy state as the packaged files
// describe it, with an empty wallet and nothing bought or claimed.
#include "windows/monet_window.hpp"

namespace tol {

namespace {

using eng::Json;

// Copies each shop entry and adds the player's side of it: nothing used, and the whole limit left.
// Entries that aren't objects are skipped, and anything but an array gives an empty array.
Json rows_of(const Json& list) {
    Json out = Json::array();
    if (!list.is_array()) return out;
    for (const Json& r : list) {
        if (!r.is_object()) continue;
        Json row = r;
        row["used"] = 0;
        row["left"] = eng::jint(r, "limit", 0);
        out.push_back(std::move(row));
    }
    return out;
}

Json list_or_empty(const Json& v) {
    return v.is_array() ? v : Json::array();
}

} // namespace

// Builds the same kind of state object that the online "monet_info" request fills into _info, so
// the pages can draw from either. _refresh also falls back on it while _info is empty. Values that
// belong to a player are zero, false or empty, while prices, steps and texts come from the data
// files.
Json MonetWindow::offline_info() {
    const Json& d = data();
    const Json& shop = shop_data();
    Json info = Json::object();
    info["wallet"] = {{"quanta", 0}, {"paid", 0}, {"free", 0}, {"shards", 0}};
    info["currency"] = eng::jstr(eng::jget(d, "event_currency"), "name", "Star Shards");
    info["lvl"] = 1;
    info["payments_open"] = false;
    info["payments_note"] = eng::jstr(shop, "payments_note");
    info["sat"] = Json::object();
    info["books"] = Json::array();
    info["xpb_left"] = 0;
    info["xpb"] = eng::jget(d, "xp_booster").is_object() ? eng::jget(d, "xp_booster") : Json::object();
    info["login"] = {
        {"att", 0}, {"today", false}, {"cycle", list_or_empty(eng::jget(eng::jget(d, "login"), "cycle"))}};

    // The three shops share one layout, and each keeps its key from the data file.
    for (const char* k : {"event_shop", "vip_shop", "bound_shop"})
        info[k] = rows_of(eng::jget(d, k));

    Json pets = Json::array();
    for (const Json& it : list_or_empty(eng::jget(shop, "items"))) {
        // Only shop items that carry a "bound_price" belong in this list; the rest are passed
        // over. Both "owned" and "lvl_ok" are false, whatever the item's minimum level.
        if (!it.is_object() || !it.contains("bound_price")) continue;
        pets.push_back({{"id", eng::jstr(it, "id")},
                        {"pet", eng::jstr(it, "pet")},
                        {"price", eng::jint(it, "bound_price", 0)},
                        {"min_lvl", eng::jint(it, "min_lvl", 1)},
                        {"owned", false},
                        {"lvl_ok", false}});
    }
    info["bound_pets"] = std::move(pets);

    Json products = Json::array();
    for (const Json& p : list_or_empty(eng::jget(shop, "packs"))) {
        if (!p.is_object()) continue;
        const std::string kind = eng::jstr(p, "kind");
        // Packs of any other kind are left out of the products. Those kept are copied whole and
        // marked as buyable with no reason against it; the purchase itself is still stopped by the
        // online check in _buy_product.
        if (kind != "supply" && kind != "goods" && kind != "growth" && kind != "pass") continue;
        Json row = p;
        row["can"] = true;
        row["why"] = "";
        products.push_back(std::move(row));
    }
    info["products"] = std::move(products);

    info["growth"] = {
        {"owned", false}, {"gs", 0}, {"steps", list_or_empty(eng::jget(eng::jget(d, "growth"), "steps"))}};

    // Starts from a copy of the data file's entry, so its own fields stay beside the state fields
    // added here. Without such an entry the object holds just these three.
    Json vip = eng::jget(d, "vip").is_object() ? eng::jget(d, "vip") : Json::object();
    vip["active"] = false;
    vip["days_left"] = 0;
    vip["can_claim"] = false;
    info["vip"] = std::move(vip);

    const Json& pass = eng::jget(d, "pass");
    const Json& seasons = eng::jget(pass, "seasons");
    // The preview always shows the first season. With no seasons the object is empty, and name and
    // mount are then read from that instead of from a missing element.
    const Json first = seasons.is_array() && !seasons.empty() ? seasons[0] : Json::object();
    Json missions = Json::array();
    // Daily and weekly missions go into one list, daily first. Each row gets a "per" field, as its
    // group could not be told once they are merged.
    for (const char* per : {"daily", "weekly"}) {
        for (const Json& m : list_or_empty(eng::jget(eng::jget(pass, "missions"), per))) {
            if (!m.is_object()) continue;
            Json row = m;
            row["per"] = per;
            row["have"] = 0;
            row["done"] = false;
            missions.push_back(std::move(row));
        }
    }
    // The tier count and the points per tier fall back to 40 and 1000 when the data lacks them, so
    // they are not zero by default.
    info["pass"] = {{"season", 1},
                    {"name", eng::jstr(first, "name")},
                    {"mount", eng::jstr(first, "mount")},
                    {"running", true},
                    {"days_left", 30},
                    {"px", 0},
                    {"tier", 0},
                    {"tiers", eng::jint(pass, "tiers", 40)},
                    {"per_tier", eng::jint(pass, "xp_per_tier", 1000)},
                    {"prem", false},
                    {"cf", 0},
                    {"cp", 0},
                    {"kx", 0},
                    {"kill_cap", eng::jint(pass, "kill_cap", 0)},
                    {"missions", std::move(missions)}};

    Json ms = Json::array();
    for (const Json& m : list_or_empty(eng::jget(d, "milestones"))) {
        if (!m.is_object()) continue;
        Json row = m;
        row["reached"] = false;
        ms.push_back(std::move(row));
    }
    info["milestones"] = {{"cents", 0}, {"list", std::move(ms)}, {"note", eng::jstr(d, "milestone_note")}};
    // _wallet_text reads this flag to add the offline note to the wallet line.
    info["offline"] = true;
    return info;
}

} // namespace tol
