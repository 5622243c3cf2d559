// Skeleton3D: bones by name with parents, rest and pose transforms, global
// poses in skeleton space, the skeleton modifiers among its children, and
// the skins that bind mesh nodes to it.
//
// Per frame (before drawing, after processing and tweens) a changed or
// modified skeleton is updated: the set poses, then each active modifier in
// child order blended in by its influence, then pose_updated. Reading a
// global pose brings a changed skeleton up to date at once, so poses can be
// sampled headless.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/signal.hpp"
#include "engine/scene3d/node3d.hpp"
#include "engine/scene3d/skin.hpp"

namespace eng {

class MeshInstance3D;
class SkeletonModifier3D;

// A bone's local transform as position, rotation and scale.
struct BonePose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};

    Transform3D to_transform() const;
    static BonePose from_transform(const Transform3D& t);
    // Position and scale lerped, rotation slerped along the shorter way.
    static BonePose blend(const BonePose& a, const BonePose& b, float w);
};

class Skeleton3D;

// One mesh node bound to a skeleton: the bone of each of the skin's binds.
struct SkinBinding {
    Skeleton3D* skeleton = nullptr;
    Handle<MeshInstance3D> mesh;
    SkinRef skin;
    std::vector<int> bones; // per bind; -1 where the skeleton has no such bone
    const MeshInstance3D* key = nullptr; // the registry key: the node's address when bound
};

class Skeleton3D : public Node3D {
public:
    explicit Skeleton3D(std::string name = "Skeleton3D");
    ~Skeleton3D() override;

    // Adds a bone; its parent must be an earlier bone (or -1). Gives the
    // index, or -1 for an empty or duplicate name or a bad parent.
    int add_bone(const std::string& name, int parent = -1, const Transform3D& rest = Transform3D());
    void clear_bones();
    int bone_count() const { return int(_bones.size()); }
    // The exact name, or -1.
    int find_bone(const std::string& name) const;
    // The exact name, then the other "mixamorig_"/"mixamorig:" form of it,
    // then the bare name with that prefix taken off or put on; -1 if none.
    int find_bone_any(const std::string& name) const;
    const std::string& bone_name(int bone) const { return _bones.at(bone).name; }
    int bone_parent(int bone) const { return _bones.at(bone).parent; }
    std::vector<int> bone_children(int bone) const;

    const Transform3D& bone_rest(int bone) const { return _bones.at(bone).rest; }
    void set_bone_rest(int bone, const Transform3D& rest);
    Transform3D bone_global_rest(int bone) const;

    // The set local pose (before modifiers). While a modifier runs these
    // read and write the pose being modified.
    BonePose bone_pose(int bone) const;
    void set_bone_pose(int bone, const BonePose& p);
    glm::vec3 bone_pose_position(int bone) const { return bone_pose(bone).position; }
    glm::quat bone_pose_rotation(int bone) const { return bone_pose(bone).rotation; }
    glm::vec3 bone_pose_scale(int bone) const { return bone_pose(bone).scale; }
    void set_bone_pose_position(int bone, const glm::vec3& p);
    void set_bone_pose_rotation(int bone, const glm::quat& q);
    void set_bone_pose_scale(int bone, const glm::vec3& s);
    Transform3D bone_pose_transform(int bone) const { return bone_pose(bone).to_transform(); }
    // Every bone back to its rest.
    void reset_bone_poses();

    // The global pose in skeleton space (after the modifiers; during a
    // modifier, of the pose being modified).
    Transform3D bone_global_pose(int bone) const;
    // Runs the update now even when nothing changed.
    void force_update_all_bone_transforms();
    // Sent after each update, once the modifiers ran.
    Signal<> pose_updated;
    // Incremented on each update.
    std::uint64_t pose_version() const { return _pose_version; }
    bool is_modifying() const { return _modifying; }

    // Binds a mesh node to this skeleton by the skin's bind names (a bind
    // without a name uses its bone index); a binding elsewhere is dropped
    // first. Gives the number of binds with no bone here, -1 for no mesh or skin.
    int bind_skin(MeshInstance3D* mesh, SkinRef skin);
    // The mesh becomes rigid again.
    void unbind_skin(MeshInstance3D* mesh);
    // The binding of a mesh node, if it is skinned to a living skeleton.
    static const SkinBinding* binding_of(const MeshInstance3D* mesh);
    const std::vector<std::unique_ptr<SkinBinding>>& bindings() const { return _bindings; }
    // Per bind, the matrix that takes the mesh node's local space in the
    // bind pose to its local space in the current pose (what the vertex
    // shader applies). Identity for binds with no bone.
    static void skinning_matrices(const SkinBinding& b, std::vector<glm::mat4>& out);

    void _enter_tree() override;
    void _exit_tree() override;

private:
    struct Bone {
        std::string name;
        int parent = -1;
        Transform3D rest;
        BonePose pose;
    };
    void changed();
    void update();
    void update_if_dirty() const;
    void compute_globals(const std::vector<BonePose>& poses) const;
    void frame_update();
    void run_modifiers(double delta);
    BonePose& pose_ref(int bone);
    static void drop(const SkinBinding& b);

    std::vector<Bone> _bones;
    std::unordered_map<std::string, int> _by_name;
    std::vector<BonePose> _work;               // the pose being modified
    mutable std::vector<Transform3D> _global;  // of the final (or working) pose
    mutable bool _globals_dirty = true;
    bool _dirty = true;
    bool _modifying = false;
    bool _updating = false;
    std::uint64_t _pose_version = 0;
    std::vector<std::unique_ptr<SkinBinding>> _bindings;
    ConnectionId _frame_conn = 0;
    bool _connected = false;
};

} // namespace eng
