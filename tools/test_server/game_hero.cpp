// The test server's heroes: one per account, sent as op 105 on joining and
// after each change; forge (op 5), equip and unequip (7, 23), salvage (24),
// skill books (47), potions (48) and the auto-salvage mode (50).
#include <algorithm>
#include <array>

#include "tools/test_server/core_state.hpp"
#include "tools/test_server/game_state.hpp"

namespace tsrv {

using eng::Json;

namespace {

// The index is the piece's current level, so the last entry (0.2) is the step from level 11 to 12.
// The table must keep MAX_FORGE entries, since forge() checks the level only against that constant
// before indexing.
constexpr std::array<double, 12> FORGE_CHANCE{1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2};
constexpr int BAG_CAPACITY = 40;
constexpr int MAX_FORGE = 12;
constexpr int MAX_RANK = 5;
constexpr long long START_CREDITS = 500;
struct StartItem {
    const char *slot, *set;
    int tier;
};
constexpr std::array<StartItem, 3> START_ITEMS{
    {{"chest", "vanguard", 2}, {"boots", "recruit", 1}, {"gloves", "nova", 3}}};

const std::set<std::string> ARMOUR{"helmet", "chest", "gloves", "legs", "boots", "back"};
const std::set<std::string> ACCESSORY{"ring", "necklace", "implant"};

double roll(GameState& g) {
    g.seed ^= g.seed << 13;
    g.seed ^= g.seed >> 7;
    g.seed ^= g.seed << 17;
    return double(g.seed % 1000000) / 1000000.0;
}

// The index holds only until the bag next changes, so callers look it up and erase within the same
// request.
int find_item(const HeroState& h, const std::string& id) {
    for (std::size_t i = 0; i < h.bag.size(); ++i)
        if (eng::jstr(h.bag[i], "id") == id) return int(i);
    return -1;
}

// The worn piece of a slot as a bag item; {} when nothing is worn.
Json as_item(GameState& g, HeroState& h, const std::string& slot) {
    // This branch returns a full item even when h.weapon has no fields, with tier 1 and forge
    // level 0 as fallbacks. Swapping a weapon therefore puts one back into the bag each time.
    if (slot == "weapon")
        return Json{{"id", "s" + std::to_string(g.next_id++)},
                    {"slot", "weapon"},
                    {"set", "plasma"},
                    {"tier", eng::jint(h.weapon, "tier", 1)},
                    {"forge", eng::jint(h.weapon, "forge", 0)},
                    {"o", eng::jstr(h.weapon, "o")}};
    const Json& p = eng::jget(h.gear, slot);
    // Returns before an id is drawn, so asking for an empty slot doesn't advance g.next_id.
    if (!p.is_object() || p.empty()) return Json::object();
    Json it = p;
    it["id"] = "s" + std::to_string(g.next_id++);
    it["slot"] = slot;
    return it;
}

// Swaps a bag item with the worn piece. One item leaves the bag and at most one comes back, so no
// capacity check is needed even with a full bag.
bool equip(GameState& g, HeroState& h, const std::string& id) {
    const int i = find_item(h, id);
    if (i < 0) return false;
    // A copy, because the erase below destroys the bag entry while its fields are still needed.
    Json it = h.bag[std::size_t(i)];
    const std::string slot = eng::jstr(it, "slot");
    if (slot != "weapon" && !ARMOUR.count(slot) && !ACCESSORY.count(slot)) return false;
    // The worn piece has to be read before its slot is overwritten; the weapon is read in its own
    // branch for the same reason. It goes back to the bag under a new id.
    Json old = slot == "weapon" ? Json::object() : as_item(g, h, slot);
    h.bag.erase(h.bag.begin() + i);
    if (slot == "weapon") {
        old = as_item(g, h, "weapon");
        h.weapon = Json{{"tier", eng::jint(it, "tier", 1)},
                        {"forge", eng::jint(it, "forge", 0)},
                        {"o", eng::jstr(it, "o")}};
    } else {
        Json worn{{"set", eng::jstr(it, "set", "recruit")},
                  {"tier", eng::jint(it, "tier", 1)},
                  {"fg", eng::jint(it, "fg", 0)}};
        if (!eng::jstr(it, "o").empty()) worn["o"] = it["o"];
        h.gear[slot] = worn;
    }
    if (!old.empty()) h.bag.push_back(old);
    return true;
}

// True means an attempt was paid for, whether or not it succeeded; false means nothing was spent.
// From level 6 a try costs 40 * 7 = 280 credits and succeeds with chance 0.7, and a failure drops
// the piece to level 5.
bool forge(GameState& g, HeroState& h, const std::string& slot) {
    if (ACCESSORY.count(slot)) return false;
    // The contains() test comes first because indexing a missing key would insert an empty slot
    // into the gear.
    Json* piece = slot == "weapon" ? &h.weapon : (h.gear.contains(slot) ? &h.gear[slot] : nullptr);
    if (!piece || !piece->is_object() || piece->empty()) return false;
    const char* key = slot == "weapon" ? "forge" : "fg";
    const int level = int(eng::jint(*piece, key, 0));
    const long long cost = 40LL * (level + 1);
    if (level >= MAX_FORGE || h.credits < cost) return false;
    h.credits -= cost;
    const bool ok = roll(g) < FORGE_CHANCE[std::size_t(level)];
    (*piece)[key] = ok ? level + 1 : std::max(0, level - 1);
    return true;
}

// A book names its skill in "set". Each refusal comes before the first change, so a refused book
// stays in the bag and costs nothing.
bool read_book(HeroState& h, const std::string& id) {
    const int i = find_item(h, id);
    if (i < 0 || eng::jstr(h.bag[std::size_t(i)], "slot") != "book") return false;
    const std::string skill = eng::jstr(h.bag[std::size_t(i)], "set");
    const int rank = int(eng::jint(h.sk, skill, 0));
    if (rank >= MAX_RANK) return false;
    // Rank 1 is learned; each further rank costs twice the one before it.
    const long long cost = rank == 0 ? 0 : 250LL << (rank - 1);
    // Learning is free; the steps to ranks 2, 3, 4 and 5 cost 250, 500, 1000 and 2000 credits.
    if (h.credits < cost) return false;
    h.credits -= cost;
    h.sk[skill] = rank + 1;
    h.bag.erase(h.bag.begin() + i);
    return true;
}

} // namespace

// The data is dumped to text and then embedded as a string in the outer object, so a receiver has
// to parse twice.
std::string match_message(const std::string& match, std::int64_t op, const Json& data) {
    return eng::json_dump(Json{{"msg", {{"match", match}, {"op", op}, {"data", eng::json_dump(data)}}}});
}

// Level and class are copied from the account only when the hero is first made, and the start kit
// is handed out at that same moment, hence once per account.
HeroState& hero_of(GameState& g, const Account& a) {
    auto it = g.heroes.find(a.uid);
    if (it != g.heroes.end()) return it->second;
    HeroState& h = g.heroes[a.uid];
    h.lvl = a.lvl;
    h.cls = a.cls;
    if (g.start_kit) {
        h.credits = START_CREDITS;
        for (const auto& [slot, set, tier] : START_ITEMS)
            h.bag.push_back(Json{
                {"id", "s" + std::to_string(g.next_id++)}, {"slot", slot}, {"set", set}, {"tier", tier}});
    }
    return h;
}

Json hero_record(GameState& g, const Account& a, const Json& look) {
    HeroState& h = hero_of(g, a);
    // Values in the look win over the account's for race, helm and class. The experience goal
    // grows with the level: 700 at level 7.
    return Json{{"credits", h.credits},
                {"lvl", h.lvl},
                {"xp", h.xp},
                {"xpn", 100LL * h.lvl},
                {"race", eng::jstr(look, "race", a.race)},
                {"helm", eng::jbool(look, "helm", true)},
                {"gear", h.gear},
                {"weapon", h.weapon},
                {"kit", true},
                {"cls", eng::jstr(look, "cls", h.cls.empty() ? a.cls : h.cls)},
                {"sk", h.sk},
                {"bag", h.bag},
                {"asv", h.asv},
                {"mounts", shop_mounts(g, a.uid)}};
}

// The return value says whether the op belongs to the heroes, not whether it worked: a refused
// forge or equip returns true and adds no message.
bool hero_op(GameState& g, const Account& a, std::int64_t op, const Json& d,
             std::vector<std::pair<std::int64_t, Json>>& out) {
    HeroState& h = hero_of(g, a);
    bool changed = false;
    switch (op) {
    case 5:
        changed = forge(g, h, eng::jstr(d, "slot", "weapon"));
        break;
    case 7:
        changed = equip(g, h, eng::jstr(d, "id"));
        break;
    case 23: {
        const std::string slot = eng::jstr(d, "slot");
        // A weapon can be swapped but not taken off, and a full bag refuses since the piece needs
        // a free place.
        if (int(h.bag.size()) >= BAG_CAPACITY || slot == "weapon") break;
        Json it = as_item(g, h, slot);
        if (it.empty()) break;
        h.gear.erase(slot);
        h.bag.push_back(it);
        changed = true;
        break;
    }
    case 24: {
        const int i = find_item(h, eng::jstr(d, "id"));
        if (i < 0) break;
        // A tier 3 item gives 5 + 15 = 20 credits; one without a tier counts as tier 1 and gives
        // 10.
        h.credits += 5 + 5 * eng::jint(h.bag[std::size_t(i)], "tier", 1);
        h.bag.erase(h.bag.begin() + i);
        changed = true;
        break;
    }
    case 47:
        changed = read_book(h, eng::jstr(d, "id"));
        break;
    case 48: {
        if (eng::jstr(d, "a") != "use") return true;
        const std::string pid = eng::jstr(d, "id");
        for (std::size_t i = 0; i < h.bag.size(); ++i) {
            Json& it = h.bag[i];
            // With no id in the request, the first potion of any kind is used.
            if (eng::jstr(it, "slot") != "potion" || (!pid.empty() && eng::jstr(it, "set") != pid)) continue;
            // A potion without a count is a stack of one, so using it removes the entry. The loop
            // must end after that, because `it` no longer refers to the used potion.
            const long long n = eng::jint(it, "n", 1) - 1;
            if (n <= 0)
                h.bag.erase(h.bag.begin() + long(i));
            else
                it["n"] = n;
            out.push_back({148, Json{{"ok", true}, {"id", pid}, {"cd", 10}}});
            changed = true;
            break;
        }
        if (!changed) out.push_back({148, Json{{"ok", false}, {"msg", "No potion of that kind in the bag"}}});
        break;
    }
    case 50:
        h.asv = int(std::clamp<long long>(eng::jint(d, "m", 0), 0, 2));
        changed = true;
        break;
    default:
        return false;
    }
    // The entry carries null data; the record itself comes from hero_record().
    if (changed) out.push_back({105, Json()});
    return true;
}

} // namespace tsrv
