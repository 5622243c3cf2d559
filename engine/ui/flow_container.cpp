// FlowContainer layout: fills a line while children fit, then starts the
// next; the minimum size is the widest child along and all lines across.
#include "engine/ui/flow_container.hpp"

#include <algorithm>

namespace eng {

// Lays children out along one axis and wraps them across the other, with ax and cx picking the
// vector components so one routine serves both directions. get_minimum_size() runs flow() to
// measure and _sort_children() runs it to place. Wrapping depends on the current size, so the
// minimum across does too and a resize has to refresh it.
FlowContainer::FlowContainer(bool vertical, std::string name) : Container(std::move(name)), _vertical(vertical) {}

float FlowContainer::flow(bool place) {
    std::vector<Control*> kids;
    layout_children(kids);
    const int ax = _vertical ? 1 : 0, cx = 1 - ax;
    float hs = float(get_theme_constant("h_separation")), vs = float(get_theme_constant("v_separation"));
    float along_sep = _vertical ? vs : hs, across_sep = _vertical ? hs : vs;
    float limit = size()[ax];
    float pos = 0.0f, line_pos = 0.0f, line_extent = 0.0f;
    int lines = kids.empty() ? 0 : 1;
    std::size_t line_start = 0;
    auto finish_line = [&](std::size_t end) {
        if (!place) return;
        float p = 0.0f;
        for (std::size_t i = line_start; i < end; ++i) {
            glm::vec2 m = kids[i]->get_combined_minimum_size();
            Rect2 r;
            r.position[ax] = p;
            r.position[cx] = line_pos;
            r.size[ax] = m[ax];
            r.size[cx] = line_extent;
            fit_child_in_rect(kids[i], r);
            p += m[ax] + along_sep;
        }
    };
    for (std::size_t i = 0; i < kids.size(); ++i) {
        glm::vec2 m = kids[i]->get_combined_minimum_size();
        // pos already includes the separation after the previous child. With limit 100, separation
        // 10 and children of 40, 50 and 30, the second ends at exactly 100 and stays, and the
        // third wraps. An oversized first child stays on its line, so no empty line precedes it.
        if (i > line_start && pos + m[ax] > limit) {
            // Comes before the updates below because it reads the closing line's start, position
            // and extent.
            finish_line(i);
            line_pos += line_extent + across_sep;
            line_extent = 0.0f;
            pos = 0.0f;
            line_start = i;
            ++lines;
        }
        pos += m[ax] + along_sep;
        line_extent = std::max(line_extent, m[cx]);
    }
    finish_line(kids.size());
    if (place) _lines = lines;
    return kids.empty() ? 0.0f : line_pos + line_extent;
}

glm::vec2 FlowContainer::get_minimum_size() const {
    std::vector<Control*> kids;
    layout_children(kids);
    const int ax = _vertical ? 1 : 0, cx = 1 - ax;
    float widest = 0.0f;
    for (Control* c : kids) widest = std::max(widest, c->get_combined_minimum_size()[ax]);
    // With place false, flow() writes no members, so the cast changes nothing in this const
    // method.
    float across = const_cast<FlowContainer*>(this)->flow(false);
    glm::vec2 m;
    m[ax] = widest;
    m[cx] = across;
    return m;
}

void FlowContainer::_sort_children() { flow(true); }

} // namespace eng
