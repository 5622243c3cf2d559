// The packaged rules files: valid against everything the code reads, and
// authored so that the six classes stay distinct and within one budget.
#include <algorithm>
#include <map>
#include <numeric>
#include <set>

#include "engine/core/log.hpp"
#include "engine/core/text.hpp"
#include "rules_fixture.hpp"

namespace tol {
namespace {

using eng::Json;

// Checks the packaged class and gear-option data from two sides: raw() shows which keys the JSON
// files hold, while ClassData and GearOptions show what the rules make of them. The fixture clears
// the rules caches around each test, so a log capture opened first in a test sees the warnings of
// a fresh load. The balance test turns class definitions into damage and toughness through
// budget_of, then compares their products with the mean and ranks classes by single traits.
// CLASSES is both the expected order and the list the loops walk, so a new class needs an entry
// here.
const std::vector<std::string> CLASSES{"blade", "psiblade", "gunner", "arccaster", "guardian", "medic"};

class Packaged : public test::PackagedContent {};

// Bypasses the rules classes, so the tests see the keys as written and not as the rules hand them
// out. A failed read is reported with the path but does not stop the test: the parse still runs on
// whatever text holds.
Json raw(const char* rel) {
    std::string text;
    EXPECT_TRUE(eng::Content::read_text(rel, text)) << rel;
    return eng::json_parse(text);
}

TEST_F(Packaged, ClassesFileHasEverythingTheCodeReads) {
    // Has to exist before the first ClassData call: the caches were just cleared, so that call
    // loads the file and logs its warnings.
    eng::LogCapture log;
    EXPECT_EQ(ClassData::order(), CLASSES);
    // front() is evaluated only when the check fails, and then the list has an entry, so an empty
    // list does no harm here.
    EXPECT_TRUE(log.warnings().empty()) << log.warnings().front();
    // The HUD has six skill buttons and a "%d/2" page label.
    EXPECT_EQ(ClassData::slots_per_page(), 6);
    // Two pages of six slots each.
    EXPECT_EQ(ClassData::bar_size(), 12);

    Json file = raw("data/classes.json");
    // Declared outside the class loop because they collect over all classes; a value shared by two
    // classes shows up as a duplicate id or as a set that is too small.
    std::set<std::string> ids, weapons, colours;
    const std::set<std::string> anim_sets{"brawler", "greatsword", "shield", "magic", "rifle"};
    for (auto& cls : CLASSES) {
        SCOPED_TRACE(cls);
        const Json& d = file["classes"][cls];
        for (const char* k : {"name", "role", "color", "weapon", "weapon_name", "anims", "dmg"})
            EXPECT_TRUE(d[k].is_string()) << k;
        for (const char* k : {"hp", "speed"})
            EXPECT_GT(eng::jnum(d, k), 0) << k;
        EXPECT_TRUE(anim_sets.count(eng::jstr(d, "anims")));
        weapons.insert(eng::jstr(d, "weapon"));
        colours.insert(eng::jstr(d, "color"));
        const Json& a = d["auto"];
        for (const char* k : {"interval", "interval_base", "range", "mult"})
            EXPECT_GT(eng::jnum(a, k), 0) << k;
        // Equal intervals pass; an attack slower than its base does not.
        EXPECT_LE(eng::jnum(a, "interval"), eng::jnum(a, "interval_base"));
        EXPECT_TRUE(a["shape"].is_string());
        if (eng::jstr(a, "shape") == "cone") {
            EXPECT_TRUE(a["dot"].is_number());
        }

        // Counted anew for each class, unlike the ids.
        int ults = 0, passives = 0;
        for (auto& sk : d["skills"]) {
            std::string id = eng::jstr(sk, "id");
            SCOPED_TRACE(id);
            // insert() reports false in second when the id is already there, whether from this
            // class or an earlier one.
            EXPECT_TRUE(ids.insert(id).second) << "skill ids are unique across classes";
            EXPECT_TRUE(sk["name"].is_string() && sk["desc"].is_string());
            EXPECT_TRUE(sk["unlock"].is_number_integer());
            // A passive is checked for its stat keys alone and then skipped, since cooldown, shape
            // and effect belong to actives. The five allowed keys are the same ones budget_of asks
            // passive_stat for.
            if (sk.contains("passive")) {
                ++passives;
                for (auto& [k, v] : sk["passive"].items()) {
                    EXPECT_TRUE((std::set<std::string>{"atk_speed", "hp", "crit", "cdr", "dr"}.count(k)))
                        << k;
                    EXPECT_TRUE(v.is_number());
                }
                continue;
            }
            EXPECT_GT(eng::jnum(sk, "cd"), 0);
            if (eng::jbool(sk, "ult")) ++ults;
            // A skill without a shape counts as "none" and needs no range, dot or width. A cone
            // needs range and dot, a line range and width.
            std::string shape = eng::jstr(sk, "shape", "none");
            EXPECT_TRUE((std::set<std::string>{"none", "circle", "cone", "line"}.count(shape))) << shape;
            if (shape == "cone" || shape == "line") {
                EXPECT_GT(eng::jnum(sk, "range"), 0);
            }
            if (shape == "cone") {
                EXPECT_TRUE(sk["dot"].is_number());
            }
            if (shape == "line") {
                EXPECT_GT(eng::jnum(sk, "width"), 0);
            }
            if (sk.contains("move")) {
                EXPECT_TRUE(
                    (std::set<std::string>{"dash", "retreat", "leap"}.count(eng::jstr(sk["move"], "kind"))));
                EXPECT_GT(eng::jnum(sk["move"], "dist"), 0);
                EXPECT_GT(eng::jnum(sk["move"], "time"), 0);
            }
            if (sk.contains("buff")) {
                EXPECT_GT(eng::jnum(sk["buff"], "dur"), 0);
            }
            // One of these four is enough. A skill with nothing but a shield or a stun would fail
            // here.
            EXPECT_TRUE(sk.contains("mult") || sk.contains("buff") || sk.contains("heal") ||
                        sk.contains("move"))
                << "an active that does nothing";
        }
        EXPECT_EQ(ults, 1);
        EXPECT_GE(passives, 2);
        // The default bar fills page 1: five skills and the ultimate.
        auto bar = ClassData::default_loadout(cls);
        // Looks at indices 0 to 5, the first page. The second page, 6 to 11, may have gaps. The
        // ultimate sits last, at index 5.
        for (int i = 0; i < 6; ++i)
            EXPECT_FALSE(bar[static_cast<std::size_t>(i)].empty()) << i;
        EXPECT_TRUE(eng::jbool(ClassData::skill(cls, bar[5]), "ult"));
    }
    // The loop above visits the names in CLASSES, so a seventh class in the file would show up
    // only in this count.
    EXPECT_EQ(file["classes"].size(), CLASSES.size()) << "exactly the six classes";
    EXPECT_EQ(weapons.size(), 6u);
    EXPECT_EQ(colours.size(), 6u);
    EXPECT_TRUE(weapons.count("sword_shield") && weapons.count("staff_medic"));
    // A prefix is enough for the knuckles, while the two weapons above must match by their full
    // names.
    EXPECT_TRUE(std::any_of(weapons.begin(), weapons.end(),
                            [](const std::string& w) { return eng::starts_with(w, "knuckles"); }));
}

// Collects the union of keys over all classes, so one class using a key is enough. The key lists
// are checked one way: a listed key that no class uses fails, an unlisted key in the data passes.
TEST_F(Packaged, EverySkillKeyIsUsedSomewhere) {
    std::set<std::string> used_class, used_auto, used_skill, used_buff, used_move, at, moves;
    Json file = raw("data/classes.json");
    for (auto& [cls, d] : file["classes"].items()) {
        for (auto& [k, v] : d.items())
            used_class.insert(k);
        for (auto& [k, v] : d["auto"].items())
            used_auto.insert(k);
        for (auto& sk : d["skills"]) {
            for (auto& [k, v] : sk.items())
                used_skill.insert(k);
            if (sk.contains("buff"))
                for (auto& [k, v] : sk["buff"].items())
                    used_buff.insert(k);
            if (sk.contains("at")) at.insert(eng::jstr(sk, "at"));
            if (sk.contains("move")) moves.insert(eng::jstr(sk["move"], "kind"));
        }
    }
    for (const char* k : {"name", "role", "color", "hp", "speed", "dmg", "weapon", "weapon_name", "anims",
                          "pair", "auto", "skills"})
        EXPECT_TRUE(used_class.count(k)) << k;
    for (const char* k : {"interval", "interval_base", "range", "mult", "shape", "dot", "bolt"})
        EXPECT_TRUE(used_auto.count(k)) << k;
    for (const char* k : {"id",    "name",   "desc",  "unlock",   "passive",  "ult",    "cd",   "mult",
                          "shape", "at",     "range", "radius",   "width",    "dot",    "move", "invuln",
                          "buff",  "shield", "delay", "hits",     "interval", "follow", "heal", "heal_radius",
                          "pull",  "stun",   "slow",  "slow_dur", "knock",    "crit",   "anim"})
        EXPECT_TRUE(used_skill.count(k)) << k;
    for (const char* k : {"dur", "dmg", "atk_speed", "dr"})
        EXPECT_TRUE(used_buff.count(k)) << k;
    // Here and for the moves the whole set is compared, so an unknown value fails as well as a
    // missing one.
    EXPECT_EQ(at, (std::set<std::string>{"self", "start", "target"})) << "at least one of each";
    EXPECT_EQ(moves, (std::set<std::string>{"dash", "retreat", "leap"}));
}

// A designer's yardstick, not a game rule: sustained damage (auto attack and
// attack skills per second, areas and buffs counted) times toughness (HP with
// passives, damage-reduction and invulnerability uptime, healing over a 20 s
// fight, a safety margin for ranged classes).
struct Budget {
    // Both are relative figures. Damage is built from multipliers per second without any base
    // attack value, so the numbers serve to compare classes with each other.
    double damage = 0, toughness = 0;
};

// Adds up the autos and each active per second of its cooldown, then applies buffs, crit and
// passives at the end. It divides by the interval, the cooldowns, 1 - dr and 1 - invuln, so
// intervals and cooldowns must be above zero and those two shares below one.
Budget budget_of(const std::string& cls) {
    const Json& d = ClassData::get_class_def(cls);
    const Json& a = d["auto"];
    auto pas = [&](const char* k) { return ClassData::passive_stat(cls, k); };
    // Average gain from critical hits: a passive of 0.08 gives a factor of 1.30. It multiplies the
    // whole damage sum at the end.
    double crit = 1 + 0.22 + pas("crit");
    // A mult of 1.0 every 0.5 s is 2.0 per second, and 10 % attack speed makes it 2.2. A cone then
    // counts 1.4 times, 3.08.
    double autos = eng::jnum(a, "mult") / eng::jnum(a, "interval") * (1 + pas("atk_speed"));
    if (eng::jstr(a, "shape") == "cone") autos *= 1.4;
    double skills = 0, dmg_buff = 0, speed_buff = 0, dr_up = 0, heal = 0, invuln = 0;
    for (auto& sk : ClassData::actives(cls)) {
        // Passive cooldown reduction shortens every active: 10 s with 0.1 becomes 9 s.
        double cd = eng::jnum(sk, "cd") * (1 - pas("cdr"));
        std::string shape = eng::jstr(sk, "shape", "none");
        if (sk.contains("mult") && shape != "none") {
            double area = shape == "circle" ? 1.5 : 1.4;
            // The final sum is multiplied by crit, so dividing by it here leaves a skill that is
            // sure to crit at exactly 2.0 and not at 2.0 times the average.
            double c = eng::jbool(sk, "crit") ? 2.0 / crit : 1.0;
            // A circle with mult 2 and 3 hits on a 9 s cooldown adds 2 * 3 * 1.5 / 9 = 1.0 per
            // second.
            skills += eng::jnum(sk, "mult") * eng::jnum(sk, "hits", 1) * area * c / cd;
        }
        if (sk.contains("buff")) {
            // Share of the time the buff runs: 6 s on a 12 s cooldown is 0.5, so a dmg of 0.3
            // counts as 0.15.
            double up = eng::jnum(sk["buff"], "dur") / cd;
            dmg_buff += eng::jnum(sk["buff"], "dmg") * up;
            speed_buff += eng::jnum(sk["buff"], "atk_speed") * up;
            dr_up += eng::jnum(sk["buff"], "dr") * up;
        }
        // Healing is a share of HP per second: 0.1 with 2 hits on a 10 s cooldown gives 0.02,
        // which over 20 s raises toughness by a factor of 1.4.
        heal += eng::jnum(sk, "heal") * eng::jnum(sk, "hits", 1) / cd;
        invuln += eng::jnum(sk, "invuln") / cd;
    }
    Budget b;
    // The speed buff raises the autos alone; the damage buff and crit raise autos and skills
    // together.
    b.damage = (autos * (1 + speed_buff) + skills) * (1 + dmg_buff) * crit;
    // With 1000 HP, an hp passive of 0.1 and dr of 0.1 this starts at 1100 / 0.9, about 1222. The
    // cap of 0.8 keeps the buff's divisor at 0.2 or more, so uptime can multiply toughness by five
    // at most.
    b.toughness = eng::jnum(d, "hp") * (1 + pas("hp")) / (1 - pas("dr")) / (1 - std::min(0.8, dr_up)) /
                  (1 - invuln) * (1 + heal * 20);
    // The limit lies in the gap the balance test demands: melee reaches stay below 80 and ranged
    // ones above 150.
    if (eng::jnum(a, "range") > 120) b.toughness *= 1.3;
    return b;
}

TEST_F(Packaged, ClassesShareOneBudgetButPlayDifferently) {
    std::map<std::string, Budget> b;
    double mean = 0;
    // The mean has to be complete before any class is compared with it, hence two loops. The class
    // under test is part of its own mean.
    for (auto& cls : CLASSES) {
        b[cls] = budget_of(cls);
        mean += b[cls].damage * b[cls].toughness / CLASSES.size();
    }
    for (auto& cls : CLASSES) {
        double p = b[cls].damage * b[cls].toughness;
        // With a mean of 4000, products from 3000 to 5000 pass. High damage may therefore pay for
        // low toughness and the other way round.
        EXPECT_NEAR(p / mean, 1.0, 0.25)
            << cls << ": damage " << b[cls].damage << " toughness " << b[cls].toughness;
    }
    // Takes any function from class name to number. On a tie max_element returns the first, so the
    // class that stands earlier in CLASSES wins.
    auto top = [&](auto key) {
        return *std::max_element(CLASSES.begin(), CLASSES.end(),
                                 [&](const std::string& x, const std::string& y) { return key(x) < key(y); });
    };
    auto hp = [](const std::string& c) { return eng::jnum(ClassData::get_class_def(c), "hp"); };
    auto reach = [](const std::string& c) { return eng::jnum(ClassData::get_class_def(c)["auto"], "range"); };
    // Sums the healing of one cast of each active and ignores cooldowns, unlike the rate in
    // budget_of.
    auto heals = [](const std::string& c) {
        double h = 0;
        for (auto& sk : ClassData::actives(c))
            h += eng::jnum(sk, "heal") * eng::jnum(sk, "hits", 1);
        return h;
    };
    auto dmg = [&](const std::string& c) { return b[c].damage; };
    auto tough = [&](const std::string& c) { return b[c].toughness; };
    EXPECT_EQ(top(hp), "guardian");
    EXPECT_EQ(top(reach), "gunner");
    EXPECT_EQ(top(heals), "medic");
    EXPECT_EQ(top(dmg), "psiblade");
    // The defender and the healer are the two that last.
    std::vector<std::string> by_tough = CLASSES;
    // Sorts a copy because CLASSES is constant. The sets below ignore which of the two leads.
    std::sort(by_tough.begin(), by_tough.end(), [&](auto& x, auto& y) { return tough(x) > tough(y); });
    EXPECT_EQ((std::set<std::string>{by_tough[0], by_tough[1]}), (std::set<std::string>{"guardian", "medic"}));
    EXPECT_LT(b["guardian"].damage, b["blade"].damage);
    // Melee classes stand close; casters and the gunner fight from range.
    for (const char* c : {"blade", "psiblade", "guardian"})
        EXPECT_LT(reach(c), 80) << c;
    for (const char* c : {"gunner", "arccaster", "medic"})
        EXPECT_GT(reach(c), 150) << c;
    // Half deal energy damage, half physical.
    int energy = 0;
    for (auto& c : CLASSES)
        energy += eng::jstr(ClassData::get_class_def(c), "dmg") == "energy";
    EXPECT_EQ(energy, 3);
}

TEST_F(Packaged, GearOptionsFileHasEverythingTheCodeReads) {
    // Opened before the first GearOptions call for the same reason as in the class test.
    eng::LogCapture log;
    EXPECT_FALSE(GearOptions::pool("weapon").empty());
    EXPECT_TRUE(log.warnings().empty()) << log.warnings().front();
    const Json& t = GearOptions::data();
    EXPECT_EQ(t["tier_weights"].size(), 5u);
    EXPECT_TRUE(t["stone_drop"].contains("regular"));
    EXPECT_TRUE(t["count_weights"].contains("regular"));
    for (auto& [rank, w] : t["count_weights"].items())
        EXPECT_LE(static_cast<int>(w.size()), GearOptions::max_options()) << rank;

    // Only the six armour slots share the armour keys; pools cover those and the
    // accessory and weapon slots, nothing else.
    Json file = raw("data/gear_options.json");
    // The set comparison hides repeats: a slot listed twice in the file would still match. The
    // size check that follows catches it.
    std::set<std::string> armour(ClassData::ARMOUR_SLOTS.begin(), ClassData::ARMOUR_SLOTS.end());
    EXPECT_EQ(file["armour_slots"].get<std::set<std::string>>(), armour);
    EXPECT_EQ(file["armour_slots"].size(), armour.size());
    std::vector<std::string> slots = ClassData::ARMOUR_SLOTS;
    slots.insert(slots.end(), {"ring", "necklace", "implant", "weapon"});
    std::set<std::string> pool_slots;
    for (auto& [slot, keys] : file["pools"].items())
        pool_slots.insert(slot);
    EXPECT_EQ(pool_slots, std::set<std::string>(slots.begin(), slots.end()));
    std::set<std::string> in_pools;
    for (auto& slot : slots) {
        SCOPED_TRACE(slot);
        EXPECT_GE(GearOptions::pool(slot).size(), 4u);
        for (auto& k : GearOptions::pool(slot)) {
            in_pools.insert(k);
            const Json& st = GearOptions::stat_def(k);
            // Ends the test on an unknown key, since the checks below read fields of this
            // definition.
            ASSERT_FALSE(st.empty()) << k;
            EXPECT_TRUE(st["name"].is_string()) << k;
            EXPECT_EQ(st["values"].size(), 5u) << k;
            // Starts at 2 because each tier is compared with the one before it. Equal values fail.
            for (int tier = 2; tier <= 5; ++tier)
                EXPECT_GT(GearOptions::value(k, tier), GearOptions::value(k, tier - 1))
                    << k << " rises with tier";
        }
    }
    // Keys the client's own rules read: each can roll somewhere.
    for (const char* k : {"atk",    "phys_atk", "energy_atk", "phys_atk_pct", "energy_atk_pct",
                          "crit",   "crit_dmg", "atk_speed",  "cdr",          "dash_cdr",
                          "hp",     "hp_flat",  "regen",      "move",         "move_ooc",
                          "dr",     "evasion",  "phys_def",   "all_def",      "mon_dmg_taken",
                          "credits"}) {
        EXPECT_TRUE(in_pools.count(k)) << k;
        // A stat without a "live" flag counts as live.
        EXPECT_TRUE(eng::jbool(GearOptions::stat_def(k), "live", true)) << k;
    }
}

TEST_F(Packaged, OfflineTestOptionsParseWhole) {
    const std::pair<const char*, const char*> opts[] = {
        {"ring", "phys_atk:2,crit:1,crit_dmg:3"},
        {"necklace", "hp:1,all_def:2"},
        {"implant", "cdr:3,atk_speed:1,xp:1,item_find:5"},
        {"weapon", "phys_atk_pct:2,crit_dmg:4,boss_dmg:1"},
    };
    // Comparing the formatted text with the input shows that no option was dropped, changed or
    // moved. The strings include keys missing from the client list above, such as xp and boss_dmg.
    for (auto [slot, o] : opts)
        EXPECT_EQ(GearOptions::format(GearOptions::parse(o, slot)), o) << slot;
}

TEST_F(Packaged, SeededRollsStayInTheirPools) {
    // One generator with a fixed seed feeds all 3000 rolls, so a failure repeats. Changing the
    // slots, ranks or their order shifts every later roll.
    eng::Rng rng(2024);
    for (const char* slot : {"helmet", "boots", "ring", "implant", "weapon"}) {
        for (const char* rank : {"regular", "elite", "boss"}) {
            for (int i = 0; i < 200; ++i) {
                OptionString o = GearOptions::roll(slot, rank, rng);
                ASSERT_FALSE(o.empty());
                // Parsing is given the slot, so a roll passes when it comes back unchanged as an
                // option text of that slot.
                ASSERT_EQ(GearOptions::format(GearOptions::parse(o, slot)), o) << slot << " " << o;
            }
        }
    }
}

} // namespace
} // namespace tol
