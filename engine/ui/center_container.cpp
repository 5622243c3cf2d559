// CenterContainer layout.
#include "engine/ui/center_container.hpp"

#include <cmath>

namespace eng {

// Places each child at its minimum size around the container's middle, or around its origin with
// _top_left. In that mode the container's own size plays no part, so it asks for none.
glm::vec2 CenterContainer::get_minimum_size() const {
    if (_top_left) return glm::vec2(0.0f);
    glm::vec2 m(0.0f);
    std::vector<Control*> kids;
    layout_children(kids);
    for (Control* c : kids) m = glm::max(m, c->get_combined_minimum_size());
    return m;
}

void CenterContainer::_sort_children() {
    std::vector<Control*> kids;
    layout_children(kids);
    for (Control* c : kids) {
        glm::vec2 m = c->get_combined_minimum_size();
        // Flooring avoids half pixels: a child of 31 in 100 starts at 34, not 34.5.
        glm::vec2 p = _top_left ? glm::floor(-m * 0.5f) : glm::floor((size() - m) * 0.5f);
        c->set_rect(Rect2(p, m));
    }
}

} // namespace eng
