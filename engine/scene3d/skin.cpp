// Skin binds and vertex weights, checked against the bind count.
#include "engine/scene3d/skin.hpp"

#include "engine/scene3d/resource_id.hpp"

namespace eng {

Skin::Skin() : _id(next_resource_id()) {}

Skin::Skin(const Skin& o) : _binds(o._binds), _surfaces(o._surfaces), _id(next_resource_id()) {}

void Skin::add_bind(std::string name, const Transform3D& pose, int bone) {
    _binds.push_back({std::move(name), bone, pose});
}

bool Skin::set_surface_weights(int surface, SkinWeights w, std::size_t vertex_count) {
    if (surface < 0 || w.joints.size() != vertex_count || w.weights.size() != vertex_count) return false;
    const std::size_t binds = _binds.size();
    for (std::size_t v = 0; v < vertex_count; ++v)
        for (int k = 0; k < 4; ++k) {
            if (w.weights[v][k] != 0.0f && std::size_t(w.joints[v][k]) >= binds) return false;
            // Unweighted slots point at joint 0, so the shader never reads past the binds.
            if (w.weights[v][k] == 0.0f) w.joints[v][k] = 0;
        }
    if (std::size_t(surface) >= _surfaces.size()) _surfaces.resize(std::size_t(surface) + 1);
    _surfaces[std::size_t(surface)] = std::move(w);
    return true;
}

const SkinWeights* Skin::surface_weights(int surface) const {
    if (surface < 0 || std::size_t(surface) >= _surfaces.size()) return nullptr;
    const SkinWeights& w = _surfaces[std::size_t(surface)];
    return w.joints.empty() ? nullptr : &w;
}

void Skin::normalize(SkinWeights& w) {
    for (auto& v : w.weights) {
        for (int k = 0; k < 4; ++k)
            if (!(v[k] > 0.0f)) v[k] = 0.0f; // negatives and NaN count as nothing
        float s = v.x + v.y + v.z + v.w;
        if (s > 0.0f) v /= s;
    }
}

} // namespace eng
