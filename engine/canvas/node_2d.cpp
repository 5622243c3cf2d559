// Node2D: global placement through the parent's transform.
#include "engine/canvas/node_2d.hpp"

namespace eng {

void Node2D::set_global_position(glm::vec2 p) {
    if (CanvasItem* parent_item = get_parent_item())
        set_position(xform_point(xform_inverse(parent_item->get_global_transform()), p));
    else
        set_position(p);
}

} // namespace eng
