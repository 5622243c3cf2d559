/*
 * Holds override materials by surface index and picks the one a surface draws with; an index out
 * of range yields null.
 */
#include "engine/scene3d/mesh_instance3d.hpp"

namespace eng {

MeshInstance3D::MeshInstance3D(std::string name, MeshRef mesh) : GeometryInstance3D(std::move(name)), _mesh(std::move(mesh)) {}

void MeshInstance3D::set_surface_override_material(int surface, MaterialRef m) {
    if (surface < 0) return;
    // Grows with nulls and without asking the mesh, so overrides may be set before it: surface 2
    // on an empty list makes 3 entries.
    if (std::size_t(surface) >= _surface_overrides.size()) _surface_overrides.resize(surface + 1);
    _surface_overrides[surface] = std::move(m);
}

MaterialRef MeshInstance3D::surface_override_material(int surface) const {
    if (surface < 0 || std::size_t(surface) >= _surface_overrides.size()) return nullptr;
    return _surface_overrides[surface];
}

MaterialRef MeshInstance3D::active_material(int surface) const {
    if (material_override()) return material_override();
    if (auto m = surface_override_material(surface)) return m;
    if (_mesh && surface >= 0 && surface < _mesh->surface_count()) return _mesh->surface_material(surface);
    return nullptr;
}

} // namespace eng
