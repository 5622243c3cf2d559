// RoutePlanner: road graph, blocker grid with portal gates, road part,
// legs, line tests and detours.
#include "world/route_planner.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "world/map_records.hpp"

namespace tol {

namespace {

// Turns a start and a goal into waypoints in two passes: a shortest path along the merged road
// graph, then a check of every leg against a grid of solid cells, with a grid search spliced in
// where a leg is blocked. The constructor fills grid and graph from the layout, and find runs
// road_part and legs over them. The grid is shared state that find changes for a moment: gates
// near the goal open before legs and shut again after it. Without a grid the road waypoints are
// returned as they are.
double dist(glm::vec2 a, glm::vec2 b) {
    return glm::length(glm::dvec2(b) - glm::dvec2(a));
}

// The nearest point to p on segment a-b.
glm::vec2 nearest_on(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::dvec2 ab = glm::dvec2(b) - glm::dvec2(a);
    const double len2 = glm::dot(ab, ab);
    // Coincident ends would divide by zero below. Otherwise p = (3, 4) on (0, 0)-(10, 0) gives t =
    // 0.3 and the point (3, 0).
    if (len2 <= 0.0) return a;
    const double t = std::clamp(glm::dot(glm::dvec2(p) - glm::dvec2(a), ab) / len2, 0.0, 1.0);
    return glm::vec2(glm::dvec2(a) + ab * t);
}

} // namespace

void RoutePlanner::Graph::link(int a, int b) {
    if (a == b || std::find(adj[a].begin(), adj[a].end(), b) != adj[a].end()) return;
    adj[a].push_back(b);
    adj[b].push_back(a);
}

void RoutePlanner::Graph::unlink(int a, int b) {
    std::erase(adj[a], b);
    std::erase(adj[b], a);
}

// Takes the first node in index order within reach, not the nearest, and otherwise appends a new
// one, so a call may grow the graph.
int RoutePlanner::Graph::node_near(glm::vec2 p, double within) {
    for (int i = 0; i < int(pts.size()); ++i)
        if (dist(pts[i], p) <= within) return i;
    pts.push_back(p);
    adj.emplace_back();
    return int(pts.size()) - 1;
}

RoutePlanner::Graph::Near RoutePlanner::Graph::nearest_segment(glm::vec2 p, int skip) const {
    Near best;
    for (int a = 0; a < int(pts.size()); ++a)
        for (int b : adj[a]) {
            if (b <= a || a == skip || b == skip) continue;
            const glm::vec2 q = nearest_on(p, pts[a], pts[b]);
            const double d = dist(p, q);
            if (d < best.d) best = {a, b, q, d};
        }
    return best;
}

RoutePlanner::RoutePlanner(const eng::Json& layout, const MapBuilder* map)
    : RoutePlanner(layout, map ? std::optional(map->circles()) : std::nullopt) {}

// An empty circle list still builds a grid with the portal discs in it; nullopt leaves _grid null
// and gates empty.
RoutePlanner::RoutePlanner(const eng::Json& layout,
                           std::optional<std::vector<MapBuilder::BlockerCircle>> circles) {
    if (circles) build_grid(layout, *circles);
    build_roads(layout);
}

glm::ivec2 RoutePlanner::cell_of(glm::vec2 p) const {
    return {static_cast<int>(std::floor((p.x - _x0) / CELL)),
            static_cast<int>(std::floor((p.y - _z0) / CELL))};
}

glm::vec2 RoutePlanner::centre(glm::ivec2 c) const {
    return {static_cast<float>(_x0 + c.x + 0.5), static_cast<float>(_z0 + c.y + 0.5)};
}

bool RoutePlanner::solid_at(glm::vec2 p) const {
    return _grid && _grid->solid(cell_of(p));
}

// Needs a grid. A cell counts when its centre lies in the disc, and cells off the grid are left
// out, so callers can set each result directly.
std::vector<glm::ivec2> RoutePlanner::disc_cells(glm::vec2 c, double r) const {
    std::vector<glm::ivec2> out;
    const glm::ivec2 lo = cell_of(c - glm::vec2(static_cast<float>(r))),
                     hi = cell_of(c + glm::vec2(static_cast<float>(r)));
    for (int z = lo.y; z <= hi.y; ++z)
        for (int x = lo.x; x <= hi.x; ++x)
            if (_grid->inside({x, z}) && dist(centre({x, z}), c) <= r) out.push_back({x, z});
    return out;
}

void RoutePlanner::build_grid(const eng::Json& layout,
                              const std::vector<MapBuilder::BlockerCircle>& circles) {
    glm::vec2 size(600.0f, 600.0f);
    const eng::Json& s = eng::jget(layout, "size");
    if (s.is_array() && s.size() == 2 && s[0].is_number() && s[1].is_number())
        size = glm::vec2(static_cast<float>(eng::as_num(s[0])), static_cast<float>(eng::as_num(s[1])));
    _x0 = -size.x / 2.0;
    _z0 = -size.y / 2.0;
    _grid = std::make_unique<GridPath>(static_cast<int>(std::ceil(std::max(size.x, 0.0f))),
                                       static_cast<int>(std::ceil(std::max(size.y, 0.0f))));
    // Growing every blocker by BODY lets a route treat the walker as a point: a 1 m blocker takes
    // the cells with centres within 1.65 m.
    for (const MapBuilder::BlockerCircle& b : circles)
        for (glm::ivec2 c : disc_cells(b.c, b.r + BODY))
            _grid->set_solid(c, true);
    const eng::Json& portals = eng::jget(layout, "portals");
    if (!portals.is_array()) return;
    for (const eng::Json& p : portals) {
        const eng::Json& pos = eng::jget(p, "pos");
        if (!pos.is_array() || pos.size() != 2) continue;
        const glm::vec2 g = map_files::pair(pos);
        gates.push_back(g);
        for (glm::ivec2 c : disc_cells(g, GATE_R)) {
            // Must run after the blockers are in: a cell already solid is remembered here, so
            // set_gate keeps it solid when the gate opens.
            if (_grid->solid(c)) _pre_blocked.insert({c.x, c.y});
            _grid->set_solid(c, true);
        }
    }
}

void RoutePlanner::set_gate(glm::vec2 gate, bool open) {
    for (glm::ivec2 c : disc_cells(gate, GATE_R))
        if (!open || !_pre_blocked.count({c.x, c.y})) _grid->set_solid(c, !open);
}

void RoutePlanner::build_roads(const eng::Json& layout) {
    Graph g;
    const eng::Json& roads = eng::jget(layout, "roads");
    if (roads.is_array())
        for (const eng::Json& road : roads) {
            const eng::Json& points = eng::jget(road, "points");
            if (!points.is_array()) continue;
            int prev = -1;
            for (const eng::Json& p : points) {
                if (!p.is_array() || p.size() != 2) continue;
                // Roads come to share a node by this merge: after (0, 0), a point at (2, 0) is
                // within 2.5 m and reuses the first node.
                const int k = g.node_near(map_files::pair(p), MERGE);
                if (prev >= 0 && prev != k) g.link(prev, k);
                prev = k;
            }
        }
    // Dead ends near another road join it, once, over the nodes present now.
    const int n = int(g.pts.size());
    for (int i = 0; i < n; ++i) {
        // Read afresh on each pass, so a dead end that an earlier pass has joined is left alone.
        if (g.adj[i].size() != 1) continue;
        const Graph::Near near = g.nearest_segment(g.pts[i], i);
        if (near.a < 0 || near.d > T_JOIN) continue;
        // k may be an end of the segment, another node or i itself. Unless it is an end, the
        // segment is split at k; when k is i, the dead end becomes the split point and needs no
        // further link.
        const int k = g.node_near(near.q, MERGE);
        if (k != near.a && k != near.b) {
            g.unlink(near.a, near.b);
            g.link(near.a, k);
            g.link(k, near.b);
        }
        if (k != i) g.link(k, i);
    }
    pts = std::move(g.pts);
    adj = std::move(g.adj);
}

std::vector<glm::vec2> RoutePlanner::road_part(glm::vec2 from, glm::vec2 to) const {
    if (dist(from, to) <= DIRECT || pts.size() < 2) return {to};
    // A copy, because the start and goal go in as extra nodes for this one query.
    Graph g{pts, adj};
    const Graph::Near ns = g.nearest_segment(from);
    if (ns.a < 0) return {to};
    g.pts.push_back(ns.q);
    g.adj.emplace_back();
    const int s = int(g.pts.size()) - 1;
    g.link(s, ns.a);
    g.link(s, ns.b);
    const Graph::Near ng = g.nearest_segment(to);
    g.pts.push_back(ng.q);
    g.adj.emplace_back();
    const int e = int(g.pts.size()) - 1;
    g.link(e, ng.a);
    g.link(e, ng.b);
    // Both on one road segment: the goal took the whole segment, so the
    // start's point must be joined to it, or the route runs to a road end and back.
    if (ng.a == ns.a && ng.b == ns.b) g.link(s, e);

    const int count = int(g.pts.size());
    std::vector<double> best(count, std::numeric_limits<double>::infinity());
    std::vector<int> prev(count, -1);
    std::vector<char> done(count, 0);
    best[s] = 0.0;
    while (true) {
        // Dijkstra with a linear scan for the nearest open node; cur stays -1 once nothing more
        // can be reached from s.
        int cur = -1;
        for (int i = 0; i < count; ++i)
            if (!done[i] && best[i] < std::numeric_limits<double>::infinity() &&
                (cur < 0 || best[i] < best[cur]))
                cur = i;
        if (cur < 0) break;
        done[cur] = 1;
        if (cur == e) break;
        for (int nb : g.adj[cur]) {
            const double d = best[cur] + dist(g.pts[cur], g.pts[nb]);
            if (!done[nb] && d < best[nb]) {
                best[nb] = d;
                prev[nb] = cur;
            }
        }
    }
    if (!done[e]) return {to};
    std::vector<int> path;
    for (int i = e; i >= 0; i = prev[i])
        path.push_back(i);
    std::reverse(path.begin(), path.end());
    std::vector<glm::vec2> out;
    for (int i : path)
        if (dist(g.pts[i], from) > NEAR_START) out.push_back(g.pts[i]);
    // The last road point stands for the goal when it is within 1 m of it; a list emptied by the
    // filter above still gets the goal.
    if (out.empty() || dist(out.back(), to) > GOAL_SLACK) out.push_back(to);
    return out;
}

std::vector<glm::vec2> RoutePlanner::find(glm::vec2 from, glm::vec2 to) {
    const std::vector<glm::vec2> road = road_part(from, to);
    if (!_grid) return road;
    std::vector<glm::vec2> opened;
    // Just the gates whose disc holds the goal are opened, so a route can end at a portal but
    // still has to go round the others.
    for (glm::vec2 g : gates)
        if (dist(g, to) <= GATE_R) opened.push_back(g);
    for (glm::vec2 g : opened)
        set_gate(g, true);
    std::vector<glm::vec2> out = legs(from, road);
    for (glm::vec2 g : opened)
        set_gate(g, false);
    return out;
}

std::vector<glm::vec2> RoutePlanner::legs(glm::vec2 from, const std::vector<glm::vec2>& road) const {
    std::vector<glm::vec2> out;
    glm::vec2 a = from;
    for (std::size_t k = 0; k < road.size(); ++k) {
        const glm::vec2 b = road[k];
        // A road point inside a blocker is dropped and a stays put, so the next leg starts from
        // the last kept point. The goal is kept even when solid.
        if (k + 1 < road.size() && solid_at(b)) continue;
        if (!clear(a, b)) {
            const std::vector<glm::vec2> d = detour(a, b);
            // Both ends are stripped: a is already behind us and b is pushed below. A failed
            // search returns just {a, b}, which adds nothing and leaves the leg straight.
            out.insert(out.end(), d.begin() + 1, d.end() - 1);
        }
        out.push_back(b);
        a = b;
    }
    return out;
}

bool RoutePlanner::clear(glm::vec2 a, glm::vec2 b) const {
    if (!_grid) return true;
    const double l = dist(a, b);
    const int n = static_cast<int>(std::ceil(l / LOS_STEP));
    for (int i = 1; i < n; ++i) {
        const double d = l * i / n;
        // Samples within 1.2 m of an end are not tested, so a start or goal beside a blocker does
        // not fail the line, and lines under 2.4 m pass untested. With l = 3 there are n = 6 steps
        // and just d = 1.5 is looked up.
        if (d < END_SLACK || l - d < END_SLACK) continue;
        const double t = static_cast<double>(i) / n;
        if (solid_at(glm::vec2(glm::dvec2(a) + (glm::dvec2(b) - glm::dvec2(a)) * t))) return false;
    }
    return true;
}

glm::ivec2 RoutePlanner::free_cell(glm::vec2 p) const {
    const glm::ivec2 own = cell_of(p);
    if (!_grid->solid(own)) return own;
    for (int r = 1; r <= FREE_RINGS; ++r) {
        glm::ivec2 best(0);
        double best_d = std::numeric_limits<double>::infinity();
        // Scans the full square, but its inner cells are already known to be solid, so a hit lies
        // on the rim. Among those the centre nearest to p wins; with no hit in four rings the
        // solid cell itself is returned.
        for (int z = own.y - r; z <= own.y + r; ++z)
            for (int x = own.x - r; x <= own.x + r; ++x) {
                if (_grid->solid({x, z})) continue;
                const double d = dist(centre({x, z}), p);
                if (d < best_d) best_d = d, best = {x, z};
            }
        if (best_d < std::numeric_limits<double>::infinity()) return best;
    }
    return own;
}

std::vector<glm::vec2> RoutePlanner::detour(glm::vec2 a, glm::vec2 b) const {
    const glm::ivec2 ca = free_cell(a), cb = free_cell(b);
    const std::vector<glm::ivec2> cells = _grid->find(ca, cb);
    if (cells.empty()) return {a, b};
    std::vector<glm::vec2> raw{a};
    for (glm::ivec2 c : cells)
        raw.push_back(centre(c));
    raw.push_back(b);
    std::vector<glm::vec2> out{a};
    const std::size_t last = raw.size() - 1;
    for (std::size_t i = 0; i < last;) {
        std::size_t j = i + 1;
        // Greedy pruning: skip ahead while the next point is still in sight. The step to i + 1 is
        // taken untested, so the loop moves on even when no longer line is clear.
        while (j + 1 <= last && clear(raw[i], raw[j + 1]))
            ++j;
        if (j != last) out.push_back(raw[j]);
        i = j;
    }
    out.push_back(b);
    return out;
}

} // namespace tol
