// The mounts behind op 30: every account owns its race's hoverbike (the
// free level is the table's 10, whatever the hero's level), summons are
// confirmed at once and a dismount, a pick of an owned mount or a claim
// answers the new state.
#include <algorithm>

#include "tools/test_server/core_state.hpp"
#include "tools/test_server/game_shop.hpp"
#include "tools/test_server/game_state.hpp"

namespace tsrv {

namespace {

constexpr int FREE_LEVEL = 10;

MountState& mounts_of(GameState& g, const Account& a) {
    auto [it, made] = g.mounts.try_emplace(a.uid);
    if (made) {
        it->second.owned.push_back((a.race.empty() ? std::string("terran") : a.race) + "_hoverbike");
        it->second.active = it->second.owned.front();
    }
    return it->second;
}

bool owns(const MountState& m, const std::string& id) {
    return std::find(m.owned.begin(), m.owned.end(), id) != m.owned.end();
}

} // namespace

eng::Json mounts_state(GameState& g, const Account& a) {
    MountState& m = mounts_of(g, a);
    // Mounts bought in the shop are the account's as well.
    for (const std::string& id : shop_mounts(g, a.uid))
        if (!owns(m, id)) m.owned.push_back(id);
    return eng::Json{
        {"owned", m.owned}, {"active", m.active}, {"lvl", FREE_LEVEL}, {"on", m.on ? 1 : 0}, {"cast", 0}};
}

bool mount_op(GameState& g, const Account& a, std::int64_t op, const eng::Json& d,
              std::vector<std::pair<std::int64_t, eng::Json>>& out) {
    if (op != 30) return false;
    MountState& m = mounts_of(g, a);
    std::string note;
    if (eng::jget(d, "on").is_boolean()) {
        m.on = d["on"].get<bool>() && !m.owned.empty();
    } else if (eng::jget(d, "pick").is_string()) {
        const std::string id = d["pick"].get<std::string>();
        if (owns(m, id)) m.active = id;
    } else if (eng::jbool(d, "claim")) {
        note = "Nothing to claim";
    } else {
        return true;
    }
    eng::Json state = mounts_state(g, a);
    if (!note.empty()) state["ok"] = note;
    out.push_back({122, state});
    return true;
}

} // namespace tsrv
