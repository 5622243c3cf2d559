// GridContainer layout.
#include "engine/ui/grid_container.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

// Arranges children row by row, each column sharing one width and each row one height. measure()
// finds the minimum size of the tracks and which of them expand. get_minimum_size() adds these up
// with the separations, while _sort_children() first has share() hand out leftover space and then
// places each child in its cell. The column count is kept at 1 or more, which the divisions in
// measure() rely on.
GridContainer::GridContainer(int columns, std::string name) : Container(std::move(name)), _columns(std::max(1, columns)) {}

void GridContainer::set_columns(int n) {
    _columns = std::max(1, n);
    update_minimum_size();
    queue_sort();
}

void GridContainer::measure(const std::vector<Control*>& kids, std::vector<float>& cols, std::vector<float>& rows,
                            std::vector<bool>& col_expand, std::vector<bool>& row_expand) const {
    // With fewer children than columns the unused columns are dropped, so they cost no separation.
    // Rows round up: 7 children in 3 columns give (7 + 2) / 3 = 3.
    int nc = std::min<int>(_columns, int(kids.size()));
    int nr = nc > 0 ? (int(kids.size()) + nc - 1) / nc : 0;
    cols.assign(std::size_t(nc), 0.0f);
    rows.assign(std::size_t(nr), 0.0f);
    col_expand.assign(std::size_t(nc), false);
    row_expand.assign(std::size_t(nr), false);
    for (std::size_t i = 0; i < kids.size(); ++i) {
        std::size_t c = i % std::size_t(nc), r = i / std::size_t(nc);
        glm::vec2 m = kids[i]->get_combined_minimum_size();
        cols[c] = std::max(cols[c], m.x);
        rows[r] = std::max(rows[r], m.y);
        // One expanding child is enough to make its whole column expand, and likewise its row
        // below.
        if (kids[i]->size_flags_horizontal() & SIZE_EXPAND) col_expand[c] = true;
        if (kids[i]->size_flags_vertical() & SIZE_EXPAND) row_expand[r] = true;
    }
}

glm::vec2 GridContainer::get_minimum_size() const {
    std::vector<Control*> kids;
    layout_children(kids);
    std::vector<float> cols, rows;
    std::vector<bool> ce, re;
    measure(kids, cols, rows, ce, re);
    float hs = float(get_theme_constant("h_separation")), vs = float(get_theme_constant("v_separation"));
    glm::vec2 m(0.0f);
    for (float c : cols) m.x += c;
    for (float r : rows) m.y += r;
    if (!cols.empty()) m.x += hs * float(cols.size() - 1);
    if (!rows.empty()) m.y += vs * float(rows.size() - 1);
    return m;
}

static void share(std::vector<float>& sizes, const std::vector<bool>& expand, float avail) {
    float total = 0.0f;
    int n = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        total += sizes[i];
        if (expand[i]) ++n;
    }
    float free = avail - total;
    // With no room to spare the tracks keep their minimums, so the cells may run past the grid's
    // size.
    if (n == 0 || free <= 0.0f) return;
    // Spread the free space so expanding tracks end up as even as their minimums allow.
    float each = std::floor(free / float(n));
    // What rounding down leaves over goes to the first expanding track, so the shares still add
    // up: 11 free over 3 tracks adds 5, 3 and 3.
    float rest = free - each * float(n);
    for (std::size_t i = 0; i < sizes.size(); ++i)
        if (expand[i]) {
            sizes[i] += each + rest;
            rest = 0.0f;
        }
}

void GridContainer::_sort_children() {
    std::vector<Control*> kids;
    layout_children(kids);
    // The unsigned cols.size() - 1 below would wrap around with no columns.
    if (kids.empty()) return;
    std::vector<float> cols, rows;
    std::vector<bool> ce, re;
    measure(kids, cols, rows, ce, re);
    float hs = float(get_theme_constant("h_separation")), vs = float(get_theme_constant("v_separation"));
    share(cols, ce, size().x - hs * float(cols.size() - 1));
    share(rows, re, size().y - vs * float(rows.size() - 1));
    std::size_t nc = cols.size();
    float y = 0.0f;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        float x = 0.0f;
        for (std::size_t c = 0; c < nc; ++c) {
            std::size_t i = r * nc + c;
            // The last row may be only partly filled.
            if (i >= kids.size()) break;
            fit_child_in_rect(kids[i], Rect2(x, y, cols[c], rows[r]));
            x += cols[c] + hs;
        }
        y += rows[r] + vs;
    }
}

} // namespace eng
