// BoneAttachment3D: a node that follows one bone of its skeleton (its
// nearest Skeleton3D ancestor) after every pose update. The bone can be
// switched at any time; the node moves to it at once.
#pragma once
#include "engine/core/handle.hpp"
#include "engine/scene3d/node3d.hpp"

namespace eng {

class Skeleton3D;

class BoneAttachment3D : public Node3D {
public:
    explicit BoneAttachment3D(std::string name = "BoneAttachment3D", std::string bone = "");

    const std::string& bone_name() const { return _bone_name; }
    // Looked up with the prefix fallbacks of Skeleton3D::find_bone_any.
    void set_bone_name(const std::string& name);
    // -1 while the bone is not found (the node then stays where it is).
    int bone_idx() const { return _bone; }
    void set_bone_idx(int bone);

    Skeleton3D* skeleton() const { return _skeleton.get(); }
    // Moves onto the bone's current global pose.
    void follow();

    void _enter_tree() override;
    void _exit_tree() override;

private:
    void attach();
    void detach();
    std::string _bone_name;
    int _bone = -1;
    Handle<Skeleton3D> _skeleton;
    std::uint64_t _conn = 0;
};

} // namespace eng
