// MarginContainer layout.
#include "engine/ui/margin_container.hpp"

namespace eng {

// Insets its children by four margins kept as theme constants, so setting them here overrides the
// theme for this control. Both the minimum size and the layout read them through margin().
// Children share one rectangle and overlap.
void MarginContainer::set_margins(int left, int top, int right, int bottom) {
    add_theme_constant_override("margin_left", left);
    add_theme_constant_override("margin_top", top);
    add_theme_constant_override("margin_right", right);
    add_theme_constant_override("margin_bottom", bottom);
}

float MarginContainer::margin(Side s) const {
    // The order must match the values of Side, which index this table.
    static const char* names[4] = {"margin_left", "margin_top", "margin_right", "margin_bottom"};
    return float(get_theme_constant(names[s]));
}

glm::vec2 MarginContainer::get_minimum_size() const {
    glm::vec2 m(0.0f);
    std::vector<Control*> kids;
    layout_children(kids);
    for (Control* c : kids) m = glm::max(m, c->get_combined_minimum_size());
    return m + glm::vec2(margin(SIDE_LEFT) + margin(SIDE_RIGHT), margin(SIDE_TOP) + margin(SIDE_BOTTOM));
}

void MarginContainer::_sort_children() {
    glm::vec2 a(margin(SIDE_LEFT), margin(SIDE_TOP));
    // A 100 by 50 container with margins of 10 leaves 80 by 30; oversized margins give zero, not a
    // negative size.
    glm::vec2 sz = glm::max(size() - a - glm::vec2(margin(SIDE_RIGHT), margin(SIDE_BOTTOM)), glm::vec2(0.0f));
    std::vector<Control*> kids;
    layout_children(kids);
    for (Control* c : kids) fit_child_in_rect(c, Rect2(a, sz));
}

} // namespace eng
