// Separator sizing and drawing.
#include "engine/ui/separator.hpp"

#include <algorithm>

namespace eng {

// Draws one style box over the whole control and asks for thickness only, leaving the length to
// the layout; pointer input is ignored.
Separator::Separator(bool vertical, std::string name) : Control(std::move(name)), _vertical(vertical) {
    set_mouse_filter(MouseFilter::IGNORE);
}

glm::vec2 Separator::get_minimum_size() const {
    float sep = float(get_theme_constant("separation"));
    glm::vec2 sm = get_theme_stylebox("separator")->get_minimum_size();
    // A separation of 4 with a style 6 thick gives 6.
    return _vertical ? glm::vec2(std::max(sep, sm.x), 0.0f) : glm::vec2(0.0f, std::max(sep, sm.y));
}

void Separator::_draw() { get_theme_stylebox("separator")->draw(*this, Rect2(glm::vec2(0.0f), size())); }

} // namespace eng
