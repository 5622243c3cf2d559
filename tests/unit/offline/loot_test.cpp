// Loot (toss, magnet, puppets, vanish) and the slash effect.
#include <gtest/gtest.h>

#include "engine/canvas/camera_2d.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "scene/loot.hpp"
#include "scene/slash.hpp"
#include "world/world3d_view.hpp"

using tol::Loot;
using tol::Slash;

namespace {

// A small world with a hero as the loot's target. The fixed seed makes the random toss the same on
// each run. The signal handler keeps a pointer to the Field, so it must stay where it was built.
struct Field {
    Field() {
        eng::rng().seed(5);
        world = driver.root()->add<eng::Node2D>("World");
        hero = world->add<eng::Node2D>("Hero");
    }
    // Target and puppet are set before the node joins the tree, because the toss already exists
    // when this returns. The returned pointer is only good until the loot frees itself; tests that
    // expect this wrap it in a Handle.
    Loot* drop(glm::vec2 at, bool puppet = false) {
        auto l = std::make_unique<Loot>();
        l->set_position(at);
        l->target = hero;
        l->puppet = puppet;
        Loot* raw = world->add_child(std::move(l));
        raw->collected.connect([this](Loot*) { ++collected; });
        return raw;
    }
    eng::HeadlessDriver driver;
    eng::Node2D* world = nullptr;
    eng::Node2D* hero = nullptr;
    int collected = 0;
};

TEST(Loot, TossLandsAndStops) {
    Field f;
    Loot* l = f.drop({300, 0});
    // Read before the first step: the coin starts with both an upward and a sideways speed. At 300
    // px the hero is too far to pull it in.
    EXPECT_GT(l->_vspeed, 69.0);
    EXPECT_GT(glm::length(l->_vel), 19.0f);
    f.driver.step(60);
    // Exactly zero, not just close: landing must set height and speed to 0, or the coin would
    // creep on during the 30 frames below.
    EXPECT_EQ(l->_height, 0.0);
    EXPECT_EQ(l->_vel, glm::vec2(0.0f));
    const glm::vec2 rest = l->position();
    f.driver.step(30);
    EXPECT_EQ(l->position(), rest);
}

TEST(Loot, FarCoinWaitsForTheHeroThenFliesIn) {
    Field f;
    eng::Handle<Loot> l(f.drop({200, 0}));
    f.driver.step(120);
    EXPECT_TRUE(l);
    EXPECT_EQ(f.collected, 0);
    // 50 px is within the magnet's range, while the roughly 200 px before left the coin waiting
    // for two seconds.
    f.hero->set_position(l->position() + glm::vec2(50, 0));
    f.driver.step(20); // a third of a second
    EXPECT_EQ(f.collected, 1);
    EXPECT_FALSE(l);
}

TEST(Loot, NotCollectedBeforeItIsOldEnough) {
    Field f;
    // It drops right on the hero, so age is all that delays the pickup: 20 frames are too few, 30
    // frames, half a second, are enough.
    f.drop({0, 0});
    f.driver.step(20); // 0.33 s
    EXPECT_EQ(f.collected, 0);
    f.driver.step(10);
    EXPECT_EQ(f.collected, 1);
    f.driver.step(30);
    EXPECT_EQ(f.collected, 1); // once
}

TEST(Loot, PuppetsNeverCollectAndVanishFadesWhenTheCollectorIsFar) {
    Field f;
    eng::Handle<Loot> p(f.drop({0, 0}, true));
    EXPECT_EQ(p->_vel, glm::vec2(0.0f)); // hops in place
    f.driver.step(120);
    EXPECT_EQ(f.collected, 0);
    ASSERT_TRUE(p);
    f.hero->set_position({80, 0});
    // At 80 px the collector is too far to fly to: the puppet fades on the spot and is gone within
    // 18 frames, without the collected signal.
    p->vanish(f.hero);
    f.driver.step(6);
    ASSERT_TRUE(p);
    EXPECT_LT(p->modulate().a, 1.0f);
    EXPECT_EQ(p->position(), glm::vec2(0.0f));
    f.driver.step(12);
    EXPECT_FALSE(p);
    EXPECT_EQ(f.collected, 0);

    eng::Handle<Loot> q(f.drop({70, 0}, true));
    // Close by it moves instead of fading, so its alpha stays at 1 until it is freed.
    q->vanish(f.hero); // 10 px: flies to the collector
    f.driver.step(4);
    ASSERT_TRUE(q);
    EXPECT_GT(q->position().x, 70.0f);
    EXPECT_FLOAT_EQ(q->modulate().a, 1.0f);
    f.driver.step(6);
    EXPECT_FALSE(q);
}

TEST(Slash, TwoDArcSweepsInAThirdOfItsLifeAndEnds) {
    eng::HeadlessDriver d;
    Slash::Look look;
    look.life = 0.3;
    eng::Handle<eng::Node2D> s(Slash::make(d.root(), {10, 10}, look));
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->is_visible());
    d.step(6); // 0.1 s
    ASSERT_TRUE(s);
    EXPECT_NEAR(static_cast<Slash*>(s.get())->_clock, 0.1, 1e-9);
    // 18 frames in total make up the 0.3 s life, after which the slash frees itself.
    d.step(12);
    EXPECT_FALSE(s);
}

TEST(Slash, WithThe3DViewItHandsOverAndNeverDraws) {
    eng::HeadlessDriver d;
    d.root()->add<tol::World3DView>();
    ASSERT_NE(tol::World3DView::inst(), nullptr);
    std::string kind;
    eng::Json props;
    // The hook is called inside make, and it holds references to the two locals above.
    Slash::spawn_3d = [&](const std::string& k, glm::vec2, const eng::Json& p) {
        kind = k;
        props = p;
    };
    Slash::Look look;
    look.ring = true;
    look.radius = 44;
    look.skill = "arc_nova";
    eng::Handle<eng::Node2D> s(Slash::make(d.root(), {0, 0}, look));
    EXPECT_EQ(kind, "ring");
    EXPECT_DOUBLE_EQ(eng::jnum(props, "radius"), 44.0);
    EXPECT_EQ(eng::jstr(props, "skill"), "arc_nova");
    ASSERT_TRUE(s);
    // The caller still gets a node, but it stays hidden and frees itself after one frame.
    EXPECT_FALSE(s->is_visible());
    d.step(1);
    EXPECT_FALSE(s);
    // The hook is static and outlives this test, so it is cleared before the locals it refers to
    // go away.
    Slash::spawn_3d = nullptr;
}

} // namespace
