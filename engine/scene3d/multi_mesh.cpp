/*
 * Keeps one transform per instance of a mesh, with optional colour and custom data, and works out
 * a box around them all on demand. Per-instance setters ignore an index out of range and otherwise
 * raise _version. Set the count first, since set_instance_count resets every instance.
 */
#include "engine/scene3d/multi_mesh.hpp"

#include "engine/scene3d/resource_id.hpp"

namespace eng {

MultiMesh::MultiMesh() : _id(next_resource_id()) {}

void MultiMesh::set_mesh(MeshRef m) {
    _mesh = std::move(m);
    ++_version;
}

void MultiMesh::set_instance_count(int n) {
    if (n < 0) n = 0;
    _xforms.assign(n, Transform3D());
    // With its flag off an array stays empty, so its setter does nothing and its getter gives the
    // default.
    _colors.assign(_use_colors ? n : 0, glm::vec4(1.0f));
    _custom.assign(_use_custom ? n : 0, glm::vec4(0.0f));
    ++_version;
}

void MultiMesh::set_instance_transform(int i, const Transform3D& t) {
    if (i < 0 || i >= instance_count()) return;
    _xforms[i] = t;
    ++_version;
}

void MultiMesh::set_instance_color(int i, const glm::vec4& c) {
    if (i < 0 || std::size_t(i) >= _colors.size()) return;
    _colors[i] = c;
    ++_version;
}

glm::vec4 MultiMesh::instance_color(int i) const {
    return (i >= 0 && std::size_t(i) < _colors.size()) ? _colors[i] : glm::vec4(1.0f);
}

void MultiMesh::set_instance_custom_data(int i, const glm::vec4& c) {
    if (i < 0 || std::size_t(i) >= _custom.size()) return;
    _custom[i] = c;
    ++_version;
}

glm::vec4 MultiMesh::instance_custom_data(int i) const {
    return (i >= 0 && std::size_t(i) < _custom.size()) ? _custom[i] : glm::vec4(0.0f);
}

AABB MultiMesh::aabb() const {
    std::uint64_t mv = _mesh ? _mesh->version() : 0;
    // Both versions are compared because the mesh can change without this object being told; no
    // mesh counts as 0.
    if (_aabb_version == _version && _aabb_mesh_version == mv) return _aabb;
    _aabb = {};
    if (_mesh && !_xforms.empty()) {
        AABB m = _mesh->aabb();
        // Starts from the first instance, so the default box is not merged in.
        _aabb = m.transformed(_xforms[0]);
        for (std::size_t i = 1; i < _xforms.size(); ++i) _aabb = _aabb.merged(m.transformed(_xforms[i]));
    }
    _aabb_version = _version;
    _aabb_mesh_version = mv;
    return _aabb;
}

} // namespace eng
