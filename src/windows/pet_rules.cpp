/*
 * Turns the roster record and the pet table into the values, names and button reasons the Pets
 * window shows. `roster` tidies the record, `listed` drops species the table lacks, and sorting
 * and selection then work on that list. Numbers come from the table where it has them and from the
 * constant lists below where it does not, so a partial table still gives results. The functions
 * keep nothing between calls, and `demo_roster` builds a record with the same "list" that `roster`
 * reads.
 */
#include "windows/pet_rules.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "creatures/pet_view.hpp"
#include "engine/core/text.hpp"
#include "world/map_records.hpp"

namespace tol {

namespace {

using eng::Json;

// The result refers into `table`, which must outlive it. A miss gives one shared empty object, so
// callers test `empty()` and not null.
const Json& species_in(const Json& table, const std::string& id) {
    static const Json none = Json::object();
    for (const Json& s : eng::jget(table, "species"))
        if (s.is_object() && eng::jstr(s, "id") == id) return s;
    return none;
}

// Bad entries are replaced one by one: [1, "x", 1.5] with `RANK_MULT` gives 1, 1.25, 1.5, and a
// bad entry past the fallback's end becomes 1. The result is non-empty whenever the fallback is,
// which `skill_desc` needs for its index.
std::vector<double> numbers(const Json& list, const std::vector<double>& fallback) {
    if (!list.is_array() || list.empty()) return fallback;
    std::vector<double> out;
    for (std::size_t i = 0; i < list.size(); ++i)
        out.push_back(list[i].is_number() ? list[i].get<double>()
                                          : (i < fallback.size() ? fallback[i] : 1.0));
    return out;
}

} // namespace

const std::map<std::string, int> PetRules::RARITY_ORDER{
    {"common", 0}, {"rare", 1}, {"epic", 2}, {"legendary", 3}};
const std::map<std::string, std::string> PetRules::ROLE{
    {"striker", "Striker"}, {"swarm", "Swarm"}, {"disruptor", "Disruptor"}, {"scout", "Scout"}};
const std::array<const char*, 3> PetRules::ROMAN{"I", "II", "III"};
const std::map<std::string, int> PetRules::KEEPER_TIER{
    {"asterra", 1}, {"virelia", 1}, {"aurelia", 1}, {"ferrune", 2}};
// These lists are indexed by star - 1 or rank - 1. Keep them non-empty, because `list_at` falls
// back to their last element.
const std::vector<double> PetRules::SHARE{0.2, 0.25, 0.3, 0.35, 0.4};
const std::vector<double> PetRules::RANK_MULT{1.0, 1.25, 1.5};
const std::vector<double> PetRules::MERGE_COPIES{1, 2, 3, 4};
const std::vector<double> PetRules::MERGE_CORES{10, 20, 30, 40};

PetRoster PetRules::roster(const Json& record) {
    PetRoster r = ServerRecords::pet_roster(record);
    std::size_t i = 0;
    for (const Json& raw : eng::jget(record, "list")) {
        if (!raw.is_object()) continue;
        // Walks the raw list and the parsed one side by side. `i` moves only for objects, so this
        // relies on `pet_roster` keeping one entry for each object, in the same order.
        PetEntry& e = r.list[i++];
        e.star = std::clamp<std::int64_t>(e.star, 1, MAX_STARS);
        e.lvl = eng::jint(raw, "lvl", 1);
    }
    return r;
}

std::vector<PetEntry> PetRules::listed(const PetRoster& r, const Json& table) {
    std::vector<PetEntry> out;
    for (const PetEntry& e : r.list)
        if (!species_in(table, e.sp).empty()) out.push_back(e);
    return out;
}

// The pointer leads into `list`, so it is good only until that vector is changed, re-sorted or
// destroyed. Empty ids are skipped so that "nothing selected" cannot match an entry with an empty
// id.
const PetEntry* PetRules::selection(const std::vector<PetEntry>& list, const std::string& sel,
                                    const std::string& active) {
    for (const std::string& want : {sel, active})
        if (!want.empty())
            for (const PetEntry& e : list)
                if (e.id == want) return &e;
    return list.empty() ? nullptr : &list.front();
}

PetRules::Slot PetRules::slot(const std::string& text) {
    Slot s;
    const auto colon = text.find(':');
    s.skill = text.substr(0, colon);
    // "pet_volley:2" gives rank 2, and "pet_volley" without a colon keeps rank 1. A rank of 9
    // becomes 3, and text that is not a number reads as 0 and becomes 1.
    if (colon != std::string::npos) s.rank = std::clamp(std::atoi(text.c_str() + colon + 1), 1, 3);
    return s;
}

PetRules::Slot PetRules::slot_of(const PetEntry& e, int i) {
    // The cast turns a negative index into a huge one, so this single test covers both ends and
    // gives an empty slot.
    return std::size_t(i) < e.skills.size() ? slot(e.skills[std::size_t(i)]) : Slot{};
}

std::string PetRules::roman(int rank) {
    return ROMAN[std::size_t(std::clamp(rank, 1, 3) - 1)];
}

bool PetRules::is_bought(const std::string& src) {
    return src == "gacha" || src == "shop";
}

// The pet's own name wins; otherwise the species name goes through `stage_name` with the pet's
// stars.
std::string PetRules::shown_name(const PetEntry& e, const Json& sp) {
    if (!e.name.empty()) return e.name;
    return PetView::stage_name(eng::jstr(sp, "name", "?"), int(e.star));
}

long long PetRules::xp_need(long long lvl) {
    // Level 1 gives a base of 100 and a need of 50; level 10 gives 3825 and 1912.
    const double base = std::floor(60.0 * std::pow(double(lvl), 1.8) + 40.0);
    return std::max(1LL, (long long)std::floor(base * 0.5));
}

std::string PetRules::short_number(double v) {
    std::string s = eng::format("%.2f", std::round(v * 100.0) / 100.0);
    // The two fixed decimals make this loop stop at the point at the latest, so 100.00 becomes 100
    // and not 1. A tiny negative such as -0.001 ends as "-0", which the last line turns into "0".
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

std::string PetRules::skill_desc(const Json& table, const Json& sd, int rank) {
    const std::vector<double> mult = numbers(eng::jget(table, "rank_mult"), RANK_MULT);
    // The rank is held to the length of the list in use, which may be longer or shorter than
    // three.
    const double m = mult[std::size_t(std::clamp(rank, 1, int(mult.size())) - 1)];
    const Json& util = eng::jget(sd, "util");
    // Out-of-combat speed replaces the table's description: 0.1 at rank 2 with the default 1.25
    // reads "+12.5 %". Pickup range only adds to the description, and only once the multiplier is
    // above 1.
    if (eng::jhas(util, "ooc_speed"))
        return eng::format("+%s %% move speed out of combat.",
                           short_number(eng::jnum(util, "ooc_speed") * m * 100.0).c_str());
    if (eng::jhas(util, "pickup_radius") && m > 1.0)
        return eng::format("%s Pickup range x%s.", eng::jstr(sd, "desc").c_str(), short_number(m).c_str());
    return eng::jstr(sd, "desc");
}

// Each key packs its fields into decimal places, the leading one weighing most. An epic with 3
// stars at level 18 gives 1803 by level, 2318 by rarity and 3182 by default. The fields stay apart
// only while levels are below 100. An unknown rarity counts as common.
long long PetRules::sort_key(const std::string& sort, const Json& sp, const PetEntry& e) {
    auto it = RARITY_ORDER.find(eng::jstr(sp, "rarity"));
    const long long r = it == RARITY_ORDER.end() ? 0 : it->second;
    const long long st = e.star, lv = e.lvl;
    if (sort == "level") return lv * 100 + st;
    if (sort == "rarity") return r * 1000 + st * 100 + lv;
    return st * 1000 + lv * 10 + r;
}

void PetRules::sort_entries(std::vector<PetEntry>& list, const std::string& sort, const Json& table) {
    std::stable_sort(list.begin(), list.end(), [&](const PetEntry& a, const PetEntry& b) {
        // Highest key first. The strict > is required by the sort, and being stable it leaves
        // equal pets in roster order.
        return sort_key(sort, species_in(table, a.sp), a) > sort_key(sort, species_in(table, b.sp), b);
    });
}

double PetRules::list_at(const Json& list, int index, const std::vector<double>& fallback) {
    if (index < 0) index = 0;
    if (list.is_array() && std::size_t(index) < list.size() && list[std::size_t(index)].is_number())
        return list[std::size_t(index)].get<double>();
    // Past the end of the defaults the last one is used, so index 6 of `SHARE` gives 0.4.
    return std::size_t(index) < fallback.size() ? fallback[std::size_t(index)] : fallback.back();
}

double PetRules::damage_share(const Json& table, int star) {
    return list_at(eng::jget(eng::jget(table, "stars"), "mult"), std::clamp(star, 1, MAX_STARS) - 1, SHARE);
}

double PetRules::level_factor(long long lvl, long long owner_level) {
    // Level 10 under an owner of level 20 gives 0.6 + 0.4 x 0.5 = 0.8. A pet above its owner's
    // level stays at 1.0, and the floor of 1 on the owner's level prevents a division by zero.
    return 0.6 + 0.4 * std::min(1.0, double(lvl) / double(std::max(1LL, owner_level)));
}

PetRules::MergeNeeds PetRules::merge_needs(const Json& table, int star) {
    const Json& stars = eng::jget(table, "stars");
    // Four merges lead from 1 star to 5, so the lists are read at 0 to 3. With the defaults a
    // 2-star pet needs 2 copies, 20 cores and 500 x 3 = 1500 credits, the 3 being the star it
    // reaches.
    const int st = std::clamp(star, 1, MAX_STARS - 1);
    MergeNeeds n;
    n.copies = (long long)list_at(eng::jget(stars, "merge_copies"), st - 1, MERGE_COPIES);
    n.cores = (long long)list_at(eng::jget(stars, "merge_cores"), st - 1, MERGE_CORES);
    const Json& per = eng::jget(stars, "merge_credits_per_star");
    n.credits = (per.is_number() ? per.get<long long>() : CREDITS_PER_STAR) * (star + 1);
    return n;
}

std::vector<std::string> PetRules::owned_skins(const Json& sp, const std::vector<std::string>& owned) {
    std::vector<std::string> out;
    const std::string id = eng::jstr(sp, "id");
    bool first = true;
    for (const Json& s : eng::jget(sp, "skins")) {
        const std::string skin = eng::jstr(s, "id", "default");
        // The first skin listed is free to each pet of the species; the others need a
        // "species:skin" entry in `owned`, so skins of two species may share an id.
        if (first || std::find(owned.begin(), owned.end(), id + ":" + skin) != owned.end())
            out.push_back(skin);
        first = false;
    }
    return out;
}

std::string PetRules::next_skin(const std::vector<std::string>& owned, const std::string& current) {
    if (owned.empty()) return "";
    auto it = std::find(owned.begin(), owned.end(), current);
    // Steps on and wraps round: the last skin, or one not owned, leads to the first. The order of
    // the tests matters, since the iterator may be advanced only after it is known not to be the
    // end.
    if (it == owned.end() || ++it == owned.end()) return owned.front();
    return *it;
}

std::string PetRules::salvage_block(const PetEntry& e, const std::string& active) {
    if (e.id == active) return "Summoned pets cannot be salvaged";
    if (is_bought(e.src)) return "Gacha / shop pets give no Pet Cores";
    return "";
}

std::string PetRules::duplicate_block(const PetEntry& e, const std::string& active) {
    // Tested before the summoned case, the reverse of `salvage_block`: a bought pet that is also
    // summoned gets the reason that dismissing it would not remove.
    if (is_bought(e.src)) return eng::format("%s copy: never raises stars", e.src.c_str());
    if (e.id == active) return "summoned: dismiss it first";
    return "";
}

std::string PetRules::learn_block(const PetEntry& e, const Json& sp, const std::string& skill, int rank) {
    if (e.star < 3) return "needs 3 stars";
    if (skill == eng::jstr(sp, "innate")) return "innate skill";
    // Slot 1 is the second slot. Only the same skill at the same rank is refused, so a book of
    // another rank passes. The empty test keeps an empty slot from matching an empty skill name.
    const Slot s1 = slot_of(e, 1);
    if (!s1.empty() && s1.skill == skill && s1.rank == std::clamp(rank, 1, 3)) return "already known";
    return "";
}

int PetRules::keeper_tier(const std::string& map_id, const std::vector<NpcSpot>& npcs, glm::vec2 at) {
    for (const NpcSpot& n : npcs) {
        if (!eng::ends_with(n.id, "pet_keeper")) continue;
        // A distance of exactly `KEEPER_REACH` still counts. The first keeper in reach settles the
        // answer, and the factor depends on the map, not on which keeper it is.
        if (glm::distance(at, n.pos) > KEEPER_REACH) continue;
        auto it = KEEPER_TIER.find(map_id);
        return it == KEEPER_TIER.end() ? OTHER_MAP_TIER : it->second;
    }
    return 0;
}

long long PetRules::core_price(const Json& sp) {
    long long price = 0;
    for (const Json& tag : eng::jget(sp, "source"))
        if (tag.is_string() && eng::starts_with(tag.get<std::string>(), "cores:"))
            price = std::atoll(tag.get<std::string>().c_str() + 6);
    return price;
}

Json PetRules::demo_roster(const Json& table, const std::vector<std::string>& args) {
    struct Row {
        std::string sp;
        int star, lvl;
        const char* src;
        const char* name;
    };
    std::vector<Row> rows{{"clipper_bot", 3, 18, "quest", "Sparky"}, {"clipper_bot", 1, 6, "drop", ""},
                          {"moss_mite", 2, 9, "drop", ""},           {"dawn_kid", 3, 14, "drop", ""},
                          {"scrap_mite", 4, 20, "drop", ""},         {"mantis_nymph", 5, 20, "drop", ""},
                          {"solar_drone", 1, 3, "gacha", ""},        {"clipper_bot", 1, 2, "gacha", ""}};
    // An argument rewrites the first row only: "--pet=moss_mite:4" makes it a 4-star moss_mite,
    // and without a colon it has 1 star. Its level and name stay, and the last such argument wins.
    for (const std::string& a : args) {
        if (!eng::starts_with(a, "--pet=")) continue;
        const std::string v = a.substr(6);
        const auto colon = v.find(':');
        rows[0].sp = v.substr(0, colon);
        rows[0].star =
            colon == std::string::npos ? 1 : std::clamp(std::atoi(v.c_str() + colon + 1), 1, MAX_STARS);
    }
    Json list = Json::array(), seen = Json::array();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        const Json& sp = species_in(table, r.sp);
        // Ids follow the row number, so a skipped species leaves a gap and does not shift the
        // others. If the first row is skipped, "demo0" matches no pet and `selection` falls
        // through to the first one listed.
        if (sp.empty()) continue;
        const long long need = xp_need(r.lvl);
        const std::string innate = eng::jstr(sp, "innate");
        // Slots use the "skill:rank" form that `slot` reads. The innate skill is rank 2 at 5
        // stars, and the second slot fills from 3 stars, the same limit as in `learn_block`,
        // unless it would repeat the innate skill.
        Json skills = Json::array({innate + (r.star >= 5 ? ":2" : ":1"),
                                   r.star >= 3 && innate != "pet_volley" ? "pet_volley:2" : ""});
        list.push_back({{"id", eng::format("demo%d", int(i))},
                        {"sp", r.sp},
                        {"name", r.name},
                        {"star", r.star},
                        {"lvl", r.lvl},
                        {"xp", need / 3},
                        {"xpn", need},
                        {"skin", "default"},
                        {"src", r.src},
                        {"shine", 0},
                        {"skills", skills}});
        if (std::find(seen.begin(), seen.end(), Json(r.sp)) == seen.end()) seen.push_back(r.sp);
    }
    // Adds a seen species that the built-in rows do not own, without listing it twice if an
    // argument chose it.
    if (std::find(seen.begin(), seen.end(), Json("halo_wisp")) == seen.end()) seen.push_back("halo_wisp");
    return {{"active", "demo0"},
            {"mode", "assist"},
            {"cores", 35},
            {"gel", 2},
            {"list", list},
            {"seen", seen},
            {"skins", Json::array()},
            {"books", {{"book_pet_burst_1", 1}, {"book_pet_snare_2", 2}, {"book_pet_strike_1", 1}}},
            {"ok", ""}};
}

} // namespace tol
