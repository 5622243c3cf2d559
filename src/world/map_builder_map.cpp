// MapBuilder: blocker circles, spawn groups, portal rings, beacon lights and
// the map queries.
#include <cmath>
#include <limits>

#include "world/map_builder.hpp"
#include "world/map_builder_tables.hpp"
#include "world/world3d_view.hpp"

namespace tol {

using namespace map_tables;

namespace {

// Flooring, not truncating, gives negative coordinates cells of their own: with CELL at 16, x =
// 15.9 falls in cell 0 and x = -1 in cell -1.
std::pair<int, int> cell_of(glm::vec2 m) {
    return {static_cast<int>(std::floor(m.x / MapBuilder::CELL)),
            static_cast<int>(std::floor(m.y / MapBuilder::CELL))};
}

} // namespace

glm::vec2 MapBuilder::m2c(glm::vec2 m) {
    return World3DView::to_2d(glm::vec3(m.x, 0.0f, m.y));
}

glm::vec2 MapBuilder::m2c(const eng::Json& pair) {
    return m2c(map_files::pair(pair));
}

// Files a circle under the cell of its centre only, even when it reaches over the edge, so
// push_out has to look into the neighbouring cells too. The radius plus the body must stay within
// CELL for that search to find it.
void MapBuilder::_add_circle(glm::vec2 c, double r) {
    if (r < 0.3) return;
    const auto cell = cell_of(c);
    auto& list = _grid[cell];
    // An empty list means the cell is new, as a circle is pushed right after. Each cell therefore
    // enters _cell_order once, and circles() can walk the cells in the order they were first used.
    if (list.empty()) _cell_order.push_back(cell);
    list.push_back({c, r});
}

void MapBuilder::_add_blocker(const std::string& model, glm::vec2 c, double yaw, glm::vec2 half) {
    if (WALK_THROUGH.count(model)) return;
    World3DView::add_prop_blob(c, yaw, half);
    if (TRUNK_ONLY.count(model)) {
        // A quarter of the shorter half extent: 2 m gives a 0.5 m circle, while anything under 1.2
        // m falls below the 0.3 limit and adds none.
        _add_circle(c, 0.25 * std::min(half.x, half.y));
        return;
    }
    const bool along_x = half.x >= half.y;
    // The box's own x or z direction after a turn by yaw about the vertical axis; at yaw 0 these
    // are (1, 0) and (0, 1).
    const glm::vec2 axis =
        along_x ? glm::vec2(std::cos(yaw), -std::sin(yaw)) : glm::vec2(std::sin(yaw), std::cos(yaw));
    const double r = 0.85 * std::min(half.x, half.y);
    const double len = 0.85 * std::max(half.x, half.y);
    // Must come before the count below, which divides by r.
    if (r < 0.3) return;
    const int n = std::max(1, static_cast<int>(std::ceil((len - r) / r)) + 1);
    for (int i = 0; i < n; ++i) {
        // A square box has len equal to r and gets one circle; the test for n == 1 avoids dividing
        // by zero there. Otherwise the spacing is at most 2r, so neighbouring circles at least
        // touch.
        const double t = n == 1 ? 0.0 : -(len - r) + 2.0 * (len - r) * i / (n - 1);
        _add_circle(c + axis * static_cast<float>(t), r);
    }
}

// Works in metres and handles the circles one after another, each seeing the point as the previous
// ones left it. A point that touches nothing comes back as the very p passed in, with no rounding
// from the conversions.
glm::vec2 MapBuilder::push_out(glm::vec2 p, double body) const {
    const glm::vec3 g = World3DView::to_3d(p);
    glm::dvec2 m(g.x, g.z);
    const auto cell = cell_of(glm::vec2(m));
    bool moved = false;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dz = -1; dz <= 1; ++dz) {
            auto it = _grid.find({cell.first + dx, cell.second + dz});
            if (it == _grid.end()) continue;
            for (const BlockerCircle& c : it->second) {
                const glm::dvec2 centre(c.c);
                const glm::dvec2 d = m - centre;
                const double need = c.r + body;
                const double dd = glm::dot(d, d);
                if (dd >= need * need) continue;
                // At the centre there is no direction to push along, so the point goes out along
                // +z. Otherwise it keeps its direction: with r = 0.85 and body = 0.4, a point 0.5
                // m from the centre ends 1.25 m from it.
                m = dd <= 0.000001 ? centre + glm::dvec2(0.0, need) : centre + d * (need / std::sqrt(dd));
                moved = true;
            }
        }
    return moved ? World3DView::to_2d(glm::vec3(m.x, 0.0, m.y)) : p;
}

std::vector<MapBuilder::BlockerCircle> MapBuilder::circles() const {
    std::vector<BlockerCircle> out;
    for (const auto& cell : _cell_order) {
        const auto& l = _grid.at(cell);
        out.insert(out.end(), l.begin(), l.end());
    }
    return out;
}

// A radius above zero is the sign that the map has a town; without one the first respawn point is
// used, then the origin.
glm::vec2 MapBuilder::start_position() const {
    if (town_radius > 0.0f)
        return town_center +
               glm::vec2(0.0f, static_cast<float>(8.0 * World3DView::PPU * World3DView::SIN_ELEV));
    if (!respawn.empty()) return respawn.front();
    return glm::vec2(0.0f);
}

// The map is centred on the origin and loses 10 m on each side: a width of 200 runs from -90 to
// 90. Sizes must exceed 20 for a positive rectangle.
eng::Rect2 MapBuilder::bounds() const {
    const glm::vec2 s = records.size;
    const glm::vec2 a = m2c(glm::vec2(-s.x / 2 + 10, -s.y / 2 + 10));
    const glm::vec2 b = m2c(glm::vec2(s.x / 2 - 10, s.y / 2 - 10));
    return eng::Rect2(a, b - a);
}

std::vector<MapBuilder::SpawnGroup> MapBuilder::spawns_near(glm::vec2 p, float reach) const {
    std::vector<SpawnGroup> out;
    for (const SpawnGroup& g : spawns)
        if (glm::distance(g.pos, p) < reach + g.radius) out.push_back(g);
    return out;
}

std::string MapBuilder::monster_attack(const std::string& id) const {
    for (const MonsterCatalogEntry& e : records.monster_catalog)
        if (e.id == id) return e.attack;
    return "";
}

std::string MapBuilder::monster_rank(const std::string& id) const {
    for (const MonsterCatalogEntry& e : records.monster_catalog)
        if (e.id == id) return e.rank;
    return "regular";
}

// Appends to spawns and respawn, so filling them twice would double the entries. Radii become
// canvas units by PPU alone, while positions go through m2c.
void MapBuilder::fill_spawns() {
    const float ppu = static_cast<float>(World3DView::PPU);
    for (const MapSpawn& s : records.spawns)
        spawns.push_back({s.id, s.monster, s.zone, m2c(s.pos), static_cast<float>(s.radius) * ppu, s.count});
    for (glm::vec2 r : records.respawn)
        respawn.push_back(m2c(r));
    if (records.town) {
        town_center = m2c(records.town->center);
        town_radius = static_cast<float>(records.town->radius) * ppu;
    }
}

void MapBuilder::place_portals() {
    if (!_view || !_view->props || records.portals.empty()) return;
    auto mat = eng::StandardMaterial3D::plain(eng::Color::from_hex("5ee7ff").to_vec4());
    eng::MeshRef ring = eng::make_torus(2.4f, 3.0f, 48, 12, mat);
    for (const MapPortal& p : records.portals) {
        auto* n = _view->props->add<eng::MeshInstance3D>("Portal_" + p.id, ring);
        // Upright in the x-y plane, its lowest point on the ground.
        n->set_transform(
            eng::Transform3D(eng::basis_from_axis_angle(glm::vec3(1, 0, 0), static_cast<float>(M_PI / 2)),
                             glm::vec3(p.pos.x, 3.0f, p.pos.y)));
        n->set_cast_shadow(false);
    }
}

// The rings and the orb share one material, which the beacon record keeps, so set_beacon_owner
// recolours them all with one uniform. The light takes over the model's scale to keep the offsets
// below in proportion, and stays hidden until an owner is set.
void MapBuilder::add_owner_light(eng::Node3D* holder, eng::Node3D* model) {
    auto mat = std::make_shared<eng::Material>(eng::Shader::load("unlit_tex"));
    mat->set_uniform("tint", beacon_colour("").to_vec4());
    auto* light = holder->add<eng::Node3D>("OwnerLight");
    light->set_scale(eng::basis_scale(model->transform().basis));
    struct Ring {
        glm::vec3 c;
        float r, t;
    };
    for (const Ring& r : {Ring{{0.0f, 0.27f, 0.0f}, 2.45f, 0.16f}, Ring{{0.9f, 4.5f, -0.9f}, 0.9f, 0.15f},
                          Ring{{0.9f, 5.4f, -0.9f}, 0.72f, 0.15f}}) {
        auto* m = light->add<eng::MeshInstance3D>("Ring", eng::make_torus(r.r - r.t, r.r + r.t, 40, 8, mat));
        m->set_position(r.c);
        m->set_cast_shadow(false);
    }
    auto* orb = light->add<eng::MeshInstance3D>("Orb", eng::make_sphere(0.58f, 1.2f, 16, 8, mat));
    orb->set_position(glm::vec3(0.9f, 6.45f, -0.9f));
    orb->set_cast_shadow(false);
    light->set_visible(false);
    glm::vec3 at = holder->transform().origin;
    beacons.push_back({glm::vec2(at.x, at.z), eng::Handle<eng::Node3D>(light), mat});
}

void MapBuilder::set_beacon_owner(glm::vec2 pos, const std::string& faction) {
    const bool all = std::isinf(pos.x) && pos.x > 0 && std::isinf(pos.y) && pos.y > 0;
    for (BeaconLight& b : beacons) {
        // Written as a negated "less than" so that a NaN distance also counts as no match.
        if (!all && !(glm::distance(b.pos, pos) < 4.0f)) continue;
        if (eng::Node3D* r = b.root.get()) r->set_visible(!faction.empty());
        b.mat->set_uniform("tint", beacon_colour(faction).to_vec4());
    }
}

} // namespace tol
