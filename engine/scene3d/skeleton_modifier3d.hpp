// SkeletonModifier3D: a child of a skeleton that changes its pose on each
// update, after the animation, in child order. Its result is blended over
// the incoming pose by its influence (0 leaves the pose, 1 takes its result).
#pragma once
#include "engine/scene3d/node3d.hpp"

namespace eng {

class Skeleton3D;

class SkeletonModifier3D : public Node3D {
public:
    explicit SkeletonModifier3D(std::string name = "SkeletonModifier3D");

    float influence() const { return _influence; }
    void set_influence(float v);
    bool is_active() const { return _active; }
    void set_active(bool on) { _active = on; }

    // The skeleton this modifies: its parent, when that is one.
    Skeleton3D* skeleton() const;

    // Sets bone poses through skeleton(); bone_global_pose reads the pose
    // as modified so far. delta is the frame's process delta (0 when forced).
    virtual void _process_modification(double delta) = 0;

private:
    float _influence = 1.0f;
    bool _active = true;
};

} // namespace eng
