// Bone following: hooked to the skeleton's pose updates while in the tree.
#include "engine/scene3d/bone_attachment3d.hpp"

#include "engine/scene3d/skeleton3d.hpp"

namespace eng {

BoneAttachment3D::BoneAttachment3D(std::string name, std::string bone)
    : Node3D(std::move(name)), _bone_name(std::move(bone)) {}

// Outside the tree there is no skeleton, so the index becomes -1; the stored name is looked up
// again by attach().
void BoneAttachment3D::set_bone_name(const std::string& name) {
    _bone_name = name;
    Skeleton3D* s = _skeleton.get();
    _bone = s ? s->find_bone_any(name) : -1;
    follow();
}

void BoneAttachment3D::set_bone_idx(int bone) {
    Skeleton3D* s = _skeleton.get();
    if (s && bone >= 0 && bone < s->bone_count()) {
        _bone = bone;
        _bone_name = s->bone_name(bone);
    } else {
        // A rejected index leaves _bone_name as it was, so the next attach() goes back to the bone
        // of that name.
        _bone = -1;
    }
    follow();
}

void BoneAttachment3D::follow() {
    Skeleton3D* s = _skeleton.get();
    if (!s || _bone < 0 || _bone >= s->bone_count()) return;
    Transform3D pose = s->bone_global_pose(_bone);
    // The pose is in skeleton space, which is also the local space of a direct child. Deeper nodes
    // and top-level ones must go through the skeleton's global transform.
    if (parent() == s && !is_top_level()) set_transform(pose);
    else set_global_transform(s->global_transform() * pose);
}

void BoneAttachment3D::attach() {
    // Dropping any earlier connection first keeps follow() from being connected twice.
    detach();
    Skeleton3D* s = nullptr;
    for (Node* p = parent(); p && !s; p = p->parent()) s = dynamic_cast<Skeleton3D*>(p);
    _skeleton = s;
    if (!s) {
        _bone = -1;
        return;
    }
    _bone = s->find_bone_any(_bone_name);
    _conn = s->pose_updated.connect(this, [this] { follow(); });
    // The signal only reports later updates, so the node is placed on the bone now.
    follow();
}

void BoneAttachment3D::detach() {
    if (Skeleton3D* s = _skeleton.get()) s->pose_updated.disconnect(_conn);
    _skeleton.reset();
    _conn = 0;
}

void BoneAttachment3D::_enter_tree() {
    Node3D::_enter_tree();
    attach();
}

void BoneAttachment3D::_exit_tree() {
    detach();
    Node3D::_exit_tree();
}

} // namespace eng
