// The fight messages of the server on a headless main scene: what shows,
// sounds and shakes for hits, deaths, shots, other heroes' skills and pet
// attacks, with the effect entry recording what it is asked for.
#include <gtest/gtest.h>

#include "audio/sound.hpp"
#include "net/remote_player.hpp"
#include "net_world_fixture.hpp"
#include "scene/fx.hpp"
#include "scene/monster.hpp"
#include "scene/mount_controller.hpp"

using eng::Json;

namespace {

// Each case pushes a numbered server message through the received signal and then reads what it
// left behind: shake, hit-stop, the last interface sound, monster hit points or the effects asked
// for. The fixture swaps the static Hero::spawn_effect hook for a recorder, so effects end up as
// Spawned entries in a vector. A first snapshot brings in the own hero u-me, another hero u-b and
// the monsters m1 and m2, and most messages name them by those ids. Cases that measure shake run
// calm() first, because what an earlier message left would otherwise be counted.
struct Spawned {
    std::string kind;
    glm::vec2 pos;
    Json props;
    // Borrowed and only compared with null, so the node is never used after the call that recorded
    // it.
    eng::Node2D* follow;
};

class CombatEvents : public tol::testing::NetWorldFixture {
  protected:
    void SetUp() override {
        // The hook is static and the recorder captures this, so TearDown must put the old one
        // back; otherwise a later call would reach a destroyed fixture.
        saved = tol::Hero::spawn_effect;
        tol::Hero::spawn_effect = [this](eng::Node*, const std::string& kind, glm::vec2 pos,
                                         const Json& props, eng::Node2D* follow) {
            spawned.push_back({kind, pos, props, follow});
        };
        tol::Sound::create(driver.tree(), {});
        start({"--user=ace", "--map=alpha"});
        join("u-me");
        // This snapshot is what puts u-b into world->players, so it has to come before the check
        // below.
        keep();
        fx = tol::Fx::get();
        ASSERT_TRUE(fx);
        ASSERT_TRUE(world->players.count("u-b"));
    }
    void TearDown() override { tol::Hero::spawn_effect = saved; }
    // The handlers run inside emit, which is why the cases can check the result on the very next
    // line.
    void recv(std::int64_t op, const Json& d) { net->received.emit(op, d); }
    // Gives null for a monster that is not in the map. A killed one leaves the map at once, even
    // while its node is still there.
    tol::Enemy* enemy(const std::string& id) {
        auto it = world->enemies.find(id);
        return it == world->enemies.end() ? nullptr : it->second.get();
    }
    // The view of every case; snapshots keep the connection from going silent.
    void keep() {
        snapshot(
            {{"full", 1},
             {"p",
              {{"s-me", {{"u", "u-me"}, {"x", 0}, {"y", 0}}},
               {"s-b", {{"u", "u-b"}, {"x", 200}, {"y", 0}, {"n", "Bee"}}}}},
             {"e", {{"m1", {{"x", 40}, {"y", 0}, {"hp", 90}}}, {"m2", {{"x", 60}, {"y", 0}, {"hp", 90}}}}}});
    }
    // Shake and hit-stop start from rest for every case.
    void calm() {
        // The wait is cut into one-second pieces, so the gap between two snapshots never grows to
        // the full three seconds.
        for (int i = 0; i < 3; ++i) {
            seconds(1.0);
            keep();
        }
        spawned.clear();
    }

    tol::Hero::EffectSpawn saved;
    std::vector<Spawned> spawned;
    tol::Fx* fx = nullptr;
};

TEST_F(CombatEvents, HitsOnMonstersShakeOnlyForTheOwnCrit) {
    struct Row {
        const char* name;
        Json hit;
        bool shakes;
        bool hitstop;
        // Whether the hit renews _combat_t. Hits by the own pet do so as well, although they
        // neither shake nor stop the picture.
        bool combat_stamp;
    };
    const std::vector<Row> rows{
        {"own critical", {{"e", "m1"}, {"by", "u-me"}, {"c", true}, {"d", 30}}, true, true, true},
        {"own plain", {{"e", "m1"}, {"by", "u-me"}, {"d", 10}}, false, false, true},
        {"own pet critical",
         {{"e", "m1"}, {"by", "u-me"}, {"c", true}, {"d", 10}, {"pt", 1}},
         false,
         false,
         true},
        {"other critical", {{"e", "m1"}, {"by", "u-b"}, {"c", true}, {"d", 10}}, false, false, false},
        {"attacker out of view", {{"e", "m1"}, {"by", "u-gone"}, {"d", 10}}, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        calm();
        // Set below zero, so a value above zero afterwards can only come from this row's hit.
        world->_combat_t = -100.0;
        tol::Enemy* m1 = enemy("m1");
        ASSERT_TRUE(m1);
        // Read after calm(), whose snapshots carry hp 90 for m1, so each row compares with the
        // value just before its own hit.
        const double hp = m1->hp;
        const float before = fx->shake_amount();
        recv(102, r.hit);
        EXPECT_EQ(fx->shake_amount() > before + 0.5f, r.shakes);
        EXPECT_EQ(fx->hitstop_end() != 0u, r.hitstop);
        EXPECT_EQ(world->_combat_t > 0.0, r.combat_stamp);
        // The loss shows at once whoever the attacker is: u-gone has no hero in the world, yet m1
        // still loses hit points.
        EXPECT_LT(m1->hp, hp);
    }
}

TEST_F(CombatEvents, HitsOnMissingOrDeadMonstersShowNothing) {
    tol::Enemy* m2 = enemy("m2");
    ASSERT_TRUE(m2);
    // The dead puppet may sink and free itself while things calm down.
    eng::Handle<tol::Enemy> dead(m2);
    recv(103, {{"e", "m2"}, {"by", "u-b"}});
    calm();
    // The 0.0 is only a filler for a puppet that is already gone; it is not compared in that case.
    const double hp = dead.get() ? dead.get()->hp : 0.0;
    // Both hits are own criticals, the kind that shakes and stops in the table above, so zeros
    // here mean the missing or dead target ended the handling.
    recv(102, {{"e", "m2"}, {"by", "u-me"}, {"c", true}, {"d", 30}});
    recv(102, {{"e", "m-none"}, {"by", "u-me"}, {"c", true}, {"d", 30}});
    EXPECT_EQ(fx->shake_amount(), 0.0f);
    EXPECT_EQ(fx->hitstop_end(), 0u);
    if (tol::Enemy* still = dead.get()) {
        EXPECT_EQ(still->hp, hp);
    }
}

TEST_F(CombatEvents, DeathsCountOnlyTheOwnKills) {
    tol::Enemy* m1 = enemy("m1");
    ASSERT_TRUE(m1);
    recv(103, {{"e", "m1"}, {"by", "u-b"}});
    // No frame runs between the message and these checks, so the old pointer can still be read
    // although the map has dropped the monster.
    EXPECT_TRUE(m1->dead);
    EXPECT_FALSE(enemy("m1"));
    EXPECT_EQ(game->kills, 0);
    recv(103, {{"e", "m2"}, {"by", "u-me"}});
    EXPECT_EQ(game->kills, 1);
    recv(103, {{"e", "m-none"}, {"by", "u-other"}});
    EXPECT_EQ(game->kills, 1);
}

TEST_F(CombatEvents, HeroHits) {
    tol::Hero* me = game->player.get();
    const double hp = me->hp;
    calm();
    recv(104, {{"u", "u-me"}, {"d", 25}, {"e", "m1"}});
    EXPECT_EQ(me->hp, hp); // the snapshots carry the hit points
    EXPECT_EQ(tol::Sound::get()->last_ui(), "hurt");
    EXPECT_GT(fx->shake_amount(), 0.0f);
    EXPECT_GT(world->_combat_t, 0.0);
    ASSERT_TRUE(me->mount_ctl);
    // The hit reaches the mount controller too: with no time passed, its combat_wait() still reads
    // above four.
    EXPECT_GT(me->mount_ctl->combat_wait(), 4.0);

    // With k set the sound is "death" in place of "hurt". The "respawn" sound follows between 1.0
    // and 1.5 s later, which the two waits bracket.
    recv(104, {{"u", "u-me"}, {"d", 25}, {"k", 1}});
    EXPECT_EQ(tol::Sound::get()->last_ui(), "death");
    seconds(1.0);
    EXPECT_EQ(tol::Sound::get()->last_ui(), "death");
    seconds(0.5);
    EXPECT_EQ(tol::Sound::get()->last_ui(), "respawn");

    // Another hero's hit sounds nothing and does not shake.
    calm();
    const float before = fx->shake_amount();
    recv(104, {{"u", "u-b"}, {"d", 5}, {"e", "m1"}, {"r", 1}});
    // "respawn" is left over from the step above, so finding it again shows that no new sound was
    // asked for.
    EXPECT_EQ(tol::Sound::get()->last_ui(), "respawn");
    EXPECT_LE(fx->shake_amount(), before);
}

TEST_F(CombatEvents, OwnSkillEffectsAreIgnored) {
    recv(110, {{"u", "u-me"}, {"x", 10}, {"y", 10}, {"s", "cone"}, {"k", "cleave"}});
    EXPECT_TRUE(spawned.empty());
    // The empty stamp map shows that the message is dropped before the sound limit as well, not
    // just before the effect.
    EXPECT_TRUE(world->_skill_sound_at.empty());
}

TEST_F(CombatEvents, SkillEffectShapes) {
    const glm::vec2 at = world->players["u-b"]->global_position();
    struct Row {
        Json msg;
        const char* kind;
        glm::vec2 pos;
        // Name of the number in the props that differs by shape; it is compared with value.
        const char* key;
        double value;
        double life;
    };
    // The heal radius is not passed on as sent: r 30 gives 24 and r 100 gives 50. The buff lives
    // as long as its dur, 4.5 here. The y offsets of -10 and -14 lift the cone and the beam above
    // the hero's position.
    const std::vector<Row> rows{
        {{{"s", "cone"}, {"r", 70}, {"a", 1.0}, {"dot", 0.5}},
         "cone",
         at + glm::vec2(0, -10),
         "radius",
         70,
         0.22},
        {{{"s", "line"}, {"r", 150}, {"w", 20}}, "beam", at + glm::vec2(0, -14), "length", 150, 0.25},
        {{{"s", "heal"}, {"r", 30}}, "heal", at, "radius", 24, 0.6},
        {{{"s", "heal"}, {"r", 100}}, "heal", at, "radius", 50, 0.6},
        {{{"s", "buff"}, {"dur", 4.5}}, "buff", at, "life", 4.5, 4.5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        spawned.clear();
        Json m = r.msg;
        // The point 500, 500 is far from u-b, so an effect near the hero proves that the caster's
        // own place was used and not the message's.
        m.update(Json{{"u", "u-b"}, {"x", 500}, {"y", 500}, {"c", "blade"}, {"k", "sk-x"}});
        recv(110, m);
        ASSERT_EQ(spawned.size(), 1u);
        const Spawned& s = spawned[0];
        EXPECT_EQ(s.kind, r.kind);
        EXPECT_EQ(s.pos, r.pos);
        EXPECT_DOUBLE_EQ(eng::jnum(s.props, r.key), r.value);
        EXPECT_DOUBLE_EQ(eng::jnum(s.props, "life"), r.life);
        EXPECT_EQ(eng::jstr(s.props, "skill"), "sk-x");
        EXPECT_TRUE(eng::jbool(s.props, "remote"));
        EXPECT_EQ(s.follow != nullptr, std::string(r.kind) == "buff");
    }
    // A caster out of view: the effect sits at the message's centre.
    spawned.clear();
    recv(110, {{"u", "u-far"}, {"x", 500}, {"y", 300}, {"s", "heal"}, {"k", "mend"}});
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0].pos, glm::vec2(500, 300));
}

TEST_F(CombatEvents, SkillSoundOncePerCasterAndSkillIn1_5s) {
    const Json cast{{"u", "u-b"}, {"s", "cone"}, {"k", "cleave"}, {"c", "blade"}};
    recv(110, cast);
    // Stamps are keyed by caster and skill joined with a bar. at() throws, and so fails the case,
    // if the first cast left none.
    const double first = world->_skill_sound_at.at("u-b|cleave");
    seconds(1.0);
    recv(110, cast);
    // The refused cast must not renew the stamp. If it did, the cast at 1.6 s would come only 0.6
    // s after it and be refused too.
    EXPECT_EQ(world->_skill_sound_at.at("u-b|cleave"), first);
    // Another skill of the same caster has its own limit.
    recv(110, Json{{"u", "u-b"}, {"s", "cone"}, {"k", "whirl"}});
    EXPECT_TRUE(world->_skill_sound_at.count("u-b|whirl"));
    seconds(0.6);
    recv(110, cast);
    EXPECT_GT(world->_skill_sound_at.at("u-b|cleave"), first);
}

TEST_F(CombatEvents, PetEffects) {
    EXPECT_EQ(NetWorld::pet_kind_color("swarm"), eng::Color::from_hex("7dff8a"));
    // An unknown kind gets a fallback colour and sound instead of an error.
    EXPECT_EQ(NetWorld::pet_kind_color("no-such-kind"), eng::Color::from_hex("7ef9ff"));
    EXPECT_EQ(NetWorld::pet_kind_sound("disruptor"), "gunner");
    EXPECT_EQ(NetWorld::pet_kind_sound("no-such-kind"), "blade");

    // Without a definition: a burst and a small blast at the monster.
    const glm::vec2 m1 = enemy("m1")->global_position();
    // The message also carries the point 300, 300, but the monster is in view and its position
    // wins.
    recv(120, {{"u", "u-me"}, {"k", "bite"}, {"e", "m1"}, {"x", 300}, {"y", 300}});
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0].kind, "blast");
    EXPECT_EQ(spawned[0].pos, m1 + glm::vec2(0, -6));
    EXPECT_DOUBLE_EQ(eng::jnum(spawned[0].props, "radius"), 16.0);
    // The colour expected for a pet without a definition; the props hold it as an array of red,
    // green, blue and alpha.
    const eng::Color striker = eng::Color::from_hex("ffb04a");
    EXPECT_EQ(eng::jget(spawned[0].props, "color"),
              Json::array({striker.r, striker.g, striker.b, striker.a}));
    EXPECT_TRUE(world->pet_fx_at.count("bite"));

    // Another owner's pet, its target a hero out of view: the message's point; no stamp.
    spawned.clear();
    world->pet_fx_at.clear();
    recv(120, {{"u", "u-b"}, {"k", "bite"}, {"h", "u-far"}, {"x", 300}, {"y", 200}});
    ASSERT_EQ(spawned.size(), 1u);
    // The same lift of 6 applies to the message's point: 200 - 6 = 194.
    EXPECT_EQ(spawned[0].pos, glm::vec2(300, 194));
    EXPECT_TRUE(world->pet_fx_at.empty());
}

} // namespace
