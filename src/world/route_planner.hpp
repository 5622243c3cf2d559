// RoutePlanner: auto-travel routes on one map. Long trips follow the road
// graph of the layout; every straight leg is bent round blockers with a
// search on a 1 m grid and pruned by line of sight. Portal discs are closed
// to routes except around the goal. Positions are map metres (x, z).
#pragma once
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/json.hpp"
#include "world/grid_path.hpp"
#include "world/map_builder.hpp"

namespace tol {

class RoutePlanner {
  public:
    static constexpr double MERGE = 2.5;
    static constexpr double T_JOIN = 7.0;
    static constexpr double DIRECT = 28.0;
    static constexpr double CELL = 1.0;
    static constexpr double BODY = 0.65;
    static constexpr double LOS_STEP = 0.5;
    static constexpr double END_SLACK = 1.2;
    static constexpr double GATE_R = 5.0;
    static constexpr double NEAR_START = 3.0;
    static constexpr double GOAL_SLACK = 1.0;
    static constexpr int FREE_RINGS = 4;

    // The layout's "size", "roads" and "portals"; blockers when a map is given
    // (no grid without one).
    RoutePlanner(const eng::Json& layout, const MapBuilder* map);
    RoutePlanner(const eng::Json& layout, std::optional<std::vector<MapBuilder::BlockerCircle>> circles);

    // Waypoints from `from` (not included) to `to` or within 1 m of it.
    std::vector<glm::vec2> find(glm::vec2 from, glm::vec2 to);
    // Whether the straight line a-b crosses no solid cell (always without a grid).
    bool clear(glm::vec2 a, glm::vec2 b) const;

    std::vector<glm::vec2> pts;
    std::vector<std::vector<int>> adj;
    std::vector<glm::vec2> gates;
    bool has_grid() const { return _grid != nullptr; }
    // The cell holding p, and whether it is solid (or outside the grid).
    glm::ivec2 cell_of(glm::vec2 p) const;
    bool solid_at(glm::vec2 p) const;

  private:
    struct Graph {
        std::vector<glm::vec2> pts;
        std::vector<std::vector<int>> adj;
        void link(int a, int b);
        void unlink(int a, int b);
        int node_near(glm::vec2 p, double within);
        // The first strictly nearest segment (a < b) to p with neither end
        // `skip`: its ends, the nearest point on it and the distance.
        struct Near {
            int a = -1, b = -1;
            glm::vec2 q{0.0f};
            double d = 1e300;
        };
        Near nearest_segment(glm::vec2 p, int skip = -1) const;
    };
    void build_grid(const eng::Json& layout, const std::vector<MapBuilder::BlockerCircle>& circles);
    void build_roads(const eng::Json& layout);
    std::vector<glm::vec2> road_part(glm::vec2 from, glm::vec2 to) const;
    std::vector<glm::vec2> legs(glm::vec2 from, const std::vector<glm::vec2>& road) const;
    std::vector<glm::vec2> detour(glm::vec2 a, glm::vec2 b) const;
    glm::ivec2 free_cell(glm::vec2 p) const;
    std::vector<glm::ivec2> disc_cells(glm::vec2 c, double r) const;
    void set_gate(glm::vec2 gate, bool open);
    glm::vec2 centre(glm::ivec2 c) const;

    std::unique_ptr<GridPath> _grid;
    double _x0 = 0.0, _z0 = 0.0;
    std::set<std::pair<int, int>> _pre_blocked;
};

} // namespace tol
