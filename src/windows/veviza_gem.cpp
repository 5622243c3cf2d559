/*
 * Paints a diamond scaled to the control's shorter side, then a translucent white triangle over
 * its upper right quarter as the facet.
 */
#include "windows/veviza_gem.hpp"

#include <algorithm>
#include <vector>

#include "ui/ui_theme.hpp"

namespace tol {

void VevizaGem::_draw() {
    const glm::vec2 sz = size();
    const glm::vec2 c = sz * 0.5f;
    // A 14 by 14 control gives s = 6.3, a diamond 12.6 high and about 10.1 wide.
    const float s = 0.45f * std::min(sz.x, sz.y);
    const glm::vec2 top = c - glm::vec2(0.0f, s), right = c + glm::vec2(0.8f * s, 0.0f);
    const std::vector<glm::vec2> diamond{top, right, c + glm::vec2(0.0f, s), c - glm::vec2(0.8f * s, 0.0f)};
    draw_colored_polygon(diamond, UITheme::ACCENT);
    draw_colored_polygon({top, right, c}, eng::Color(1, 1, 1, 0.35f));
}

} // namespace tol
