// Node3D: a node with a 3D transform relative to the nearest 3D ancestor,
// visibility, and the top-level option (keeps its own world transform).
#pragma once
#include "engine/core/node.hpp"
#include "engine/scene3d/transform3d.hpp"

namespace eng {

class World3D;

class Node3D : public Node {
public:
    explicit Node3D(std::string name = "");

    const Transform3D& transform() const { return _local; }
    void set_transform(const Transform3D& t);
    glm::vec3 position() const { return _local.origin; }
    void set_position(const glm::vec3& p);
    // Euler radians (R = Ry * Rx * Rz) and per-axis scale of the local basis.
    glm::vec3 rotation() const;
    void set_rotation(const glm::vec3& euler);
    glm::vec3 scale() const;
    void set_scale(const glm::vec3& s);

    const Transform3D& global_transform() const;
    void set_global_transform(const Transform3D& t);
    glm::vec3 global_position() const { return global_transform().origin; }
    void set_global_position(const glm::vec3& p);
    // Turns -z toward target (world space), keeping the position.
    void look_at(const glm::vec3& target, const glm::vec3& up = {0, 1, 0});
    void look_at_from_position(const glm::vec3& pos, const glm::vec3& target, const glm::vec3& up = {0, 1, 0});

    // A top-level node's transform is in world space even while parented.
    // Switching keeps the current world transform.
    bool is_top_level() const { return _top_level; }
    void set_top_level(bool on);

    bool is_visible() const { return _visible; }
    void set_visible(bool v);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    bool is_visible_in_tree() const;

    // The world this node draws in (its sub-viewport's or the tree's), null outside a tree.
    World3D* world() const { return _world; }
    // The nearest 3D ancestor (its parent space), if any.
    Node3D* parent_3d() const;

    void _enter_tree() override;
    void _exit_tree() override;

protected:
    virtual void _transform_changed() {}
    virtual void _visibility_changed() {}

private:
    void invalidate_global();
    static void invalidate_below(Node* n);
    Transform3D _local;
    mutable Transform3D _global;
    mutable bool _global_dirty = true;
    bool _top_level = false;
    bool _visible = true;
    World3D* _world = nullptr;
};

} // namespace eng
