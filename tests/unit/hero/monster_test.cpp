// Enemy: wander, chase, bite and shoot; stun and slow; hits, knock-back, the HP bar, death and puppets.
#include <gtest/gtest.h>

#include "actor_fixture.hpp"
#include "engine/scene3d/node3d.hpp"
#include "world/world3d_view.hpp"
#include "audio/sound.hpp"
#include "figures/paper_doll_vp.hpp"
#include "scene/fx_label.hpp"

using tol::Enemy;
using tol::testing::Actors;
using tol::testing::DT;

namespace {

// The hero stands still and does not fight back.
void passive_hero(Actors& a) {
    // The cast result is dereferenced unchecked, so the fixture's hero must carry a PaperDollVP as
    // its doll.
    dynamic_cast<tol::PaperDollVP*>(a.hero->doll.get())->unarmed = true;
    // Health sits at half of a huge maximum: no bite can kill the hero, and its regeneration of 8
    // HP per second has room to show. Later checks count on both.
    a.hero->max_hp = 100000;
    a.hero->hp = 50000;
}

TEST(EnemySetup, KindStatsAndGroup) {
    Actors a;
    Enemy* s = a.monster({300, 0});
    EXPECT_DOUBLE_EQ(s->max_hp, 90.0);
    EXPECT_DOUBLE_EQ(s->speed, 66.0);
    EXPECT_EQ(s->damage, 12);
    EXPECT_TRUE(s->is_in_group("enemies"));
    // This one stays outside the world, so setup alone has to fill the stats and start hp at
    // max_hp.
    auto g = std::make_unique<Enemy>();
    g->setup("gloop", a.hero, 2.0);
    EXPECT_DOUBLE_EQ(g->max_hp, 480.0);
    EXPECT_DOUBLE_EQ(g->hp, 480.0);
    EXPECT_DOUBLE_EQ(g->speed, 38.0);
    EXPECT_EQ(g->damage, 26);
    EXPECT_FALSE(s->shoots());
    // shoots() reads attack_style at the time of the call, so a change after setup counts at once.
    s->attack_style = "caster";
    EXPECT_TRUE(s->shoots());
}

TEST(EnemyAi, WandersFarAwayThenChasesAndBites) {
    Actors a;
    passive_hero(a);
    Enemy* m = a.monster({600, 0});
    a.step(2.0);
    // Wandering moves at most half the speed.
    EXPECT_LT(glm::distance(m->position(), glm::vec2(600, 0)), 66.0f * 2.0f * 0.5f + 1.0f);
    // From 600 px the monster ignored the hero; 200 px is near enough to start the chase.
    m->set_position({200, 0});
    a.step(0.5);
    EXPECT_NEAR(m->position().x, 200.0f - 33.0f, 1.5f); // straight at the hero, 66 px/s
    // 2.6 s at 66 px/s is 171.6 px, more than the 167 px left, so the monster has arrived and must
    // now hold its place beside the hero.
    a.step(2.6);
    EXPECT_LT(glm::length(m->position()), 14.0f);
    // Bites (drops of HP) come every 0.9 s.
    int bites = 0;
    std::vector<int> frames;
    // 200 frames are about 3.3 s, or 3.7 bite periods. That gives three or four bites, depending
    // on where in the period the loop starts.
    for (int f = 0; f < 200; ++f) {
        const double before = a.hero->hp;
        a.step(DT);
        // Regeneration raises hp between bites, so each frame is compared with the one before it,
        // and a drop of more than 1 HP marks a bite.
        if (a.hero->hp < before - 1.0) frames.push_back(f);
    }
    bites = static_cast<int>(frames.size());
    EXPECT_GE(bites, 3);
    EXPECT_LE(bites, 4);
    // 0.9 s at 60 frames per second is 54 frames, with one frame of slack for rounding.
    for (std::size_t i = 1; i < frames.size(); ++i)
        EXPECT_NEAR(frames[i] - frames[i - 1], 54, 1);
}

TEST(EnemyAi, ShooterKeepsItsRangeAndDamageLandsWithTheBolt) {
    Actors a;
    passive_hero(a);
    Enemy* m = a.monster({100, 0}, "skitter", "ranged");
    const double hp0 = a.hero->hp;
    // The first frame already fires, and the cooldown still holds its full SHOOT_CD when that
    // frame ends.
    a.step(DT);
    EXPECT_NEAR(m->position().x, 100.0f, 0.01f); // no closer than 110: stays
    EXPECT_NEAR(m->attack_cooldown(), Enemy::SHOOT_CD, 1e-6);
    EXPECT_EQ(tol::Sound::get()->last_at(), "mob_shot");
    // In flight for 100 / 260 s: the hero is not hit yet.
    a.step(0.2);
    // Regeneration alone adds 0.2 x 8 = 1.6 HP. A bolt that did its damage on firing would show
    // here as a loss.
    EXPECT_NEAR(a.hero->hp, hp0 + 0.2 * 8.0, 0.2);
    // 0.45 s after the shot the bolt has passed its flight time of about 0.385 s. The 3.6 HP
    // regenerated by then must not hide the damage.
    a.step(0.25);
    EXPECT_LT(a.hero->hp, hp0);
    // The next shot comes 1.6 s after the first.
    const int bolts_before = a.world->child_count();
    // This stops 1.55 s after the first shot, just short of the second, so hp1 below is read
    // before that shot can land.
    a.step(1.1);
    EXPECT_GE(a.world->child_count(), bolts_before - 2);
    double hp1 = a.hero->hp;
    // Now 2.25 s have passed, beyond 1.6 + 0.385 s for the second bolt to land. The limit of hp1 +
    // 0.6 asks for a loss of more than 5 HP on top of regeneration.
    a.step(0.7);
    EXPECT_LT(a.hero->hp, hp1 + 0.7 * 8.0 - 5.0);
}

TEST(EnemyAi, FreedTargetDuringTheShotTakesNothing) {
    Actors a;
    passive_hero(a);
    Enemy* m = a.monster({100, 0}, "skitter", "caster");
    a.step(DT);
    // The hero goes while the bolt is in flight, so both the pending damage and the monster's own
    // target outlive the hero they point at.
    a.hero->queue_free();
    a.step(1.0); // the bolt lands on its own start; nothing to damage
    EXPECT_FALSE(m->dead);
}

TEST(EnemyStatus, StunnedBiterNeitherMovesNorBites) {
    Actors a;
    passive_hero(a);
    // 10 px is within biting distance, so without the stun the first frames would already cost
    // health.
    Enemy* m = a.monster({10, 0});
    // The arguments are the stun time, the strength of the slow and the time of the slow; zeros
    // leave that part out.
    m->apply_status(1.0, 0.0, 0.0);
    EXPECT_EQ(tol::Sound::get()->last_at(), "stun");
    const double hp0 = a.hero->hp;
    a.step(0.9);
    EXPECT_NEAR(m->position().x, 10.0f, 0.01f);
    EXPECT_NEAR(a.hero->hp, hp0 + 0.9 * 8.0, 0.1);
    // The stun ends at 1.0 s, inside this step. Without a bite the hero would be 8.8 HP up; the
    // limit of 3.8 needs one.
    a.step(0.2);
    EXPECT_LT(a.hero->hp, hp0 + 1.1 * 8.0 - 5.0);
}

TEST(EnemyStatus, SlowLowersSpeedAndKeepsTheStrongerSlow) {
    Actors a;
    passive_hero(a);
    Enemy* m = a.monster({200, 0});
    m->apply_status(0.0, 0.4, 2.0);
    // A weaker, shorter slow on top of a stronger one changes neither its strength nor its
    // remaining time.
    m->apply_status(0.0, 0.2, 1.0);
    EXPECT_DOUBLE_EQ(m->slow, 0.4);
    EXPECT_DOUBLE_EQ(m->slow_t, 2.0);
    a.step(1.0);
    // 66 px/s less 40 % is 39.6 px in one second.
    EXPECT_NEAR(200.0f - m->position().x, 39.6f, 1.0f);
    // The slow runs out at 2.0 s, and the monster is then still about 88 px from the hero. The
    // half second measured next is therefore pure chase at full speed: 33 px.
    a.step(1.5); // slow over
    const float x = m->position().x;
    a.step(0.5);
    EXPECT_NEAR(x - m->position().x, 33.0f, 1.0f);
}

TEST(EnemyHit, DamageNumbersKnockBackAndFlash) {
    Actors a;
    passive_hero(a);
    Enemy* m = a.monster({300, 0});
    // The second argument is where the hit comes from. It lies to the left, so the push goes
    // right; a crit pushes at 240 px/s, twice the plain 120 checked below.
    m->take_hit(10, {250, 0}, true);
    EXPECT_DOUBLE_EQ(m->hp, 80.0);
    EXPECT_NEAR(m->knock_velocity().x, 240.0f, 1e-3f);
    EXPECT_EQ(tol::Sound::get()->last_at(), "crit");
    EXPECT_GT(m->sprite()->self_modulate().r, 3.9f);
    // A second hit at once does not knock again: the first is still faster than 200 px/s.
    m->take_hit(5, {300, 50}, false);
    EXPECT_NEAR(m->knock_velocity().x, 240.0f, 1e-3f);
    EXPECT_EQ(tol::Sound::get()->last_at(), "hit");
    // Once it has slowed below 200 px/s, any hit knocks again.
    a.step(0.05);
    // The push has moved the monster, so the source is taken from its present position to keep the
    // knock straight along y.
    m->take_hit(1, m->position() + glm::vec2(0, -50), false);
    EXPECT_NEAR(m->knock_velocity().y, 120.0f, 1e-3f);
    // An explicit knock replaces the default strength. It takes effect because the current 120
    // px/s is below the limit of 200.
    m->take_hit(5, {m->position().x, m->position().y + 50}, false, 300.0);
    EXPECT_NEAR(m->knock_velocity().y, -300.0f, 1e-3f);
    // Pets (negative knock) never knock back.
    a.step(1.0);
    const glm::vec2 k = m->knock_velocity();
    m->take_hit(1, {0, 0}, false, -1.0, true);
    EXPECT_EQ(m->knock_velocity(), k);
    a.step(0.2);
    EXPECT_NEAR(m->sprite()->self_modulate().r, 1.0f, 1e-3f);

    int big = 0, numbers = 0;
    // The numbers are children of the world, not of the monster, so they are looked up there.
    for (eng::Node* c : a.world->get_children())
        if (auto* l = dynamic_cast<tol::FxLabel*>(c)) {
            ++numbers;
            big += l->font_size() == 15.0f;
        }
    EXPECT_GE(numbers, 1); // the earlier ones may have faded already
    (void)big;
}

TEST(EnemyHit, CritNumbersAreBigAndYellowPetNumbersSmallAndOffset) {
    Actors a;
    passive_hero(a);
    Enemy* m = a.monster({300, 0});
    m->take_hit(10, {250, 0}, true);
    // This pet hit is flagged as a crit too, yet it must keep the small pet style. No step runs
    // between the hits, so neither label has time to fade.
    m->take_hit(3, {250, 0}, true, 0.0, true);
    std::vector<tol::FxLabel*> labels;
    for (eng::Node* c : a.world->get_children())
        if (auto* l = dynamic_cast<tol::FxLabel*>(c)) labels.push_back(l);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_FLOAT_EQ(labels[0]->font_size(), 15.0f);
    EXPECT_EQ(labels[0]->color().to_hex(false), eng::Color::from_hex("ffe14a").to_hex(false));
    EXPECT_FLOAT_EQ(labels[1]->font_size(), 10.0f);
    EXPECT_EQ(labels[1]->color().to_hex(false), eng::Color::from_hex("bfe0ff").to_hex(false));
    EXPECT_FLOAT_EQ(labels[1]->position().y, 4.0f - 34.0f);
}

TEST(EnemyBar, RegularShowsOnDamageAndFadesEliteAlwaysShows) {
    Actors a;
    passive_hero(a);
    Enemy* m = a.monster({400, 0});
    a.step(DT);
    EXPECT_FALSE(m->bar_shown());
    EXPECT_FALSE(m->bar_node()->is_visible());
    // The negative knock leaves the monster in place, so this hit changes nothing but health and
    // bar.
    m->take_hit(30, {350, 0}, false, -1.0);
    a.step(1.65);
    EXPECT_TRUE(m->bar_shown());
    EXPECT_NEAR(m->bar_alpha(), 1.0f, 0.05f);
    // 1.825 s after the hit is halfway between 1.65 s, still opaque, and 2.0 s, gone: hence the
    // alpha of 0.5.
    a.step(0.175);
    EXPECT_NEAR(m->bar_alpha(), 0.5f, 0.06f);
    a.step(0.2);
    EXPECT_FALSE(m->bar_shown());
    // The painter's values follow the health.
    EXPECT_NEAR(m->hp_bar().frac, 60.0 / 90.0, 1e-6);
    // Locked by the hero: shown and opaque.
    a.hero->lock_target(m);
    EXPECT_TRUE(m->counts_as_locked());
    EXPECT_TRUE(m->bar_shown());
    EXPECT_FLOAT_EQ(m->bar_alpha(), 1.0f);
    Enemy* e = a.monster({-400, 0}, "gloop", "melee", "elite");
    a.step(DT);
    EXPECT_TRUE(e->bar_shown());
    EXPECT_FLOAT_EQ(e->bar_alpha(), 1.0f);
    EXPECT_EQ(e->get_meta_as<std::string>("rank"), "elite");
}

TEST(EnemyDeath, DiedOnceLeavesTheGroupAndIsFreed) {
    Actors a;
    passive_hero(a);
    Enemy* m = a.monster({300, 0});
    int died = 0;
    Enemy* who = nullptr;
    m->died.connect([&](Enemy* e) {
        ++died;
        who = e;
    });
    // The handle turns false once the node is freed, while the raw pointer m would dangle.
    eng::Handle<Enemy> h(m);
    m->take_hit(200, {250, 0}, false);
    EXPECT_TRUE(m->dead);
    EXPECT_TRUE(m->get_meta_as<bool>("dead"));
    EXPECT_FALSE(m->is_in_group("enemies"));
    EXPECT_EQ(tol::Sound::get()->last_at(), "mob_death");
    // Further hits and a direct die() on a dead monster must do nothing, or died would be emitted
    // again.
    m->take_hit(10, {250, 0}, false);
    m->die();
    EXPECT_EQ(died, 1);
    EXPECT_EQ(who, m);
    // The dead node lives on briefly while its sprite grows, so m may still be read here but not
    // after the next step.
    a.step(0.1);
    EXPECT_TRUE(h);
    EXPECT_NEAR(m->sprite()->scale().x, 1.6f, 0.01f);
    a.step(0.1);
    EXPECT_FALSE(h);
    EXPECT_EQ(died, 1);
}

TEST(EnemyDeath, BossDeathSoundAndBossBiteShakes) {
    Actors a;
    passive_hero(a);
    Enemy* b = a.monster({5, 0}, "gloop", "melee", "boss");
    a.step(DT);
    EXPECT_GT(a.fx->shake_amount(), 1.5f); // 3.0 x 0.7, above what the bitten hero alone asks
    b->die();
    EXPECT_EQ(tol::Sound::get()->last_at(), "boss_death");
}

TEST(EnemyPuppet, FollowsTheServerAndNeverDiesLocally) {
    Actors a;
    auto p = std::make_unique<Enemy>();
    p->setup("skitter", nullptr, 1.0);
    // The flag is set before the monster joins the world, and a puppet works with no hero to
    // target.
    p->puppet = true;
    Enemy* m = a.world->add_child(std::move(p));
    // Local damage stops at 1 HP, however large. Death has to come through die(), as at the end of
    // this test.
    m->take_hit(500, {0, 0}, false, -1.0);
    EXPECT_DOUBLE_EQ(m->hp, 1.0);
    EXPECT_FALSE(m->dead);
    m->net_update({40, 30}, 1, 90);
    a.step(DT);
    EXPECT_EQ(m->position(), glm::vec2(40, 30));
    EXPECT_FALSE(m->counts_as_locked());
    // A maximum of 0 is raised to 1, so a health fraction still has a valid divisor.
    m->net_update({40, 30}, 0.8, 0);
    EXPECT_DOUBLE_EQ(m->max_hp, 1.0);
    m->die();
    EXPECT_TRUE(m->dead);
}

TEST(EnemyPull, PullAimsTheKnockBackAtThePoint) {
    Actors a;
    Enemy* m = a.monster({100, 0});
    // The point is on the left and so is the motion, whereas a hit from that side would push
    // right.
    m->pull_to({50, 0});
    EXPECT_NEAR(m->knock_velocity().x, -300.0f, 1e-3f);
}

} // namespace

namespace {

// A monster of a model kind, entering the scene with a 3D view around.
Enemy* model_monster(Actors& a, glm::vec2 at, const std::string& look = "field_clipper") {
    auto m = std::make_unique<Enemy>();
    m->setup("skitter", a.hero, 1.0);
    // The look has to be set before add_child, because entering the world is when the model is
    // picked.
    m->look = look;
    m->set_position(at);
    return a.world->add_child(std::move(m));
}

TEST(EnemyView, AModelKindShowsItsModelInsteadOfTheSprite) {
    Actors a;
    passive_hero(a);
    // Without a 3D view the monster keeps its picture.
    Enemy* flat = model_monster(a, {300, 0});
    EXPECT_EQ(flat->view, nullptr);
    EXPECT_TRUE(flat->sprite()->is_visible());
    EXPECT_EQ(flat->bar_offset(), Enemy::BAR_Y);

    // Monsters added from here on find the view; the flat one above entered without it and kept
    // its sprite.
    a.driver.root()->add<tol::World3DView>();
    Enemy* m = model_monster(a, {120, 0});
    ASSERT_NE(m->view, nullptr);
    EXPECT_FALSE(m->sprite()->is_visible());
    EXPECT_NEAR(m->bar_offset(), -(1.6 * 24.0 * tol::World3DView::COS_ELEV + 11.0), 1e-4);
    // An unknown look is no error: the monster simply gets no model.
    Enemy* other = model_monster(a, {0, 300}, "no_such_model");
    EXPECT_EQ(other->view, nullptr);

    // It chases on its model, which stands where the monster is.
    a.step(0.5);
    const glm::vec3 at = m->view->anchor()->position();
    const glm::vec3 want = tol::World3DView::to_3d(m->global_position());
    EXPECT_NEAR(at.x, want.x, 1e-4);
    EXPECT_NEAR(at.z, want.z, 1e-4);
    EXPECT_TRUE(m->view->state() == "Walk" || m->view->state() == "Run") << m->view->state();
}

TEST(EnemyView, BitesHitsAndDeathPlayOnTheModel) {
    Actors a;
    passive_hero(a);
    a.driver.root()->add<tol::World3DView>();
    Enemy* m = model_monster(a, {10, 0});
    ASSERT_NE(m->view, nullptr);
    // A positive cooldown is the sign of the first bite. The loop stops on that frame, while the
    // punch is still playing, and gives up after 60 frames.
    for (int i = 0; i < 60 && m->attack_cooldown() <= 0.0; ++i)
        a.step(DT);
    ASSERT_GT(m->attack_cooldown(), 0.0); // it bit
    EXPECT_EQ(m->view->state(), "Punch_Attack");
    EXPECT_NEAR(m->view->yaw(), -M_PI / 2, 0.3); // toward the hero, to its west

    m->take_hit(10, {0, 0}, false);
    EXPECT_EQ(m->view->state(), "Hit_Reaction");

    // Both handles are taken before the kill, since neither m nor its view may be touched
    // afterwards.
    eng::Handle<eng::Node3D> anchor(m->view->anchor());
    eng::Handle<Enemy> h(m);
    m->take_hit(1000, {0, 0}, false);
    // The state is read before the next step, which frees the monster. Unlike a sprite monster it
    // does not linger, because the model plays the death alone.
    EXPECT_EQ(m->view->state(), "Death");
    a.step(DT);
    EXPECT_FALSE(h);     // the monster goes at once
    EXPECT_TRUE(anchor); // its model sinks first
    a.step(4.0);
    EXPECT_FALSE(anchor);
}

TEST(EnemyView, LeavingAliveTakesTheModelAlong) {
    Actors a;
    a.driver.root()->add<tol::World3DView>();
    Enemy* m = model_monster(a, {300, 300});
    ASSERT_NE(m->view, nullptr);
    eng::Handle<eng::Node3D> anchor(m->view->anchor());
    // Removal without dying plays no death, so the model must go in the same frame rather than
    // sink.
    m->queue_free();
    a.step(DT);
    EXPECT_FALSE(anchor);
}

} // namespace
