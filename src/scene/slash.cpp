// Slash: hand-over to the 3D effects, or the 2D arc and ring.
#include "scene/slash.hpp"

#include <algorithm>
#include <memory>

#include "engine/core/scene_tree.hpp"
#include "world/world3d_view.hpp"

namespace tol {

Slash::Spawn3D Slash::spawn_3d;

// The look and position are set before add_child, because entering the tree may hand the slash
// over at once and reads them then. The parent owns the node; a null parent gives null.
Slash* Slash::make(eng::Node* parent, glm::vec2 pos, const Look& look) {
    if (!parent) return nullptr;
    auto s = std::make_unique<Slash>();
    s->color = look.color;
    s->radius = look.radius;
    s->angle = look.angle;
    s->life = look.life;
    s->ring = look.ring;
    s->skill = look.skill;
    s->cls = look.cls;
    s->set_position(pos);
    return parent->add_child(std::move(s));
}

// With a 3D view this node gives up its own drawing even when no builder is set, so the 2D arc
// does not appear there.
void Slash::_enter_tree() {
    eng::Node2D::_enter_tree();
    set_z_index(DRAW_ORDER);
    if (!World3DView::inst()) return;
    if (spawn_3d) {
        eng::Json props = {{"color", {color.r, color.g, color.b, color.a}},
                           {"radius", radius},
                           {"angle", angle},
                           {"life", life},
                           {"skill", skill},
                           {"cls", cls}};
        spawn_3d(ring ? "ring" : "slash", global_position(), props);
    }
    // Freeing is deferred, so the flag keeps _process and _draw idle until the node is gone.
    _handed_over = true;
    hide();
    set_process(false);
    queue_free();
}

void Slash::_process(double delta) {
    if (_handed_over) return;
    _clock += delta;
    if (_clock >= life) {
        queue_free();
        return;
    }
    queue_redraw();
}

void Slash::_draw() {
    // A life of zero would make the division below invalid.
    if (_handed_over || life <= 0.0) return;
    const float k = static_cast<float>(std::min(1.0, _clock / life));
    const float a = 1.0f - k;
    if (ring) {
        // Grows from 0.3 to 1.3 times the radius while fading: 20 goes from 6 to 26.
        const float r = radius * (0.3f + k);
        draw_arc({0, 0}, r, 0.0f, 6.2831853f, 41, color.with_alpha(a), 5.0f * a + 1.0f, true);
        draw_arc({0, 0}, std::max(0.0f, r - 4.0f), 0.0f, 6.2831853f, 41, eng::Color(1, 1, 1, 0.7f * a), 1.5f,
                 true);
        return;
    }
    const float r = radius * (0.85f + 0.3f * k);
    const float from = angle - SPAN / 2.0f;
    // The sweep is complete at a third of the life, and the rest is fading and slight growth.
    const float to = from + SPAN * std::min(1.0f, 3.0f * k);
    draw_arc({0, 0}, r, from, to, 19, color.with_alpha(a), 5.0f * a + 1.0f, true);
    draw_arc({0, 0}, std::max(0.0f, r - 3.0f), from, to, 19, eng::Color(1, 1, 1, 0.85f * a), 1.5f, true);
}

} // namespace tol
