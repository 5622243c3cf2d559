// Joystick: touch capture, output and drawing.
#include "hud/joystick.hpp"

#include <cmath>

#include "engine/canvas/xform2d.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input_event.hpp"

namespace tol {

// Turns one finger's drag into a movement vector and draws the stick. A touch in the left zone
// claims the stick and becomes its centre; drags of that finger set output, and its release resets
// everything. _finger holds the owner's index, or -1 when free, and other fingers are ignored
// meanwhile. Positions are converted to the control's own units before use.
Joystick::Joystick() : eng::Control("Joystick") {
    // Never in the way of other widgets; it reads events in _input instead.
    set_mouse_filter(eng::MouseFilter::IGNORE);
}

void Joystick::_enter_tree() {
    eng::Control::_enter_tree();
    place_rest();
}

void Joystick::_resized() {
    place_rest();
}
void Joystick::_viewport_resized() {
    place_rest();
}

// The resting place is 64 units from the left and bottom edges: a height of 360 gives (64, 296).
// While a finger holds the stick only _rest moves, so a resize does not shift the centre under it;
// the release then uses the new place.
void Joystick::place_rest() {
    _rest = glm::vec2(64.0f, size().y - 64.0f);
    if (_finger < 0) {
        _center = _rest;
        _knob = _rest;
    }
    queue_redraw();
}

// Undoes the HUD's scale and offset, so ZONE and RADIUS mean the same at each scale.
glm::vec2 Joystick::to_stick(glm::vec2 view_point) const {
    return eng::xform_point(eng::xform_inverse(get_global_transform_with_canvas()), view_point);
}

bool Joystick::on_ui_block(glm::vec2 view_point) const {
    eng::SceneTree* t = tree();
    if (!t) return false;
    for (eng::Node* n : t->get_nodes_in_group("ui_block")) {
        auto* c = dynamic_cast<eng::Control*>(n);
        // Hidden blockers do not count, so a closed window leaves its area free for the stick.
        if (!c || !c->is_visible_in_tree()) continue;
        const glm::vec2 local = c->to_local_from_screen(view_point);
        const glm::vec2 s = c->size();
        if (local.x >= 0.0f && local.y >= 0.0f && local.x <= s.x && local.y <= s.y) return true;
    }
    return false;
}

void Joystick::_input(eng::InputEvent& event) {
    if (auto* t = dynamic_cast<eng::InputEventScreenTouch*>(&event)) {
        if (t->pressed) {
            const glm::vec2 p = to_stick(t->position);
            // The raw position goes to on_ui_block(), which does its own conversion for each
            // control.
            if (_finger < 0 && p.x < ZONE * size().x && !on_ui_block(t->position)) {
                _finger = t->index;
                _center = p;
                _knob = p;
            }
        } else if (t->index == _finger) {
            _finger = -1;
            // Without this reset the last direction would stay in output after the finger is
            // lifted.
            output = glm::vec2(0.0f);
            _center = _rest;
            _knob = _rest;
        }
        queue_redraw();
        return;
    }
    if (auto* d = dynamic_cast<eng::InputEventScreenDrag*>(&event)) {
        if (d->index != _finger) return;
        glm::vec2 off = to_stick(d->position) - _center;
        const float len = glm::length(off);
        // Shortens a long drag to the rim and keeps its direction. A drag of twice RADIUS to the
        // right gives (1, 0), half of RADIUS gives (0.5, 0), so output is never longer than about
        // 1.
        if (len > RADIUS) off *= RADIUS / len;
        _knob = _center + off;
        output = off / RADIUS;
        queue_redraw();
    }
}

void Joystick::_draw() {
    // Brighter while held; the knob adds 0.2, giving 0.8 when held and 0.6 at rest.
    const float a = _finger >= 0 ? 0.6f : 0.4f;
    const float r = RADIUS + 5.0f;
    constexpr float TAU = 6.2831853f;
    draw_circle(_center, r, eng::Color(0.03f, 0.04f, 0.1f, 0.35f * a));
    draw_arc(_center, r, 0.0f, TAU, 41, eng::Color(0, 0, 0, 0.6f * a), 3.5f, true);
    draw_arc(_center, r, 0.0f, TAU, 41, eng::Color(1, 1, 1, a), 1.5f, true);
    draw_circle(_knob, 11.0f, eng::Color(0.37f, 0.9f, 1.0f, a + 0.2f));
    draw_arc(_knob, 11.0f, 0.0f, TAU, 25, eng::Color(0, 0, 0, 0.35f), 1.0f, true);
}

} // namespace tol
