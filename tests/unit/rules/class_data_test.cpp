// ClassData against a small fixture table and against broken files.
#include <cmath>

#include "engine/core/log.hpp"
#include "rules_fixture.hpp"

namespace tol {
namespace {

using eng::Json;

// Two classes; guardian comes first in `order`. Blade has eight non-ultimate
// actives (unlock levels out of order, two ties), two ultimates and two passives.
const char* CLASSES = R"({
  "order": ["guardian", "blade"],
  "bar": {"pages": 2, "slots": 6},
  "classes": {
    "blade": {"name": "Blade", "role": "Brawler", "hp": 700, "speed": 130, "weapon": "knuckles_x",
      "auto": {"interval": 0.5, "interval_base": 1.0, "range": 40, "mult": 1.0, "shape": "single"},
      "skills": [
        {"id": "b_a6", "unlock": 20, "cd": 5},
        {"id": "b_a1", "unlock": 1, "cd": 5},
        {"id": "b_ult2", "unlock": 40, "cd": 60, "ult": true},
        {"id": "b_a3", "unlock": 5, "cd": 5},
        {"id": "b_a2", "unlock": 1, "cd": 5},
        {"id": "b_ult1", "unlock": 30, "cd": 60, "ult": true},
        {"id": "b_a4", "unlock": 8, "cd": 5},
        {"id": "b_a5", "unlock": 12, "cd": 5},
        {"id": "b_a7", "unlock": 25, "cd": 5},
        {"id": "b_a8", "unlock": 33, "cd": 5},
        {"id": "b_p1", "unlock": 1, "passive": {"hp": 0.1, "crit": 0.02}},
        {"id": "b_p2", "unlock": 15, "passive": {"hp": 0.05, "dr": 0.04}}
      ]},
    "guardian": {"name": "Guardian", "role": "Defender", "hp": 900, "speed": 118, "weapon": "sword_shield",
      "auto": {"interval": 0.8, "range": 46, "mult": 1.1, "shape": "cone", "dot": 0.5},
      "skills": [
        {"id": "g_bash", "name": "Bash", "unlock": 1, "cd": 6, "shape": "cone", "range": 50, "dot": 0.5, "mult": 1.5},
        {"id": "g_book", "name": "Late Skill", "unlock": 30, "cd": 9},
        {"id": "g_wall", "unlock": 1, "passive": {"dr": 0.05}}
      ]}
  }
})";

// Puts the fixture table in place before each test. The base SetUp runs first, and the table is
// written after it, so a test that derives from this class starts with both classes loaded from
// known text.
class ClassDataFixture : public test::FixtureContent {
  protected:
    void SetUp() override {
        FixtureContent::SetUp();
        write("data/classes.json", CLASSES);
    }
};

// Builds a full set: one "recruit" piece of the given tier in each armour slot. With an empty `w`
// the key is left out altogether, so the weight has to come from the class. Tests then erase or
// change single slots to get their special cases.
Json armour(int tier, const std::string& w = "") {
    Json g = Json::object();
    for (auto& s : ClassData::ARMOUR_SLOTS) {
        g[s] = {{"set", "recruit"}, {"tier", tier}};
        if (!w.empty()) g[s]["w"] = w;
    }
    return g;
}

// Covers the plain queries and what they answer for ids that do not exist. An unknown class falls
// back to blade, while an unknown or foreign skill gives an empty record.
TEST_F(ClassDataFixture, LooksUpClassesAndSkills) {
    eng::LogCapture log;
    EXPECT_EQ(ClassData::order(), (std::vector<std::string>{"guardian", "blade"}));
    // 2 pages of 6 slots.
    EXPECT_EQ(ClassData::bar_size(), 12);
    EXPECT_EQ(ClassData::slots_per_page(), 6);
    EXPECT_TRUE(ClassData::has("guardian"));
    EXPECT_FALSE(ClassData::has("wizard"));
    EXPECT_EQ(eng::jstr(ClassData::get_class_def("wizard"), "name"), "Blade");
    // The fallback covers the skill list too: blade's 8 normal actives, 2 ultimates and 2 passives
    // make 12.
    EXPECT_EQ(ClassData::skills("wizard").size(), 12u);
    EXPECT_EQ(eng::jstr(ClassData::skill("guardian", "g_bash"), "name"), "Bash");
    EXPECT_TRUE(ClassData::skill("guardian", "").empty());
    EXPECT_TRUE(ClassData::skill("guardian", "b_a1").empty()); // another class's skill
    // Ultimates count as actives: 8 + 2.
    EXPECT_EQ(ClassData::actives("blade").size(), 10u);
    ASSERT_EQ(ClassData::passives("blade").size(), 2u);
    EXPECT_EQ(eng::jstr(ClassData::passives("blade")[1], "id"), "b_p2");
    EXPECT_TRUE(ClassData::is_passive(ClassData::skill("guardian", "g_wall")));
    // Neither a complete table nor a lookup of an unknown id may log a warning.
    EXPECT_TRUE(log.warnings().empty());
}

TEST_F(ClassDataFixture, BookLookupWalksTheClassOrder) {
    auto [cls, sk] = ClassData::book_skill("g_book");
    EXPECT_EQ(cls, "guardian");
    EXPECT_EQ(eng::jstr(sk, "name"), "Late Skill");
    auto [none, empty] = ClassData::book_skill("nobody_has_this");
    // A miss gives an empty class id together with an empty object, not null, so a caller can read
    // keys from the skill without checking its type first.
    EXPECT_EQ(none, "");
    EXPECT_TRUE(empty.is_object() && empty.empty());
    EXPECT_EQ(ClassData::book_skill("").first, "");
}

TEST_F(ClassDataFixture, DefaultLoadoutPlacesUltimateLastOnPageOne) {
    // Non-ultimates go in by unlock level: 1, 1, 5, 8 and 12 fill the first five slots, and 20, 25
    // and 33 go on to page 2. Slot six takes the ultimate with the lower unlock, b_ult1 at 30
    // rather than b_ult2 at 40. The second ultimate and the passives are left out, and the rest is
    // padded with empty ids up to the bar size of 12.
    std::vector<std::string> want{"b_a1", "b_a2", "b_a3", "b_a4", "b_a5", "b_ult1",
                                  "b_a6", "b_a7", "b_a8", "",     "",     ""};
    EXPECT_EQ(ClassData::default_loadout("blade"), want);
    // Fewer skills than slots: page 1 keeps its last slot for the (missing) ultimate.
    std::vector<std::string> g{"g_bash", "g_book", "", "", "", "", "", "", "", "", "", ""};
    EXPECT_EQ(ClassData::default_loadout("guardian"), g);
}

// The set tier is that of the weakest piece, limited to 5, and 0 as soon as a slot is empty. Mixed
// weights cost one tier, so 3 becomes 2 and 1 becomes 0. The weight rule needs a class: with an
// empty class id the same mixed gear keeps tier 3.
TEST_F(ClassDataFixture, SetTierFollowsWeakestPieceAndWeight) {
    Json missing = armour(3);
    missing.erase("boots");
    Json mixed = armour(3, "heavy");
    mixed["gloves"]["w"] = "light";
    // Five pieces of tier 4 and a helmet of tier 2, so the set counts as tier 2.
    Json low = armour(4);
    low["helmet"]["tier"] = 2;
    Json odd = armour(3, "plastic"); // not a weight: counts as the class's own
    struct Row {
        const char* what;
        Json gear;
        const char* cls;
        int tier;
    } rows[] = {
        {"a missing slot", missing, "blade", 0},
        {"mixed weights", mixed, "blade", 2},
        {"heavy on blade", armour(3, "heavy"), "blade", 3},
        {"no class given", mixed, "", 3},
        {"class standard weight", armour(3), "guardian", 3},
        {"weakest piece", low, "blade", 2},
        {"unknown weight on blade", odd, "blade", 3},
        {"mixed at tier 1",
         [] {
             Json g = armour(1, "heavy");
             g["legs"]["w"] = "medium";
             return g;
         }(),
         "blade", 0},
        {"empty gear", Json::object(), "blade", 0},
        {"tiers above 5", armour(9, "heavy"), "blade", 5},
    };
    // The row's name is printed on failure, as the compared numbers alone would not tell which
    // gear was meant.
    for (auto& r : rows)
        EXPECT_EQ(ClassData::set_tier(r.gear, r.cls), r.tier) << r.what;
}

// Checks how a piece gets its weight and how the weights of a whole outfit add up. Each piece
// contributes one sixth of its weight's full bonus.
TEST_F(ClassDataFixture, WeightsAndTheirSums) {
    EXPECT_EQ(ClassData::weight_of(Json{{"w", "light"}}, "guardian"), "light");
    // A weight that is not known is treated like a missing one and gives way to the class's own.
    EXPECT_EQ(ClassData::weight_of(Json{{"w", "bogus"}}, "guardian"), "heavy");
    // The fixture table has no medic, yet the answer is "light" and not the default, so a class's
    // weight does not depend on the loaded file. An id without a weight of its own gets "medium".
    EXPECT_EQ(ClassData::weight_of(Json::object(), "medic"), "light");
    EXPECT_EQ(ClassData::weight_of(Json::object(), "wizard"), "medium");

    // Six heavy pieces give the whole heavy bonus, and `full` names the weight that all of them
    // share. Heavy trades attack rate and movement for armour.
    WeightSum heavy = ClassData::weight_sum(armour(2), "blade");
    EXPECT_EQ(heavy.full, "heavy");
    EXPECT_EQ(heavy.n.heavy, 6);
    EXPECT_NEAR(heavy.armor, 0.3, 1e-9);
    EXPECT_NEAR(heavy.atk_rate, -0.05, 1e-9);
    // `get` reads the same sums by name, and answers 0 for a name it does not know.
    EXPECT_NEAR(heavy.get("move"), -0.05, 1e-9);

    // Leaves four light pieces, one medium and one empty slot. The divisor stays 6, so the empty
    // slot simply adds nothing: cooldown is 0.08 * 4/6, about 0.053, and not 0.08 * 4/5. The
    // attack rate comes from the single medium piece.
    Json g = armour(2, "light");
    g["chest"]["w"] = "medium";
    g.erase("back");
    WeightSum s = ClassData::weight_sum(g, "blade");
    // No weight covers all six slots, so there is no full set to name.
    EXPECT_EQ(s.full, "");
    EXPECT_EQ(s.n.light, 4);
    EXPECT_EQ(s.n.medium, 1);
    EXPECT_EQ(s.n.heavy, 0);
    EXPECT_NEAR(s.cdr, 0.08 * 4 / 6, 1e-9);
    EXPECT_NEAR(s.atk_rate, 0.1 / 6, 1e-9);
    EXPECT_NEAR(s.armor, -0.1 * 4 / 6, 1e-9);
    EXPECT_DOUBLE_EQ(s.get("nonsense"), 0.0);
}

// Between no set and tier 5 the attacks per second are interpolated, not the interval. Blade goes
// from 1.0 to 2.0 per second, so tier 2 gives 1.0 + 2/5 = 1.4. Interpolating the interval would
// give 0.8 s, or 1.25 per second.
TEST_F(ClassDataFixture, AttackRateAndHitScaleBySetTier) {
    // blade: 0.5 s at tier 5, 1.0 s with no set.
    EXPECT_DOUBLE_EQ(ClassData::gear_attack_rate("blade", 5), 2.0);
    EXPECT_DOUBLE_EQ(ClassData::gear_attack_rate("blade", 0), 1.0);
    // Tiers outside 0 to 5 are clamped to the nearer end.
    EXPECT_DOUBLE_EQ(ClassData::gear_attack_rate("blade", 9), 2.0);
    EXPECT_DOUBLE_EQ(ClassData::gear_attack_rate("blade", -2), 1.0);
    EXPECT_NEAR(ClassData::gear_attack_rate("blade", 2), 1.4, 1e-12);
    EXPECT_DOUBLE_EQ(ClassData::hit_scale("blade", 5), 1.0);
    // Slower hits are stronger, but do not make up for the whole loss. The scale is the ratio of
    // the tier 5 rate to the current one, to the power 0.75: 2 gives about 1.68, so at tier 0 rate
    // times scale is 1.68 against 2.0 at tier 5.
    EXPECT_NEAR(ClassData::hit_scale("blade", 0), std::pow(2.0, 0.75), 1e-12);
    // guardian has no interval_base: one rate at every tier.
    EXPECT_DOUBLE_EQ(ClassData::gear_attack_rate("guardian", 0), 1.25);
    EXPECT_DOUBLE_EQ(ClassData::hit_scale("guardian", 0), 1.0);
}

// Without a `known` argument each passive counts, so hp is 0.1 + 0.05. With one, a passive above
// unlock level 1 needs its own entry there.
TEST_F(ClassDataFixture, PassivesCountOfflineAndWhenKnown) {
    EXPECT_NEAR(ClassData::passive_stat("blade", "hp"), 0.15, 1e-12);
    EXPECT_NEAR(ClassData::passive_stat("blade", "dr"), 0.04, 1e-12);
    EXPECT_DOUBLE_EQ(ClassData::passive_stat("blade", "cdr"), 0.0);
    // Online: b_p2 (unlock 15) only once learned; b_p1 (unlock 1) always.
    Json known = Json::object();
    EXPECT_NEAR(ClassData::passive_stat("blade", "hp", known), 0.1, 1e-12);
    known["b_p2"] = 1;
    EXPECT_NEAR(ClassData::passive_stat("blade", "hp", known), 0.15, 1e-12);

    const Json& late = ClassData::skill("guardian", "g_book");
    // Null and an empty object mean different things. Null stands for offline play, where nothing
    // has to be learned; an empty object is an online character who has learned nothing yet.
    // Passing one for the other would switch all book skills on or off.
    EXPECT_TRUE(ClassData::knows(late, Json()));
    EXPECT_FALSE(ClassData::knows(late, Json::object()));
    EXPECT_TRUE(ClassData::knows(late, Json{{"g_book", 2}}));
    EXPECT_TRUE(ClassData::knows(ClassData::skill("guardian", "g_bash"), Json::object()));
}

TEST_F(ClassDataFixture, CachesTheTableUntilReset) {
    // The first query has to come before the file is changed, so that the old table is in memory.
    EXPECT_TRUE(ClassData::has("guardian"));
    // Rewriting the file without a reset changes nothing: the table is read once.
    std::string only_blade = R"({"order":["blade"],"bar":{"pages":2,"slots":6},"classes":{"blade":
      {"name":"B","role":"","hp":1,"speed":1,"weapon":"w","auto":{"interval":1,"range":1,"mult":1,"shape":"x"},"skills":[]}}})";
    // Writes the file directly, to change it without a reset. The stream is a temporary that
    // closes at the end of the statement, so the new text is on disk before the next query.
    std::ofstream(eng::Content::root() + "/data/classes.json") << only_blade;
    EXPECT_TRUE(ClassData::has("guardian"));
    ClassData::reset();
    // The table is read again after the reset, and the new file holds blade alone.
    EXPECT_FALSE(ClassData::has("guardian"));
}

// Adds no table of its own, so each test decides what the file holds, or that there is none.
class ClassDataBadFiles : public test::FixtureContent {};

// Whatever is wrong with the whole file, the rules must stay usable: one class called blade, a bar
// of 12 and numbers that a hero can be built from.
TEST_F(ClassDataBadFiles, MissingOrUnreadableFilesFallBackToAPlainBlade) {
    struct Case {
        const char* what;
        const char* text; // nullptr: no file at all
        const char* warning;
    } cases[] = {
        {"missing", nullptr, "missing"},
        {"not JSON", "{\"order\": [", "not valid JSON"},
        {"a list", "[1, 2, 3]", "not a JSON object"},
    };
    // The "missing" case has to stay first, because the later ones leave a file behind. The log
    // capture is made anew for each case, so a warning from one cannot satisfy the check of the
    // next.
    for (auto& c : cases) {
        eng::LogCapture log;
        if (c.text)
            write("data/classes.json", c.text);
        else
            test::reset_rules();
        ClassData::order(); // the file is read on the first query
        EXPECT_TRUE(log.contains("[rules] data/classes.json")) << c.what;
        EXPECT_TRUE(log.contains(c.warning)) << c.what;
        EXPECT_EQ(ClassData::order(), std::vector<std::string>{"blade"}) << c.what;
        EXPECT_EQ(ClassData::bar_size(), 12) << c.what;
        // "gunner" is not in the fallback table either, so this goes through both fallbacks: the
        // built-in table and then its blade.
        const Json& d = ClassData::get_class_def("gunner");
        EXPECT_GT(eng::jnum(d, "hp"), 0) << c.what;
        EXPECT_GT(ClassData::gear_attack_rate("gunner", 3), 0) << c.what;
        // The built-in blade has nothing to place, which leaves twelve empty ids.
        EXPECT_EQ(ClassData::default_loadout("blade"), std::vector<std::string>(12)) << c.what;
    }
}

// Here the file is an object but its entries have gaps. Entries that can be repaired are filled
// in, the others are dropped, and the log names each problem checked at the end.
TEST_F(ClassDataBadFiles, IncompleteEntriesAreFilledAndNamed) {
    eng::LogCapture log;
    write("data/classes.json", R"({
      "order": ["medic", "ghost", "medic", 7],
      "classes": {
        "medic": {"name": "Medic", "skills": [
            {"id": "m_cone", "shape": "cone", "mult": 1},
            {"id": "m_line", "unlock": 1, "cd": 3, "shape": "line"},
            {"name": "no id"},
            {"id": "m_pass", "passive": {"hp": 0.1}}]},
        "gunner": {"name": "Gunner", "role": "", "hp": 500, "speed": 120, "weapon": "rifle",
          "auto": {"interval": 0, "interval_base": -1, "range": 200, "mult": 1, "shape": "cone"},
          "skills": [{"id": "m_cone", "cd": 1, "unlock": 1}]},
        "broken": 5
      }})");
    // "ghost" has no record, the second "medic" is a repeat and 7 is not a string. Gunner has a
    // record but is not in the order, and is not added to it.
    EXPECT_EQ(ClassData::order(), std::vector<std::string>{"medic"});
    EXPECT_EQ(ClassData::bar_size(), 12);
    // The required keys the hero reads without defaults are there.
    const Json& m = ClassData::get_class_def("medic");
    EXPECT_EQ(eng::jstr(m, "role"), "");
    EXPECT_GT(eng::jnum(m, "hp"), 0);
    EXPECT_TRUE(m["auto"].is_object());
    EXPECT_GT(eng::jnum(m["auto"], "interval"), 0);
    // The file gave this skill no more than a shape and a multiplier. What gets filled in depends
    // on the shape: a cone needs `range` and `dot`, a line needs `width`.
    const Json& cone = ClassData::skill("medic", "m_cone");
    EXPECT_TRUE(cone.contains("cd") && cone.contains("unlock") && cone.contains("range") &&
                cone.contains("dot"));
    EXPECT_TRUE(ClassData::skill("medic", "m_line").contains("width"));
    EXPECT_EQ(ClassData::skills("medic").size(), 3u); // the skill without an id is gone
    // A repeated skill id stays with the first class in the order.
    EXPECT_EQ(ClassData::book_skill("m_cone").first, "medic");
    // Gunner's only skill was m_cone, which medic already owns, so its list ends up empty.
    EXPECT_TRUE(ClassData::skills("gunner").empty());
    // A zero interval and a negative base would divide by zero.
    EXPECT_TRUE(std::isfinite(ClassData::gear_attack_rate("gunner", 0)));
    // The basic attack is filled by shape as well: gunner's is a cone and came without a `dot`.
    EXPECT_GT(eng::jnum(ClassData::get_class_def("gunner")["auto"], "dot"), 0);
    EXPECT_FALSE(ClassData::has("broken"));
    // No blade in the file: a stand-in answers for unknown ids.
    EXPECT_TRUE(ClassData::has("blade"));
    // Checks parts of the messages, so the wording around them may change, but the class, skill or
    // key at fault has to be named.
    for (const char* part : {"class medic lacks a valid \"hp\"", "class medic lacks an \"auto\"",
                             "skill m_cone lacks a valid \"cd\"", "without an id", "m_cone in class gunner",
                             "order entry ghost", "class broken is not a record", "no \"blade\" class",
                             "no valid \"bar\"", "invalid \"interval_base\""})
        EXPECT_TRUE(log.contains(part)) << part;
}

} // namespace
} // namespace tol
