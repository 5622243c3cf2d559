// GridPath: the A* search.
#include "world/grid_path.hpp"

#include <algorithm>
#include <cmath>
#include <queue>

namespace tol {

namespace {

constexpr float DIAG = 1.41421356f;

// The cheapest cost over open ground: diagonals cover the shorter axis, straight steps the rest.
// From (0,0) to (5,2) that is 3 + 2 * 1.414, about 5.83. Solid cells can only lengthen the way, so
// the goal's cost is final once it is popped.
float octile(glm::ivec2 a, glm::ivec2 b) {
    const int dx = std::abs(a.x - b.x), dz = std::abs(a.y - b.y);
    return static_cast<float>(std::max(dx, dz) - std::min(dx, dz)) +
           DIAG * static_cast<float>(std::min(dx, dz));
}

} // namespace

GridPath::GridPath(int width, int height)
    : _w(std::max(width, 0)), _h(std::max(height, 0)), _solid(static_cast<std::size_t>(_w) * _h, 0),
      _stamp(_solid.size(), 0), _cost(_solid.size(), 0.0f), _from(_solid.size(), -1),
      _closed(_solid.size(), 0) {}

void GridPath::set_solid(glm::ivec2 c, bool on) {
    if (inside(c)) _solid[index(c)] = on ? 1 : 0;
}

std::vector<glm::ivec2> GridPath::find(glm::ivec2 from, glm::ivec2 to) {
    if (solid(from) || solid(to)) return {};
    // A new number voids the old entries of each cell without clearing the arrays. After a wrap to
    // 0 old stamps could match again, so they are wiped and counting restarts at 1.
    if (++_search == 0) {
        std::fill(_stamp.begin(), _stamp.end(), 0);
        _search = 1;
    }
    using Open = std::pair<float, int>; // estimate, cell
    std::priority_queue<Open, std::vector<Open>, std::greater<Open>> open;
    const int start = index(from), goal = index(to);
    _stamp[start] = _search;
    _cost[start] = 0.0f;
    _from[start] = -1;
    _closed[start] = 0;
    open.push({octile(from, to), start});
    static const glm::ivec2 STEPS[8] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    while (!open.empty()) {
        const int cur = open.top().second;
        open.pop();
        // A cell is pushed again when a cheaper way to it turns up; its dearer copies surface
        // later and are skipped here.
        if (_closed[cur]) continue;
        _closed[cur] = 1;
        if (cur == goal) break;
        const glm::ivec2 c(cur % _w, cur / _w);
        for (const glm::ivec2& s : STEPS) {
            const glm::ivec2 n = c + s;
            if (solid(n)) continue;
            const bool diagonal = s.x != 0 && s.y != 0;
            if (diagonal && (solid({c.x + s.x, c.y}) || solid({c.x, c.y + s.y}))) continue;
            const int ni = index(n);
            const float cost = _cost[cur] + (diagonal ? DIAG : 1.0f);
            // The stamp is tested first because _closed and _cost may be left over from an earlier
            // search.
            if (_stamp[ni] == _search && (_closed[ni] || _cost[ni] <= cost)) continue;
            _stamp[ni] = _search;
            _cost[ni] = cost;
            _from[ni] = cur;
            _closed[ni] = 0;
            open.push({cost + octile(n, to), ni});
        }
    }
    if (_stamp[goal] != _search || !_closed[goal]) return {};
    std::vector<glm::ivec2> path;
    // The start's _from is -1, which ends the walk; equal ends give a path of one cell.
    for (int i = goal; i >= 0; i = _from[i])
        path.push_back({i % _w, i / _w});
    std::reverse(path.begin(), path.end());
    return path;
}

} // namespace tol
