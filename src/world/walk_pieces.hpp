// WalkPieces: the walkable pieces of a map's walk file (bridges, stairs,
// ramps): the file's list, the discs kept clear of dressing around them,
// their models and wall blockers, and the height of the walkable surface
// at any point (figures and blob shadows stand on it; the 2D game stays flat).
#pragma once
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/json.hpp"
#include "engine/scene3d/transform3d.hpp"
#include "world/map_records.hpp"

namespace tol {

class MapBuilder;
class World3DView;

// Surface heights of one model sampled on a regular grid in its own space.
struct WalkGrid {
    double x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    int nx = 0, nz = 0;
    std::vector<float> h; // row by row along z (j * nx + i); -inf where nothing was hit
    bool empty() const { return h.empty(); }
    // The blended sample at fractional grid coordinates (fx, fz).
    float blend(double fx, double fz) const;
};

class WalkPieces {
  public:
    static constexpr const char* KITS = "models/props/kits2/";
    static constexpr double STEP = 0.2;
    static constexpr double CELL = 8.0;
    static constexpr double WALL_R = 0.3;
    static constexpr double WALL_GAP = 0.5;
    static constexpr double CLIMB = 14.0;

    struct PartRow {
        std::string model;
        double x, z, rot, y;
        glm::vec3 scale;
        bool walkable;
    };
    struct Segment {
        glm::vec2 a, b;
    };
    struct Kind {
        std::vector<PartRow> parts;
        std::vector<Segment> walls;
        glm::vec2 half;
    };
    // The kind of that name, or none.
    static const Kind* kind_of(const std::string& kind);
    // Half extents (x, z) in metres of a piece kind, or none for an unknown kind.
    static const glm::vec2* half_of(const std::string& kind);
    // The "pieces" list of data/map_<id>_walk.json; empty when the file is
    // missing, does not parse or is not an object.
    static eng::Json load_pieces(const std::string& map_id);
    // One disc per piece of a known kind: [x, z, half x + 1].
    static std::vector<ClearDisc> clear_discs(const std::string& map_id);

    // Places the builder's map pieces under the view's props (when there is a
    // view) and registers their walkable parts and wall circles.
    static void build(MapBuilder& mb, World3DView* w3);
    // Forgets the current map's parts (the height grids stay cached).
    static void reset();
    // Height of the walkable surface at (x, z) metres; 0 on plain ground.
    static double height_m(double x, double z);
    // height_m under a canvas point.
    static double height_at(glm::vec2 p);
    // The next 3D height of a figure at canvas point p, eased toward the surface.
    static double follow(double cur_y, glm::vec2 p, double delta);

    // The height grid of a model file, sampled on first use and kept for the run.
    static const WalkGrid& grid_of(const std::string& path);
    // Samples a grid from a model's triangles (vertices in model space).
    static WalkGrid sample_grid(const std::vector<glm::vec3>& triangles);
    // Registers a walkable part with its world transform, y scale and grid.
    static void add_part(const eng::Transform3D& world, double sy, const WalkGrid* grid);
    static int part_count();
    // Drops the cached grids (for a content root whose models changed).
    static void clear_grid_cache();

  private:
    struct Part {
        eng::Transform3D inverse;
        double sy, y;
        const WalkGrid* grid;
    };
    static std::vector<Part>& parts();
    static std::map<std::pair<int, int>, std::vector<int>>& cells();
};

} // namespace tol
