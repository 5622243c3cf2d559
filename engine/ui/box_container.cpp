// BoxContainer layout: minimum sizes first, then the free space shared by
// stretch ratio among expanding children (one that would fall below its
// minimum keeps the minimum and drops out of the sharing).
#include "engine/ui/box_container.hpp"

#include <cmath>

namespace eng {

// Lays children out along one axis, picked by _vertical, and offers each of them the container's
// full size across it. get_minimum_size adds up the child minimums and gaps along the axis, and
// _sort_children turns the actual size into one slot per child. Both use layout_children and the
// same "separation" constant, so a container at its reported minimum has room for every child.
// Placement inside a slot is left to fit_child_in_rect, which applies the child's size flags.
BoxContainer::BoxContainer(bool vertical, std::string name) : Container(std::move(name)), _vertical(vertical) {}

void BoxContainer::set_alignment(Alignment a) {
    _align = a;
    queue_sort();
}

glm::vec2 BoxContainer::get_minimum_size() const {
    std::vector<Control*> kids;
    layout_children(kids);
    float sep = float(get_theme_constant("separation"));
    glm::vec2 m(0.0f);
    bool first = true;
    for (Control* c : kids) {
        glm::vec2 cm = c->get_combined_minimum_size();
        if (_vertical) {
            // The gap comes before every child but the first: three children of 20 with a
            // separation of 4 give 20 + 24 + 24 = 68.
            m.y += cm.y + (first ? 0.0f : sep);
            m.x = std::max(m.x, cm.x);
        } else {
            m.x += cm.x + (first ? 0.0f : sep);
            m.y = std::max(m.y, cm.y);
        }
        first = false;
    }
    return m;
}

void BoxContainer::_sort_children() {
    std::vector<Control*> kids;
    layout_children(kids);
    // Besides saving work, this keeps the unsigned kids.size() - 1 below from wrapping around.
    if (kids.empty()) return;
    const int ax = _vertical ? 1 : 0;
    float sep = float(get_theme_constant("separation"));
    float avail = size()[ax] - sep * float(kids.size() - 1);
    struct Item {
        float min, final;
        bool expand;
        float ratio;
    };
    std::vector<Item> items;
    items.reserve(kids.size());
    float min_total = 0.0f, ratio_total = 0.0f;
    int expanders = 0;
    for (Control* c : kids) {
        int flags = _vertical ? c->size_flags_vertical() : c->size_flags_horizontal();
        Item it{c->get_combined_minimum_size()[ax], 0.0f, (flags & SIZE_EXPAND) != 0, c->stretch_ratio()};
        it.final = it.min;
        min_total += it.min;
        if (it.expand) {
            ++expanders;
            ratio_total += it.ratio;
        }
        items.push_back(it);
    }
    float free = avail - min_total;
    if (expanders > 0 && free > 0.0f) {
        // Share the space; children whose share is below their minimum keep it.
        std::vector<bool> fixed(items.size(), false);
        // The pool includes the expanders' own minimums, so ratios divide final sizes, not extra
        // space added on top of the minimums.
        float space = avail;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (!items[i].expand) space -= items[i].min;
        // Pinning a child shrinks the pool for the others, so passes repeat until one pins nobody.
        // With space 100, equal ratios of 1 and minimums 70 and 10, the first child's share of 50
        // is too small; it keeps 70 and the second gets the remaining 30.
        for (bool changed = true; changed;) {
            changed = false;
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (!items[i].expand || fixed[i]) continue;
                float share = ratio_total > 0 ? space * items[i].ratio / ratio_total : 0.0f;
                if (share < items[i].min) {
                    fixed[i] = true;
                    space -= items[i].min;
                    ratio_total -= items[i].ratio;
                    changed = true;
                }
            }
        }
        float used = 0.0f;
        std::size_t last = items.size();
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!items[i].expand || fixed[i]) continue;
            // Flooring keeps whole pixels, and the last sharing child takes what is lost: 100
            // split three ways gives 33, 33 and 34.
            items[i].final = std::floor(ratio_total > 0 ? space * items[i].ratio / ratio_total : 0.0f);
            used += items[i].final;
            last = i;
        }
        if (last < items.size()) items[last].final += space - used; // rounding remainder
        free = 0.0f;
    }
    // Alignment applies only when nothing expands. If the container is smaller than its minimum,
    // free is negative, pos stays 0 and the children run past the far end.
    float pos = 0.0f;
    if (expanders == 0 && free > 0.0f) {
        if (_align == Alignment::CENTER) pos = std::floor(free * 0.5f);
        else if (_align == Alignment::END) pos = free;
    }
    for (std::size_t i = 0; i < kids.size(); ++i) {
        Rect2 r;
        if (_vertical) r = Rect2(0.0f, pos, size().x, items[i].final);
        else r = Rect2(pos, 0.0f, items[i].final, size().y);
        fit_child_in_rect(kids[i], r);
        pos += items[i].final + sep;
    }
}

} // namespace eng
