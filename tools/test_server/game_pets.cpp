// The test server's pets: one roster per account, first copied from the
// scenario's "pets", sent as op 119 on joining and after every pet request.
// Summon and dismiss (op 25, with the look's pet token), merging (op 26),
// skill books (op 27) and the pet commands (op 28: mode, name, gel, skin,
// salvage, buy, exchange) follow the game server's rules over the packaged
// pet table; a refused request answers op 106 first.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/text.hpp"
#include "tools/test_server/core_state.hpp"
#include "tools/test_server/game_state.hpp"

namespace tsrv {

using eng::Json;

namespace {

constexpr int MAX_STARS = 5, SALVAGE_CORES = 10, MAX_NAME = 16;
constexpr long long GEL_CREDITS = 300;
constexpr const char* REFUSED_COLOUR = "#ffb04a";

// A table already loaded from the file comes first, then the scenario's own, then the file. The
// file is read once: if it doesn't hold an object, an empty one is kept and later calls find no
// species or books.
const Json& table(GameState& g) {
    if (g.pet_table.is_object()) return g.pet_table;
    const Json& own = eng::jget(g.scenario, "pet_table");
    if (own.is_object()) return own;
    std::ifstream in(TOL_PET_TABLE);
    std::stringstream s;
    s << in.rdbuf();
    g.pet_table = eng::json_parse(s.str());
    if (!g.pet_table.is_object()) g.pet_table = Json::object();
    return g.pet_table;
}

// The position in the table is also the number that pet_token() sends, so reordering the species
// changes what a token means.
int species_index(GameState& g, const std::string& id) {
    const Json& list = eng::jget(table(g), "species");
    for (std::size_t i = 0; i < list.size(); ++i)
        if (eng::jstr(list[i], "id") == id) return int(i);
    return -1;
}

// An unknown species gives a static empty object, so the returned reference stays valid and
// callers can read their defaults from it.
const Json& species(GameState& g, const std::string& id) {
    static const Json none = Json::object();
    const int i = species_index(g, id);
    return i < 0 ? none : table(g)["species"][std::size_t(i)];
}

// Grades 1 to 4 map to entries 0 to 3, and other grades are pulled into that range. The fallback
// needs four entries, as it is read with the same index when the table has no usable number.
long long list_at(const Json& stars, const char* key, int star, std::vector<long long> fallback) {
    const Json& l = eng::jget(stars, key);
    const std::size_t i = std::size_t(std::clamp(star, 1, MAX_STARS - 1) - 1);
    return l.is_array() && i < l.size() && l[i].is_number() ? l[i].get<long long>() : fallback[i];
}

// The inner floor comes before the halving. Level 1 needs 100 / 2 = 50; level 2 gives 248 after
// the first floor and needs 124.
long long xp_need(long long lvl) {
    return std::max(1LL, (long long)std::floor(std::floor(60.0 * std::pow(double(lvl), 1.8) + 40.0) * 0.5));
}

// The pointer goes into the roster's list and dies when a pet is added or the list is replaced.
Json* find_pet(Json& roster, const std::string& id) {
    for (Json& p : roster["list"])
        if (eng::jstr(p, "id") == id) return &p;
    return nullptr;
}

// Bought pets can be neither salvaged nor used up as merge copies. Pets exchanged for cores have
// the source "exchange" and don't count as bought.
bool bought(const Json& p) {
    const std::string src = eng::jstr(p, "src");
    return src == "gacha" || src == "shop";
}

std::string pet_name(GameState& g, const Json& p) {
    const std::string n = eng::jstr(p, "name");
    return n.empty() ? eng::jstr(species(g, eng::jstr(p, "sp")), "name", "Pet") : n;
}

// Maps that aren't in the list charge double, like tier 2.
int keeper_factor(const std::string& map) {
    static const std::map<std::string, int> TIER{
        {"asterra", 1}, {"virelia", 1}, {"aurelia", 1}, {"ferrune", 2}};
    auto it = TIER.find(map);
    return it == TIER.end() ? 2 : it->second;
}

// A source such as "cores:40" gives 40, the text after the six-character prefix. If there are
// several, the last one counts; 0 means the species can't be had for cores.
long long core_price(const Json& sp) {
    long long price = 0;
    for (const Json& t : eng::jget(sp, "source"))
        if (t.is_string() && eng::starts_with(t.get<std::string>(), "cores:"))
            price = std::atoll(t.get<std::string>().c_str() + 6);
    return price;
}

// Keeps the list free of repeats, so it can be called for each pet without checking first.
void add_seen(Json& roster, const std::string& sp) {
    Json& seen = roster["seen"];
    if (std::find(seen.begin(), seen.end(), Json(sp)) == seen.end()) seen.push_back(sp);
}

// A one-star, level-1 pet of species `sp` joins the roster.
void new_pet(GameState& g, Json& r, const std::string& sp, const char* src) {
    // Skills are stored as "name:rank". Slot 0 holds the innate skill, slot 1 stays empty until
    // learn() fills it.
    const std::string innate = eng::jstr(species(g, sp), "innate");
    r["list"].push_back({{"id", eng::format("p%llu", (unsigned long long)g.next_id++)},
                         {"sp", sp},
                         {"name", ""},
                         {"star", 1},
                         {"lvl", 1},
                         {"xp", 0},
                         {"xpn", xp_need(1)},
                         {"skin", "default"},
                         {"src", src},
                         {"skills", {innate + ":1", ""}}});
    add_seen(r, sp);
}

// One of the two texts is filled: `refused` goes out as op 106, `ok` inside the roster answer.
// `credits` tells pet_op() that the hero's credits changed and the hero must be resent.
struct Outcome {
    std::string ok, refused;
    bool credits = false;
};

// An empty id is the request to dismiss. An unknown id leaves the pet that is currently active in
// place.
Outcome summon(GameState& g, Json& r, const std::string& id) {
    if (id.empty()) {
        r["active"] = "";
        return {"Pet dismissed", "", false};
    }
    const Json* p = find_pet(r, id);
    if (!p) return {"", "That pet is not in your roster", false};
    r["active"] = id;
    return {pet_name(g, *p) + " is at your side", "", false};
}

// Raises a pet by one star, paid with credits plus either cores or duplicates. Going from 2 to 3
// stars costs 500 * 3 = 1500 credits at the default rate.
Outcome merge(GameState& g, HeroState& h, Json& r, const Json& d) {
    Json* t = find_pet(r, eng::jstr(d, "id"));
    if (!t) return {"", "That pet is not in your roster", false};
    const int st = int(std::clamp<long long>(eng::jint(*t, "star", 1), 1, MAX_STARS));
    if (st >= MAX_STARS) return {"", "This pet has the top star grade", false};
    const Json& stars = eng::jget(table(g), "stars");
    const long long per = eng::jint(stars, "merge_credits_per_star", 500);
    const long long cost = per * (st + 1);
    // Credits are checked before the payment is chosen because the cores branch deducts straight
    // away, and no refusal may follow that.
    if (h.credits < cost) return {"", eng::format("Merging needs %lld credits", cost), false};
    // Any positive number selects payment in cores; the amount taken comes from the table, not
    // from the request.
    const long long cores = eng::jint(d, "cores", 0);
    std::vector<std::string> with;
    if (cores > 0) {
        const long long need = list_at(stars, "merge_cores", st, {10, 20, 30, 40});
        if (eng::jint(r, "cores", 0) < need)
            return {"", eng::format("Merging needs %lld Pet Cores", need), false};
        r["cores"] = eng::jint(r, "cores", 0) - need;
    } else {
        const long long need = list_at(stars, "merge_copies", st, {1, 2, 3, 4});
        // Repeated ids are dropped, so naming one copy twice counts as one. The number left must
        // match exactly, and too many are refused as well.
        for (const Json& w : eng::jget(d, "with"))
            if (w.is_string() && std::find(with.begin(), with.end(), w.get<std::string>()) == with.end())
                with.push_back(w.get<std::string>());
        if ((long long)with.size() != need)
            return {"", eng::format("Merging needs %lld duplicate(s)", need), false};
        // All copies are checked before anything is removed, so one unsuitable copy refuses the
        // merge with no loss.
        for (const std::string& id : with) {
            const Json* c = find_pet(r, id);
            if (!c || id == eng::jstr(*t, "id") || eng::jstr(*c, "sp") != eng::jstr(*t, "sp"))
                return {"", "Duplicates must be other pets of the same species", false};
            // Using up the summoned pet would leave "active" naming a pet that no longer exists.
            if (id == eng::jstr(r, "active")) return {"", "Dismiss the summoned pet first", false};
            if (bought(*c)) return {"", "Bought copies never raise stars", false};
        }
    }
    h.credits -= cost;
    (*t)["star"] = st + 1;
    // Reaching the top grade raises the innate skill to rank 2: "x:1" becomes "x:2".
    if (st + 1 == MAX_STARS && eng::jget(*t, "skills").is_array() && !(*t)["skills"].empty()) {
        const std::string s0 = (*t)["skills"][0].is_string() ? (*t)["skills"][0].get<std::string>() : "";
        (*t)["skills"][0] = s0.substr(0, s0.find(':')) + ":2";
    }
    // The name is taken now because `t` points into the list that is replaced below. The new star
    // is already set, so the copy in `kept` carries it.
    const std::string name = pet_name(g, *t);
    Json kept = Json::array();
    for (Json& p : r["list"])
        if (std::find(with.begin(), with.end(), eng::jstr(p, "id")) == with.end()) kept.push_back(p);
    r["list"] = kept;
    return {eng::format("%s merged to %d stars", name.c_str(), st + 1), "", true};
}

Outcome learn(GameState& g, Json& r, const Json& d) {
    Json* p = find_pet(r, eng::jstr(d, "id"));
    if (!p) return {"", "That pet is not in your roster", false};
    const std::string book = eng::jstr(d, "book");
    const Json& bd = eng::jget(eng::jget(table(g), "books"), book);
    if (!bd.is_object()) return {"", "Unknown skill book", false};
    if (eng::jint(*p, "star", 1) < 3) return {"", "Skill books need 3 stars", false};
    // Books are counted per id in the roster; a missing id counts as none.
    if (eng::jint(eng::jget(r, "books"), book, 0) <= 0) return {"", "You have no such book", false};
    const std::string skill = eng::jstr(bd, "skill");
    if (skill == eng::jstr(species(g, eng::jstr(*p, "sp")), "innate"))
        return {"", "That is the innate skill", false};
    // The list is padded to two entries so that slot 1 exists. Writing that slot replaces any
    // skill learned earlier, while slot 0 is left alone.
    Json& skills = (*p)["skills"];
    if (!skills.is_array()) skills = Json::array();
    while (skills.size() < 2)
        skills.push_back("");
    skills[1] = skill + ":" + std::to_string(std::clamp<long long>(eng::jint(bd, "rank", 1), 1, 3));
    r["books"][book] = eng::jint(r["books"], book, 0) - 1;
    return {pet_name(g, *p) + " learned a new skill", "", false};
}

// The first key found decides, in the order mode, buy, exchange, salvage, name, skin, gel; others
// in the same request are ignored. The first four don't use "id", the rest need it to name a pet
// in the roster.
Outcome command(GameState& g, HeroState& h, Json& r, const std::string& map, const Json& d) {
    if (d.contains("mode")) {
        const std::string m = eng::jstr(d, "mode");
        if (m != "assist" && m != "passive") return {"", "Unknown pet mode", false};
        r["mode"] = m;
        return {"Pet mode: " + m, "", false};
    }
    if (d.contains("buy")) {
        const std::string id = eng::jstr(d, "buy");
        const Json& bd = eng::jget(eng::jget(table(g), "books"), id);
        // Only rank 1 books that have a price are for sale. An unknown id reads as rank 0 and is
        // refused here too.
        if (eng::jint(bd, "rank", 0) != 1 || !eng::jget(bd, "price").is_number())
            return {"", "The Pet Keeper does not sell that book", false};
        // A book priced 100 costs 100 on asterra and 200 on ferrune.
        const long long cost = eng::jint(bd, "price") * keeper_factor(map);
        if (h.credits < cost) return {"", eng::format("That book costs %lld credits", cost), false};
        h.credits -= cost;
        r["books"][id] = eng::jint(r["books"], id, 0) + 1;
        return {"Skill book bought", "", true};
    }
    if (d.contains("exchange")) {
        const std::string sp = eng::jstr(d, "exchange");
        const long long cost = core_price(species(g, sp));
        // This also refuses an unknown species, whose price reads as 0, so new_pet() isn't reached
        // with one.
        if (cost <= 0) return {"", "That pet is not traded for Pet Cores", false};
        if (eng::jint(r, "cores", 0) < cost)
            return {"", eng::format("That pet costs %lld Pet Cores", cost), false};
        r["cores"] = eng::jint(r, "cores", 0) - cost;
        new_pet(g, r, sp, "exchange");
        return {"A new pet joins you", "", false};
    }
    if (d.contains("salvage")) {
        const std::string id = eng::jstr(d, "salvage");
        const Json* p = find_pet(r, id);
        if (!p) return {"", "That pet is not in your roster", false};
        // Keeps "active" pointing at a pet that exists.
        if (id == eng::jstr(r, "active")) return {"", "Summoned pets cannot be salvaged", false};
        if (bought(*p)) return {"", "Gacha / shop pets give no Pet Cores", false};
        Json kept = Json::array();
        for (Json& x : r["list"])
            if (eng::jstr(x, "id") != id) kept.push_back(x);
        r["list"] = kept;
        // The reply below spells out the 10, so it has to change along with SALVAGE_CORES.
        r["cores"] = eng::jint(r, "cores", 0) + SALVAGE_CORES;
        return {"+10 Pet Cores", "", false};
    }
    Json* p = find_pet(r, eng::jstr(d, "id"));
    if (!p) return {"", "That pet is not in your roster", false};
    if (d.contains("name")) {
        const std::string n = eng::trim(eng::jstr(d, "name"));
        // The length is measured in bytes, after trimming.
        if (n.empty() || n.size() > MAX_NAME) return {"", "Names are 1 to 16 characters", false};
        (*p)["name"] = n;
        return {"Renamed to " + n, "", false};
    }
    if (d.contains("skin")) {
        const std::string skin = eng::jstr(d, "skin"), sp = eng::jstr(*p, "sp");
        const Json& skins = eng::jget(species(g, sp), "skins");
        bool owned = false;
        for (std::size_t i = 0; i < skins.size(); ++i)
            if (eng::jstr(skins[i], "id", "default") == skin) {
                const Json& have = eng::jget(r, "skins");
                // A species' first skin is free for everyone. Others must be in the roster's
                // "skins" as "species:skin", and a skin missing from the species' table entry is
                // refused even if the roster lists it.
                owned = i == 0 || std::find(have.begin(), have.end(), Json(sp + ":" + skin)) != have.end();
            }
        if (!owned) return {"", "You do not own that skin", false};
        (*p)["skin"] = skin;
        return {"Skin changed", "", false};
    }
    if (d.contains("gel")) {
        const long long lvl = eng::jint(*p, "lvl", 1);
        // With a hero of level 20, a pet of level 14 still takes gel and one of level 15 doesn't.
        if (lvl >= h.lvl - 5) return {"", "Nutrient Gel works only below your level - 5", false};
        bool paid = false;
        // Gel in stock is used before credits, and then `paid` stays false, so the hero isn't
        // resent.
        if (eng::jint(r, "gel", 0) > 0) {
            r["gel"] = eng::jint(r, "gel", 0) - 1;
        } else if (h.credits >= GEL_CREDITS) {
            h.credits -= GEL_CREDITS;
            paid = true;
        } else {
            return {"", "Nutrient Gel costs 300 credits", false};
        }
        const long long need = std::max<long long>(1, eng::jint(*p, "xpn", xp_need(lvl)));
        // A tenth of the level, at least 1. A level 2 pet at 120 of 124 gains 12, reaches level 3
        // and keeps 8.
        long long xp = eng::jint(*p, "xp", 0) + std::max(1LL, need / 10);
        if (xp >= need) {
            (*p)["lvl"] = lvl + 1;
            (*p)["xpn"] = xp_need(lvl + 1);
            xp -= need;
        }
        (*p)["xp"] = xp;
        return {"Nutrient Gel: +10 % of a level", "", paid};
    }
    return {"", "Unknown pet command", false};
}

} // namespace

Json& pet_roster(GameState& g, const Account& a) {
    // The roster is built once per account. From then on this copy is the one that changes, and
    // the scenario's entry isn't read again for that account.
    auto it = g.pets.find(a.uid);
    if (it != g.pets.end()) return it->second;
    Json r{
        {"list", Json::array()}, {"active", ""},           {"mode", "assist"},       {"cores", 0}, {"gel", 0},
        {"seen", Json::array()}, {"skins", Json::array()}, {"books", Json::object()}};
    const Json& from = eng::jget(g.scenario, "pets");
    // Scenario keys replace the defaults whole, without merging inside them. That is why the types
    // of "books" and "list" are checked again afterwards.
    if (from.is_object())
        for (auto& [k, v] : from.items())
            r[k] = v;
    if (!r["books"].is_object()) r["books"] = Json::object();
    if (!r["list"].is_array()) r["list"] = Json::array();
    // A species the account already owns counts as seen even if the scenario didn't list it.
    for (const Json& p : r["list"])
        add_seen(r, eng::jstr(p, "sp"));
    // "ok" belongs to a reply, so one copied along with the scenario's data must not stay in the
    // stored roster.
    r.erase("ok");
    return g.pets[a.uid] = r;
}

void add_shop_pet(GameState& g, const Account& a, const std::string& sp) {
    // The source "shop" makes bought() true for this pet, which bars it from salvage and from
    // being used up in a merge.
    new_pet(g, pet_roster(g, a), sp, "shop");
}

// The token is species position, skin position and stars: "2.0.3" is the third species in its
// first skin with 3 stars. It is empty when no pet is summoned or the species isn't in the table.
std::string pet_token(GameState& g, const Account& a) {
    Json& r = pet_roster(g, a);
    const Json* p = find_pet(r, eng::jstr(r, "active"));
    if (!p) return "";
    const std::string sp = eng::jstr(*p, "sp");
    const int index = species_index(g, sp);
    if (index < 0) return "";
    // A skin the species doesn't list falls back to 0, its first one.
    int skin = 0;
    const Json& skins = eng::jget(species(g, sp), "skins");
    for (std::size_t i = 0; i < skins.size(); ++i)
        if (eng::jstr(skins[i], "id", "default") == eng::jstr(*p, "skin", "default")) skin = int(i);
    return eng::format("%d.%d.%d", index, skin,
                       int(std::clamp<long long>(eng::jint(*p, "star", 1), 1, MAX_STARS)));
}

// False only for ops outside 25 to 28. A refused request still gets the roster, with an empty
// "ok", after its op 106.
bool pet_op(GameState& g, const Account& a, const std::string& map, std::int64_t op, const Json& d,
            std::vector<std::pair<std::int64_t, Json>>& out) {
    if (op < 25 || op > 28) return false;
    HeroState& h = hero_of(g, a);
    Json& r = pet_roster(g, a);
    Outcome o;
    if (op == 25)
        o = summon(g, r, eng::jstr(d, "id"));
    else if (op == 26)
        o = merge(g, h, r, d);
    else if (op == 27)
        o = learn(g, r, d);
    else
        o = command(g, h, r, map, d);
    if (!o.refused.empty()) out.push_back({106, Json{{"t", o.refused}, {"c", REFUSED_COLOUR}}});
    // A copy, so the "ok" text goes out with this answer and isn't kept in the stored roster.
    Json answer = r;
    answer["ok"] = o.ok;
    out.push_back({119, answer});
    if (o.credits) out.push_back({105, Json()});
    return true;
}

} // namespace tsrv
