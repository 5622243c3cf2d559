// CPU particles: births, one-shot finish, shapes, world space, multiplier.
#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/scene3d/scene3d.hpp"

using namespace eng;

// Steps emitters by hand with simulate() and checks live counts, particle positions and the
// finished signal against values worked out from the settings. No real clock is involved, so each
// expected number follows from the step lengths. Explosiveness 1 puts the births of a cycle in the
// first step, which lets tests index every particle straight afterwards. The amount multiplier is
// static state shared by all emitters, so the test that changes it has to put it back.
TEST(CpuParticles, BurstLivesItsLifetimeThenFinishes) {
    CPUParticles3D p;
    p.set_amount(50);
    p.set_lifetime(0.5);
    p.set_one_shot(true);
    p.set_explosiveness(1.0f);
    int done = 0;
    p.finished.connect([&] { ++done; });
    p.simulate(0.01);
    EXPECT_EQ(p.alive_count(), 50);
    p.simulate(0.3);
    EXPECT_EQ(p.alive_count(), 50);
    // The steps add up to 0.01 + 0.3 + 0.3 = 0.61 s, past the 0.5 s lifetime; after the second
    // step the age was only 0.31 s.
    p.simulate(0.3);
    EXPECT_EQ(p.alive_count(), 0);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(p.is_emitting());
    // Another second, two lifetimes long, must not start a new burst by itself.
    p.simulate(1.0);
    EXPECT_EQ(p.alive_count(), 0);
    p.set_emitting(true);  // restarts the burst
    p.simulate(0.01);
    EXPECT_EQ(p.alive_count(), 50);
}

TEST(CpuParticles, SteadyEmitterSpreadsBirthsAndStaysFull) {
    CPUParticles3D p;
    p.set_amount(100);
    p.set_lifetime(1.0);
    // A quarter of the lifetime has passed, so about 100 * 0.25 = 25 are born; the tolerance of
    // one covers a birth on the step's edge.
    p.simulate(0.25);
    EXPECT_NEAR(p.alive_count(), 25, 1);
    for (int i = 0; i < 100; ++i) p.simulate(0.05);
    EXPECT_GE(p.alive_count(), 98);
    // Pre-simulation starts it full.
    CPUParticles3D q;
    q.set_amount(100);
    q.set_preprocess(2.0);
    // A step of zero adds no time of its own, so the particles can only come from the preprocess
    // run.
    q.simulate(0.0);
    EXPECT_GE(q.alive_count(), 98);
}

TEST(CpuParticles, EmissionShapesStayInsideTheirVolume) {
    struct Case {
        CPUParticles3D::Shape shape;
        std::function<bool(const glm::vec3&)> inside;
    };
    const Case cases[] = {
        {CPUParticles3D::Shape::POINT, [](const glm::vec3& v) { return glm::length(v) < 1e-5f; }},
        {CPUParticles3D::Shape::SPHERE, [](const glm::vec3& v) { return glm::length(v) <= 2.0f + 1e-4f; }},
        {CPUParticles3D::Shape::SPHERE_SURFACE, [](const glm::vec3& v) { return std::abs(glm::length(v) - 2.0f) < 1e-3f; }},
        {CPUParticles3D::Shape::BOX, [](const glm::vec3& v) { return std::abs(v.x) <= 1 && std::abs(v.y) <= 0.5f && std::abs(v.z) <= 0.25f; }},
        {CPUParticles3D::Shape::RING, [](const glm::vec3& v) {
             // The ring lies around the Y axis: the distance in XZ runs from 1.5 to 2.0, and the
             // height 0.1 is split into 0.05 above and below.
             float r = glm::length(glm::vec2(v.x, v.z));
             return r >= 1.5f - 1e-4f && r <= 2.0f + 1e-4f && std::abs(v.y) <= 0.05f + 1e-4f;
         }},
    };
    for (const Case& c : cases) {
        CPUParticles3D p;
        p.set_amount(200);
        p.set_explosiveness(1.0f);
        p.set_gravity({0, 0, 0});
        // With neither gravity nor speed a particle stays where it was born, so its position is
        // the emission point itself.
        p.set_initial_velocity(0, 0);
        p.set_emission_shape(c.shape);
        p.set_emission_sphere_radius(2.0f);
        p.set_emission_box_extents({1, 0.5f, 0.25f});
        p.set_emission_ring(2.0f, 1.5f, 0.1f);
        p.simulate(0.001);
        for (int i = 0; i < p.effective_amount(); ++i) ASSERT_TRUE(c.inside(p.particle_position(i))) << int(c.shape) << " " << i;
    }
}

TEST(CpuParticles, DirectionSpreadGravityAndDamping) {
    CPUParticles3D p;
    p.set_amount(100);
    p.set_explosiveness(1.0f);
    p.set_direction({0, 1, 0});
    p.set_spread(10.0f);
    p.set_initial_velocity(2.0f, 2.0f);
    p.set_gravity({0, 0, 0});
    p.simulate(0.5);
    for (int i = 0; i < 100; ++i) {
        glm::vec3 v = p.particle_position(i);
        // Lowest and highest speed are both 2, so after 0.5 s every particle is 2 * 0.5 = 1 from
        // the origin, whatever its direction.
        EXPECT_NEAR(glm::length(v), 1.0f, 1e-3);
        EXPECT_GE(v.y / glm::length(v), std::cos(glm::radians(10.0f)) - 1e-4f);
    }
    CPUParticles3D g;
    g.set_amount(10);
    g.set_explosiveness(1.0f);
    g.set_initial_velocity(0, 0);
    g.set_gravity({0, -10, 0});
    g.set_lifetime(5);
    // One second in ten steps. Adding up speed per step gives -4.5 or -5.5 depending on whether
    // position or speed is advanced first, and the 0.6 tolerance admits both.
    for (int i = 0; i < 10; ++i) g.simulate(0.1);
    EXPECT_NEAR(g.particle_position(0).y, -5.0f, 0.6f);  // about g t^2 / 2
    g.set_damping(100, 100);
    g.restart();
    for (int i = 0; i < 10; ++i) g.simulate(0.1);
    EXPECT_GT(g.particle_position(0).y, -0.2f);
}

TEST(CpuParticles, WorldSpaceParticlesStayWhenTheEmitterMoves) {
    SceneTree tree;
    for (bool local : {true, false}) {
        auto* p = tree.root()->add<CPUParticles3D>();
        p->set_amount(5);
        p->set_lifetime(10);
        p->set_explosiveness(1.0f);
        p->set_gravity({0, 0, 0});
        p->set_initial_velocity(0, 0);
        p->set_local_coords(local);
        p->simulate(0.01);
        p->set_position({10, 0, 0});
        p->simulate(0.01);
        // The drawn instance is in emitter space either way.
        float x = p->multimesh()->instance_transform(0).origin.x;
        // The world-space particle stays at x = 0 while the emitter goes to 10, so seen from the
        // emitter it is at 0 - 10 = -10.
        EXPECT_NEAR(x, local ? 0.0f : -10.0f, 1e-4) << local;
        p->queue_free();
        tree.frame(0.0);
    }
}

TEST(CpuParticles, GlobalAmountMultiplier) {
    CPUParticles3D::set_amount_multiplier(0.5f);
    CPUParticles3D p;
    p.set_amount(40);
    EXPECT_EQ(p.effective_amount(), 20);
    EXPECT_EQ(p.multimesh()->instance_count(), 20);
    // Even a multiplier of zero leaves one particle: 40 * 0 is raised to 1.
    CPUParticles3D::set_amount_multiplier(0.0f);
    p.set_amount(40);
    EXPECT_EQ(p.effective_amount(), 1);
    // The multiplier outlives this emitter, so later tests in the same process would otherwise run
    // with scaled amounts.
    CPUParticles3D::set_amount_multiplier(1.0f);
}
