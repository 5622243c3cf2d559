// ScrollBar input and drawing.
#include "engine/ui/scroll_bar.hpp"

#include <algorithm>
#include <cmath>

#include "engine/input/input_event.hpp"

namespace eng {

// Maps the value held by Range to a grabber on a track and pointer input back to a value. Sizes
// and positions along the bar go through an axis index, so one code path serves both directions.
// Hit testing, dragging and drawing share grabber_rect; input that moves the bar also emits
// scrolling, which code calling set_value does not.
ScrollBar::ScrollBar(bool vertical, std::string name) : Range(std::move(name)), _vertical(vertical) {
    set_step(0.0);
    set_focus_mode(FocusMode::NONE);
}

double ScrollBar::wheel_step() const {
    if (_custom_step > 0.0) return _custom_step;
    // Without a custom step one notch moves an eighth of the page: 50 for a page of 400.
    return std::max(page() / 8.0, 1.0);
}

glm::vec2 ScrollBar::get_minimum_size() const {
    glm::vec2 a = get_theme_stylebox("scroll")->get_minimum_size();
    glm::vec2 b = get_theme_stylebox("grabber")->get_minimum_size();
    glm::vec2 m = glm::max(a, b);
    if (_vertical) return glm::vec2(std::max(m.x, 6.0f), m.y);
    return glm::vec2(m.x, std::max(m.y, 6.0f));
}

Rect2 ScrollBar::grabber_rect() const {
    glm::vec2 sz = size();
    const int ax = _vertical ? 1 : 0;
    float len = sz[ax];
    double span = max_value() - min_value();
    // The length is the page's share of the range: a 200 pixel bar with range 1000 and page 250
    // gets a grabber of 50. An empty range fills the bar.
    float glen = span > 0.0 ? float(std::clamp(page() / span, 0.0, 1.0)) * len : len;
    // Keeps the grabber large enough to grab, but no longer than the bar.
    glen = std::max(glen, std::min(len, 12.0f));
    float pos = float(ratio()) * (len - glen);
    Rect2 r(glm::vec2(0.0f), sz);
    r.position[ax] = pos;
    r.size[ax] = glen;
    return r;
}

void ScrollBar::_gui_input(InputEvent& e) {
    const int ax = _vertical ? 1 : 0;
    if (auto* mb = dynamic_cast<InputEventMouseButton*>(&e)) {
        if (mb->pressed && (mb->button == MOUSE_WHEEL_UP || mb->button == MOUSE_WHEEL_DOWN)) {
            set_value(value() + (mb->button == MOUSE_WHEEL_UP ? -1.0 : 1.0) * wheel_step() * std::max(1.0f, mb->factor));
            scrolling.emit();
            e.handled = true;
            return;
        }
        if (mb->button != MOUSE_LEFT) return;
        e.handled = true;
        if (!mb->pressed) {
            _drag = false;
            queue_redraw();
            return;
        }
        Rect2 g = grabber_rect();
        float p = mb->position[ax];
        if (p >= g.position[ax] && p < g.position[ax] + g.size[ax]) {
            _drag = true;
            // Remembers where the grabber was caught, so it does not jump to the pointer on the
            // first move.
            _drag_grab = p - g.position[ax];
        } else {
            // A press beside the grabber moves one page towards the pointer.
            set_value(value() + (p < g.position[ax] ? -page() : page()));
            scrolling.emit();
        }
        queue_redraw();
        return;
    }
    if (auto* mm = dynamic_cast<InputEventMouseMotion*>(&e)) {
        if (!_drag) return;
        e.handled = true;
        Rect2 g = grabber_rect();
        float room = size()[ax] - g.size[ax];
        // A grabber that fills the bar has nowhere to go, and the division below would be by zero.
        if (room <= 0.0f) return;
        // Reverses the position formula in grabber_rect: caught at 10, with 150 of room, a pointer
        // at 85 gives a ratio of 0.5.
        set_ratio(double((mm->position[ax] - _drag_grab) / room));
        scrolling.emit();
    }
}

void ScrollBar::_draw() {
    Rect2 full(glm::vec2(0.0f), size());
    get_theme_stylebox(has_focus() ? "scroll_focus" : "scroll")->draw(*this, full);
    // A drag keeps the pressed look even when the pointer leaves the bar.
    const char* gn = _drag ? "grabber_pressed" : (is_hovered() ? "grabber_highlight" : "grabber");
    Rect2 g = grabber_rect();
    // The grabber sits inside the track's content margins across the bar.
    StyleBoxRef track = get_theme_stylebox("scroll");
    if (_vertical) {
        g.position.x = track->get_margin(SIDE_LEFT);
        g.size.x = std::max(2.0f, full.size.x - track->get_margin(SIDE_LEFT) - track->get_margin(SIDE_RIGHT));
    } else {
        g.position.y = track->get_margin(SIDE_TOP);
        g.size.y = std::max(2.0f, full.size.y - track->get_margin(SIDE_TOP) - track->get_margin(SIDE_BOTTOM));
    }
    get_theme_stylebox(gn)->draw(*this, g);
}

} // namespace eng
