/*
 * Loads the class rules, repairs them once in build and answers questions about classes, skills,
 * worn armour and attack speed from the result. Lookups go through table() and the cache to one
 * Table, and several hand out references into it. Because build fills missing fields and makes
 * sure that a blade class exists, the later code reads required fields without checks of its own.
 * The gear part works on top: weight_of feeds weight_sum, which set_tier uses, and
 * gear_attack_rate feeds hit_scale.
 */
#include "rules/class_data.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "engine/core/log.hpp"
#include "rules/rules_file.hpp"

namespace tol {

namespace {

using eng::jbool;
using eng::jget;
using eng::jhas;
using eng::jint;
using eng::jnum;
using eng::Json;
using eng::jstr;

constexpr const char* FILE_PATH = "data/classes.json";

// What the game runs on when the file is missing or lacks a class: a plain
// fighter with an auto attack and no skills.
Json fallback_class(const std::string& id) {
    // It has the fields that check_class requires, so it stays as it is when it passes through
    // build. check_auto also borrows its auto record for a class without one.
    return Json{{"name", id == "blade" ? "Blade" : id},
                {"role", ""},
                {"hp", 650.0},
                {"speed", 128.0},
                {"weapon", "sword_plasma"},
                {"auto", {{"interval", 0.5}, {"range", 40.0}, {"mult", 1.0}, {"shape", "single"}}},
                {"skills", Json::array()}};
}

// The repaired JSON beside typed copies of its order and bar size. build writes the same values
// back into data, so the two must be changed together.
struct Table {
    Json data;
    std::vector<std::string> order;
    int pages = 2;
    int slots = 6;
};

RulesCache<Table> cache;

bool is_num(const Json& j, const char* key) {
    return jget(j, key).is_number();
}

// Fills a required key that the game reads without a default, with a warning.
void need(Json& obj, const char* key, const Json& def, const std::string& where, bool ok) {
    // The caller has already judged the value; a default written here becomes part of the table,
    // so later readers find the key filled.
    if (ok) return;
    eng::warn("[rules] ", FILE_PATH, ": ", where, " lacks a valid \"", key, "\"; using ",
              eng::json_dump(def));
    obj[key] = def;
}

void check_auto(Json& def, const std::string& cls) {
    std::string where = "class " + cls + " auto";
    if (!jget(def, "auto").is_object()) {
        eng::warn("[rules] ", FILE_PATH, ": class ", cls, " lacks an \"auto\" record; using a plain attack");
        def["auto"] = fallback_class(cls)["auto"];
        return;
    }
    Json& a = def["auto"];
    // is_num comes first so that the number is read only where there is one. Zero is refused
    // because attack rates are computed as 1 / interval.
    need(a, "interval", 0.5, where, is_num(a, "interval") && a["interval"].get<double>() > 0);
    if (jhas(a, "interval_base") && !(is_num(a, "interval_base") && a["interval_base"].get<double>() > 0)) {
        eng::warn("[rules] ", FILE_PATH, ": ", where, " has an invalid \"interval_base\"; ignored");
        // An optional key, so a bad value is removed and not replaced; interval_base_of then uses
        // the plain interval.
        a.erase("interval_base");
    }
    need(a, "range", 40.0, where, is_num(a, "range"));
    need(a, "mult", 1.0, where, is_num(a, "mult"));
    need(a, "shape", "single", where, jget(a, "shape").is_string());
    if (jstr(a, "shape") == "cone") need(a, "dot", 0.5, where, is_num(a, "dot"));
}

void check_skill(Json& sk, const std::string& where) {
    if (sk.contains("passive")) return; // passives need nothing more
    need(sk, "cd", 5.0, where, is_num(sk, "cd"));
    need(sk, "unlock", 1, where, is_num(sk, "unlock"));
    // A skill without a shape counts as "none" and needs no measures. A cone needs range and dot,
    // a line range and width.
    std::string shape = jstr(sk, "shape", "none");
    if (shape == "cone" || shape == "line") need(sk, "range", 60.0, where, is_num(sk, "range"));
    if (shape == "cone") need(sk, "dot", 0.5, where, is_num(sk, "dot"));
    if (shape == "line") need(sk, "width", 12.0, where, is_num(sk, "width"));
}

// seen_ids is shared by the calls for all classes, so a skill id already held by an earlier class
// is dropped from this one.
void check_class(Json& def, const std::string& cls, std::set<std::string>& seen_ids) {
    std::string where = "class " + cls;
    need(def, "name", cls, where, jget(def, "name").is_string());
    need(def, "role", "", where, jget(def, "role").is_string());
    need(def, "hp", 650.0, where, is_num(def, "hp") && def["hp"].get<double>() > 0);
    need(def, "speed", 128.0, where, is_num(def, "speed"));
    need(def, "weapon", "sword_plasma", where, jget(def, "weapon").is_string());
    check_auto(def, cls);
    if (!jget(def, "skills").is_array()) {
        eng::warn("[rules] ", FILE_PATH, ": class ", cls, " lacks a \"skills\" list; it has no skills");
        def["skills"] = Json::array();
    }
    // The good skills are moved into a new list that replaces the old one after the loop; until
    // then the old list holds moved-out entries.
    Json kept = Json::array();
    for (auto& sk : def["skills"]) {
        std::string id = sk.is_object() ? jstr(sk, "id") : "";
        if (id.empty()) {
            eng::warn("[rules] ", FILE_PATH, ": class ", cls, " has a skill without an id; dropped");
            continue;
        }
        // Skill ids name books, sounds and effects across all classes.
        if (!seen_ids.insert(id).second) {
            eng::warn("[rules] ", FILE_PATH, ": skill id ", id, " in class ", cls, " is used twice; dropped");
            continue;
        }
        check_skill(sk, "skill " + id);
        kept.push_back(std::move(sk));
    }
    def["skills"] = std::move(kept);
}

// The steps depend on each other: classes are checked, bad ones erased, blade secured, and only
// then is the order list filtered against the classes that remain.
std::unique_ptr<Table> build(Json j) {
    auto t = std::make_unique<Table>();
    if (!j.is_object()) j = Json::object();
    if (!jget(j, "classes").is_object()) {
        if (!j.empty()) eng::warn("[rules] ", FILE_PATH, ": no \"classes\" record");
        j["classes"] = Json::object();
    }
    Json& classes = j["classes"];
    // Checked in the file's own order where it gives one, so the first holder of a skill id keeps it.
    std::vector<std::string> check_order;
    // Unknown and repeated names are passed over silently here, as the second pass over the list
    // warns about them.
    if (jget(j, "order").is_array())
        for (auto& c : j["order"])
            if (c.is_string() && classes.contains(c.get<std::string>()) &&
                std::find(check_order.begin(), check_order.end(), c.get<std::string>()) == check_order.end())
                check_order.push_back(c.get<std::string>());
    // Classes that the order list leaves out are checked too, after the listed ones.
    for (auto& [k, v] : classes.items())
        if (std::find(check_order.begin(), check_order.end(), k) == check_order.end())
            check_order.push_back(k);
    std::set<std::string> seen_ids;
    std::vector<std::string> bad;
    for (auto& cls : check_order) {
        Json& def = classes[cls];
        if (!def.is_object()) {
            eng::warn("[rules] ", FILE_PATH, ": class ", cls, " is not a record; dropped");
            bad.push_back(cls);
            continue;
        }
        check_class(def, cls, seen_ids);
    }
    for (auto& b : bad)
        classes.erase(b);
    // get_class_def dereferences this class as its last resort, so the table must hold it.
    if (!classes.contains("blade")) {
        eng::warn("[rules] ", FILE_PATH, ": no \"blade\" class; using a plain stand-in");
        classes["blade"] = fallback_class("blade");
    }

    std::set<std::string> in_order;
    if (jget(j, "order").is_array()) {
        for (auto& c : j["order"]) {
            std::string id = c.is_string() ? c.get<std::string>() : eng::json_dump(c);
            // The insert fails for a repeated id, so ["blade", "blade", 3] leaves just "blade". A
            // class missing from the list can still be looked up by id, but order() does not name
            // it.
            if (!c.is_string() || !classes.contains(id) || !in_order.insert(id).second) {
                eng::warn("[rules] ", FILE_PATH, ": order entry ", id, " is no class or repeated; skipped");
                continue;
            }
            t->order.push_back(id);
        }
    } else {
        eng::warn("[rules] ", FILE_PATH, ": no \"order\" list; using the class ids");
    }
    // Covers both a missing list and one with no usable entry.
    if (t->order.empty())
        for (auto& [k, v] : classes.items())
            t->order.push_back(k);
    j["order"] = t->order;

    const Json& bar = jget(j, "bar");
    std::int64_t pages = jint(bar, "pages", 0), slots = jint(bar, "slots", 0);
    // Missing numbers read as 0 and fail here. 8 pages of 8 make 64 and pass; 5 of 13 make 65 and
    // fall back to 2 of 6.
    if (pages < 1 || slots < 1 || pages * slots > 64) {
        eng::warn("[rules] ", FILE_PATH, ": no valid \"bar\" (pages, slots); using 2 pages of 6");
        pages = 2;
        slots = 6;
    }
    t->pages = static_cast<int>(pages);
    t->slots = static_cast<int>(slots);
    j["bar"] = Json{{"pages", t->pages}, {"slots", t->slots}};
    t->data = std::move(j);
    return t;
}

const Table& table() {
    return cache.get([] {
        Json j;
        if (!load_rules_json(FILE_PATH, j)) {
            eng::warn("[rules] ", FILE_PATH, ": the classes fall back to a plain blade");
            j = Json{{"order", {"blade"}},
                     {"bar", {{"pages", 2}, {"slots", 6}}},
                     {"classes", {{"blade", fallback_class("blade")}}}};
        }
        return build(std::move(j));
    });
}

const Json* find_class(std::string_view cls) {
    const Json& classes = table().data["classes"];
    auto it = classes.find(cls);
    return it == classes.end() ? nullptr : &*it;
}

double interval_of(const Json& a) {
    // The lower bound keeps the divisions by the interval finite.
    return std::max(1e-6, jnum(a, "interval", 0.5));
}
double interval_base_of(const Json& a) {
    return std::max(1e-6, jnum(a, "interval_base", interval_of(a)));
}

} // namespace

int WeightCounts::of(std::string_view weight) const {
    if (weight == "heavy") return heavy;
    if (weight == "medium") return medium;
    if (weight == "light") return light;
    return 0;
}

// An unknown key reads as 0. A new stat needs a branch here and in weight_sum; without them its
// value is silently lost.
double WeightSum::get(std::string_view key) const {
    if (key == "armor") return armor;
    if (key == "cap") return cap;
    if (key == "hp") return hp;
    if (key == "atk_rate") return atk_rate;
    if (key == "move") return move;
    if (key == "crit") return crit;
    if (key == "skill") return skill;
    if (key == "heal") return heal;
    if (key == "cdr") return cdr;
    return 0.0;
}

const Json& ClassData::data() {
    return table().data;
}
const std::vector<std::string>& ClassData::order() {
    return table().order;
}
int ClassData::bar_size() {
    return table().pages * table().slots;
}
int ClassData::slots_per_page() {
    return table().slots;
}
bool ClassData::has(std::string_view cls) {
    return find_class(cls) != nullptr;
}

const Json& ClassData::get_class_def(std::string_view cls) {
    const Json* d = find_class(cls);
    // An unknown class gets the blade's record, and so the blade's skills and attack; ask has()
    // first where that matters.
    return d ? *d : *find_class("blade");
}

const Json& ClassData::skills(std::string_view cls) {
    return get_class_def(cls)["skills"];
}

const Json& ClassData::skill(std::string_view cls, std::string_view id) {
    // A miss gives a shared empty object, so the result can be kept as a reference and tested for
    // being empty.
    if (id.empty()) return empty_rules_object();
    for (auto& sk : skills(cls))
        if (jstr(sk, "id") == id) return sk;
    return empty_rules_object();
}

bool ClassData::is_passive(const Json& sk) {
    return sk.is_object() && sk.contains("passive");
}

Json ClassData::actives(std::string_view cls) {
    Json out = Json::array();
    for (auto& sk : skills(cls))
        if (!is_passive(sk)) out.push_back(sk);
    return out;
}

Json ClassData::passives(std::string_view cls) {
    Json out = Json::array();
    for (auto& sk : skills(cls))
        if (is_passive(sk)) out.push_back(sk);
    return out;
}

// The lowest tier among the armour slots, at most 5, and 0 as soon as one slot is bare. With a
// class given, a set of mixed weights loses one tier: all pieces at tier 4 give 4 when they share
// a weight and 3 when they do not.
int ClassData::set_tier(const Json& gear, std::string_view cls) {
    int tier = 5;
    for (auto& slot : ARMOUR_SLOTS) {
        const Json& piece = jget(gear, slot);
        if (!piece.is_object()) return 0;
        tier = std::min<int>(tier, static_cast<int>(jint(piece, "tier", 0)));
    }
    if (!cls.empty() && weight_sum(gear, cls).full.empty()) tier -= 1;
    return std::max(0, tier);
}

// The piece's own weight counts if it is one of the three known words; otherwise the class
// decides, and an unknown class gives medium.
std::string ClassData::weight_of(const Json& piece, std::string_view cls) {
    std::string w = jstr(piece, "w");
    if (w == "heavy" || w == "medium" || w == "light") return w;
    auto it = WEIGHT_CLASS.find(cls);
    return it == WEIGHT_CLASS.end() ? "medium" : it->second;
}

WeightSum ClassData::weight_sum(const Json& gear, std::string_view cls) {
    WeightSum s;
    for (auto& slot : ARMOUR_SLOTS) {
        const Json& piece = jget(gear, slot);
        if (!piece.is_object()) continue;
        std::string w = weight_of(piece, cls);
        if (w == "heavy")
            ++s.n.heavy;
        else if (w == "medium")
            ++s.n.medium;
        else
            ++s.n.light;
        for (auto& [stat, v] : WEIGHT_STATS.at(w)) {
            // The table holds the value of a full set and each piece adds a sixth: a stat of 0.12
            // gives 0.02 per piece, so 0.08 for four pieces. Mixed weights add up their shares.
            double add = v / 6.0;
            if (stat == "armor")
                s.armor += add;
            else if (stat == "cap")
                s.cap += add;
            else if (stat == "hp")
                s.hp += add;
            else if (stat == "atk_rate")
                s.atk_rate += add;
            else if (stat == "move")
                s.move += add;
            else if (stat == "crit")
                s.crit += add;
            else if (stat == "skill")
                s.skill += add;
            else if (stat == "heal")
                s.heal += add;
            else if (stat == "cdr")
                s.cdr += add;
        }
    }
    for (const char* w : {"heavy", "medium", "light"})
        if (s.n.of(w) == 6) s.full = w;
    return s;
}

// Attacks per second, rising in a straight line from the base rate at tier 0 to the top rate at
// tier 5. With interval 0.5 and interval_base 1.0 the rates run from 1 to 2, so tier 3 gives 1.6.
// Without an interval_base both ends are equal and the tier changes nothing.
double ClassData::gear_attack_rate(std::string_view cls, int tier) {
    const Json& a = get_class_def(cls)["auto"];
    double top = 1.0 / interval_of(a);
    double base = 1.0 / interval_base_of(a);
    int t = std::clamp(tier, 0, 5);
    return base + (top - base) * t / 5.0;
}

double ClassData::hit_scale(std::string_view cls, int tier) {
    const Json& a = get_class_def(cls)["auto"];
    double top = 1.0 / interval_of(a);
    // Weighs a hit against the slower rate. At tier 5 the ratio is 1 and so is the scale; with
    // rates from 1 to 2, tier 0 gives 2 raised to HIT_SPEED_EXP.
    return std::pow(top / gear_attack_rate(cls, tier), HIT_SPEED_EXP);
}

double ClassData::passive_stat(std::string_view cls, std::string_view key, const Json& known) {
    double sum = 0.0;
    for (auto& sk : skills(cls)) {
        if (!is_passive(sk)) continue;
        // If known is no record, the class's passives all count, learned or not.
        if (known.is_object() && !knows(sk, known)) continue;
        sum += jnum(sk["passive"], key, 0.0);
    }
    return sum;
}

bool ClassData::knows(const Json& sk, const Json& known) {
    // Skills unlocked at level 1 or below need no learning, and without a record of known skills
    // everything counts as known.
    if (jnum(sk, "unlock", 1.0) <= 1.0 || !known.is_object()) return true;
    return known.contains(jstr(sk, "id"));
}

// Searches the classes in display order and returns a copy with its class id; an unknown or empty
// id gives an empty class and an empty object.
std::pair<std::string, Json> ClassData::book_skill(std::string_view id) {
    if (!id.empty())
        for (auto& cls : order())
            for (auto& sk : skills(cls))
                if (jstr(sk, "id") == id) return {cls, sk};
    return {"", Json::object()};
}

// Fills the first page with the earliest skills, keeps its last slot for an ult and puts the
// remaining skills on the later pages.
std::vector<std::string> ClassData::default_loadout(std::string_view cls) {
    const int n = slots_per_page();
    std::vector<const Json*> act;
    for (auto& sk : skills(cls))
        if (!is_passive(sk)) act.push_back(&sk);
    // Equal unlock levels keep their file order.
    std::stable_sort(act.begin(), act.end(), [](const Json* a, const Json* b) {
        return jnum(*a, "unlock", 1.0) < jnum(*b, "unlock", 1.0);
    });
    std::vector<std::string> ults, rest;
    for (auto* sk : act)
        (jbool(*sk, "ult") ? ults : rest).push_back(jstr(*sk, "id"));

    std::vector<std::string> bar(static_cast<std::size_t>(bar_size()));
    // With 2 pages of 6, eight ordinary skills and an ult, five go to slots 0 to 4, the ult to
    // slot 5 and three to slots 6 to 8; slots 9 to 11 stay empty strings.
    std::size_t first = std::min<std::size_t>(static_cast<std::size_t>(n - 1), rest.size());
    for (std::size_t i = 0; i < first; ++i)
        bar[i] = rest[i];
    // Takes the ult with the lowest unlock level; further ults get no slot, and without one the
    // slot stays empty.
    if (!ults.empty()) bar[static_cast<std::size_t>(n - 1)] = ults.front();
    std::size_t slot = static_cast<std::size_t>(n);
    // Stops at the end of the bar, so skills beyond it are left out.
    for (std::size_t i = first; i < rest.size() && slot < bar.size(); ++i)
        bar[slot++] = rest[i];
    return bar;
}

void ClassData::reset() {
    cache.reset();
}

} // namespace tol
