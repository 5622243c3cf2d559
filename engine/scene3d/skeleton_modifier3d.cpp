// Skeleton modifier base: influence and the skeleton it works on.
#include "engine/scene3d/skeleton_modifier3d.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene3d/skeleton3d.hpp"

namespace eng {

SkeletonModifier3D::SkeletonModifier3D(std::string name) : Node3D(std::move(name)) {}

void SkeletonModifier3D::set_influence(float v) {
    _influence = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

Skeleton3D* SkeletonModifier3D::skeleton() const { return dynamic_cast<Skeleton3D*>(parent()); }

} // namespace eng
