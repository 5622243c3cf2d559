// WalkPieces: the walk file, the piece kinds, placement with wall blockers,
// height grids by rays down and the height queries.
#include "world/walk_pieces.hpp"

#include <cmath>
#include <limits>
#include <memory>

#include "engine/core/log.hpp"
#include "engine/core/text.hpp"
#include "engine/io/io.hpp"
#include "engine/model/model.hpp"
#include "engine/scene3d/scene3d.hpp"
#include "engine/scene3d/triangle_mesh.hpp"
#include "world/map_builder.hpp"
#include "world/world3d_view.hpp"

namespace tol {

namespace {

// Places a map's walkable pieces and answers how high their surface is at a point. build clears
// the old parts, turns each listed piece into meshes and wall circles, and registers its walkable
// models as parts, each with a height grid sampled once per model file. Parts are filed under
// coarse map cells, so height_m looks through one cell's list, moves the point into each part's
// own space and keeps the highest surface. Parts, cells and grids are static, shared by all
// callers; the grids outlive reset because the cache is separate.
constexpr float MISS = -std::numeric_limits<float>::infinity();
// Splits real samples from MISS: a height above this is a hit. Testing against it keeps -inf out
// of the blending arithmetic.
constexpr float FLOOR = -1000000.0f;

double rad(double deg) {
    return deg * M_PI / 180.0;
}

glm::mat3 turn(double deg) {
    return eng::basis_from_axis_angle(glm::vec3(0, 1, 0), static_cast<float>(rad(deg)));
}

// The ten walls that enclose a terrace's ledge and flights and leave the
// two outer ends (x = +-e) open.
std::vector<WalkPieces::Segment> terrace_walls(float e) {
    // With e = 4.5 the flights are walled at z = +-2.85 from x = +-1.5 out to +-4.5, the wider
    // ledge at z = +-4, and four short walls close the step between the two widths.
    return {{{-e, -2.85f}, {-1.5f, -2.85f}},   {{-e, 2.85f}, {-1.5f, 2.85f}},
            {{1.5f, -2.85f}, {e, -2.85f}},     {{1.5f, 2.85f}, {e, 2.85f}},
            {{-1.5f, -4.0f}, {1.5f, -4.0f}},   {{-1.5f, 4.0f}, {1.5f, 4.0f}},
            {{-1.5f, -4.0f}, {-1.5f, -2.85f}}, {{-1.5f, 2.85f}, {-1.5f, 4.0f}},
            {{1.5f, -4.0f}, {1.5f, -2.85f}},   {{1.5f, 2.85f}, {1.5f, 4.0f}}};
}

// Part rows read model, x, z, rot, y, scale, walkable: the height comes after the turn, and a
// negative one sinks the part into the ground. Walls and half extents are in the piece's own
// space, before its turn on the map. The table lives for the whole run, so the pointers from
// kind_of and half_of stay valid.
const std::map<std::string, WalkPieces::Kind>& kinds() {
    static const glm::vec3 ONE(1.0f);
    static const std::map<std::string, WalkPieces::Kind> K = {
        {"bridge_stone",
         {{{"bridge_short", 0, 0, 0, 0, ONE, true},
           {"ramp_stone", 6, 0, 90, -1.0, {0.667f, 1, 1}, true},
           {"ramp_stone", -6, 0, -90, -1.0, {0.667f, 1, 1}, true}},
          {{{-6.3f, -1.8f}, {6.3f, -1.8f}}, {{-6.3f, 1.8f}, {6.3f, 1.8f}}},
          {6.3f, 2.0f}}},
        {"bridge_plank",
         {{{"bridge_plank", 0, 0, 0, 0, ONE, true},
           {"ramp_stone", 7, 0, 90, -1.03, {0.583f, 1, 1}, true},
           {"ramp_stone", -7, 0, -90, -1.03, {0.583f, 1, 1}, true}},
          {{{-7.3f, -1.65f}, {7.3f, -1.65f}}, {{-7.3f, 1.65f}, {7.3f, 1.65f}}},
          {7.3f, 1.75f}}},
        {"stair",
         {{{"terrace_ledge", 0, 0, 90, 0, ONE, true},
           {"terrace_steps", -3, 0, -90, 0, ONE, true},
           {"terrace_steps", 3, 0, 90, 0, ONE, true}},
          terrace_walls(4.5f),
          {4.5f, 4.0f}}},
        {"ramp",
         {{{"terrace_ledge", 0, 0, 90, 0, ONE, true},
           {"ramp_stone", -3.5, 0, -90, -0.36, ONE, true},
           {"ramp_stone", 3.5, 0, 90, -0.36, ONE, true}},
          terrace_walls(5.0f),
          {5.0f, 4.0f}}},
    };
    return K;
}

const std::map<std::string, eng::Color>& tints() {
    static const std::map<std::string, eng::Color> T = {
        {"asterra", eng::Color::from_hex("f2e2cc")}, {"virelia", eng::Color::from_hex("d8ecd0")},
        {"aurelia", eng::Color::from_hex("fff4dc")}, {"ferrune", eng::Color::from_hex("f0cdb0")},
        {"nivora", eng::Color::from_hex("d4e6f6")},  {"thalassa", eng::Color::from_hex("efe2c4")},
        {"umbrael", eng::Color::from_hex("c4b8e2")}, {"crucible", eng::Color::from_hex("b4b4bc")}};
    return T;
}

std::map<std::string, std::unique_ptr<WalkGrid>>& grid_cache() {
    static std::map<std::string, std::unique_ptr<WalkGrid>> c;
    return c;
}

// floor keeps negative positions apart from positive ones: x = -3 is in cell -1, x = 3 in cell 0.
std::pair<int, int> cell_of(double x, double z) {
    return {static_cast<int>(std::floor(x / WalkPieces::CELL)),
            static_cast<int>(std::floor(z / WalkPieces::CELL))};
}

} // namespace

float WalkGrid::blend(double fx, double fz) const {
    // Stopping at nx - 2 keeps i + 1 inside the row; the far edge then reads as tx = 1. This needs
    // at least two samples each way, which sample_grid ensures for a grid that is not empty.
    const int i = std::clamp(static_cast<int>(std::floor(fx)), 0, nx - 2);
    const int j = std::clamp(static_cast<int>(std::floor(fz)), 0, nz - 2);
    const double tx = std::clamp(fx - i, 0.0, 1.0), tz = std::clamp(fz - j, 0.0, 1.0);
    const float a = h[j * nx + i], b = h[j * nx + i + 1], c = h[(j + 1) * nx + i],
                d = h[(j + 1) * nx + i + 1];
    if (a > FLOOR && b > FLOOR && c > FLOOR && d > FLOOR) {
        const double top = a + (b - a) * tx, bottom = c + (d - c) * tx;
        return static_cast<float>(top + (bottom - top) * tz);
    }
    // Next to a hole: the nearest sample, halves toward the higher index.
    const int si = i + static_cast<int>(std::floor(tx + 0.5)),
              sj = j + static_cast<int>(std::floor(tz + 0.5));
    return h[sj * nx + si];
}

const WalkPieces::Kind* WalkPieces::kind_of(const std::string& kind) {
    auto it = kinds().find(kind);
    return it == kinds().end() ? nullptr : &it->second;
}

const glm::vec2* WalkPieces::half_of(const std::string& kind) {
    const Kind* k = kind_of(kind);
    return k ? &k->half : nullptr;
}

eng::Json WalkPieces::load_pieces(const std::string& map_id) {
    if (!map_files::valid_id(map_id)) return eng::Json::array();
    eng::Json j = map_files::read("data/map_" + map_id + "_walk.json");
    const eng::Json& p = eng::jget(j, "pieces");
    return j.is_object() && p.is_array() ? p : eng::Json::array();
}

// The radius comes from the half length alone: bridge_stone has 6.3, so its disc is 7.3 m. Unknown
// kinds get no disc.
std::vector<ClearDisc> WalkPieces::clear_discs(const std::string& map_id) {
    std::vector<ClearDisc> out;
    for (const eng::Json& e : load_pieces(map_id))
        if (const glm::vec2* half = half_of(eng::jstr(e, "kind")))
            out.push_back({map_files::pair(eng::jget(e, "pos")), half->x + 1.0});
    return out;
}

std::vector<WalkPieces::Part>& WalkPieces::parts() {
    static std::vector<Part> p;
    return p;
}

// Values are indices into parts(), so the two must be filled and cleared together.
std::map<std::pair<int, int>, std::vector<int>>& WalkPieces::cells() {
    static std::map<std::pair<int, int>, std::vector<int>> c;
    return c;
}

void WalkPieces::reset() {
    parts().clear();
    cells().clear();
}

// Registered parts point into this cache, so call reset first; a height query on old parts would
// otherwise read freed grids.
void WalkPieces::clear_grid_cache() {
    grid_cache().clear();
}

int WalkPieces::part_count() {
    return static_cast<int>(parts().size());
}

// With no view, nodes and meshes are left out, but heights and wall circles are still registered.
void WalkPieces::build(MapBuilder& mb, World3DView* w3) {
    reset();
    auto tint_it = tints().find(mb.map_id);
    const eng::Color tint = tint_it == tints().end() ? eng::Color() : tint_it->second;
    eng::Node3D* props = w3 ? w3->props : nullptr;
    int placed = 0;
    for (const eng::Json& e : load_pieces(mb.map_id)) {
        const std::string kind_name = eng::jstr(e, "kind");
        const Kind* kind = kind_of(kind_name);
        if (!kind) {
            eng::warn(eng::format("walk piece: unknown kind %s", kind_name.c_str()));
            continue;
        }
        ++placed;
        const glm::vec2 pos = map_files::pair(eng::jget(e, "pos"));
        const eng::Transform3D piece(turn(-eng::jnum(e, "rot", 0.0)), glm::vec3(pos.x, 0.0f, pos.y));
        eng::Node3D* node = nullptr;
        if (props) {
            node = props->add<eng::Node3D>(eng::format("Walk_%s_%d", kind_name.c_str(), placed));
            node->set_transform(piece);
        }
        for (const PartRow& row : kind->parts) {
            const std::string path = std::string(KITS) + row.model + ".glb";
            // A missing model loses its mesh and its walkable surface, while the piece's other
            // parts and its walls are still placed.
            if (!eng::Content::exists(path)) {
                eng::warn(eng::format("walk piece: missing %s", path.c_str()));
                continue;
            }
            const glm::mat3 scale(glm::vec3(row.scale.x, 0, 0), glm::vec3(0, row.scale.y, 0),
                                  glm::vec3(0, 0, row.scale.z));
            // Scale applies first, along the model's own axes, then the turn. On a ramp turned by
            // 90 degrees an x scale of 0.667 therefore narrows it across the piece's z.
            const eng::Transform3D part(turn(row.rot) * scale, glm::vec3(row.x, row.y, row.z));
            if (node)
                for (const MapBuilder::MeshPart& mp : mb._batch_parts(path, tint)) {
                    auto* mi = node->add<eng::MeshInstance3D>("Part", mp.mesh);
                    mi->set_transform(part * mp.xform);
                    mi->set_cast_shadow(false);
                }
            // Parts need the full map transform, whereas the meshes above take just the local one,
            // since their parent node already carries the piece's.
            if (row.walkable) add_part(piece * part, row.scale.y, &grid_of(path));
        }
        for (const Segment& s : kind->walls) {
            const glm::vec3 a3 = piece.xform(glm::vec3(s.a.x, 0, s.a.y)),
                            b3 = piece.xform(glm::vec3(s.b.x, 0, s.b.y));
            const glm::vec2 a(a3.x, a3.z), b(b3.x, b3.z);
            // Circles sit at most 0.5 m apart with radius 0.3, so neighbours overlap and leave no
            // gap. A 12.6 m bridge wall gives ceil(25.2) = 26 steps and 27 circles. The 1e-9 stops
            // a tiny rounding excess from adding a step, and the minimum of 1 avoids dividing by
            // zero on a wall of no length.
            const int n = std::max(1, static_cast<int>(std::ceil(glm::length(b - a) / WALL_GAP - 1e-9)));
            for (int i = 0; i <= n; ++i)
                mb._add_circle(a + (b - a) * (static_cast<float>(i) / static_cast<float>(n)), WALL_R);
        }
    }
}

void WalkPieces::add_part(const eng::Transform3D& world, double sy, const WalkGrid* grid) {
    if (!grid || grid->empty()) return;
    const int index = static_cast<int>(parts().size());
    parts().push_back({world.affine_inverse(), sy, world.origin.y, grid});
    // The box round the four turned corners decides which cells list the part, so one part may
    // stand in several: x from -2 to 9 covers cells -1, 0 and 1. For a turned part the box is too
    // generous, and height_m rejects the points outside the grid.
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (glm::vec2 c : {glm::vec2(grid->x0, grid->z0), glm::vec2(grid->x1, grid->z0),
                        glm::vec2(grid->x0, grid->z1), glm::vec2(grid->x1, grid->z1)}) {
        const glm::vec3 w = world.xform(glm::vec3(c.x, 0.0f, c.y));
        lo = glm::min(lo, glm::vec2(w.x, w.z));
        hi = glm::max(hi, glm::vec2(w.x, w.z));
    }
    const auto a = cell_of(lo.x, lo.y), b = cell_of(hi.x, hi.y);
    for (int cz = a.second; cz <= b.second; ++cz)
        for (int cx = a.first; cx <= b.first; ++cx)
            cells()[{cx, cz}].push_back(index);
}

WalkGrid WalkPieces::sample_grid(const std::vector<glm::vec3>& tri) {
    WalkGrid g;
    if (tri.size() < 3) return g;
    eng::TriangleMesh mesh;
    for (std::size_t i = 0; i + 2 < tri.size(); i += 3)
        mesh.add_triangle(tri[i], tri[i + 1], tri[i + 2]);
    const eng::AABB box = mesh.aabb();
    g.x0 = box.position.x, g.z0 = box.position.z;
    g.x1 = box.end().x, g.z1 = box.end().z;
    const double w = g.x1 - g.x0, d = g.z1 - g.z0;
    // Rounding up keeps the spacing at or below STEP: a 3.1 m width gives 17 samples about 0.19 m
    // apart. The minimum of 2 is what blend relies on.
    g.nx = std::max(2, static_cast<int>(std::ceil(w / STEP)) + 1);
    g.nz = std::max(2, static_cast<int>(std::ceil(d / STEP)) + 1);
    g.h.assign(static_cast<std::size_t>(g.nx) * g.nz, MISS);
    const float top = box.end().y + 1.0f;
    for (int j = 0; j < g.nz; ++j)
        for (int i = 0; i < g.nx; ++i) {
            // Pulled inside, so rays along an edge still meet its faces.
            const double x =
                std::clamp(g.x0 + w * i / (g.nx - 1), g.x0 + 0.01, std::max(g.x0 + 0.01, g.x1 - 0.01));
            // For a model under 2 cm deep the upper bound would drop below the lower one, which
            // std::clamp does not allow; the max prevents that.
            const double z =
                std::clamp(g.z0 + d * j / (g.nz - 1), g.z0 + 0.01, std::max(g.z0 + 0.01, g.z1 - 0.01));
            if (auto hit = mesh.ray_down(static_cast<float>(x), static_cast<float>(z), top))
                g.h[j * g.nx + i] = hit->position.y;
        }
    return g;
}

const WalkGrid& WalkPieces::grid_of(const std::string& path) {
    auto& cache = grid_cache();
    auto it = cache.find(path);
    if (it != cache.end()) return *it->second;
    std::vector<glm::vec3> tri;
    // A model that fails to load leaves tri empty, and the resulting empty grid is cached too, so
    // the load is not tried again; add_part ignores such a grid.
    if (eng::ModelSceneRef s = eng::ModelImport::load(path))
        for (int i = 0; i < int(s->nodes.size()); ++i) {
            if (!s->nodes[i].mesh) continue;
            eng::Transform3D t;
            // Climbs from the node to its root, putting each parent's transform on the left, so
            // the vertices end up in model space.
            for (int n = i; n >= 0; n = s->nodes[n].parent)
                t = s->nodes[n].transform * t;
            eng::TriangleMesh m;
            m.add_mesh(*s->nodes[i].mesh, t);
            tri.insert(tri.end(), m.vertices().begin(), m.vertices().end());
        }
    return *cache.emplace(path, std::make_unique<WalkGrid>(sample_grid(tri))).first->second;
}

double WalkPieces::height_m(double x, double z) {
    if (parts().empty()) return 0.0;
    auto it = cells().find(cell_of(x, z));
    if (it == cells().end()) return 0.0;
    // Starting at 0 means a surface sunk below the ground counts as plain ground, and where parts
    // overlap the highest wins.
    double best = 0.0;
    for (int index : it->second) {
        const Part& p = parts()[index];
        const WalkGrid& g = *p.grid;
        const glm::vec3 m = p.inverse.xform(glm::vec3(static_cast<float>(x), 0.0f, static_cast<float>(z)));
        if (m.x < g.x0 || m.x > g.x1 || m.z < g.z0 || m.z > g.z1) continue;
        // Maps the point to fractional sample numbers, 0 to nx - 1; a grid of no width uses sample
        // 0 instead of dividing by zero.
        const double fx = g.x1 > g.x0 ? (m.x - g.x0) / (g.x1 - g.x0) * (g.nx - 1) : 0.0;
        const double fz = g.z1 > g.z0 ? (m.z - g.z0) / (g.z1 - g.z0) * (g.nz - 1) : 0.0;
        const float top = g.blend(fx, fz);
        // Turns a model height into a map height: a sample of 1.0 on a part with y scale 1 set at
        // -0.36 stands at 0.64. A hole is passed over.
        if (top > FLOOR) best = std::max(best, top * p.sy + p.y);
    }
    return best;
}

double WalkPieces::height_at(glm::vec2 p) {
    if (parts().empty()) return 0.0;
    const glm::vec3 m = World3DView::to_3d(p);
    return height_m(m.x, m.z);
}

double WalkPieces::follow(double cur_y, glm::vec2 p, double delta) {
    if (parts().empty()) return 0.0;
    const double want = height_at(p);
    if (std::abs(want - cur_y) < 0.002) return want;
    // Exponential easing makes the result independent of the frame rate: from 0 toward 1, a delta
    // of 0.05 gives 1 - exp(-0.7), about 0.5, and two steps of 0.025 end at the same height. A
    // negative delta counts as 0 and leaves the height unchanged.
    return cur_y + (want - cur_y) * (1.0 - std::exp(-CLIMB * std::max(delta, 0.0)));
}

} // namespace tol
