// AmbientLife: counts by level and multiplier, the set-up key, the emitters'
// marks and world-space particles, clouds and their wrap upwind.
#include <gtest/gtest.h>

#include "engine/core/core.hpp"
#include "engine/scene3d/scene3d.hpp"
#include "support/fake_graphics_device.hpp"
#include "world/ambient_life.hpp"
#include "world/graphics.hpp"
#include "world/world3d_view.hpp"

using tol::AmbientLife;
using tol::World3DView;

namespace {

class AmbientTest : public ::testing::Test {
  protected:
    void SetUp() override { view = tree.root()->add<World3DView>(); }
    AmbientLife* layer() {
        view->set_ambient("asterra", 1, 1.0);
        return view->ambient;
    }
    eng::SceneTree tree;
    World3DView* view = nullptr;
};

TEST_F(AmbientTest, CountsFollowLevelMultiplierAndMap) {
    struct Case {
        const char* map;
        int level;
        double parts;
        int motes, fireflies, clouds;
    } cases[] = {
        {"asterra", 1, 1.0, 22, 0, 0}, {"nivora", 1, 0.5, 11, 0, 0},   {"nivora", 3, 1.5, 94, 55, 4},
        {"asterra", 1, 0.1, 6, 0, 0},  {"umbrael", 2, 1.0, 48, 28, 2}, {"asterra", 3, 1.0, 62, 0, 4},
        {"nowhere", 2, 0.05, 6, 0, 2}, {"nivora", 9, 1.0, 62, 36, 4},
    };
    AmbientLife* a = layer();
    for (const Case& c : cases) {
        a->setup(c.map, c.level, c.parts);
        EXPECT_EQ(a->mote_count(), c.motes) << c.map << " " << c.level << " " << c.parts;
        EXPECT_EQ(a->firefly_count(), c.fireflies) << c.map << " " << c.level;
        EXPECT_EQ(a->cloud_count(), c.clouds) << c.map << " " << c.level;
        EXPECT_EQ(a->child_count(), 1 + (c.fireflies > 0) + c.clouds);
    }
    // Fireflies at level 2 or more, also at a low multiplier.
    a->setup("nivora", 2, 0.1);
    EXPECT_EQ(a->firefly_count(), 4);
}

TEST_F(AmbientTest, TheSameSetUpRebuildsNothingAndAChangedOneRebuilds) {
    AmbientLife* a = layer();
    EXPECT_EQ(a->key(), "asterra|1|1.00");
    eng::Node* first = a->child(0);
    a->setup("asterra", 1, 1.0);
    EXPECT_EQ(a->child(0), first);
    a->setup("asterra", 1, 1.25);
    EXPECT_EQ(a->key(), "asterra|1|1.25");
    EXPECT_EQ(a->mote_count(), 27);
    EXPECT_EQ(a->child_count(), 1);
    // Level 0 removes the layer at the end of the frame.
    view->set_ambient("asterra", 0, 1.0);
    EXPECT_EQ(view->ambient, nullptr);
    tree.frame(1.0 / 60);
    EXPECT_EQ(view->find_child("AmbientLife", false), nullptr);
}

TEST_F(AmbientTest, EmittersAreMarkedSoTheParticleHookLeavesThem) {
    tol::Graphics* g = tol::Graphics::create(tree, {}, std::make_unique<tol::test::FakeGraphicsDevice>());
    tree.frame(1.0 / 60);
    // The graphics options make the layer for the map, level and multiplier in force.
    g->preset = "ultra";
    g->set_map("nivora");
    ASSERT_NE(view->ambient, nullptr);
    EXPECT_EQ(view->ambient->key(), "nivora|3|1.50");
    auto* motes = dynamic_cast<eng::CPUParticles3D*>(view->ambient->child(0));
    ASSERT_NE(motes, nullptr);
    EXPECT_EQ(motes->amount(), 94);
    EXPECT_EQ(motes->get_meta_as<int>("gfx_base"), 94);
    EXPECT_FALSE(motes->local_coords());
    EXPECT_DOUBLE_EQ(motes->lifetime(), 7.0);
    // Pre-simulated: full from the first frame.
    tree.frame(1.0 / 60);
    EXPECT_GT(motes->alive_count(), 60);
}

TEST_F(AmbientTest, CloudsDriftWithTheWindAndComeBackUpwind) {
    AmbientLife* a = layer();
    a->setup("crucible", 2, 1.0); // wind straight east
    EXPECT_EQ(a->wind(), glm::vec3(1, 0, 0));
    auto* cloud = dynamic_cast<eng::MeshInstance3D*>(a->child(1));
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(cloud->material_override()->render_priority(), -11);
    const glm::vec3 focus(100, 0, 50);
    a->set_cloud_position(0, focus + glm::vec3(10, 0.04f, 3));
    a->step(focus, 1.0);
    const glm::vec3 moved = a->cloud_position(0);
    EXPECT_GT(moved.x, focus.x + 10 + 1.19f);
    EXPECT_LT(moved.x, focus.x + 10 + 1.81f);
    EXPECT_FLOAT_EQ(moved.z, focus.z + 3);
    EXPECT_EQ(a->position(), glm::vec3(100, 0, 50));
    // Past 48 m downwind: 42 m upwind, anywhere across.
    a->set_cloud_position(0, focus + glm::vec3(47.9f, 0.04f, 0));
    a->step(focus, 1.0);
    const glm::vec3 back = a->cloud_position(0);
    EXPECT_FLOAT_EQ(back.x, focus.x - 42.0f);
    EXPECT_LE(std::abs(back.z - focus.z), 22.0f);
    EXPECT_FLOAT_EQ(back.y, 0.04f);
    // Slanted wind: a spot placed outside the box again moves once more next frame.
    a->setup("nivora", 2, 1.0);
    const glm::vec3 w = a->wind();
    EXPECT_NEAR(w.x, w.z, 1e-6f);
    a->set_cloud_position(0, focus + glm::vec3(0, 0.04f, 40));
    a->step(focus, 0.0);
    const glm::vec3 p = a->cloud_position(0);
    EXPECT_NEAR(glm::dot(p - focus - glm::vec3(0, 0.04f, 0), w), -42.0f, 1e-3f);
}

} // namespace
