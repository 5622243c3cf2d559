// MeshInstance3D: draws a mesh, with per-surface override materials; marked
// collidable it takes part in its world's ray casts.
#pragma once
#include <vector>

#include "engine/scene3d/geometry_instance3d.hpp"
#include "engine/scene3d/mesh.hpp"

namespace eng {

class MeshInstance3D : public GeometryInstance3D {
public:
    explicit MeshInstance3D(std::string name = "MeshInstance3D", MeshRef mesh = nullptr);

    const MeshRef& mesh() const { return _mesh; }
    void set_mesh(MeshRef m) { _mesh = std::move(m); }

    void set_surface_override_material(int surface, MaterialRef m);
    MaterialRef surface_override_material(int surface) const;
    // What a surface draws with: the node's override, the surface override,
    // then the mesh's own material (null: the fallback look).
    MaterialRef active_material(int surface) const;

    bool is_collidable() const { return _collidable; }
    void set_collidable(bool on) { _collidable = on; }
    const TriangleMesh* collision_triangles() const { return _mesh ? &_mesh->triangles() : nullptr; }

    AABB content_aabb() const override { return _mesh ? _mesh->aabb() : AABB(); }

private:
    MeshRef _mesh;
    std::vector<MaterialRef> _surface_overrides;
    bool _collidable = false;
};

} // namespace eng
