// Hero combat: hit areas, damage, the combo, cooldowns, waiting skills,
// auto-cast, damage taken, death and respawn.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "arena.hpp"
#include "engine/ui/label.hpp"
#include "figures/paper_doll_vp.hpp"
#include "net/net_world.hpp"
#include "rules/class_data.hpp"
#include "rules/gear_options.hpp"

using tol::Enemy;
using tol::Hero;
using tol::testing::Arena;

namespace {

// Base damage of the bare default figure: 22 + 2 x gear power (2 x weapon tier 1).
constexpr double BARE_BASE = 26.0;

struct AreaCase {
    const char* name;
    const char* cls;
    const char* skill;
    glm::vec2 lock;                // the locked monster, which the skill aims at
    std::vector<glm::vec2> others; // further monsters
    std::vector<bool> hit;         // lock first, then the others
    int frames = 0;                // frames to run before checking (moves and delays)
};

class SkillAreas : public ::testing::TestWithParam<AreaCase> {};

TEST_P(SkillAreas, HitsExactlyTheMonstersInsideTheShape) {
    const AreaCase& c = GetParam();
    Arena a(c.cls);
    std::vector<Enemy*> all{a.enemy(c.lock)};
    for (glm::vec2 p : c.others)
        all.push_back(a.enemy(p));
    a.hero->lock_target(all[0]);
    a.hero->chase = false;
    const eng::Json& sk = tol::ClassData::skill(c.cls, c.skill);
    ASSERT_FALSE(sk.empty()) << c.skill;
    a.hero->use_skill_id(c.skill);
    EXPECT_GT(a.hero->cd_left(c.skill), 0.0) << "the skill did not fire";
    if (c.frames) a.driver.step(c.frames);
    const double mult = eng::jnum(sk, "mult", 1.0);
    const int hits = static_cast<int>(eng::jint(sk, "hits", 1));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const double lost = Arena::lost(all[i]);
        if (c.hit[i]) {
            EXPECT_GE(lost, std::floor(BARE_BASE * 0.85 * mult) * hits - hits) << c.name << " monster " << i;
            EXPECT_LE(lost, BARE_BASE * 1.15 * 2.0 * mult * hits) << c.name << " monster " << i;
        } else {
            EXPECT_EQ(lost, 0.0) << c.name << " monster " << i << " should be spared";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, SkillAreas,
    ::testing::Values(
        // Cone at the hero: in front within range; beside it outside; on the centre always.
        AreaCase{"cone_self",
                 "guardian",
                 "grd_bash",
                 {40, 0},
                 {{0, 40}, {-30, 0}, {3, -3}, {70, 0}},
                 {true, false, false, true, false}},
        // Circle around the hero: the radius in every direction, nothing beyond.
        AreaCase{"circle_self",
                 "arccaster",
                 "arc_nova",
                 {60, 0},
                 {{0, -75}, {-50, 50}, {100, 0}},
                 {true, true, true, false}},
        // Line: along the aim up to its range, within width + 6 px across, not behind.
        AreaCase{"line_self",
                 "gunner",
                 "gun_pierce",
                 {150, 0},
                 {{120, 15}, {120, 22}, {-20, 0}, {275, 0}},
                 {true, true, false, false, false}},
        // Circle on the target: around the lock, not around the hero.
        AreaCase{"circle_target", "medic", "med_dart", {150, 0}, {{175, 10}, {10, 0}}, {true, true, false}},
        // Line from the start after a dash: the line is laid from where the hero stood.
        AreaCase{
            "line_start", "psiblade", "psi_phase", {100, 0}, {{160, 0}, {100, 40}}, {true, true, false}, 20},
        // Circle after a delay: nothing lands before the wind-up ends.
        AreaCase{
            "circle_delay", "blade", "blade_slam", {50, 0}, {{0, 60}, {0, 90}}, {true, true, false}, 30}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SkillTiming, DelayedAndRepeatedHitsLandOnTheirTimers) {
    Arena a("blade");
    Enemy* e = a.enemy({50, 0});
    a.hero->lock_target(e);
    a.hero->use_skill_id("blade_slam"); // 0.35 s wind-up
    a.driver.step(18);                  // 0.3 s
    EXPECT_EQ(Arena::lost(e), 0.0);
    a.driver.step(6);
    EXPECT_GT(Arena::lost(e), 0.0);

    Arena b("blade");
    Enemy* f = b.enemy({30, 0});
    b.hero->lock_target(f);
    b.hero->use_skill_id("blade_jab"); // 3 hits, 0.12 s apart
    const double first = Arena::lost(f);
    EXPECT_GT(first, 0.0);
    b.driver.step(5); // 0.083 s: still one hit
    EXPECT_EQ(Arena::lost(f), first);
    b.driver.step(12);
    EXPECT_GT(Arena::lost(f), first);
}

TEST(SkillTiming, ARunningSkillEndsWithTheHero) {
    Arena a("blade");
    Enemy* e = a.enemy({50, 0});
    a.hero->lock_target(e);
    a.hero->use_skill_id("blade_slam");
    a.hero->queue_free();
    a.driver.step(40); // the wind-up would have ended; no hit, no crash
    EXPECT_EQ(Arena::lost(e), 0.0);
}

TEST(SkillEffects, PullKnockStunSlowAndHeal) {
    // A pulled victim is drawn towards the centre and gets no knock-back.
    Arena a("guardian");
    Enemy* lock = a.enemy({150, 0});
    Enemy* side = a.enemy({190, 0});
    a.hero->lock_target(lock);
    a.hero->use_skill_id("grd_hook");
    EXPECT_GT(Arena::lost(side), 0.0);
    EXPECT_LT(side->knock_velocity().x, 0.0f);
    EXPECT_GT(side->stun_t, 1e8); // our stand-still stun is kept, the skill's is shorter

    // A knock skill knocks away from the hero.
    Arena b("arccaster");
    Enemy* n = b.enemy({0, 50});
    b.hero->lock_target(n);
    b.hero->use_skill_id("arc_nova");
    EXPECT_GT(n->knock_velocity().y, 250.0f);
    EXPECT_NEAR(n->slow, 0.25, 1e-9);

    // Heals: offline the hero gains heal x max HP.
    Arena c("medic");
    c.hero->hp = c.hero->max_hp * 0.5;
    c.hero->use_skill_id("med_pulse");
    EXPECT_NEAR(c.hero->hp, c.hero->max_hp * 0.6, 1e-6);
}

TEST(SkillEffects, OnlineOnlySendsTheSkillAndLeavesHpToTheServer) {
    Arena a("medic");
    auto* net = a.driver.root()->add<tol::NetWorld>();
    a.hero->net = net;
    Enemy* e = a.enemy({30, 0});
    a.hero->lock_target(e);
    a.hero->hp = a.hero->max_hp * 0.5;
    a.hero->use_skill_id("med_pulse");
    EXPECT_DOUBLE_EQ(a.hero->hp, a.hero->max_hp * 0.5);
    EXPECT_EQ(Arena::lost(e), 0.0);
    // Asked of the server: the own combat time is stamped.
    EXPECT_GT(net->_combat_t, -100.0);
}

TEST(Combo, StepsAdvanceAndAPauseStartsAgain) {
    Arena a("blade");
    EXPECT_EQ(a.hero->combo_step(), 1);
    EXPECT_EQ(a.hero->combo_step(), 2);
    EXPECT_EQ(a.hero->combo_step(), 3);
    EXPECT_EQ(a.hero->combo_step(), 1);
    const double pause = std::max(1.2, 2.5 * a.hero->current_attack_interval());
    a.driver.step(static_cast<int>(pause * 60) - 3);
    EXPECT_EQ(a.hero->combo_step(), 2);
    a.driver.step(static_cast<int>(pause * 60) + 3);
    EXPECT_EQ(a.hero->combo_step(), 1);
}

TEST(Combo, TheThirdStepHitsHarder) {
    Arena a("blade");
    Enemy* e = a.enemy({20, 0}, 100000.0);
    a.hero->lock_target(e);
    a.hero->chase = false;
    a.hero->_atk_t = 0.0;
    std::map<int, std::vector<double>> by_step;
    double before = Arena::lost(e);
    for (int f = 0; f < 6000 && by_step[3].size() < 150; ++f) {
        e->set_position({20, 0}); // undo the knock-back
        a.driver.step(1, 0.05);
        const double now = Arena::lost(e);
        if (now > before) by_step[a.hero->_combo].push_back(now - before);
        before = now;
    }
    auto mean = [](const std::vector<double>& v) {
        double s = 0;
        for (double x : v)
            s += x;
        return v.empty() ? 0.0 : s / static_cast<double>(v.size());
    };
    ASSERT_GE(by_step[1].size(), 100u);
    ASSERT_GE(by_step[3].size(), 100u);
    EXPECT_NEAR(mean(by_step[3]) / mean(by_step[1]), 1.2 / 0.9, 0.15);
    EXPECT_NEAR(mean(by_step[2]) / mean(by_step[1]), 1.0, 0.12);
}

TEST(DamageRoll, SeededRollsDoubleOnACrit) {
    // The same seed replayed: the crit draw, then the spread of 0.85 to 1.15.
    Arena a("blade");
    const double chance = Hero::BASE_CRIT + tol::ClassData::passive_stat("blade", "crit", a.hero->known);
    int crits = 0, plain = 0;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        eng::Rng replay(seed);
        const bool crit = replay.randf() < chance;
        const double spread = replay.randf_range(0.85, 1.15);
        eng::rng().seed(seed);
        const auto [dmg, was_crit] = a.hero->damage_roll(1.5);
        EXPECT_EQ(was_crit, crit) << seed;
        EXPECT_EQ(dmg, static_cast<int>(BARE_BASE * spread * (crit ? 2.0 : 1.0) * 1.5)) << seed;
        ++(crit ? crits : plain);
    }
    EXPECT_GT(crits, 0);
    EXPECT_GT(plain, 0);
}

TEST(AttackRate, NeverAboveFivePerSecond) {
    Arena a("blade");
    a.hero->buff = {{"dur", 10}, {"atk_speed", 50.0}};
    a.hero->buff_t = 10;
    EXPECT_NEAR(a.hero->current_attack_interval(), 0.2, 1e-9);
}

TEST(Cooldowns, ReductionAndNoSecondUseWhileCooling) {
    // Movement skills take the dash reduction on top; other skills ignore it.
    struct Case {
        const char* skill;
        double cd;
        const char* implant;
        bool dash;
    };
    for (Case c :
         {Case{"blade_jab", 4.0, "cdr:3", false}, Case{"blade_jab", 4.0, "cdr:3,dash_cdr:4", false},
          Case{"blade_rush", 7.0, "cdr:3,dash_cdr:4", true}, Case{"blade_rush", 7.0, "dash_cdr:2", true}}) {
        Arena a("blade");
        a.hero->doll->gear["implant"] = {{"set", "acc"}, {"tier", 1}, {"o", c.implant}};
        a.hero->lock_target(a.enemy({30, 0}));
        const auto& gear = a.hero->doll->gear;
        const double r = tol::ClassData::passive_stat("blade", "cdr") +
                         tol::GearOptions::stat(gear, a.hero->doll->weapon_opts, "cdr") +
                         tol::ClassData::weight_sum(gear, "blade").cdr;
        const double dash = tol::GearOptions::stat(gear, a.hero->doll->weapon_opts, "dash_cdr");
        ASSERT_EQ(dash > 0.0, std::string(c.implant).find("dash_cdr") != std::string::npos) << c.implant;
        a.hero->use_skill_id(c.skill);
        EXPECT_NEAR(a.hero->cd_left(c.skill), c.cd * (1.0 - r) * (c.dash ? 1.0 - dash : 1.0), 1e-9)
            << c.skill << " " << c.implant;
    }

    Arena a("blade");
    a.hero->doll->gear["implant"] = {{"set", "acc"}, {"tier", 1}, {"o", "cdr:3"}};
    Enemy* e = a.enemy({30, 0});
    a.hero->lock_target(e);
    a.hero->use_skill_id("blade_jab");
    const double lost = Arena::lost(e);
    a.driver.step(30);
    const double cd = a.hero->cd_left("blade_jab");
    a.hero->use_skill_id("blade_jab");
    EXPECT_DOUBLE_EQ(a.hero->cd_left("blade_jab"), cd);
    EXPECT_GT(Arena::lost(e), lost); // only the first run's later hits
}

TEST(WaitingSkill, WalksIntoReachAndFires) {
    Arena a("blade");
    Enemy* e = a.enemy({300, 0});
    a.hero->lock_target(e);
    a.hero->chase = false;
    a.hero->use_skill_id("blade_jab"); // reach 0.9 x 52
    EXPECT_EQ(a.hero->_wait_skill, "blade_jab");
    EXPECT_TRUE(a.hero->chase);
    EXPECT_EQ(a.hero->cd_left("blade_jab"), 0.0);
    ASSERT_TRUE(a.driver.step_until([&] { return a.hero->cd_left("blade_jab") > 0.0; }, 240));
    EXPECT_TRUE(a.hero->_wait_skill.empty());
    EXPECT_GT(Arena::lost(e), 0.0);
}

TEST(WaitingSkill, DroppedAfterFourSecondsOrByAMovementKey) {
    Arena a("blade");
    Enemy* e = a.enemy({300, 0});
    a.hero->lock_target(e);
    a.hero->speed = 10.0; // cannot arrive in time
    a.hero->use_skill_id("blade_jab");
    a.driver.step(4 * 60 + 5);
    EXPECT_TRUE(a.hero->_wait_skill.empty());
    EXPECT_EQ(a.hero->cd_left("blade_jab"), 0.0);

    Arena b("blade");
    Enemy* f = b.enemy({300, 0});
    b.hero->lock_target(f);
    b.hero->use_skill_id("blade_jab");
    b.driver.press_key(eng::Key::A);
    b.driver.step(2);
    EXPECT_TRUE(b.hero->_wait_skill.empty());
    b.driver.release_key(eng::Key::A);
}

TEST(SkillBook, UnknownSkillShowsItsMessageOnceInTwoSeconds) {
    Arena a("blade");
    a.hero->known = eng::Json::object(); // online: nothing beyond the level-1 skills
    a.hero->use_skill_id("blade_slam");
    EXPECT_EQ(a.hud->msg->text(), "Ground Slam: read its Skill Book first (monster drop, level 22)");
    EXPECT_EQ(a.hero->cd_left("blade_slam"), 0.0);
    a.hud->msg->set_text("");
    a.driver.step(60);
    a.hero->use_skill_id("blade_slam");
    EXPECT_EQ(a.hud->msg->text(), "");
    a.driver.step(61);
    a.hero->use_skill_id("blade_slam");
    EXPECT_FALSE(a.hud->msg->text().empty());
}

TEST(SkillBook, RanksAndPrices) {
    const eng::Json sk = {{"id", "x"}, {"unlock", 20}};
    EXPECT_EQ(Hero::rank_cost(sk, 2), 375);
    EXPECT_EQ(Hero::rank_cost(sk, 5), 3000);
    EXPECT_EQ(Hero::rank_cost(sk, 1), 0);
    // Without an unlock level the skill counts as unlocked at level 1.
    const eng::Json plain = {{"id", "y"}};
    EXPECT_EQ(Hero::rank_cost(plain, 2), 256);
    EXPECT_EQ(Hero::rank_cost(plain, 5), 2050);
    Arena a;
    a.hero->ranks["blade_jab"] = 9;
    EXPECT_EQ(a.hero->skill_rank("blade_jab"), 5);
    EXPECT_EQ(a.hero->skill_rank("blade_rush"), 1);
}

TEST(AutoCast, ChosenSkillsFireWithATargetOnePerGap) {
    Arena a("blade");
    EXPECT_TRUE(a.hero->toggle_auto_cast("blade_jab"));
    EXPECT_TRUE(a.hero->is_auto_cast("blade_jab"));
    EXPECT_TRUE(a.hero->toggle_auto_cast("blade_uppercut"));
    a.driver.step(3); // no target: nothing
    EXPECT_EQ(a.hero->cd_left("blade_jab"), 0.0);
    Enemy* e = a.enemy({30, 0});
    auto hold = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            e->set_position({30, 0}); // undo the knock-back
            a.driver.step(1);
        }
    };
    hold(1);
    EXPECT_GT(a.hero->cd_left("blade_jab"), 0.0);
    EXPECT_EQ(a.hero->cd_left("blade_uppercut"), 0.0);
    hold(20); // 0.33 s, inside the gap
    EXPECT_EQ(a.hero->cd_left("blade_uppercut"), 0.0);
    hold(10);
    EXPECT_GT(a.hero->cd_left("blade_uppercut"), 0.0);
    EXPECT_FALSE(a.hero->toggle_auto_cast("blade_jab"));
}

TEST(AutoCast, AutoHuntUsesAttackSkillsWhenNoneIsChosen) {
    Arena a("blade");
    a.enemy({30, 0});
    a.hero->set_auto_hunt(true);
    a.driver.step(1);
    EXPECT_GT(a.hero->cd_left(a.hero->bar[0]), 0.0);
}

TEST(DamageTaken, ReductionsFloorAndInvulnerability) {
    Arena a("blade");
    const double full = a.hero->hp;
    a.hero->take_damage(0.2);
    EXPECT_DOUBLE_EQ(a.hero->hp, full - 1.0); // at least 1
    a.hero->_invuln_t = 1.0;
    a.hero->take_damage(500.0);
    EXPECT_DOUBLE_EQ(a.hero->hp, full - 1.0);
    a.hero->_invuln_t = 0.0;
    // Gear power 2 cuts 3 %; a 40 % shield buff cuts the rest by 40 %.
    a.hero->buff = {{"dur", 4}, {"dr", 0.4}};
    a.hero->buff_t = 4;
    const double before = a.hero->hp;
    a.hero->take_damage(100.0);
    EXPECT_DOUBLE_EQ(before - a.hero->hp, std::floor(100.0 * 0.97 * 0.6));
}

TEST(DamageTaken, DeathRespawnsAtTheLandingZone) {
    Arena a("blade");
    a.hero->set_position({300, 200});
    a.hero->hp = 5;
    a.hero->lock_target(a.enemy({330, 200}));
    a.hero->take_damage(50.0);
    EXPECT_DOUBLE_EQ(a.hero->hp, a.hero->max_hp);
    EXPECT_EQ(a.hero->position(), glm::vec2(0.0f));
    EXPECT_EQ(a.hud->msg->text(), "Downed! Respawned at the landing zone");
    EXPECT_TRUE(a.hero->locked); // the lock stays
}

TEST(DamageTaken, EvasionMakesHitsVanish) {
    Arena a("blade");
    a.hero->doll->gear["boots"] = {{"set", "recruit"}, {"tier", 1}, {"o", "evasion:5"}};
    const double ev = tol::GearOptions::stat(a.hero->doll->gear, "", "evasion");
    if (ev <= 0.0) GTEST_SKIP() << "boots carry no evasion in this option table";
    int missed = 0;
    for (int i = 0; i < 400; ++i) {
        a.hero->hp = a.hero->max_hp;
        a.hero->take_damage(10.0);
        missed += a.hero->hp == a.hero->max_hp;
    }
    EXPECT_NEAR(missed / 400.0, ev, 0.07);
}

} // namespace

namespace {

TEST(SkillLooks, ActionNamesByTheirRules) {
    Arena a("guardian");
    struct Row {
        const char* cls;
        eng::Json sk;
        const char* want;
    };
    const Row rows[] = {
        {"guardian", {{"anim", "kick"}, {"shape", "cone"}}, "kick"},
        {"guardian", {{"move", {{"kind", "retreat"}}}}, "backstep"}, // the figure has the clip
        {"guardian", {{"move", {{"kind", "leap"}}}, {"shape", "circle"}}, "slam"},
        {"guardian", {{"follow", true}, {"shape", "circle"}}, "spin"},
        {"guardian", {{"hits", 3}, {"at", "self"}, {"shape", "circle"}}, "spin"},
        {"guardian", {{"hits", 3}, {"shape", "circle"}}, "spin"}, // centred on the hero by default
        {"guardian", {{"shield", true}, {"buff", {{"dur", 4}}}}, "block"},
        {"guardian", {{"buff", {{"dur", 4}}}}, "power"}, // a melee pair powers up
        {"medic", {{"buff", {{"dur", 4}}}}, "cast"},
        {"guardian", {{"at", "target"}, {"shape", "circle"}, {"ult", true}}, "area"},
        {"guardian", {{"at", "target"}, {"shape", "circle"}}, "cast"},
        {"guardian", {{"shape", "cone"}, {"stun", 1}}, "bash"},
        {"blade", {{"shape", "cone"}, {"stun", 1}}, "slam"},
        {"guardian", {{"shape", "circle"}, {"ult", true}}, "power"},
        {"guardian", {{"shape", "line"}}, "attack"},
    };
    for (const Row& r : rows) {
        a.hero->set_class(r.cls);
        EXPECT_EQ(a.hero->skill_action(r.sk), r.want) << r.sk.dump();
    }
}

// A skill plays its clip on the figure within its move time and a quarter
// second, or 0.55 s without a move.
TEST(SkillLooks, FigureActionFitsTheSkillsTime) {
    struct Row {
        const char* skill;
        const char* state;
        double time;
    };
    for (const Row& r : {Row{"blade_rush", "kick", 0.18 + 0.25}, Row{"blade_jab", "jab", 0.55}}) {
        Arena a("blade");
        auto* fig = dynamic_cast<tol::PaperDollVP*>(a.hero->doll.get());
        ASSERT_TRUE(fig);
        a.hero->use_skill_id(r.skill);
        EXPECT_EQ(fig->_state, r.state);
        EXPECT_NEAR(fig->action_left(), r.time, 1e-6) << r.skill;
    }
}

TEST(SkillLooks, EffectsAreHandedToTheEffectBuilder) {
    std::vector<std::string> kinds;
    std::vector<bool> followed;
    Hero::spawn_effect = [&](eng::Node*, const std::string& kind, glm::vec2, const eng::Json&,
                             eng::Node2D* f) {
        kinds.push_back(kind);
        followed.push_back(f != nullptr);
    };
    Arena a("blade");
    a.hero->lock_target(a.enemy({40, 0}));
    a.hero->use_skill_id("blade_slam");   // wind-up first
    a.hero->use_skill_id("blade_stance"); // buff and shield on the hero
    a.driver.step(30);
    Hero::spawn_effect = nullptr;
    const std::vector<std::string> want{"telegraph", "buff", "shield", "blast"};
    EXPECT_EQ(kinds, want);
    EXPECT_EQ(followed, (std::vector<bool>{false, true, true, false}));
    EXPECT_GT(a.hero->buff_value("dr"), 0.39);
}

} // namespace

namespace {

TEST(SkillLooks, HealEffectSizeFollowsTheHealRadius) {
    // Half the heal radius, 100 px when the skill names none, never below 24.
    std::vector<double> radii;
    Hero::spawn_effect = [&](eng::Node*, const std::string& kind, glm::vec2, const eng::Json& props,
                             eng::Node2D*) {
        if (kind == "heal") radii.push_back(eng::jnum(props, "radius", -1.0));
    };
    Arena a("medic");
    a.hero->use_skill_id("med_pulse"); // heal_radius 120
    a.hero->use_skill_id("med_purge"); // no heal_radius, three hits
    a.driver.step(40);
    Hero::spawn_effect = nullptr;
    EXPECT_EQ(radii, (std::vector<double>{60.0, 50.0, 50.0, 50.0}));
}

} // namespace
