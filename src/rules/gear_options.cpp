/*
 * Loads the option table once, repairs it, and answers questions about option lines from that
 * repaired copy. build() replaces bad or absent entries with defaults, so later lookups rely on
 * the keys and types instead of testing them again. Option text has the form key:tier,key:tier;
 * roll() and reroll() write it through format(), and parse() filters it against the slot's pool
 * before stat() or reroll() uses it. The table is shared state in one cache, filled by the first
 * query and dropped by reset(), so do not keep a returned reference across a reset.
 */
#include "rules/gear_options.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "engine/core/log.hpp"
#include "engine/core/text.hpp"
#include "rules/accessory_data.hpp"
#include "rules/class_data.hpp"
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

constexpr const char* FILE_PATH = "data/gear_options.json";

// full decides which keys parse() accepts, live which keys roll() may hand out. A stat with live
// set to false therefore leaves new rolls but still counts on gear that already carries it.
struct Pools {
    std::vector<std::string> full;
    std::vector<std::string> live;
};

// Filled by build() and only read afterwards. tier_weights and the "regular" entry of
// count_weights are sure to be there, which roll_tier() and roll() depend on.
struct Table {
    Json data;
    std::map<std::string, Pools, std::less<>> pools;
    std::vector<double> tier_weights;
    std::map<std::string, std::vector<double>, std::less<>> count_weights;
    int max_options = 4;
};

RulesCache<Table> cache;

void warn_key(const char* key, const std::string& what) {
    eng::warn("[rules] ", FILE_PATH, ": \"", key, "\" ", what);
}

std::vector<std::string> text_list(const Json& j) {
    std::vector<std::string> out;
    if (j.is_array())
        for (auto& v : j)
            if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

// A list of weights, or nothing when it is not a non-empty list of numbers >= 0 with a positive sum.
std::optional<std::vector<double>> weight_list(const Json& j) {
    if (!j.is_array() || j.empty()) return std::nullopt;
    std::vector<double> w;
    double sum = 0;
    for (auto& v : j) {
        if (!v.is_number() || v.get<double>() < 0) return std::nullopt;
        w.push_back(v.get<double>());
        sum += w.back();
    }
    // All-zero weights would leave weighted_pick() nothing to choose between, so they count as
    // invalid too.
    if (sum <= 0) return std::nullopt;
    return w;
}

// Repairs the stat records in place, so that value() finds either five numbers or no "values" at
// all, and stat() a cap that is a number or absent.
void check_stats(Json& stats) {
    for (auto& [key, st] : stats.items()) {
        if (!st.is_object()) {
            warn_key(key.c_str(), "is not a stat record; it counts as 0");
            st = Json::object();
            continue;
        }
        if (st.contains("values")) {
            const Json& v = st["values"];
            bool ok = v.is_array() && v.size() == 5 &&
                      std::all_of(v.begin(), v.end(), [](const Json& x) { return x.is_number(); });
            if (!ok) {
                warn_key(key.c_str(), "needs 5 numbers in \"values\"; missing ones count as 0");
                Json fixed = Json::array();
                // Good entries keep their position: [0.1, "x", 0.3] becomes [0.1, 0, 0.3, 0, 0].
                // The new list is finished before it is assigned, because v refers to the value
                // being replaced.
                for (std::size_t i = 0; i < 5; ++i)
                    fixed.push_back(v.is_array() && i < v.size() && v[i].is_number() ? v[i].get<double>()
                                                                                     : 0.0);
                st["values"] = fixed;
            }
        }
        std::string unit = eng::jstr(st, "unit", "pct");
        if (unit != "pct" && unit != "flat" && unit != "per_s") {
            warn_key(key.c_str(), "has an unknown unit \"" + unit + "\"; shown as a percentage");
            st["unit"] = "pct";
        }
        if (st.contains("cap") && !st["cap"].is_number()) {
            warn_key(key.c_str(), "has a cap that is no number; uncapped");
            st.erase("cap");
        }
    }
}

// Turns the parsed JSON into a complete table; j may be an empty object. With from_file false the
// defaults go in silently, because table() has already warned about the file.
std::unique_ptr<Table> build(Json j, bool from_file) {
    auto t = std::make_unique<Table>();
    auto need = [&](const char* key, bool ok, Json def) {
        if (ok) return;
        if (from_file) warn_key(key, "is missing or invalid; using " + eng::json_dump(def));
        j[key] = std::move(def);
    };
    // These defaults must be in place before check_stats() and the reads further down, which use
    // the keys without testing them.
    need("armour_slots", jget(j, "armour_slots").is_array(), Json(ClassData::ARMOUR_SLOTS));
    need("pools", jget(j, "pools").is_object(), Json::object());
    need("shared_armour", jget(j, "shared_armour").is_array(), Json::array());
    need("stats", jget(j, "stats").is_object(), Json::object());
    need("stone_drop", jget(j, "stone_drop").is_object() && jget(j["stone_drop"], "regular").is_number(),
         Json{{"regular", 0.0}});
    need("tier_weights", weight_list(jget(j, "tier_weights")).has_value(), Json{1, 0, 0, 0, 0});
    // Only "regular" is required, since roll() falls back to it for a rank without weights of its
    // own.
    need("count_weights",
         jget(j, "count_weights").is_object() && weight_list(jget(j["count_weights"], "regular")).has_value(),
         Json{{"regular", {1}}});
    need("max_options",
         jget(j, "max_options").is_number_integer() && j["max_options"].get<std::int64_t>() >= 1, 4);
    check_stats(j["stats"]);

    t->tier_weights = *weight_list(j["tier_weights"]);
    for (auto& [rank, w] : j["count_weights"].items()) {
        auto list = weight_list(w);
        if (list)
            t->count_weights[rank] = *list;
        else if (from_file)
            eng::warn("[rules] ", FILE_PATH, ": count weights of ", rank, " are invalid; ignored");
    }
    t->max_options = static_cast<int>(j["max_options"].get<std::int64_t>());

    std::vector<std::string> armour = text_list(j["armour_slots"]);
    std::vector<std::string> shared = text_list(j["shared_armour"]);
    const Json& stats = j["stats"];
    // Only slots listed under "pools" get an entry, so an armour slot left out there does not
    // receive the shared keys either.
    for (auto& [slot, keys] : j["pools"].items()) {
        Pools p;
        std::vector<std::string> all = text_list(keys);
        if (std::find(armour.begin(), armour.end(), slot) != armour.end())
            all.insert(all.end(), shared.begin(), shared.end());
        std::set<std::string> seen;
        for (auto& k : all) {
            // A repeated key would let one roll carry the same stat twice.
            if (!seen.insert(k).second) continue;
            if (from_file && !stats.contains(k))
                eng::warn("[rules] ", FILE_PATH, ": pool of ", slot, " names ", k, ", which has no stat");
            p.full.push_back(k);
            if (eng::jbool(jget(stats, k), "live", true)) p.live.push_back(k);
        }
        t->pools[slot] = std::move(p);
    }
    // Moved last, because the loops above still read from j.
    t->data = std::move(j);
    return t;
}

// After a failed load the table is built from an empty object. Its pools are empty, so roll()
// returns empty text and parse() drops every entry.
const Table& table() {
    return cache.get([] {
        Json j;
        bool ok = load_rules_json(FILE_PATH, j);
        if (!ok) eng::warn("[rules] ", FILE_PATH, ": gear carries no options until it is fixed");
        return build(ok ? std::move(j) : Json::object(), ok);
    });
}

const Pools& pools_of(std::string_view slot) {
    static const Pools none;
    const Table& t = table();
    auto it = t.pools.find(slot);
    return it == t.pools.end() ? none : it->second;
}

// Reads the leading integer and ignores what follows, so "3x" gives 3. Empty, non-numeric or
// overflowing text gives 0, which parse() rejects as a tier.
int parse_int(std::string_view s) {
    int v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() ? v : 0;
}

// Keys whose value is shown as a reduction. This affects only the sign that value_text() prints,
// not the sum in stat().
bool subtracts(std::string_view key) {
    return eng::ends_with(key, "_taken") || key == "cdr" || key == "dash_cdr";
}

} // namespace

const Json& GearOptions::data() {
    return table().data;
}

const Json& GearOptions::stat_def(std::string_view key) {
    const Json& stats = table().data["stats"];
    auto it = stats.find(key);
    return it == stats.end() ? empty_rules_object() : *it;
}

std::string GearOptions::stat_name(std::string_view key) {
    return eng::jstr(stat_def(key), "name", key);
}

const std::vector<std::string>& GearOptions::pool(std::string_view slot) {
    return pools_of(slot).full;
}

double GearOptions::stone_drop(std::string_view rank) {
    const Json& sd = table().data["stone_drop"];
    const Json& v = eng::jget(sd, rank);
    // An unknown rank gets the regular chance, which build() guarantees to be a number.
    return v.is_number() ? v.get<double>() : eng::jnum(sd, "regular", 0.0);
}

int GearOptions::max_options() {
    return table().max_options;
}

// Scales one random draw to the sum of the weights and walks down the list until the draw is used
// up. With weights {3, 1} and a draw of 0.8, r starts at 3.2, drops to 0.2 and then to -0.8, so
// the result is 2.
int GearOptions::weighted_pick(const std::vector<double>& weights, eng::Rng& rng) {
    double sum = 0;
    for (double w : weights)
        sum += w;
    double r = rng.randf() * sum;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        r -= weights[i];
        if (r < 0) return static_cast<int>(i) + 1;
    }
    // Also reached when rounding leaves r at zero or just above after the last weight.
    return static_cast<int>(weights.size());
}

// The clamp matters when the file lists more than five weights: with seven, positions 6 and 7 both
// become tier 5.
int GearOptions::roll_tier(eng::Rng& rng) {
    return std::clamp(weighted_pick(table().tier_weights, rng), 1, 5);
}

// Entries that fail a check are skipped without an error. If the slot's pool holds crit and hp,
// "crit:3,crit:5,hp:9" yields only crit at tier 3: the second crit is a duplicate and 9 is no
// tier.
OptionList GearOptions::parse(std::string_view o, std::string_view slot) {
    OptionList out;
    const auto& full = pool(slot);
    const int max = max_options();
    for (auto& part : eng::split(o, ",", false)) {
        std::string_view p = part;
        std::size_t c = p.find(':');
        std::string_view key = p.substr(0, c);
        int tier = 0;
        if (c != std::string_view::npos) {
            std::string_view rest = p.substr(c + 1);
            // Text after a second colon is ignored. An entry without any colon keeps tier 0 and is
            // dropped below.
            tier = parse_int(rest.substr(0, rest.find(':')));
        }
        // The limit counts kept entries only, so invalid ones do not use up a place.
        if (tier < 1 || tier > 5 || static_cast<int>(out.size()) >= max) continue;
        if (std::find(full.begin(), full.end(), key) == full.end()) continue;
        if (std::any_of(out.begin(), out.end(), [&](const OptionEntry& e) { return e.key == key; })) continue;
        out.push_back({std::string(key), tier});
    }
    return out;
}

// Writes the form that parse() reads; an empty list gives empty text.
OptionString GearOptions::format(const OptionList& list) {
    std::string s;
    for (auto& e : list) {
        if (!s.empty()) s += ',';
        s += e.key + ":" + std::to_string(e.tier);
    }
    return s;
}

// The live keys are copied because the shuffle reorders them. Taking the first few after it gives
// distinct keys, as build() has removed duplicates from the pool.
OptionString GearOptions::roll(std::string_view slot, std::string_view rank, eng::Rng& rng) {
    std::vector<std::string> keys = pools_of(slot).live;
    if (keys.empty()) return {};
    rng.shuffle(keys);
    const Table& t = table();
    auto it = t.count_weights.find(rank);
    if (it == t.count_weights.end()) it = t.count_weights.find("regular");
    int count = weighted_pick(it->second, rng);
    // A slot with fewer live keys than the picked count gets one line per key: a count of 3 with
    // two keys becomes 2.
    count = std::clamp(count, 1, static_cast<int>(keys.size()));
    OptionList list;
    for (int i = 0; i < count; ++i)
        list.push_back({keys[static_cast<std::size_t>(i)], roll_tier(rng)});
    return format(list);
}

// The index refers to the parsed list, not to the raw text: in "bad:9,crit:3" entry 0 is crit if
// the slot allows it. The returned text is rebuilt from that list, so rejected entries disappear
// from it. The new tier can equal the old one.
std::optional<OptionReroll> GearOptions::reroll(std::string_view o, std::string_view slot, int i,
                                                eng::Rng& rng) {
    OptionList list = parse(o, slot);
    if (i < 0 || i >= static_cast<int>(list.size())) return std::nullopt;
    OptionEntry& e = list[static_cast<std::size_t>(i)];
    OptionReroll r;
    r.key = e.key;
    r.old_tier = e.tier;
    e.tier = roll_tier(rng);
    r.new_tier = e.tier;
    r.o = format(list);
    return r;
}

// Tiers outside 1 to 5 read the nearest end, so 0 acts as 1 and 9 as 5. An unknown key or a stat
// without values gives 0.
double GearOptions::value(std::string_view key, int tier) {
    const Json& v = eng::jget(stat_def(key), "values");
    std::size_t t = static_cast<std::size_t>(std::clamp(tier, 1, 5)) - 1;
    return v.is_array() && t < v.size() ? eng::as_num(v[t]) : 0.0;
}

std::string GearOptions::value_text(std::string_view key, int tier) {
    double v = value(key, tier);
    std::string unit = eng::jstr(stat_def(key), "unit", "pct");
    // Whole numbers print as reals: a value from the file may not fit an int
    // (+ 0.0 turns a -0 into 0).
    if (unit == "flat") return eng::format("+%.0f", std::trunc(v) + 0.0);
    if (unit == "per_s") return eng::format("+%.0f /s", std::trunc(v) + 0.0);
    double p = v * 100.0;
    const char* sign = subtracts(key) ? "-" : "+";
    double whole = std::round(p);
    // Multiplying by 100 leaves rounding noise (0.07 becomes slightly more than 7), so a
    // near-whole result prints without decimals. 0.07 gives "+7%", while 0.125 gives "+12.5%".
    if (std::abs(p - whole) <= 1e-5 * std::max(std::abs(p), std::abs(whole)))
        return eng::format("%s%.0f%%", sign, whole + 0.0);
    return eng::format("%s%.1f%%", sign, p);
}

double GearOptions::stat(const Json& gear, std::string_view weapon_o, std::string_view key) {
    double total = AccessoryData::stat(gear, key);
    std::vector<std::string_view> counted{key};
    // An all_def line counts towards both defences, with the value from its own record.
    if (key == "phys_def" || key == "energy_def") counted.push_back("all_def");
    // Parse each text once and pick out every counted key.
    auto add_from = [&](std::string_view o, std::string_view slot) {
        if (o.empty()) return;
        for (auto& e : parse(o, slot))
            if (std::find(counted.begin(), counted.end(), e.key) != counted.end())
                total += value(e.key, e.tier);
    };
    if (gear.is_object())
        for (auto& [slot, piece] : gear.items())
            if (piece.is_object()) add_from(eng::jstr(piece, "o"), slot);
    add_from(weapon_o, "weapon");
    const Json& cap = eng::jget(stat_def(key), "cap");
    // The cap applies once to the whole sum, accessory base stats included, and not to single
    // pieces.
    if (cap.is_number()) total = std::min(total, cap.get<double>());
    return total;
}

void GearOptions::reset() {
    cache.reset();
}

} // namespace tol
