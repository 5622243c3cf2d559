// Node3D transforms, parenting, top-level nodes and visibility.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/scene_tree.hpp"
#include "engine/scene3d/scene3d.hpp"
#include "support/expect_vec.hpp"

using namespace eng;

namespace {
using eng::test::expect_vec;

// A quarter turn in radians, rounded to float, so results are compared by expect_vec rather than
// for exact equality.
constexpr float HALF_PI = 1.5707963f;
} // namespace

TEST(Node3D, ChildGlobalFollowsParentThroughPlainNodes) {
    SceneTree tree;
    auto* parent = tree.root()->add<Node3D>("P");
    parent->set_position({10, 0, 0});
    parent->set_rotation({0, HALF_PI, 0}); // +x turns to -z
    parent->set_scale({2, 2, 2});
    // A plain Node has no transform of its own. The child must look past it to the nearest Node3D
    // above, both when it computes its global position and when that ancestor moves.
    auto* mid = parent->add<Node>("plain");
    auto* child = mid->add<Node3D>("C");
    child->set_position({1, 1, 0});
    // Scale comes first, then rotation, then translation: (1, 1, 0) becomes (2, 2, 0), turns to
    // (0, 2, -2), and adding (10, 0, 0) gives (10, 2, -2).
    expect_vec(child->global_position(), {10, 2, -2});

    // Moving the parent later reaches the cached child.
    parent->set_position({0, 5, 0});
    // The global was already read once above, so a stale cached value would still give (10, 2, -2)
    // here.
    expect_vec(child->global_position(), {0, 7, -2});

    child->set_global_position({3, 3, 3});
    expect_vec(child->global_position(), {3, 3, 3});
    // The local position is in the parent's rotated, scaled space.
    glm::vec3 back = parent->global_transform().affine_inverse().xform({3, 3, 3});
    // Worked through: (3, 3, 3) less the parent's (0, 5, 0) is (3, -2, 3), turning back gives (-3,
    // -2, 3), and halving gives a local position of (-1.5, -1, 1.5).
    expect_vec(child->position(), back);
}

TEST(Node3D, ReparentRecomputesGlobal) {
    SceneTree tree;
    auto* a = tree.root()->add<Node3D>("A");
    auto* b = tree.root()->add<Node3D>("B");
    a->set_position({1, 0, 0});
    b->set_position({0, 0, 7});
    auto* c = a->add<Node3D>("C");
    // Reading the global under A first matters: it gives the node a computed value that the
    // reparent must then discard. The local position stays at zero, so the result is simply the
    // new parent's position.
    expect_vec(c->global_position(), {1, 0, 0});
    c->reparent(b);
    expect_vec(c->global_position(), {0, 0, 7});
}

TEST(Node3D, TopLevelKeepsWorldTransform) {
    SceneTree tree;
    auto* parent = tree.root()->add<Node3D>("P");
    parent->set_position({5, 0, 5});
    auto* blob = parent->add<Node3D>("Blob");
    blob->set_position({1, 0, 0});
    // At the switch the local position is rewritten from (1, 0, 0) to the world value, (5, 0, 5) +
    // (1, 0, 0) = (6, 0, 5). From then on the parent's transform is left out.
    blob->set_top_level(true);
    expect_vec(blob->global_position(), {6, 0, 5}); // switching keeps where it is
    parent->set_position({100, 0, 100});
    expect_vec(blob->global_position(), {6, 0, 5}); // no longer follows
    blob->set_position({2, 0.03f, 2});
    expect_vec(blob->global_position(), {2, 0.03f, 2}); // local is world
}

TEST(Node3D, RotationAndScaleRoundTrip) {
    Node3D n;
    glm::vec3 e(0.3f, -1.1f, 0.7f);
    n.set_rotation(e);
    // The three scale factors differ and one is below 1, so a scale leaking into the angles, or
    // axes swapped on the way back, would show in the two reads below.
    n.set_scale({1, 3, 0.5f});
    expect_vec(n.rotation(), e);
    expect_vec(n.scale(), {1, 3, 0.5f});
    // Ry * Rx * Rz order: check against the composed matrices.
    glm::mat3 r = basis_from_axis_angle({0, 1, 0}, e.y) * basis_from_axis_angle({1, 0, 0}, e.x) *
                  basis_from_axis_angle({0, 0, 1}, e.z);
    // Columns 0 and 2 are enough: in a rotation the remaining column is the cross product of these
    // two.
    expect_vec(basis_from_euler(e)[0], r[0]);
    expect_vec(basis_from_euler(e)[2], r[2]);
}

TEST(Node3D, LookAtPointsMinusZAtTarget) {
    Node3D n;
    n.look_at_from_position({0, 10, 10}, {0, 0, 0});
    // Forward is the negated z column of the basis; the expected value is the target minus the eye
    // position, normalized.
    glm::vec3 fwd = -n.global_transform().basis[2];
    expect_vec(fwd, glm::normalize(glm::vec3(0, -10, -10)));
    expect_vec(n.global_transform().basis[0], {1, 0, 0}); // no roll: right is +x
}

TEST(Node3D, VisibilityInTree) {
    SceneTree tree;
    auto* a = tree.root()->add<Node3D>("A");
    auto* b = a->add<Node>("plain")->add<Node3D>("B");
    EXPECT_TRUE(b->is_visible_in_tree());
    a->hide();
    // Hiding an ancestor leaves the node's own flag alone. The in-tree answer combines the flags
    // up the chain, through the plain Node as well, so showing the ancestor again is enough to
    // restore it.
    EXPECT_TRUE(b->is_visible());
    EXPECT_FALSE(b->is_visible_in_tree());
    a->show();
    EXPECT_TRUE(b->is_visible_in_tree());
}

TEST(Aabb, TransformedAndMerged) {
    // The arguments are a corner and a size, not two corners: this box spans -1 to 1 on each axis.
    AABB box({-1, -1, -1}, {2, 2, 2});
    Transform3D t(basis_from_axis_angle({0, 1, 0}, 0.785398f), {10, 0, 0});
    AABB r = box.transformed(t);
    float h = std::sqrt(2.0f);
    // An eighth of a turn about y puts the corners at sqrt(2), about 1.414, from the axis. The new
    // bounds run from 8.586 to 11.414 in x, while the height is unchanged.
    expect_vec(r.position, {10 - h, -1, -h});
    expect_vec(r.size, {2 * h, 2, 2 * h});
    AABB m = box.merged(AABB({5, 5, 5}, {1, 1, 1}));
    expect_vec(m.position, {-1, -1, -1});
    expect_vec(m.end(), {6, 6, 6});
    EXPECT_TRUE(box.intersects(AABB({0.5f, 0.5f, 0.5f}, {3, 3, 3})));
    // This box starts at x = 1.5 while the first ends at 1. Overlap in y and z alone is not
    // enough.
    EXPECT_FALSE(box.intersects(AABB({1.5f, 0, 0}, {1, 1, 1})));
}
