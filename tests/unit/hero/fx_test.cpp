// Fx: shake and hit-stop on real time, damage numbers, bursts, bolts and the switches.
#include <gtest/gtest.h>

#include "actor_fixture.hpp"
#include "engine/ui/label.hpp"
#include "scene/fx_bolt.hpp"
#include "scene/fx_label.hpp"

using tol::Fx;
using tol::FxBolt;
using tol::FxLabel;
using tol::testing::Actors;
using tol::testing::DT;

namespace {

template <class T> int count_in(eng::Node* parent) {
    int n = 0;
    for (eng::Node* c : parent->get_children())
        n += dynamic_cast<T*>(c) != nullptr;
    return n;
}

TEST(FxShake, GentleCappedAndStrongerRequestsTakeOver) {
    Actors a;
    // A request for 10 gives an amount of 5, and the weaker one for 3 that follows does not lower
    // it.
    a.fx->shake(10);
    EXPECT_FLOAT_EQ(a.fx->shake_amount(), 5.0f);
    a.fx->shake(3);
    EXPECT_FLOAT_EQ(a.fx->shake_amount(), 5.0f);
    a.step(DT);
    const glm::vec2 off = a.cam->offset();
    EXPECT_LE(std::abs(off.x), 5.0f);
    EXPECT_LE(std::abs(off.y), 5.0f);
    EXPECT_GT(glm::length(off), 0.0f);
    // Decays to 0.0005 of itself in a real second; below 0.05 the camera rests.
    a.step(1.0);
    // After one second 5 has become 5 x 0.0005 = 0.0025, well below the resting limit, and the
    // next frame puts the camera back to zero exactly.
    EXPECT_LT(a.fx->shake_amount(), 0.05f);
    a.step(DT);
    EXPECT_EQ(a.cam->offset(), glm::vec2(0.0f));

    Actors b;
    b.fx->shake_on = false;
    b.fx->shake(3);
    EXPECT_FLOAT_EQ(b.fx->shake_amount(), 0.0f);
}

TEST(FxHitstop, SlowsTheGameClockAndEndsOnRealTime) {
    Actors a;
    a.fx->hitstop(0.045);
    // Steps of 4 ms are fine enough to see on which side of 45 ms the hit-stop ends.
    a.driver.step(2, 0.004); // 8 ms later
    a.fx->hitstop(0.045);
    const std::uint64_t second = eng::Clock::ticks_msec();
    EXPECT_DOUBLE_EQ(a.driver.tree().time_scale(), Fx::HITSTOP_SCALE);
    // The second request counts from its own start. The first would have ended 37 ms after this
    // point, so the end has moved.
    EXPECT_EQ(a.fx->hitstop_end(), second + 45);
    a.driver.step(11, 0.004); // 44 ms
    EXPECT_DOUBLE_EQ(a.driver.tree().time_scale(), Fx::HITSTOP_SCALE);
    // The twelfth step reaches 48 ms, past the 45, so the clock runs at full speed again and the
    // stored end goes back to 0.
    a.driver.step(1, 0.004);
    EXPECT_DOUBLE_EQ(a.driver.tree().time_scale(), 1.0);
    EXPECT_EQ(a.fx->hitstop_end(), 0u);

    Actors b;
    b.fx->hitstop_on = false;
    b.fx->hitstop(0.5);
    EXPECT_DOUBLE_EQ(b.driver.tree().time_scale(), 1.0);
}

TEST(FxHitstop, HeadlessFixedStepsEndItAfterItsLengthInFrames) {
    // A fixed-step loop as the program runs headless: frames take no wall time.
    eng::SceneTree tree;
    eng::FixedStep fixed;
    auto* fx = tree.root()->add<Fx>();
    tree.frame(fixed.step());
    fx->hitstop(0.25); // 15 frames of 1/60 s
    int frames = 0;
    // The limit of 1000 keeps a hit-stop that does not end from hanging the test.
    while (tree.time_scale() != 1.0 && frames < 1000) {
        tree.frame(fixed.step());
        ++frames;
    }
    EXPECT_EQ(frames, 15);
}

TEST(FxHitstop, ShakeDecaysInRealSecondsDuringAHitstop) {
    Actors a;
    a.fx->shake(10);
    // Two seconds outlast the whole test, so the slowed clock is in force at every check below.
    a.fx->hitstop(2.0);
    a.step(0.5); // game time barely moves, the shake still decays on real time
    // Half a second takes the square root of the decay for a full one: the root of 0.0005 is about
    // 0.0224, which leaves about 0.11 of 5.
    EXPECT_NEAR(a.fx->shake_amount(), 5.0f * std::sqrt(0.0005f), 0.01f);
    a.step(0.5); // it stops decaying once at rest
    EXPECT_LE(a.fx->shake_amount(), 0.05f);
    EXPECT_EQ(a.cam->offset(), glm::vec2(0.0f));
    EXPECT_DOUBLE_EQ(a.driver.tree().time_scale(), Fx::HITSTOP_SCALE);
}

TEST(FxNumbers, TweenValuesOverTime) {
    Actors a;
    // The last argument picks the stronger look: font size 15 where the plain number has 10.
    FxLabel* n = a.fx->damage_number({100, 50}, 42, eng::Color(1, 0, 0), true);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->text(), "42");
    EXPECT_FLOAT_EQ(n->font_size(), 15.0f);
    EXPECT_EQ(n->z_index(), 100);
    // The start may vary sideways, from 8 px left of the given point to 4 px right of it, so a
    // range is checked. The height is fixed at 34 px above the point.
    EXPECT_GE(n->position().x, 92.0f);
    EXPECT_LE(n->position().x, 104.0f);
    EXPECT_FLOAT_EQ(n->position().y, 16.0f);
    EXPECT_FLOAT_EQ(n->scale().x, 1.7f);
    // The label frees itself at the end, and the handle shows that without touching the dead
    // object.
    eng::Handle<FxLabel> h(n);
    a.driver.step(6, 0.01);
    // Half of the 0.12 s shrink has passed, and 1.35 is halfway between 1.7 and 1.0.
    EXPECT_NEAR(n->scale().x, 1.35f, 0.01f);
    a.driver.step(6, 0.01);
    EXPECT_NEAR(n->scale().x, 1.0f, 1e-4f);
    // Rising 16 px with a quadratic ease-out: three quarters of the way at half time.
    a.driver.step(10, 0.01); // 0.22 s, near half of 0.45
    const float risen = 16.0f - n->position().y;
    // By the formula 0.22 / 0.45 is about 0.49, the rest squared is about 0.26, and so about 11.8
    // of the 16 px are done.
    EXPECT_NEAR(risen, 16.0f * (1.0f - std::pow(1.0f - 0.22f / 0.45f, 2.0f)), 0.3f);
    a.driver.step(23, 0.01); // 0.45 s
    EXPECT_NEAR(n->position().y, 0.0f, 1e-3f);
    EXPECT_NEAR(n->modulate().a, 1.0f, 1e-3f);
    a.driver.step(10, 0.01);
    // The fade starts when the rise ends at 0.45 s and takes 0.2 s, so at 0.55 s it is half done.
    // At 0.67 s the label is gone.
    EXPECT_NEAR(n->modulate().a, 0.5f, 0.06f);
    a.driver.step(12, 0.01);
    EXPECT_FALSE(h);
}

TEST(FxNumbers, KeepTheirScreenSizeAtEveryZoom) {
    Actors a;
    a.cam->set_zoom({0.5f, 0.5f}); // shows twice as much
    FxLabel* n = a.fx->damage_number({0, 0}, 7, eng::Color(), false);
    // At half zoom the world is drawn half as large, so the scale is doubled: 1.7 becomes 3.4 and
    // the resting 1.0 becomes 2.0.
    EXPECT_FLOAT_EQ(n->scale().x, 3.4f);
    EXPECT_FLOAT_EQ(n->font_size(), 10.0f);
    a.step(0.2);
    EXPECT_FLOAT_EQ(n->scale().x, 2.0f);
}

TEST(FxNumbers, SwitchedOffAddsNoNumberButBurstsAndBoltsStay) {
    Actors a;
    a.fx->numbers_on = false;
    const int before = a.world->child_count();
    // Callers get null when numbers are switched off and must allow for it.
    EXPECT_EQ(a.fx->damage_number({0, 0}, 5, eng::Color()), nullptr);
    EXPECT_EQ(a.world->child_count(), before);
    EXPECT_NE(a.fx->burst({0, 0}, eng::Color()), nullptr);
    EXPECT_NE(a.fx->bolt({0, 0}, a.hero, 0.2, eng::Color()), nullptr);
}

TEST(FxMissingPieces, NothingHappensWithoutThemAndFreedOnesCountAsMissing) {
    Actors a;
    a.hud->queue_free();
    // The queued removal takes effect in this frame, and from then on the HUD counts as missing.
    a.step(DT);
    a.fx->message("lost"); // no crash
    a.fx->world.reset();
    EXPECT_EQ(a.fx->damage_number({0, 0}, 1, eng::Color()), nullptr);
    EXPECT_EQ(a.fx->burst({0, 0}, eng::Color()), nullptr);
    EXPECT_EQ(a.fx->bolt({0, 0}, a.hero, 1, eng::Color()), nullptr);
    a.fx->message("shown");
}

TEST(FxMessages, GoToTheHud) {
    Actors a;
    a.fx->message("Hello", eng::Color(1, 0, 0), true);
    EXPECT_EQ(a.hud->msg->text(), "Hello");
    EXPECT_TRUE(a.hud->_msg_big);
}

TEST(FxBurst, OneShotFreedAfterRealTimeEvenWhilePaused) {
    Actors a;
    eng::CPUParticles2D* p = a.fx->burst({10, 20}, eng::Color(0, 1, 0), 14, 90);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->amount, 14);
    EXPECT_EQ(p->z_index(), 50);
    // The slowest particles start at half of the requested speed of 90. A spread of 180 degrees to
    // either side covers the full circle.
    EXPECT_FLOAT_EQ(p->initial_velocity_min, 45.0f);
    EXPECT_FLOAT_EQ(p->spread, 180.0f);
    eng::Handle<eng::CPUParticles2D> h(p);
    // The pause and the long hit-stop both hold back game time, so the burst can only end on real
    // time: it is still there after 1.1 s and gone after 1.25 s.
    a.driver.tree().set_pause(true);
    a.fx->hitstop(5.0);
    a.step(1.1);
    EXPECT_TRUE(h);
    a.step(0.15);
    EXPECT_FALSE(h);
    a.driver.tree().set_pause(false);
}

TEST(FxBolt, FollowsItsTargetAndCallsOnHitAtLanding) {
    Actors a;
    auto* t = a.dummy({200, 0});
    int hits = 0;
    FxBolt* b = a.fx->bolt({0, 0}, t, 0.5, eng::Color(1, 0.5f, 0), [&hits] { ++hits; });
    ASSERT_NE(b, nullptr);
    // The bolt starts 18 px above the given point.
    EXPECT_EQ(b->position(), glm::vec2(0, -18));
    a.step(0.25);
    EXPECT_EQ(hits, 0);
    EXPECT_LE(static_cast<int>(b->trail().size()), FxBolt::TRAIL);
    t->set_position({200, 100}); // moves mid-flight
    eng::Handle<FxBolt> h(b);
    // Together with the 0.25 s before, this passes the flight time of 0.5 s, so the bolt has
    // landed and freed itself.
    a.step(0.3);
    EXPECT_EQ(hits, 1);
    EXPECT_FALSE(h);
    // The landing burst sits where the target was reached.
    bool burst_there = false;
    // The landing burst is known by its 8 particles and by its place, 14 px above the target's new
    // position: 100 - 14 = 86.
    for (eng::Node* c : a.world->get_children())
        if (auto* p = dynamic_cast<eng::CPUParticles2D*>(c))
            burst_there |= p->amount == 8 && glm::distance(p->position(), glm::vec2(200, 86)) < 0.5f;
    EXPECT_TRUE(burst_there);
}

// Without a target the bolt goes back to aim at its start, and the callback still runs once, so a
// caller can rely on it.
TEST(FxBolt, TargetFreedInFlightLandsOnTheStartAndStillHits) {
    Actors a;
    auto* t = a.dummy({200, 0});
    int hits = 0;
    FxBolt* b = a.fx->bolt({50, 50}, t, 0.3, eng::Color(), [&hits] { ++hits; });
    a.step(0.1);
    t->queue_free();
    a.step(0.1);
    EXPECT_LT(glm::distance(b->position(), glm::vec2(50, 32)), 60.0f);
    a.step(0.05);
    a.step(0.1);
    EXPECT_EQ(hits, 1);
    bool burst_at_start = false;
    // The point (50, 32) is the start (50, 50) raised by the usual 18 px.
    for (eng::Node* c : a.world->get_children())
        if (auto* p = dynamic_cast<eng::CPUParticles2D*>(c))
            burst_at_start |= glm::distance(p->position(), glm::vec2(50, 32)) < 0.5f;
    EXPECT_TRUE(burst_at_start);
}

TEST(FxBolt, VeryShortFlightsTakeAtLeastFiftyMilliseconds) {
    Actors a;
    int hits = 0;
    a.fx->bolt({0, 0}, a.hero, 0.0, eng::Color(), [&hits] { ++hits; });
    // A flight time of 0 is raised to 0.05 s: after two steps, 0.04 s, nothing has hit, and the
    // third reaches 0.06 s.
    a.driver.step(2, 0.02);
    EXPECT_EQ(hits, 0);
    a.driver.step(1, 0.02);
    EXPECT_EQ(hits, 1);
}

} // namespace
