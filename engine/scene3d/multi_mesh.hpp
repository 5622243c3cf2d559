// MultiMesh: one mesh drawn many times in one draw per surface, each copy
// with its own transform and optionally a colour and four custom values.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene3d/mesh.hpp"

namespace eng {

class MultiMesh {
public:
    MultiMesh();

    const MeshRef& mesh() const { return _mesh; }
    void set_mesh(MeshRef m);
    // Colours and custom data must be switched on before the count is set.
    void set_use_colors(bool on) { _use_colors = on; }
    bool use_colors() const { return _use_colors; }
    void set_use_custom_data(bool on) { _use_custom = on; }
    bool use_custom_data() const { return _use_custom; }

    int instance_count() const { return int(_xforms.size()); }
    void set_instance_count(int n);
    // How many of the instances draw (-1: all).
    int visible_instance_count() const { return _visible; }
    void set_visible_instance_count(int n) { _visible = n; }

    void set_instance_transform(int i, const Transform3D& t);
    const Transform3D& instance_transform(int i) const { return _xforms.at(i); }
    void set_instance_color(int i, const glm::vec4& c);
    glm::vec4 instance_color(int i) const;
    void set_instance_custom_data(int i, const glm::vec4& c);
    glm::vec4 instance_custom_data(int i) const;

    const std::vector<Transform3D>& transforms() const { return _xforms; }
    const std::vector<glm::vec4>& colors() const { return _colors; }
    const std::vector<glm::vec4>& custom_data() const { return _custom; }

    // The box around every instance's copy of the mesh box.
    AABB aabb() const;

    std::uint64_t id() const { return _id; }
    std::uint64_t version() const { return _version; }

private:
    MeshRef _mesh;
    bool _use_colors = false, _use_custom = false;
    std::vector<Transform3D> _xforms;
    std::vector<glm::vec4> _colors, _custom;
    int _visible = -1;
    std::uint64_t _id;
    std::uint64_t _version = 1;
    mutable AABB _aabb;
    mutable std::uint64_t _aabb_version = 0;
    mutable std::uint64_t _aabb_mesh_version = 0;
};

using MultiMeshRef = std::shared_ptr<MultiMesh>;

} // namespace eng
