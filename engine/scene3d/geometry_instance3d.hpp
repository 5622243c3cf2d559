// GeometryInstance3D: a 3D node that draws: registered in its world while in
// the tree, with a material override, a transparency 0..1 (0 draws fully),
// a cast-shadow flag and an optional custom culling box.
#pragma once
#include <optional>

#include "engine/scene3d/aabb.hpp"
#include "engine/scene3d/material.hpp"
#include "engine/scene3d/node3d.hpp"

namespace eng {

class GeometryInstance3D : public Node3D {
public:
    explicit GeometryInstance3D(std::string name = "");

    const MaterialRef& material_override() const { return _override; }
    void set_material_override(MaterialRef m) { _override = std::move(m); }
    // Drawn after every surface with this material, on the same geometry.
    const MaterialRef& material_overlay() const { return _overlay; }
    void set_material_overlay(MaterialRef m) { _overlay = std::move(m); }

    float transparency() const { return _transparency; }
    void set_transparency(float t);
    // Metres added to the camera distance when transparent surfaces are sorted
    // (positive: drawn as if farther, so under its neighbours).
    float sorting_offset() const { return _sorting_offset; }
    void set_sorting_offset(float m) { _sorting_offset = m; }
    bool cast_shadow() const { return _cast_shadow; }
    void set_cast_shadow(bool on) { _cast_shadow = on; }

    // The culling box in local space: the custom one when set, else the content's.
    AABB aabb() const { return _custom_aabb ? *_custom_aabb : content_aabb(); }
    void set_custom_aabb(const AABB& box) { _custom_aabb = box; }
    void clear_custom_aabb() { _custom_aabb.reset(); }
    bool has_custom_aabb() const { return _custom_aabb.has_value(); }
    AABB global_aabb() const { return aabb().transformed(global_transform()); }
    virtual AABB content_aabb() const { return {}; }

    void _enter_tree() override;
    void _exit_tree() override;

private:
    MaterialRef _override, _overlay;
    float _transparency = 0.0f;
    float _sorting_offset = 0.0f;
    bool _cast_shadow = false;
    std::optional<AABB> _custom_aabb;
    World3D* _registered = nullptr;
};

} // namespace eng
