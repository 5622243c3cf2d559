// Node2D: a canvas item with a position, rotation and scale.
#pragma once
#include "engine/canvas/canvas_item.hpp"
#include "engine/canvas/xform2d.hpp"

namespace eng {

// The cached _xform always equals xform_make(_position, _rotation, _scale), so code that changes
// one of those fields must update the matrix and then call _transform_changed().
class Node2D : public CanvasItem {
public:
    explicit Node2D(std::string name = "") : CanvasItem(std::move(name)) {}

    glm::vec2 position() const { return _position; }
    // Position fills just the origin column of the matrix, so two writes are enough here. Rotation
    // and scale are mixed together in the other two columns, so their setters rebuild the whole
    // matrix.
    void set_position(glm::vec2 p) {
        _position = p;
        _xform[2][0] = p.x;
        _xform[2][1] = p.y;
        _transform_changed();
    }
    float rotation() const { return _rotation; }
    void set_rotation(float r) {
        _rotation = r;
        _xform = xform_make(_position, _rotation, _scale);
        _transform_changed();
    }
    glm::vec2 scale() const { return _scale; }
    void set_scale(glm::vec2 s) {
        _scale = s;
        _xform = xform_make(_position, _rotation, _scale);
        _transform_changed();
    }
    void translate(glm::vec2 d) { set_position(_position + d); }
    void rotate(float r) { set_rotation(_rotation + r); }

    glm::vec2 global_position() const { return xform_origin(get_global_transform()); }
    // Takes p back through the inverse of the parent's global transform, or uses it as the local
    // position when there is no parent item.
    void set_global_position(glm::vec2 p);
    float global_rotation() const { return xform_get_rotation(get_global_transform()); }
    glm::vec2 global_scale() const { return xform_get_scale(get_global_transform()); }

    // Needs an invertible global transform: a zero scale here or on an ancestor leaves no inverse.
    glm::vec2 to_local(glm::vec2 global_point) const { return xform_point(xform_inverse(get_global_transform()), global_point); }
    glm::vec2 to_global(glm::vec2 local_point) const { return xform_point(get_global_transform(), local_point); }

    // Kept up to date by the setters (read for every item every frame).
    glm::mat3 get_transform() const override { return _xform; }

private:
    glm::vec2 _position{0.0f};
    float _rotation = 0.0f;
    glm::vec2 _scale{1.0f};
    // The identity matches the default position 0, rotation 0 and scale 1.
    glm::mat3 _xform{1.0f};
};

} // namespace eng
