// Stand-in monster.
#include "standin/monster.hpp"

#include "world/world3d_view.hpp"

namespace tol {

// Moves and draws a blob that follows a target node at a steady ground speed. setup hands over the
// target, the kind that picks the drawn shape and the health multiplier; each frame then steps
// closer until the distance is at most STOP_AT. Without a live target the frame step does nothing.
void Monster::setup(eng::Node2D* t, const std::string& k, double mult) {
    target = t;
    kind = k;
    hp_mult = mult;
    queue_redraw();
}

void Monster::_enter_tree() {
    eng::Node2D::_enter_tree();
    add_to_group("enemies");
}

void Monster::_process(double delta) {
    eng::Node2D* t = target.get();
    if (!t) return;
    glm::vec2 d = t->global_position() - global_position();
    // Distances and directions on the ground, then back onto the canvas.
    d.y /= static_cast<float>(World3DView::SIN_ELEV);
    float len = glm::length(d);
    // Stopping here also keeps len above zero for the division below. A frame of 0.1 s covers 4.5
    // ground units at SPEED 45.
    if (len <= STOP_AT) return;
    glm::vec2 v = d / len * SPEED;
    v.y *= static_cast<float>(World3DView::SIN_ELEV);
    set_position(position() + v * static_cast<float>(delta));
}

void Monster::_draw() {
    const bool gloop = kind == "gloop";
    const eng::Color c = gloop ? eng::Color::from_hex("6fd86a") : eng::Color::from_hex("c0506e");
    draw_circle({0, 0}, 10.0f, eng::Color(0, 0, 0, 0.3f));
    draw_circle({0, gloop ? -10.0f : -8.0f}, gloop ? 12.0f : 9.0f, c);
    draw_circle({-3.5f, -12.0f}, 2.0f, eng::Color(1, 1, 0.8f, 1));
    draw_circle({3.5f, -12.0f}, 2.0f, eng::Color(1, 1, 0.8f, 1));
}

} // namespace tol
