// CanvasLayer transforms.
#include "engine/canvas/canvas_layer.hpp"

#include "engine/canvas/camera_2d.hpp"
#include "engine/canvas/xform2d.hpp"

namespace eng {

// Offset, rotation and scale go to xform_make() as stored.
glm::mat3 CanvasLayer::get_transform() const { return xform_make(_offset, _rotation, _scale); }

glm::mat3 CanvasLayer::get_final_transform() const {
    glm::mat3 m = get_transform();
    // The camera's matrix multiplies on the left, so points take the layer's own transform first.
    if (_follow)
        if (Camera2D* cam = Camera2D::current(tree())) m = cam->get_canvas_transform() * m;
    return m;
}

} // namespace eng
