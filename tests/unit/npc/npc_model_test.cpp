// An NPC of the model table whose file is packaged stands as its own
// animated model, 1.95 m tall, facing the camera, and greets.
#include <gtest/gtest.h>

#include "creatures/monster_view.hpp"
#include "engine/scene3d/scene3d.hpp"
#include "scene/npc.hpp"
#include "unit/creatures/creature_fixture.hpp"

namespace {

using tol::testing::still;

class NpcModel : public tol::testing::CreatureFixture {};

TEST_F(NpcModel, AsterraForgeGetsItsOwnModel) {
    // The test model is a 2 m box.
    ASSERT_TRUE(tol::testing::write_creature(dir.file(tol::Npc::model_for("asterra", "forge")),
                                             {still("Idle", 1.0f), still("Greet", 1.0f)}));
    auto* npc = tree.root()->add<tol::Npc>();
    npc->set_position({48, 30});
    npc->setup({{"id", "forge"}, {"role", "Forge Master"}, {"name", "Smith Dalla"}, {"pos", {2, 1}}},
               "asterra");
    ASSERT_NE(npc->view, nullptr);
    EXPECT_FALSE(npc->doll);
    ASSERT_NE(npc->view->model(), nullptr);
    EXPECT_NEAR(npc->view->model()->scale().y, 1.95 / 2.0, 1e-3);
    EXPECT_NEAR(npc->view->yaw(), 0.0, 1e-6); // down the screen, toward the camera
    EXPECT_NE(npc->label(), nullptr);
    frames(0.2);
    EXPECT_EQ(npc->view->state(), "Idle");
    npc->greet();
    EXPECT_GT(npc->view->busy(), 0.5);
    // Leaving frees the model at once.
    eng::Handle<eng::Node3D> anchor(npc->view->anchor());
    npc->queue_free();
    frames(0.05);
    EXPECT_FALSE(anchor);
}

} // namespace
