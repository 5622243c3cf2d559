// CPUParticles2D: one-shot bursts, lifetime, speed range, gravity, scale over life.
#include <gtest/gtest.h>

#include "engine/canvas/canvas.hpp"
#include "engine/core/scene_tree.hpp"

namespace {

// Steps an emitter by hand with a seeded generator, so timing and random draws repeat exactly. The
// first test reads the live particles and counts the finished signal, and the second reads the
// vertices that the batcher builds from the tree. Amount, lifetime and the other settings must be
// in place before the first step, because that step already emits.
TEST(Particles, OneShotBurstEmitsAllAtOnceAndFinishes) {
    eng::SceneTree tree;
    auto* scene = tree.set_current_scene(std::make_unique<eng::Node>());
    auto* p = scene->add<eng::CPUParticles2D>();
    eng::Rng rng(42);
    p->random = &rng;
    p->set_position({100, 100});
    p->amount = 24;
    p->lifetime = 0.45;
    p->one_shot = true;
    p->explosiveness = 1.0f;
    p->spread = 180.0f;
    p->initial_velocity_min = 45;
    p->initial_velocity_max = 90;
    p->gravity = {0, 180};
    p->scale_end = 2.5f;
    int finished = 0;
    p->finished.connect([&] { ++finished; });
    const double dt = 1.0 / 60.0;
    p->step(dt);
    EXPECT_EQ(p->active_count(), 24);
    for (auto& q : p->particles()) {
        float speed = glm::length(q.vel - p->gravity * float(0)); // spawned this step: no gravity yet
        EXPECT_GE(speed, 45.0f - 1e-3f);
        EXPECT_LE(speed, 90.0f + 1e-3f);
        EXPECT_NEAR(glm::length(q.pos - glm::vec2(100, 100)), 0.0f, 1e-4f) << "emitted at the node (world space)";
    }
    glm::vec2 v0 = p->particles()[0].vel;
    p->step(dt);
    // One step of gravity adds 180 / 60 = 3 px/s downwards.
    EXPECT_NEAR(p->particles()[0].vel.y - v0.y, 180.0f * float(dt), 1e-3f);
    // With the two steps before, this makes 42 steps or 0.7 s, well past the 0.45 s lifetime. The
    // extra steps also show that finished fires once and not again.
    for (int i = 0; i < 40; ++i) p->step(dt);
    EXPECT_EQ(p->active_count(), 0);
    EXPECT_FALSE(p->emitting());
    EXPECT_EQ(finished, 1);
}

TEST(Particles, DrawnInWorldSpaceWhenTheEmitterMovesAndGrowOverLife) {
    eng::SceneTree tree;
    auto* scene = tree.set_current_scene(std::make_unique<eng::Node>());
    auto* p = scene->add<eng::CPUParticles2D>();
    eng::Rng rng(1);
    p->random = &rng;
    p->amount = 1;
    p->lifetime = 1.0;
    p->one_shot = true;
    p->explosiveness = 1;
    p->gravity = {0, 0};
    p->particle_size = 2;
    p->scale_end = 3;
    // A step of zero length emits the particle at the origin with age 0, before the node moves.
    // The next step then brings it to exactly half its life.
    p->step(0.0);
    p->set_position({50, 0});
    p->step(0.5);
    eng::CanvasBatcher b;
    eng::CanvasFrame f;
    b.build(tree.root(), {200, 100}, f);
    ASSERT_EQ(f.vertices.size(), 4u);
    // Vertices 0 and 2 are opposite corners of the quad, so their midpoint is its centre.
    glm::vec2 centre = 0.5f * (f.vertices[0].pos + f.vertices[2].pos);
    EXPECT_NEAR(centre.x, 0.0f, 1e-3f) << "the particle stays where it was emitted";
    // The scale at half life is 1 + (3 - 1) * 0.5 = 2, so a particle of size 2 is drawn 4 px wide.
    EXPECT_NEAR(f.vertices[2].pos.x - f.vertices[0].pos.x, 2.0f * 2.0f, 1e-3f) << "halfway from 1x to 3x";
}

} // namespace
