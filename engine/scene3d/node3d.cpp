/*
 * Stores each node's local transform and derives the world transform lazily: setters write _local
 * and mark the cached _global stale here and below, and global_transform() rebuilds it through the
 * nearest 3D ancestor on the next read. World-space setters convert back to local and go through
 * set_transform(), so they share that invalidation. A SubViewport bounds the parent search, the
 * visibility walk and the invalidation. A top-level node skips its parent when either direction is
 * computed.
 */
#include "engine/scene3d/node3d.hpp"

#include "engine/scene3d/sub_viewport.hpp"
#include "engine/scene3d/world3d.hpp"

namespace eng {

Node3D::Node3D(std::string name) : Node(std::move(name)) {}

void Node3D::set_transform(const Transform3D& t) {
    _local = t;
    invalidate_global();
}

void Node3D::set_position(const glm::vec3& p) {
    _local.origin = p;
    invalidate_global();
}

glm::vec3 Node3D::rotation() const { return basis_to_euler(basis_orthonormalized(_local.basis)); }

// The scale is read before the basis is replaced, since the basis holds both, and is multiplied on
// the right so that it stays along the node's own axes.
void Node3D::set_rotation(const glm::vec3& euler) {
    glm::vec3 s = scale();
    _local.basis = basis_from_euler(euler) * glm::mat3(glm::vec3(s.x, 0, 0), glm::vec3(0, s.y, 0), glm::vec3(0, 0, s.z));
    invalidate_global();
}

glm::vec3 Node3D::scale() const { return basis_scale(_local.basis); }

// Orthonormalizing first strips the old scale, so the new one replaces it instead of multiplying
// it.
void Node3D::set_scale(const glm::vec3& s) {
    glm::mat3 r = basis_orthonormalized(_local.basis);
    _local.basis = r * glm::mat3(glm::vec3(s.x, 0, 0), glm::vec3(0, s.y, 0), glm::vec3(0, 0, s.z));
    invalidate_global();
}

Node3D* Node3D::parent_3d() const {
    for (Node* p = parent(); p; p = p->parent()) {
        if (auto* n = dynamic_cast<Node3D*>(p)) return n;
        if (dynamic_cast<SubViewport*>(p)) return nullptr; // a sub-viewport starts a new space
    }
    return nullptr;
}

const Transform3D& Node3D::global_transform() const {
    if (_global_dirty) {
        Node3D* p = _top_level ? nullptr : parent_3d();
        _global = p ? p->global_transform() * _local : _local;
        _global_dirty = false;
    }
    return _global;
}

// Solves parent * local = t for local. With an unrotated, unscaled parent at x = 10 and t at x =
// 12, the local x becomes 2.
void Node3D::set_global_transform(const Transform3D& t) {
    Node3D* p = _top_level ? nullptr : parent_3d();
    set_transform(p ? p->global_transform().affine_inverse() * t : t);
}

void Node3D::set_global_position(const glm::vec3& pos) {
    Transform3D g = global_transform();
    g.origin = pos;
    set_global_transform(g);
}

void Node3D::look_at(const glm::vec3& target, const glm::vec3& up) {
    look_at_from_position(global_position(), target, up);
}

// The new orientation replaces the whole basis, so the current world scale is multiplied back in
// before the transform is set.
void Node3D::look_at_from_position(const glm::vec3& pos, const glm::vec3& target, const glm::vec3& up) {
    Transform3D t = Transform3D::looking_at(pos, target, up);
    glm::vec3 s = basis_scale(global_transform().basis);
    t.basis = t.basis * glm::mat3(glm::vec3(s.x, 0, 0), glm::vec3(0, s.y, 0), glm::vec3(0, 0, s.z));
    set_global_transform(t);
}

void Node3D::set_top_level(bool on) {
    if (on == _top_level) return;
    // Must be read before the flag flips, because the flag decides which space _local is measured
    // in.
    Transform3D g = global_transform();
    _top_level = on;
    set_global_transform(g);
}

void Node3D::set_visible(bool v) {
    if (v == _visible) return;
    _visible = v;
    _visibility_changed();
}

bool Node3D::is_visible_in_tree() const {
    if (!_visible) return false;
    for (Node* p = parent(); p; p = p->parent()) {
        if (auto* n = dynamic_cast<Node3D*>(p)) {
            if (!n->_visible) return false;
        } else if (dynamic_cast<SubViewport*>(p)) {
            break;
        }
    }
    return true;
}

void Node3D::invalidate_global() {
    _global_dirty = true;
    // The cached globals below were computed from this node, so they go stale with it.
    invalidate_below(this);
    _transform_changed();
}

void Node3D::invalidate_below(Node* n) {
    for (int i = 0, c = n->child_count(); i < c; ++i) {
        Node* ch = n->child(i);
        if (dynamic_cast<SubViewport*>(ch)) continue;
        if (auto* c3 = dynamic_cast<Node3D*>(ch)) {
            if (c3->_top_level) continue;
            bool was_clean = !c3->_global_dirty;
            c3->_global_dirty = true;
            // Descent stops at a child that was already dirty, relying on the fact that reading a
            // descendant's global also cleans the ancestors it goes through. The nodes below then
            // get no _transform_changed() call, while the child itself still does.
            if (was_clean) invalidate_below(c3);
            c3->_transform_changed();
        } else {
            invalidate_below(ch);
        }
    }
}

void Node3D::_enter_tree() {
    _world = World3D::of(this);
    // The cached value may come from a different parent.
    _global_dirty = true;
}

void Node3D::_exit_tree() { _world = nullptr; }

} // namespace eng
