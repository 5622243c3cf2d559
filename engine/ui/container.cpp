// Container: sorting and child placement.
#include "engine/ui/container.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/gui.hpp"

namespace eng {

// Gathers sort requests and carries them out later in one go. queue_sort marks the container and
// puts it on the Gui's queue; run_sort clears the mark and calls _sort_children, where subclasses
// set the child rectangles.
Container::Container(std::string name) : Control(std::move(name)) { set_mouse_filter(MouseFilter::PASS); }

void Container::queue_sort() {
    if (_sort_queued) return;
    _sort_queued = true;
    // Outside a tree there is no Gui, so only the flag remains; Control::_enter_tree turns it into
    // a real request.
    if (Gui* g = gui()) g->queue(this);
}

void Container::_children_changed() {
    update_minimum_size();
    queue_sort();
}

void Container::layout_children(std::vector<Control*>& out) const {
    out.clear();
    for (int i = 0, n = child_count(); i < n; ++i) {
        auto* c = dynamic_cast<Control*>(child(i));
        if (c && c->is_visible() && !c->is_queued_for_deletion()) out.push_back(c);
    }
}

void Container::run_sort() {
    // Cleared first, so that a request made during the sort is queued and not dropped.
    _sort_queued = false;
    pre_sort_children.emit();
    _sort_children();
    sort_children.emit();
}

void Container::fit_child_in_rect(Control* child, const Rect2& r) {
    if (!child) return;
    glm::vec2 min = child->get_combined_minimum_size();
    Rect2 out = r;
    int h = child->size_flags_horizontal(), v = child->size_flags_vertical();
    // Without SIZE_FILL the child gets its minimum: 40 in a slot of 100 with SIZE_SHRINK_CENTER
    // starts 30 in.
    if (!(h & SIZE_FILL)) {
        out.size.x = std::min(min.x, r.size.x);
        if (h & SIZE_SHRINK_CENTER) out.position.x += std::floor((r.size.x - out.size.x) * 0.5f);
        else if (h & SIZE_SHRINK_END) out.position.x += r.size.x - out.size.x;
    }
    if (!(v & SIZE_FILL)) {
        out.size.y = std::min(min.y, r.size.y);
        if (v & SIZE_SHRINK_CENTER) out.position.y += std::floor((r.size.y - out.size.y) * 0.5f);
        else if (v & SIZE_SHRINK_END) out.position.y += r.size.y - out.size.y;
    }
    // set_rect raises the size to the minimum again, so a child can overflow a slot that is too
    // small.
    child->set_rect(out);
}

} // namespace eng
