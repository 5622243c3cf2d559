// PanelContainer layout and drawing.
#include "engine/ui/panel_container.hpp"

namespace eng {

// Draws a panel style and fits its children inside that style's content area, stopping mouse
// events by default. Children share one rectangle, so they overlap.
PanelContainer::PanelContainer(std::string name) : Container(std::move(name)) { set_mouse_filter(MouseFilter::STOP); }

glm::vec2 PanelContainer::get_minimum_size() const {
    glm::vec2 m(0.0f);
    std::vector<Control*> kids;
    layout_children(kids);
    for (Control* c : kids) m = glm::max(m, c->get_combined_minimum_size());
    // The largest child sets the size in each direction separately: 80 by 20 and 30 by 50 need 80
    // by 50, plus the style's own minimum.
    return m + get_theme_stylebox("panel")->get_minimum_size();
}

void PanelContainer::_sort_children() {
    Rect2 r = get_theme_stylebox("panel")->content_rect(Rect2(glm::vec2(0.0f), size()));
    std::vector<Control*> kids;
    layout_children(kids);
    for (Control* c : kids) fit_child_in_rect(c, r);
}

void PanelContainer::_draw() { get_theme_stylebox("panel")->draw(*this, Rect2(glm::vec2(0.0f), size())); }

} // namespace eng
