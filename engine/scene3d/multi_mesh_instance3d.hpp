// MultiMeshInstance3D: draws a MultiMesh (one draw per mesh surface).
#pragma once
#include "engine/scene3d/geometry_instance3d.hpp"
#include "engine/scene3d/multi_mesh.hpp"

namespace eng {

class MultiMeshInstance3D : public GeometryInstance3D {
public:
    explicit MultiMeshInstance3D(std::string name = "MultiMeshInstance3D", MultiMeshRef mm = nullptr)
        : GeometryInstance3D(std::move(name)), _mm(std::move(mm)) {}

    const MultiMeshRef& multimesh() const { return _mm; }
    void set_multimesh(MultiMeshRef mm) { _mm = std::move(mm); }
    // The node's override wins over the mesh's own surface materials. Without an override the
    // result is null when no multimesh or mesh is set, or when the surface index is past the last
    // one.
    MaterialRef active_material(int surface) const {
        if (material_override()) return material_override();
        if (_mm && _mm->mesh() && surface < _mm->mesh()->surface_count()) return _mm->mesh()->surface_material(surface);
        return nullptr;
    }
    // With no multimesh set, this gives a default-constructed box.
    AABB content_aabb() const override { return _mm ? _mm->aabb() : AABB(); }

private:
    MultiMeshRef _mm;
};

} // namespace eng
