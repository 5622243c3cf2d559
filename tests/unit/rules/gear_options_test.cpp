// GearOptions against a small fixture table: pools, parsing, seeded rolls and
// rerolls, value texts, stat sums with caps, and broken files.
#include <map>
#include <set>

#include "engine/core/log.hpp"
#include "rules_fixture.hpp"

namespace tol {
namespace {

using eng::Json;

// "legs" is an armour slot without a pool; "old" is retired (live false).
const char* OPTIONS = R"({
  "armour_slots": ["helmet", "chest", "legs"],
  "pools": {
    "helmet": ["hp", "crit"],
    "chest": ["hp", "phys_def", "all_def"],
    "ring": ["crit", "atk", "regen", "cdr", "mon_dmg_taken"],
    "necklace": ["hp", "dr"],
    "weapon": ["atk", "crit", "old"]
  },
  "shared_armour": ["dr", "old", "hp"],
  "stats": {
    "hp": {"name": "Max HP", "values": [0.02, 0.04, 0.06, 0.09, 0.12], "cap": 0.1},
    "crit": {"name": "Crit chance", "values": [0.01, 0.025, 0.03, 0.045, 0.06]},
    "atk": {"name": "Attack", "values": [3, 6, 12.7, 15, 22], "unit": "flat"},
    "regen": {"values": [2, 4, 30, 11, 16], "unit": "per_s"},
    "cdr": {"name": "Skill cooldowns", "values": [0.02, 0.03, 0.06, 0.07, 0.1], "unit": "pct"},
    "mon_dmg_taken": {"values": [0.01, 0.02, 0.035, 0.05, 0.07]},
    "dr": {"values": [0.01, 0.02, 0.03, 0.04, 0.05], "cap": 0.2},
    "phys_def": {"values": [0.01, 0.02, 0.03, 0.04, 0.05]},
    "all_def": {"values": [0.1, 0.2, 0.3, 0.4, 0.5]},
    "old": {"name": "Old stat", "values": [1, 1, 1, 1, 1], "live": false}
  },
  "stone_drop": {"regular": 0.02, "boss": 1.0},
  "tier_weights": [50, 25, 15, 7, 3],
  "count_weights": {"regular": [60, 30, 10], "elite": [0, 0, 1]},
  "max_options": 3
})";

// Writes the option table for each test. The tests that need a broken or missing file use the
// other fixture below.
class GearOptionsFixture : public test::FixtureContent {
  protected:
    void SetUp() override {
        FixtureContent::SetUp();
        write("data/gear_options.json", OPTIONS);
    }
};

// An armour slot's pool is its own keys followed by the shared ones that are not there yet: helmet
// has hp and crit, takes dr and old, and skips the second hp. Retired keys stay in the pool,
// because worn items may still carry them.
TEST_F(GearOptionsFixture, PoolsAddSharedArmourKeysOnce) {
    EXPECT_EQ(GearOptions::pool("helmet"), (std::vector<std::string>{"hp", "crit", "dr", "old"}));
    EXPECT_EQ(GearOptions::pool("ring").size(), 5u); // not an armour slot: no shared keys
    EXPECT_TRUE(GearOptions::pool("legs").empty());  // armour slot without its own pool
    EXPECT_TRUE(GearOptions::pool("boots").empty());
    EXPECT_EQ(GearOptions::stat_name("crit"), "Crit chance");
    // A stat without a name shows its key.
    EXPECT_EQ(GearOptions::stat_name("regen"), "regen");
    EXPECT_TRUE(GearOptions::stat_def("nothing").empty());
    EXPECT_DOUBLE_EQ(GearOptions::stone_drop("boss"), 1.0);
    // A rank with no chance of its own uses the one for "regular".
    EXPECT_DOUBLE_EQ(GearOptions::stone_drop("elite"), 0.02);
}

// Parsing is forgiving: a bad entry is skipped and the rest is still read. An entry counts when
// its key is in the slot's pool, its tier is 1 to 5 and the key has not come up before. Of a
// repeated key the first entry wins.
TEST_F(GearOptionsFixture, ParseKeepsValidEntriesInOrder) {
    using L = OptionList;
    // Two rows are easy to misread. "crit:2:9" keeps tier 2 and ignores the third part. In the row
    // with two crits, the repeat does not use up one of the three places, so regen still fits.
    struct Row {
        const char* o;
        const char* slot;
        L want;
    } rows[] = {
        {"", "ring", {}},
        {"crit:2,atk:4", "ring", {{"crit", 2}, {"atk", 4}}},
        {"crit:2,crit:4", "ring", {{"crit", 2}}},
        {"crit:0,atk:6,regen:x,cdr", "ring", {}},
        {",,crit:3,,", "ring", {{"crit", 3}}},
        {"crit:2:9", "ring", {{"crit", 2}}},
        {"hp:1,crit:1", "ring", {{"crit", 1}}},            // hp is no ring key
        {"dr:2,old:3", "helmet", {{"dr", 2}, {"old", 3}}}, // shared keys, retired ones too
        {"crit:1,atk:1,regen:1,cdr:1", "ring", {{"crit", 1}, {"atk", 1}, {"regen", 1}}}, // max_options 3
        {"crit:1,crit:2,atk:1,regen:1,cdr:1", "ring", {{"crit", 1}, {"atk", 1}, {"regen", 1}}},
        {"hp:2", "legs", {}},
        {"atk:3", "nowhere", {}},
    };
    for (auto& r : rows)
        EXPECT_EQ(GearOptions::parse(r.o, r.slot), r.want) << r.o << " on " << r.slot;
    // `format` is the reverse of `parse`, and gives an empty text for an empty list.
    EXPECT_EQ(GearOptions::format({{"crit", 2}, {"atk", 4}}), "crit:2,atk:4");
    EXPECT_EQ(GearOptions::format({}), "");
}

TEST_F(GearOptionsFixture, RollsFollowTheCountAndTierWeights) {
    // A fixed seed makes the run repeatable, so the tolerances below cannot fail by chance from
    // one run to the next.
    eng::Rng rng(1234);
    const int N = 20000;
    std::map<int, int> counts, tiers;
    for (int i = 0; i < N; ++i) {
        OptionString o = GearOptions::roll("ring", "regular", rng);
        OptionList l = GearOptions::parse(o, "ring");
        // Parsing drops invalid and repeated entries, so a roll that survives the round trip
        // unchanged had none.
        ASSERT_EQ(GearOptions::format(l), o) << "every rolled entry is valid and distinct";
        ++counts[static_cast<int>(l.size())];
        for (auto& e : l)
            ++tiers[e.tier];
    }
    // There is no weight for zero options: the first count weight, 60 of 100, stands for one
    // option.
    EXPECT_EQ(counts[0], 0);
    EXPECT_NEAR(counts[1] / double(N), 0.6, 0.02);
    EXPECT_NEAR(counts[2] / double(N), 0.3, 0.02);
    EXPECT_NEAR(counts[3] / double(N), 0.1, 0.015);
    // Tier shares are measured against all rolled lines, not against items. With 1.5 lines per
    // item on average that is about 30000.
    int total = 0;
    for (auto& [t, n] : tiers)
        total += n;
    const double want[] = {0.5, 0.25, 0.15, 0.07, 0.03};
    // Tiers start at 1 and the array at 0, hence the shift by one.
    for (int t = 1; t <= 5; ++t)
        EXPECT_NEAR(tiers[t] / double(total), want[t - 1], 0.015) << "tier " << t;
}

// Rolling uses a narrower pool than parsing: retired keys can still be read but do not come up on
// new items.
TEST_F(GearOptionsFixture, RollsUseTheRankAndOnlyLiveKeys) {
    eng::Rng rng(7);
    std::map<std::string, int> seen;
    for (int i = 0; i < 3000; ++i) {
        // elite always asks for 3; the weapon's roll pool has only 2 live keys.
        OptionList w = GearOptions::parse(GearOptions::roll("weapon", "elite", rng), "weapon");
        // Keys are drawn without repeats, so the count is cut down to the keys there are. Had a
        // key been drawn twice, parsing would have dropped one and left a size of 1.
        ASSERT_EQ(w.size(), 2u);
        for (auto& e : w)
            ++seen[e.key];
        // A rank without weights rolls like "regular"; never zero options.
        OptionList h = GearOptions::parse(GearOptions::roll("helmet", "champion", rng), "helmet");
        ASSERT_GE(h.size(), 1u);
        // The helmet can get "old" through the shared armour keys, so this checks that the live
        // filter covers those too.
        for (auto& e : h)
            ASSERT_NE(e.key, "old");
    }
    EXPECT_EQ(seen.count("old"), 0u);
    // With two live keys and two lines per weapon, atk is on each of the 3000.
    EXPECT_EQ(seen["atk"], 3000);
    // A slot without a pool, or one that is not known, rolls an empty text, whatever the rank.
    EXPECT_EQ(GearOptions::roll("legs", "boss", rng), "");
    EXPECT_EQ(GearOptions::roll("nowhere", "regular", rng), "");
    // The same seed rolls the same lines.
    eng::Rng a(99), b(99);
    EXPECT_EQ(GearOptions::roll("ring", "regular", a), GearOptions::roll("ring", "regular", b));
}

// A reroll picks one line by index and draws a new tier for it; the key, the order and the other
// lines stay. An index that names no line gives no result.
TEST_F(GearOptionsFixture, RerollChangesOneTierAndKeepsTheRest) {
    eng::Rng rng(5);
    EXPECT_FALSE(GearOptions::reroll("crit:2,atk:4", "ring", 2, rng).has_value());
    EXPECT_FALSE(GearOptions::reroll("crit:2,atk:4", "ring", -1, rng).has_value());
    EXPECT_FALSE(GearOptions::reroll("", "ring", 0, rng).has_value());
    std::map<int, int> tiers;
    for (int i = 0; i < 10000; ++i) {
        // The invalid and repeated entries of the old text are dropped.
        auto r = GearOptions::reroll("hp:5,crit:2,crit:3,atk:4,regen:9", "ring", 1, rng);
        ASSERT_TRUE(r.has_value());
        // The index counts the entries left after parsing, not those in the text. Only crit:2 and
        // atk:4 survive, so index 1 is atk, although the second entry of the raw text is crit:2.
        EXPECT_EQ(r->key, "atk");
        EXPECT_EQ(r->old_tier, 4);
        ASSERT_EQ(r->o, "crit:2,atk:" + std::to_string(r->new_tier));
        ++tiers[r->new_tier];
    }
    // Rerolls use the same tier weights as new items, so tier 1 comes up half of the time and tier
    // 5 in about 3 of 100. The old tier has no influence.
    EXPECT_NEAR(tiers[1] / 10000.0, 0.5, 0.02);
    EXPECT_NEAR(tiers[5] / 10000.0, 0.03, 0.01);
    EXPECT_GT(tiers[4], 0); // the same tier as before can come up
}

TEST_F(GearOptionsFixture, ValuesAndTheirTexts) {
    EXPECT_DOUBLE_EQ(GearOptions::value("crit", 2), 0.025);
    // Tiers outside 1 to 5 are clamped, so 0 reads as tier 1 and 8 as tier 5.
    EXPECT_DOUBLE_EQ(GearOptions::value("crit", 0), 0.01);
    EXPECT_DOUBLE_EQ(GearOptions::value("crit", 8), 0.06);
    EXPECT_DOUBLE_EQ(GearOptions::value("nothing", 3), 0.0);
    // Shares are shown times 100 with at most one decimal here, and a whole number has none: 0.09
    // is "9%", 0.045 is "4.5%". Flat values lose their fraction, so 12.7 shows as 12. The stats
    // that lower something, cdr and mon_dmg_taken, are stored as positive numbers and shown with a
    // minus.
    struct Row {
        const char* key;
        int tier;
        const char* text;
    } rows[] = {
        {"cdr", 3, "-6%"},
        {"crit", 2, "+2.5%"},
        {"crit", 4, "+4.5%"},
        {"hp", 4, "+9%"},
        {"atk", 3, "+12"},
        {"regen", 3, "+30 /s"},
        {"mon_dmg_taken", 3, "-3.5%"},
        {"mon_dmg_taken", 5, "-7%"},
        {"nothing", 1, "+0%"},
    };
    for (auto& r : rows)
        EXPECT_EQ(GearOptions::value_text(r.key, r.tier), r.text) << r.key << " " << r.tier;
}

// A stat is the sum of three sources: the fixed base of accessories, which depends on their slot
// and tier, the option lines of the worn pieces, and the weapon's line passed as text. The cap is
// applied once, to the finished sum. Lines are parsed for their slot, so chest's crit:5 adds
// nothing.
TEST_F(GearOptionsFixture, StatSumsWornPiecesWeaponAndAccessoriesUnderTheCap) {
    Json gear = {
        {"helmet", {{"set", "nova"}, {"tier", 3}, {"o", "hp:1,crit:2,dr:1"}}},
        {"chest",
         {{"set", "nova"}, {"tier", 3}, {"o", "phys_def:2,all_def:1,crit:5"}}}, // crit is no chest key
        {"ring", {{"set", "acc"}, {"tier", 3}, {"o", "crit:1,atk:2"}}},
        {"necklace", {{"set", "acc"}, {"tier", 1}, {"o", "dr:5"}}},
    };
    // crit: ring base 0.03 + helmet 0.025 + ring 0.01 + weapon 0.045
    EXPECT_NEAR(GearOptions::stat(gear, "crit:4,atk:1", "crit"), 0.11, 1e-12);
    // atk (flat, no cap): ring base 11 + ring 6 + weapon 3
    EXPECT_NEAR(GearOptions::stat(gear, "crit:4,atk:1", "atk"), 20.0, 1e-12);
    // phys_def also counts all_def
    EXPECT_NEAR(GearOptions::stat(gear, "", "phys_def"), 0.02 + 0.1, 1e-12);
    // energy_def has no entry in the table and still gets all_def's 0.1. Asking for all_def itself
    // counts it once.
    EXPECT_NEAR(GearOptions::stat(gear, "", "energy_def"), 0.1, 1e-12);
    EXPECT_NEAR(GearOptions::stat(gear, "", "all_def"), 0.1, 1e-12);
    // dr: necklace base 0.02 + helmet 0.01 + necklace 0.05 = 0.08, under its cap of 0.2
    EXPECT_NEAR(GearOptions::stat(gear, "", "dr"), 0.08, 1e-12);
    // hp: the cap bounds the accessory base part too (0.15 from a tier 5 necklace)
    Json big = {{"necklace", {{"set", "acc"}, {"tier", 5}}}, {"helmet", {{"tier", 1}, {"o", "hp:1"}}}};
    // The necklace base of 0.15 and the helmet's 0.02 make 0.17, cut to the cap of 0.1.
    EXPECT_DOUBLE_EQ(GearOptions::stat(big, "", "hp"), 0.1);
    // Two pieces of 0.12 each: one alone would already pass the cap.
    Json many = Json::object();
    for (const char* s : {"helmet", "chest"})
        many[s] = {{"tier", 5}, {"o", "hp:5"}};
    EXPECT_DOUBLE_EQ(GearOptions::stat(many, "", "hp"), 0.1);
    EXPECT_DOUBLE_EQ(GearOptions::stat(Json::object(), "", "hp"), 0.0);
    // Null gear counts as nothing worn, and the weapon's line is still added.
    EXPECT_DOUBLE_EQ(GearOptions::stat(Json(), "atk:5", "atk"), 22.0);
}

// Starts without an option table, so each test writes its own broken one or tests the missing
// file.
class GearOptionsBadFiles : public test::FixtureContent {};

TEST_F(GearOptionsBadFiles, MissingFileRollsNothingButStillSumsAccessories) {
    eng::LogCapture log;
    eng::Rng rng(1);
    // The first query reads the file, so the warning can be checked only after it.
    EXPECT_EQ(GearOptions::roll("ring", "boss", rng), "");
    EXPECT_TRUE(log.contains("[rules] data/gear_options.json: file missing"));
    EXPECT_TRUE(GearOptions::parse("crit:2", "ring").empty());
    EXPECT_FALSE(GearOptions::reroll("crit:2", "ring", 0, rng).has_value());
    EXPECT_DOUBLE_EQ(GearOptions::stone_drop("boss"), 0.0);
    Json gear = {{"ring", {{"set", "acc"}, {"tier", 2}, {"o", "atk:5"}}}};
    // 7 is the ring's tier 2 base, which does not come from the option file. The two atk:5 lines,
    // on ring and weapon, add nothing because no pool allows them.
    EXPECT_DOUBLE_EQ(GearOptions::stat(gear, "atk:5", "atk"), 7.0);
    EXPECT_EQ(GearOptions::value_text("crit", 1), "+0%");
}

// Each key is judged by itself: a bad one is replaced and named in the log, while the good parts
// of the file stay in use.
TEST_F(GearOptionsBadFiles, BrokenKeysAreNamedAndReplaced) {
    eng::LogCapture log;
    write("data/gear_options.json", R"({
      "pools": {"ring": ["crit", "ghost", 5]},
      "stats": {"crit": {"values": [0.01, "x"], "unit": "percent", "cap": "high"}},
      "stone_drop": {"boss": 1},
      "tier_weights": [0, 0, 0, 0, 0],
      "count_weights": {"regular": [1, 1], "elite": "lots"},
      "max_options": 0
    })");
    eng::Rng rng(3);
    // Several faults meet here. "ghost" has no stat and 5 is no key, which leaves crit to roll;
    // "elite" has no usable count weights, yet a roll still gives a line. With all tier weights at
    // zero, the tier stays at 1.
    for (int i = 0; i < 50; ++i) {
        OptionList l = GearOptions::parse(GearOptions::roll("ring", "elite", rng), "ring");
        ASSERT_FALSE(l.empty());
        for (auto& e : l)
            EXPECT_EQ(e.tier, 1);
    }
    EXPECT_DOUBLE_EQ(GearOptions::value("crit", 1), 0.01);
    // The valid first number is kept. The list should have five, and the second one is not a
    // number, so it reads as 0.
    EXPECT_DOUBLE_EQ(GearOptions::value("crit", 2), 0.0);
    EXPECT_DOUBLE_EQ(GearOptions::stone_drop("boss"), 0.0); // no "regular": the whole record is replaced
    // A limit of 0 would allow no options at all, so the default of 4 takes its place.
    EXPECT_EQ(GearOptions::max_options(), 4);
    for (const char* part :
         {"\"armour_slots\" is missing", "\"shared_armour\" is missing", "\"stone_drop\" is missing",
          "\"tier_weights\" is missing", "\"max_options\" is missing", "\"crit\" needs 5 numbers",
          "unknown unit", "cap that is no number", "count weights of elite",
          "names ghost, which has no stat"})
        EXPECT_TRUE(log.contains(part)) << part;
}

// Guards the text conversion against values too big for a 32-bit int, whose largest value is
// 2147483647. For a share the product with 100 matters: 5e7 still fits, 5e9 does not.
TEST_F(GearOptionsBadFiles, ValuesBeyondAnIntShowInFull) {
    write("data/gear_options.json", R"({
      "stats": {
        "atk": {"values": [1e12, -0.5, 3, 4, 5], "unit": "flat"},
        "regen": {"values": [3e9, 2, 3, 4, 5], "unit": "per_s"},
        "crit": {"values": [5e7, -1e10, 0.03, 0.04, 0.05]}
      }
    })");
    // Fractions are cut towards zero, so -0.5 becomes a plain 0 with no minus of its own. The
    // leading plus does not look at the value's sign, which is why a negative share reads "+-".
    struct Row {
        const char* key;
        int tier;
        std::string text;
    } rows[] = {
        {"atk", 1, "+1000000000000"},
        {"atk", 2, "+0"},
        {"regen", 1, "+3000000000 /s"},
        {"crit", 1, "+5000000000%"},
        {"crit", 2, "+-1000000000000%"},
    };
    for (auto& r : rows)
        EXPECT_EQ(GearOptions::value_text(r.key, r.tier), r.text) << r.key << " " << r.tier;
}

TEST_F(GearOptionsBadFiles, NotAnObject) {
    eng::LogCapture log;
    // A lone string is valid JSON, so this gets past the parser and tests the check of the
    // top-level type.
    write("data/gear_options.json", "\"options\"");
    EXPECT_TRUE(GearOptions::pool("helmet").empty());
    EXPECT_TRUE(log.contains("not a JSON object"));
}

} // namespace
} // namespace tol
