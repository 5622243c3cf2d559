// Fuzz harness: the rules data readers. Each input is written as both
// data/classes.json and data/gear_options.json of a scratch content root,
// the tables are read afresh and every query the game makes runs over them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/core/log.hpp"
#include "engine/core/rng.hpp"
#include "engine/io/content.hpp"
#include "fuzz/scratch_dir.hpp"
#include "rules/class_data.hpp"
#include "rules/gear_options.hpp"

namespace {

using eng::Json;

// One folder serves the whole process: the content root is set to it once at start-up, and each
// input is then written into that same folder.
fuzz::ScratchDir& root() {
    static fuzz::ScratchDir dir;
    return dir;
}

// A full armour set and accessories, as a hero might wear them.
Json worn_gear() {
    Json gear = Json::object();
    for (auto& slot : tol::ClassData::ARMOUR_SLOTS)
        gear[slot] = {{"set", "x"}, {"tier", 3}, {"o", ""}};
    // Unlike the armour pieces, the ring has no "o" entry, so the queries also meet a piece
    // without an option string.
    gear["ring"] = {{"set", "acc"}, {"tier", 2}};
    return gear;
}

void class_queries() {
    using tol::ClassData;
    ClassData::data();
    ClassData::bar_size();
    if (ClassData::slots_per_page() < 1) std::abort();
    Json gear = worn_gear();
    for (auto& cls : ClassData::order()) {
        if (!ClassData::has(cls)) {
            std::fprintf(stderr, "class %s is listed but not found\n", cls.c_str());
            std::abort();
        }
        ClassData::get_class_def(cls);
        ClassData::actives(cls);
        ClassData::passives(cls);
        // The loadout must fill the bar exactly, whatever size the table gives. A negative bar
        // size would turn into a huge unsigned number here and abort as well.
        if (ClassData::default_loadout(cls).size() != static_cast<std::size_t>(ClassData::bar_size()))
            std::abort();
        // Includes a negative tier, zero and 6, so the lookups are also asked for tiers a table
        // may not list.
        for (int tier = -1; tier <= 6; ++tier) {
            ClassData::gear_attack_rate(cls, tier);
            ClassData::hit_scale(cls, tier);
        }
        ClassData::passive_stat(cls, "crit");
        ClassData::passive_stat(cls, "crit", Json::object());
        ClassData::set_tier(gear, cls);
        ClassData::weight_sum(gear, cls);
        for (auto& sk : ClassData::skills(cls)) {
            std::string id = eng::jstr(sk, "id");
            ClassData::skill(cls, id);
            ClassData::book_skill(id);
            ClassData::knows(sk, Json{{id, 1}});
        }
    }
    ClassData::get_class_def("no such class");
}

void option_queries() {
    using tol::GearOptions;
    GearOptions::data();
    const int max = GearOptions::max_options();
    // The fixed seed makes the same input roll the same options every time, so a failure can be
    // replayed.
    eng::Rng rng(7);
    for (int i = 0; i < 4; ++i)
        GearOptions::roll_tier(rng);
    // The fixed names are tried even when the input has no "pools"; a pool of the same name is
    // merely run twice.
    std::vector<std::string> slots{"weapon", "ring", "chest", "helmet"};
    for (auto& [slot, keys] : eng::jget(GearOptions::data(), "pools").items())
        slots.push_back(slot);
    Json gear = worn_gear();
    for (auto& slot : slots) {
        for (const char* rank : {"regular", "elite", "boss"}) {
            tol::OptionString o = GearOptions::roll(slot, rank, rng);
            tol::OptionList list = GearOptions::parse(o, slot);
            if (static_cast<int>(list.size()) > max) std::abort();
            // Goes one step past both ends: with 3 options i runs from -1 to 3, so -1 and 3 name
            // no option and reroll has to cope with them.
            for (int i = -1; i <= static_cast<int>(list.size()); ++i)
                GearOptions::reroll(o, slot, i, rng);
            gear["chest"]["o"] = o;
            for (auto& e : list)
                GearOptions::stat(gear, o, e.key);
        }
        for (auto& key : GearOptions::pool(slot)) {
            GearOptions::stat_name(key);
            for (int tier = 0; tier <= 6; ++tier)
                GearOptions::value_text(key, tier);
        }
    }
    for (auto& [key, st] : eng::jget(GearOptions::data(), "stats").items()) {
        for (int tier = 1; tier <= 5; ++tier)
            GearOptions::value_text(key, tier);
        // A hand-made broken option string: for a key "crit" it is "crit:3,crit:9,:2,,", with a
        // repeated key, a tier of 9, an entry without a key and empty entries.
        GearOptions::stat(gear, key + ":3," + key + ":9,:2,,", key);
    }
    for (const char* rank : {"regular", "elite", "boss", ""})
        GearOptions::stone_drop(rank);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::log_set_quiet(true);
    eng::Content::set_root(root().path.string());
    eng::Content::clear_overlays();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    root().write("data/classes.json", data, size);
    root().write("data/gear_options.json", data, size);
    // Both files are written before the resets and the queries come after them; without the
    // resets, tables kept from an earlier input could answer for this one.
    tol::ClassData::reset();
    tol::GearOptions::reset();
    class_queries();
    option_queries();
    return 0;
}
