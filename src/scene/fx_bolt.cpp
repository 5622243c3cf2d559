// FxBolt flight and drawing.
#include "scene/fx_bolt.hpp"

#include <cmath>

namespace tol {

FxBolt::FxBolt(glm::vec2 start, eng::Node2D* target, eng::Color color)
    : eng::Node2D("FxBolt"), _start(start), _target(target), _color(color) {
    // fly() adds a point before it drops the oldest, so the trail briefly holds TRAIL + 1 entries.
    _trail.reserve(TRAIL + 1);
}

void FxBolt::fly(double v) {
    // The end follows the target; once it is gone the bolt comes down where it began.
    glm::vec2 end = _start;
    if (eng::Node2D* t = _target.get()) end = t->global_position() + glm::vec2(0.0f, -AIM_UP);
    // Stores the position before this step's move, so the newest trail point lies just behind the
    // ball.
    _trail.push_back(global_position());
    if (static_cast<int>(_trail.size()) > TRAIL) _trail.erase(_trail.begin());
    const float fv = static_cast<float>(v);
    glm::vec2 p = _start + (end - _start) * fv;
    // The sine is 0 at both ends and 1 halfway, so the path arcs LIFT units upward (y grows
    // downward) and still meets its end point.
    p.y -= std::sin(fv * static_cast<float>(M_PI)) * LIFT;
    set_global_position(p);
    queue_redraw();
}

void FxBolt::_draw() {
    const glm::vec2 here = global_position();
    const int n = static_cast<int>(_trail.size());
    for (int i = 0; i < n; ++i) {
        // Runs from old to new: with six points q goes from 1/7 to 6/7, so older dots are smaller
        // and fainter. Subtracting here turns stored global points into local ones.
        const float q = static_cast<float>(i + 1) / static_cast<float>(n + 1);
        draw_circle(_trail[i] - here, 1.5f + 2.0f * q, _color.with_alpha(0.35f * q));
    }
    draw_circle({0, 0}, 5.5f, _color.with_alpha(0.35f));
    draw_circle({0, 0}, 3.2f, _color);
    draw_circle({0, 0}, 1.6f, eng::Color(1, 1, 1, 0.9f));
}

} // namespace tol
