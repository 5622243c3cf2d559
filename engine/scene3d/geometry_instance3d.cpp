/*
 * Registers the node with its world on entering the tree and takes it out on leaving.
 */
#include "engine/scene3d/geometry_instance3d.hpp"

#include <algorithm>

#include "engine/scene3d/world3d.hpp"

namespace eng {

GeometryInstance3D::GeometryInstance3D(std::string name) : Node3D(std::move(name)) {}

void GeometryInstance3D::set_transparency(float t) { _transparency = std::clamp(t, 0.0f, 1.0f); }

void GeometryInstance3D::_enter_tree() {
    Node3D::_enter_tree();
    if (World3D* w = world()) {
        w->add_instance(this);
        _registered = w;
    }
}

void GeometryInstance3D::_exit_tree() {
    // Uses the world remembered on entry, so removal reaches the one that holds this node.
    if (_registered) _registered->remove_instance(this);
    _registered = nullptr;
    Node3D::_exit_tree();
}

} // namespace eng
