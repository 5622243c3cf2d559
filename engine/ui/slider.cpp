// Slider input and drawing.
#include "engine/ui/slider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/input/input_event.hpp"
#include "engine/input/input_state.hpp"

namespace eng {

// Turns pointer positions into a ratio of the range and draws the track, the filled part and the
// grabber from that ratio. Presses begin a drag, moves go through set_from_pointer, and release or
// cancel ends in end_drag. _drag_touch names the finger that owns the drag, with -1 for the mouse,
// so other pointers can't move or end it. The default range runs to 1 without steps.
Slider::Slider(bool vertical, std::string name) : Range(std::move(name)), _vertical(vertical) {
    set_focus_mode(FocusMode::NONE);
    set_max(1.0);
    set_step(0.0);
}

float Slider::grabber_size() const {
    if (auto g = get_theme_icon("grabber")) return _vertical ? g->size().y : g->size().x;
    return 14.0f;
}

glm::vec2 Slider::get_minimum_size() const {
    glm::vec2 track = get_theme_stylebox("slider")->get_minimum_size();
    float g = grabber_size();
    float across = std::max(g, _vertical ? track.x : track.y);
    return _vertical ? glm::vec2(across, g) : glm::vec2(g, across);
}

// The grabber's centre travels the track length minus one grabber, so half a grabber is taken off
// the pointer position. With a width of 114 and a grabber of 14, x = 57 gives 50 / 100 = 0.5. The
// vertical axis is flipped so that up means more.
void Slider::set_from_pointer(glm::vec2 local) {
    float g = grabber_size();
    float len = (_vertical ? size().y : size().x) - g;
    // A control no longer than its grabber has no travel, and dividing by it would be meaningless.
    if (len <= 0.0f) return;
    float p = (_vertical ? size().y - local.y : local.x) - g * 0.5f;
    set_ratio(double(std::clamp(p / len, 0.0f, 1.0f)));
}

// Does nothing without a drag, so a cancel can call it at any time. State is reset before
// drag_ended goes out, so handlers see is_dragging() as false.
void Slider::end_drag() {
    if (!_dragging) return;
    _dragging = false;
    _drag_touch = -1;
    queue_redraw();
    drag_ended.emit(value() != _drag_start_value);
}

void Slider::_gui_cancel() { end_drag(); }

void Slider::_gui_input(InputEvent& e) {
    if (!_editable) return;
    auto start = [&](glm::vec2 at) {
        _dragging = true;
        // Taken before the press moves the value, so a single click on the track also counts as a
        // change.
        _drag_start_value = value();
        drag_started.emit();
        set_from_pointer(at);
        queue_redraw();
    };
    if (auto* mb = dynamic_cast<InputEventMouseButton*>(&e)) {
        if (mb->button == MOUSE_LEFT) {
            e.handled = true;
            if (mb->pressed && !_dragging) start(mb->position);
            else if (!mb->pressed && _dragging && _drag_touch < 0) end_drag();
        } else if (_scrollable && mb->pressed && (mb->button == MOUSE_WHEEL_UP || mb->button == MOUSE_WHEEL_DOWN)) {
            // A stepless slider moves by a sixteenth of its range, 0.0625 for 0 to 1.
            double st = step() > 0.0 ? step() : (max_value() - min_value()) / 16.0;
            set_value(value() + (mb->button == MOUSE_WHEEL_UP ? st : -st));
            e.handled = true;
        }
        return;
    }
    if (auto* mm = dynamic_cast<InputEventMouseMotion*>(&e)) {
        if (_dragging && _drag_touch < 0) {
            set_from_pointer(mm->position);
            e.handled = true;
        }
        return;
    }
    if (auto* t = dynamic_cast<InputEventScreenTouch*>(&e)) {
        // This finger also arrives as emulated mouse events, which drive the drag instead.
        if (t->index == 0 && Input::is_emulating_mouse_from_touch()) return;
        e.handled = true;
        if (t->pressed && !_dragging) {
            _drag_touch = t->index;
            start(t->position);
        } else if (!t->pressed && t->index == _drag_touch) {
            end_drag();
        }
        return;
    }
    if (auto* d = dynamic_cast<InputEventScreenDrag*>(&e)) {
        if (_dragging && d->index == _drag_touch) {
            set_from_pointer(d->position);
            e.handled = true;
        }
    }
}

void Slider::_draw() {
    glm::vec2 sz = size();
    StyleBoxRef track = get_theme_stylebox("slider");
    float g = grabber_size();
    float thick = _vertical ? track->get_minimum_size().x : track->get_minimum_size().y;
    // Keeps the track visible when its style has little or no margin.
    thick = std::max(thick, 4.0f);
    float r = float(ratio());
    if (_vertical) {
        Rect2 tr(std::floor((sz.x - thick) * 0.5f), 0.0f, thick, sz.y);
        track->draw(*this, tr);
        // Ratio 1 is at the top. With a height of 114, a grabber of 14 and ratio 0.25, gy is 75
        // and the fill runs from 82 down to 114.
        float gy = (sz.y - g) * (1.0f - r);
        Rect2 fill(tr.position.x, gy + g * 0.5f, thick, sz.y - gy - g * 0.5f);
        get_theme_stylebox(is_hovered() || _dragging ? "grabber_area_highlight" : "grabber_area")->draw(*this, fill);
        glm::vec2 c(sz.x * 0.5f, gy + g * 0.5f);
        if (auto ic = get_theme_icon(is_hovered() || _dragging ? "grabber_highlight" : "grabber"))
            draw_texture(ic, glm::floor(c - ic->size() * 0.5f));
        else
            draw_circle(c, g * 0.5f, get_theme_color(is_hovered() || _dragging ? "grabber_highlight_color" : "grabber_color"));
        return;
    }
    Rect2 tr(0.0f, std::floor((sz.y - thick) * 0.5f), sz.x, thick);
    track->draw(*this, tr);
    float gx = (sz.x - g) * r;
    Rect2 fill(0.0f, tr.position.y, gx + g * 0.5f, thick);
    if (fill.size.x > 0.5f)
        get_theme_stylebox(is_hovered() || _dragging ? "grabber_area_highlight" : "grabber_area")->draw(*this, fill);
    glm::vec2 c(gx + g * 0.5f, sz.y * 0.5f);
    if (auto ic = get_theme_icon(is_hovered() || _dragging ? "grabber_highlight" : "grabber"))
        draw_texture(ic, glm::floor(c - ic->size() * 0.5f));
    else
        draw_circle(c, g * 0.5f, get_theme_color(is_hovered() || _dragging ? "grabber_highlight_color" : "grabber_color"));
}

} // namespace eng
