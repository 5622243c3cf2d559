// ScrollContainer layout, scrolling and drag detection.
#include "engine/ui/scroll_container.hpp"

#include <algorithm>
#include <cmath>

#include "engine/canvas/xform2d.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_state.hpp"

namespace eng {

// Keeps the scroll offset in the two bars' values and derives every child position from them.
// _sort_children measures the content, decides which bars show and sets their ranges, then
// place_content positions the children. Wheel steps, touch drags and ensure_control_visible only
// set bar values, whose value_changed signal runs place_content again. The bars are ordinary
// children, so layout code has to leave them out through content_children, and _children_changed
// keeps them last.
ScrollContainer::ScrollContainer(std::string name) : Container(std::move(name)) {
    set_mouse_filter(MouseFilter::STOP);
    set_clip_contents(true);
    _hbar = add<ScrollBar>(false, "_h_scroll");
    _vbar = add<ScrollBar>(true, "_v_scroll");
    _hbar->hide();
    _vbar->hide();
    _hbar->value_changed.connect(this, [this](double) { place_content(); });
    _vbar->value_changed.connect(this, [this](double) { place_content(); });
}

// The mode decides both what the minimum size must cover and which bars are laid out, so both are
// invalidated.
void ScrollContainer::set_horizontal_scroll_mode(ScrollMode m) {
    _hmode = m;
    update_minimum_size();
    queue_sort();
}

void ScrollContainer::set_vertical_scroll_mode(ScrollMode m) {
    _vmode = m;
    update_minimum_size();
    queue_sort();
}

void ScrollContainer::set_scroll_horizontal(float px) { _hbar->set_value(px); }
void ScrollContainer::set_scroll_vertical(float px) { _vbar->set_value(px); }

void ScrollContainer::content_children(std::vector<Control*>& out) const {
    layout_children(out);
    std::erase_if(out, [this](Control* c) { return c == _hbar || c == _vbar; });
}

// Until the constructor has added both bars one pointer is still null, and there is no order to
// restore yet. _reordering stops the moves below from starting another round if they report a
// child change themselves.
void ScrollContainer::_children_changed() {
    Container::_children_changed();
    if (_reordering || !_hbar || !_vbar) return;
    // The bars stay on top of the content.
    int n = child_count();
    // Moving the horizontal bar to the end first and the vertical one after it gives the tested
    // order: h, v, A becomes v, A, h and then A, h, v.
    if (n >= 2 && (child(n - 1) != _vbar || child(n - 2) != _hbar)) {
        _reordering = true;
        move_child(_hbar, -1);
        move_child(_vbar, -1);
        _reordering = false;
    }
}

// An axis that can't scroll must fit its largest child, while a scrolling axis may shrink freely.
// Only ALWAYS reserves room for a bar; an AUTO bar takes its space out of the view.
glm::vec2 ScrollContainer::get_minimum_size() const {
    std::vector<Control*> kids;
    content_children(kids);
    glm::vec2 cm(0.0f);
    for (Control* c : kids) cm = glm::max(cm, c->get_combined_minimum_size());
    glm::vec2 m(0.0f);
    if (_hmode == ScrollMode::DISABLED) m.x = cm.x;
    if (_vmode == ScrollMode::DISABLED) m.y = cm.y;
    if (_vmode == ScrollMode::ALWAYS) m.x += _vbar->get_combined_minimum_size().x;
    if (_hmode == ScrollMode::ALWAYS) m.y += _hbar->get_combined_minimum_size().y;
    return m + get_theme_stylebox("panel")->get_minimum_size();
}

void ScrollContainer::_sort_children() {
    StyleBoxRef st = get_theme_stylebox("panel");
    Rect2 area = st->content_rect(Rect2(glm::vec2(0.0f), size()));
    std::vector<Control*> kids;
    content_children(kids);
    glm::vec2 cm(0.0f);
    for (Control* c : kids) cm = glm::max(cm, c->get_combined_minimum_size());
    float vw = _vbar->get_combined_minimum_size().x, hh = _hbar->get_combined_minimum_size().y;
    glm::vec2 avail = area.size;
    // Each bar narrows the room for the other. With a 100x100 area, 10 px bars and 120x95 content,
    // the vertical bar is not needed at first, but the horizontal one cuts the height to 90, so 95
    // no longer fits and the second test adds it.
    bool need_v = _vmode == ScrollMode::ALWAYS || (_vmode == ScrollMode::AUTO && cm.y > avail.y);
    if (need_v) avail.x -= vw;
    bool need_h = _hmode == ScrollMode::ALWAYS || (_hmode == ScrollMode::AUTO && cm.x > avail.x);
    if (need_h) {
        avail.y -= hh;
        if (!need_v && _vmode == ScrollMode::AUTO && cm.y > avail.y) {
            need_v = true;
            avail.x -= vw;
        }
    }
    avail = glm::max(avail, glm::vec2(0.0f));
    glm::vec2 content(0.0f);
    for (Control* c : kids) {
        glm::vec2 m = c->get_combined_minimum_size();
        glm::vec2 s;
        // A child fills the view when its axis is disabled or it has SIZE_EXPAND, but never goes
        // below its minimum. place_content repeats this rule, and the two must agree or the bar
        // ranges won't match the placed children.
        s.x = (_hmode == ScrollMode::DISABLED || (c->size_flags_horizontal() & SIZE_EXPAND)) ? std::max(m.x, avail.x) : m.x;
        s.y = (_vmode == ScrollMode::DISABLED || (c->size_flags_vertical() & SIZE_EXPAND)) ? std::max(m.y, avail.y) : m.y;
        content = glm::max(content, s);
    }
    _hbar->set_visible(need_h);
    _vbar->set_visible(need_v);
    // Ranges are set even for hidden bars, which is how NEVER still scrolls. Content that fits
    // gets a page equal to the maximum, which wheel reads as nothing to scroll.
    _hbar->set_max(content.x);
    _hbar->set_page(std::min<double>(avail.x, content.x));
    _vbar->set_max(content.y);
    _vbar->set_page(std::min<double>(avail.y, content.y));
    // A wheel step is a sixth of the page but at least 20 px: a page of 300 gives 50, a page of 90
    // gives 20.
    _vbar->set_custom_step(std::max(20.0, _vbar->page() / 6.0));
    _hbar->set_custom_step(std::max(20.0, _hbar->page() / 6.0));
    // With both bars shown, each is shortened by the other's thickness, leaving the corner free.
    if (need_v) _vbar->set_rect(Rect2(area.position.x + area.size.x - vw, area.position.y, vw, area.size.y - (need_h ? hh : 0.0f)));
    if (need_h) _hbar->set_rect(Rect2(area.position.x, area.position.y + area.size.y - hh, area.size.x - (need_v ? vw : 0.0f), hh));
    // Called directly so that children are placed even when no bar value changed.
    place_content();
}

// Reads the bars' visibility and current size, so _sort_children must have set both first.
void ScrollContainer::place_content() {
    StyleBoxRef st = get_theme_stylebox("panel");
    Rect2 area = st->content_rect(Rect2(glm::vec2(0.0f), size()));
    std::vector<Control*> kids;
    content_children(kids);
    glm::vec2 avail = area.size;
    if (_vbar->is_visible()) avail.x -= _vbar->size().x;
    if (_hbar->is_visible()) avail.y -= _hbar->size().y;
    // Offsets are cut to whole pixels: a value of 10.7 shifts the content by 10.
    glm::vec2 off(std::floor(float(_hbar->value())), std::floor(float(_vbar->value())));
    if (_hmode == ScrollMode::DISABLED) off.x = 0.0f;
    if (_vmode == ScrollMode::DISABLED) off.y = 0.0f;
    for (Control* c : kids) {
        glm::vec2 m = c->get_combined_minimum_size();
        glm::vec2 s;
        s.x = (_hmode == ScrollMode::DISABLED || (c->size_flags_horizontal() & SIZE_EXPAND)) ? std::max(m.x, avail.x) : m.x;
        s.y = (_vmode == ScrollMode::DISABLED || (c->size_flags_vertical() & SIZE_EXPAND)) ? std::max(m.y, avail.y) : m.y;
        c->set_rect(Rect2(area.position - off, s));
    }
    queue_redraw();
}

void ScrollContainer::ensure_control_visible(Control* c) {
    if (!c || !is_ancestor_of(c)) return;
    // The rectangle is in this container's coordinates and already includes the current scroll, so
    // any overshoot is the amount to add. With a view height of 100, a scroll of 40 and a control
    // spanning 130 to 150, the new scroll is 40 + 150 - 100 = 90.
    Rect2 r = xform_rect(xform_inverse(get_global_transform()) * c->get_global_transform(), Rect2(glm::vec2(0.0f), c->size()));
    glm::vec2 view = size();
    if (_vbar->is_visible()) view.x -= _vbar->size().x;
    if (_hbar->is_visible()) view.y -= _hbar->size().y;
    float sy = scroll_vertical(), sx = scroll_horizontal();
    if (r.position.y < 0) set_scroll_vertical(sy + r.position.y);
    else if (r.end().y > view.y) set_scroll_vertical(sy + r.end().y - view.y);
    if (r.position.x < 0) set_scroll_horizontal(sx + r.position.x);
    else if (r.end().x > view.x) set_scroll_horizontal(sx + r.end().x - view.x);
}

void ScrollContainer::_draw() { get_theme_stylebox("panel")->draw(*this, Rect2(glm::vec2(0.0f), size())); }

bool ScrollContainer::wheel(int button, float factor) {
    // Factors below 1 still count as one full step.
    float k = std::max(1.0f, factor);
    bool can_v = _vmode != ScrollMode::DISABLED && _vbar->max_value() > _vbar->page();
    bool can_h = _hmode != ScrollMode::DISABLED && _hbar->max_value() > _hbar->page();
    double before_v = _vbar->value(), before_h = _hbar->value();
    switch (button) {
    case MOUSE_WHEEL_UP:
    case MOUSE_WHEEL_DOWN: {
        double d = (button == MOUSE_WHEEL_UP ? -1.0 : 1.0) * k;
        if (can_v) _vbar->set_value(_vbar->value() + d * _vbar->wheel_step());
        else if (can_h) _hbar->set_value(_hbar->value() + d * _hbar->wheel_step());
        break;
    }
    case MOUSE_WHEEL_LEFT:
    case MOUSE_WHEEL_RIGHT:
        if (can_h) _hbar->set_value(_hbar->value() + (button == MOUSE_WHEEL_LEFT ? -1.0 : 1.0) * k * _hbar->wheel_step());
        break;
    default: return false;
    }
    // Also true at the end of the range, so a scrollable container keeps the wheel event even when
    // nothing moved.
    return _vbar->value() != before_v || _hbar->value() != before_h || can_v || can_h;
}

bool ScrollContainer::track_drag(InputEvent& e) {
    // With mouse emulation on, finger 0 already arrives as mouse events and would otherwise be
    // tracked twice.
    auto own_finger = [](int i) { return i > 0 || !Input::is_emulating_mouse_from_touch(); };
    auto move_to = [&](glm::vec2 p) {
        if (!_candidate) return false;
        if (!_dragging && glm::length(p - _press) > _deadzone) {
            _dragging = true;
            scroll_started.emit();
        }
        if (_dragging) {
            glm::vec2 d = _last - p;
            if (_hmode != ScrollMode::DISABLED) _hbar->set_value(_hbar->value() + d.x);
            if (_vmode != ScrollMode::DISABLED) _vbar->set_value(_vbar->value() + d.y);
        }
        // Updated inside the dead zone too, so scrolling starts without a jump: with a dead zone
        // of 8, moves to 5 and then 9 px scroll by 4 first, not 9.
        _last = p;
        return _dragging;
    };
    auto release = [&] {
        // State is cleared before the signal, so handlers see is_drag_scrolling() as false. The
        // result tells a finished drag from a plain tap.
        bool was = _dragging;
        _candidate = _dragging = false;
        _drag_finger = -1;
        if (was) scroll_ended.emit();
        return was;
    };
    if (auto* mb = dynamic_cast<InputEventMouseButton*>(&e)) {
        // Real mouse presses never start a drag scroll; only touch-made ones do.
        if (mb->button != MOUSE_LEFT || !mb->from_touch) return false;
        if (mb->pressed) {
            _candidate = true;
            _dragging = false;
            _drag_finger = -1;
            _press = _last = mb->position;
            return false;
        }
        return _drag_finger < 0 && release();
    }
    if (auto* mm = dynamic_cast<InputEventMouseMotion*>(&e)) {
        if (!mm->from_touch || _drag_finger >= 0) return false;
        return move_to(mm->position);
    }
    if (auto* t = dynamic_cast<InputEventScreenTouch*>(&e)) {
        if (!own_finger(t->index)) return false;
        // A second finger can't take over while one is tracked.
        if (t->pressed && !_candidate) {
            _candidate = true;
            _dragging = false;
            _drag_finger = t->index;
            _press = _last = t->position;
            return false;
        }
        return !t->pressed && t->index == _drag_finger && release();
    }
    if (auto* d = dynamic_cast<InputEventScreenDrag*>(&e)) {
        if (d->index != _drag_finger) return false;
        return move_to(d->position);
    }
    return false;
}

bool ScrollContainer::_gui_child_input(InputEvent& e, Control*) { return track_drag(e); }

void ScrollContainer::_gui_cancel() { _candidate = _dragging = false; }

void ScrollContainer::_gui_input(InputEvent& e) {
    if (auto* mb = dynamic_cast<InputEventMouseButton*>(&e)) {
        // Relies on the four wheel buttons being numbered consecutively.
        if (mb->pressed && mb->button >= MOUSE_WHEEL_UP && mb->button <= MOUSE_WHEEL_RIGHT) {
            if (wheel(mb->button, mb->factor)) e.handled = true;
            return;
        }
    }
    if (track_drag(e)) e.handled = true;
    else if (_dragging) e.handled = true;
}

} // namespace eng
