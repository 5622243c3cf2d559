// Ray casts against triangle meshes: straight down for walkable heights and
// in any direction, standalone and through a world.
#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/scene3d/scene3d.hpp"

using namespace eng;

// The scene stacks a floor at y = 0, a box standing on it and a ramp beside them in one mesh, so a
// cast has to choose between surfaces at the same x and z.
TEST(TriangleMesh, RayDownFindsTheHighestSurfaceBelow) {
    TriangleMesh tm;
    tm.add_mesh(*make_plane({20, 20}));
    tm.add_mesh(*make_box({2, 2, 2}), Transform3D::translation({3, 1, 0})); // top at y = 2
    // A ramp from y 0 at x = -6 to y 2 at x = -2.
    tm.add_triangle({-6, 0, -1}, {-2, 2, -1}, {-2, 2, 1});
    tm.add_triangle({-6, 0, -1}, {-2, 2, 1}, {-6, 0, 1});

    struct Case { float x, z, from_y; bool hit; float y; };
    // On the ramp, x = -4 is (6 - 4) / 4 of the way up, so y = 0.5 * 2 = 1. That point lies on the
    // edge shared by both ramp triangles, while (-5, 0.5) falls inside the second one. Starting at
    // 1.5 is below the box top at 2, so that top no longer counts and the answer is 0.
    const Case cases[] = {
        {0, 0, 100, true, 0},     {3, 0, 100, true, 2},  {3.9f, 0.9f, 100, true, 2},
        {3, 0, 1.5f, true, 0},    {-4, 0, 100, true, 1}, {-5, 0.5f, 100, true, 0.5f},
        {50, 0, 100, false, 0},   {0, 0, -1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.z << " from " << c.from_y);
        auto hit = tm.ray_down(c.x, c.z, c.from_y);
        // ASSERT leaves the whole test at the first mismatch, so later cases do not run; the trace
        // above names the case that stopped it.
        ASSERT_EQ(hit.has_value(), c.hit);
        if (hit) {
            EXPECT_NEAR(hit->position.y, c.y, 1e-4f);
            EXPECT_GT(hit->normal.y, 0.0f);
        }
    }
}

TEST(TriangleMesh, AnyDirectionFirstHit) {
    TriangleMesh tm;
    tm.add_mesh(*make_box({2, 2, 2}));
    auto hit = tm.intersect_ray({-10, 0.2f, 0.3f}, {1, 0, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->position.x, -1.0f, 1e-4f);
    // The near face stands at x = -1, so the distance is -1 - (-10) = 9. The 5 passed as a limit
    // further down therefore ends the ray 4 short of the box.
    EXPECT_NEAR(hit->distance, 9.0f, 1e-4f);
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-4f);
    EXPECT_FALSE(tm.intersect_ray({-10, 0, 0}, {1, 0, 0}, 5.0f)); // beyond the limit
    EXPECT_FALSE(tm.intersect_ray({-10, 5, 0}, {1, 0, 0}));
    // From inside, the far wall (back faces count).
    auto inside = tm.intersect_ray({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(inside);
    EXPECT_NEAR(inside->position.z, 1.0f, 1e-4f);
}

TEST(World3D, RayCastsOnlyHitCollidableMeshesInWorldSpace) {
    SceneTree tree;
    auto* piece = tree.root()->add<Node3D>("Props");
    piece->set_position({10, 0, 0});
    piece->set_scale({2, 1, 2});
    auto* walk = piece->add<MeshInstance3D>("Walk", make_box({1, 1, 1}));
    // The parent's x scale of 2 widens the unit box from 10 ± 0.5 to 10 ± 1. The casts at 10.9 and
    // 11.2 fall on either side of that edge, and 10.9 would miss if the scale were ignored.
    walk->set_position({0, 0.5f, 0}); // top at y = 1, covering x 9..11
    auto* decor = tree.root()->add<MeshInstance3D>("Decor", make_box({1, 10, 1}));
    decor->set_position({10, 0, 0});
    World3D* w = World3D::main_of(&tree);

    // This ray passes through both boxes, so it shows that neither is collidable by default.
    EXPECT_FALSE(w->intersect_ray({10, 50, 0}, {0, -1, 0})); // nothing collidable yet
    walk->set_collidable(true);
    // The direction has length 3, yet the distance expected below is 50 - 1 = 49 world units, not
    // 49 / 3: the direction's length must not scale the result.
    auto hit = w->intersect_ray({10.9f, 50, 0}, {0, -3, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->position.y, 1.0f, 1e-4f);
    EXPECT_NEAR(hit->distance, 49.0f, 1e-3f);
    EXPECT_EQ(hit->node, walk);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);
    EXPECT_FALSE(w->intersect_ray({11.2f, 50, 0}, {0, -1, 0}));
}
