// The packaged maps, built headless by the real builder on the packaged
// content and its generated art: no warnings, every name has a model, spawns
// and gates make sense, every place can be reached on foot and every planet
// through the gates.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <queue>
#include <set>
#include <string>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/core/log.hpp"
#include "engine/io/io.hpp"
#include "engine/model/model.hpp"
#include "engine/scene3d/scene3d.hpp"
#include "world/map_builder.hpp"
#include "world/map_builder_tables.hpp"
#include "world/walk_pieces.hpp"
#include "world/world3d_view.hpp"

using tol::MapBuilder;
using tol::World3DView;
namespace tables = tol::map_tables;

namespace {

// These ids do double duty: each one is a parameter of the MapContent suite, and together they are
// the nodes of the gate graph. An id here needs a layout that builds, or both fail.
const std::vector<std::string> MAPS = {"asterra",  "virelia", "aurelia",  "ferrune",   "nivora",
                                       "thalassa", "umbrael", "crucible", "arena_ring"};
// The key is compared with a gate's faction, so it must be spelled as the layouts spell it.
const std::map<std::string, std::string> HOMES = {
    {"terran", "asterra"}, {"zyra", "virelia"}, {"solari", "aurelia"}};
const std::vector<std::string> PLANETS = {"ferrune", "nivora", "thalassa", "umbrael", "crucible"};
// Added to a blocker's radius wherever a point is tested, so the hero can be treated as a point. A
// circle of 0.5 m keeps centres 1.15 m away.
constexpr double BODY = 0.65;
// Used in both directions: spawns and arrivals must lie further from a gate than this, while the
// walk has to come at least this close.
constexpr double GATE_REACH = 4.0;

// The model cache and the fab index are static and outlive a test, so both are dropped before and
// after each one. Otherwise a build could use entries made under other content folders.
class MapContent : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        eng::Content::reset_to_defaults();
        eng::ModelImport::clear_cache();
        MapBuilder::reset_fab_index();
        view = tree.root()->add<World3DView>();
    }
    void TearDown() override {
        MapBuilder::reset_fab_index();
        eng::ModelImport::clear_cache();
    }
    eng::SceneTree tree;
    World3DView* view = nullptr;
};

// The model a layout prop or dressing name is drawn with, as the builder picks it.
std::string drawn_model(MapBuilder& map, const std::string& name, glm::vec2 pos) {
    // A swap entry holds the replacement name in the first half of its value; a name without an
    // entry goes to the lookup unchanged. An empty result means that no model was found.
    auto swap = tables::FAB_SWAP.find(name);
    return map.model_path(swap == tables::FAB_SWAP.end() ? name : swap->second.first, pos);
}

bool free_of(const std::vector<MapBuilder::BlockerCircle>& circles, glm::vec2 p, double body) {
    // The comparison is strict, so a body that just touches a circle still counts as free. With no
    // circles every point is free.
    for (const auto& c : circles)
        if (glm::distance(glm::dvec2(c.c), glm::dvec2(p)) < c.r + body) return false;
    return true;
}

// A walk grid of 1 m cells over the map, a cell free when a body at its
// centre touches no blocker circle; flood-filled from a start.
class WalkGrid {
  public:
    // Layout coordinates have their origin at the map's centre, while cells count from the corner.
    // A fraction of a metre in the size is cut off.
    WalkGrid(const MapBuilder& map) : size_(map.records.size) {
        w_ = static_cast<int>(size_.x), h_ = static_cast<int>(size_.y);
        free_.assign(static_cast<std::size_t>(w_) * h_, true);
        for (const auto& c : map.circles()) {
            const double r = c.r + BODY;
            // Only the square around the widened circle is visited. A circle may hang over the
            // map's edge, so in() has to be asked before idx() is used.
            for (int z = cell_z(c.c.y - r); z <= cell_z(c.c.y + r); ++z)
                for (int x = cell_x(c.c.x - r); x <= cell_x(c.c.x + r); ++x)
                    if (in(x, z) && glm::distance(glm::dvec2(centre(x, z)), glm::dvec2(c.c)) < r)
                        free_[idx(x, z)] = false;
        }
        // Ten metres in from each edge is the hero's bound.
        for (int z = 0; z < h_; ++z)
            for (int x = 0; x < w_; ++x)
                if (x < 10 || z < 10 || x >= w_ - 10 || z >= h_ - 10) free_[idx(x, z)] = false;
    }
    // Breadth-first search that starts afresh on each call. From a blocked or outside start it
    // returns with nothing reached.
    void flood(glm::vec2 from) {
        seen_.assign(free_.size(), false);
        std::queue<std::pair<int, int>> q;
        const int sx = cell_x(from.x), sz = cell_z(from.y);
        if (!in(sx, sz) || !free_[idx(sx, sz)]) return;
        seen_[idx(sx, sz)] = true;
        q.push({sx, sz});
        while (!q.empty()) {
            auto [x, z] = q.front();
            q.pop();
            // Four neighbours only: a diagonal step could slip between two blocked cells that meet
            // at a corner.
            for (auto [dx, dz] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int nx = x + dx, nz = z + dz;
                if (in(nx, nz) && free_[idx(nx, nz)] && !seen_[idx(nx, nz)]) {
                    // Marked when queued, not when taken out, so a cell enters the queue only
                    // once.
                    seen_[idx(nx, nz)] = true;
                    q.push({nx, nz});
                }
            }
        }
    }
    // Whether some reached cell lies within `near` metres of p.
    bool reached(glm::vec2 p, double near) const {
        // Needs an earlier flood(), because seen_ has no cells before it. The square of cells
        // around p is scanned and the distance to each centre then narrows it to a disc.
        for (int z = cell_z(p.y - near); z <= cell_z(p.y + near); ++z)
            for (int x = cell_x(p.x - near); x <= cell_x(p.x + near); ++x)
                if (in(x, z) && seen_[idx(x, z)] && glm::distance(centre(x, z), p) <= near) return true;
        return false;
    }

  private:
    // Floor rather than a plain cast: on a 200 m map, -100.3 gives cell -1, which in() rejects,
    // where a cast would give cell 0.
    int cell_x(double m) const { return static_cast<int>(std::floor(m + size_.x / 2)); }
    int cell_z(double m) const { return static_cast<int>(std::floor(m + size_.y / 2)); }
    // On a 200 m map cell 0 has its centre at -99.5.
    glm::vec2 centre(int x, int z) const { return {x + 0.5f - size_.x / 2, z + 0.5f - size_.y / 2}; }
    bool in(int x, int z) const { return x >= 0 && z >= 0 && x < w_ && z < h_; }
    // Row by row along x; valid only for a cell that in() accepts.
    std::size_t idx(int x, int z) const { return static_cast<std::size_t>(z) * w_ + x; }
    glm::vec2 size_;
    int w_ = 0, h_ = 0;
    std::vector<bool> free_, seen_;
};

TEST_P(MapContent, BuildsWithoutWarningsAndEveryNameHasAModel) {
    // Has to exist before the build, since it can only collect what is logged during its lifetime.
    eng::LogCapture log;
    MapBuilder map;
    ASSERT_TRUE(map.build(view, GetParam()));
    // One frame runs the work the build deferred, so warnings from that are caught too.
    tree.frame(1.0 / 60.0);
    // The message is evaluated only on failure, so front() is never called on an empty list.
    EXPECT_TRUE(log.warnings().empty()) << log.warnings().front();
    for (const tol::MapProp& p : map.records.props)
        if (!tables::FAB_DROP.count(p.id)) {
            EXPECT_NE(drawn_model(map, p.id, p.pos), "") << p.id;
        }
    for (const char* suffix : {"_dressing", "_kit"})
        for (const tol::DressingEntry& e : tol::map_files::dressing(
                 eng::jget(tol::map_files::read("data/map_" + GetParam() + suffix + ".json"), "props")))
            if (!tables::FAB_DROP.count(e.m)) {
                EXPECT_NE(drawn_model(map, e.m, e.pos), "") << e.m;
            }
    // Every piece kind needs an entry in the half-extent table; a null here means the kind is
    // unknown.
    for (const eng::Json& piece : tol::WalkPieces::load_pieces(GetParam()))
        EXPECT_NE(tol::WalkPieces::half_of(eng::jstr(piece, "kind")), nullptr) << piece.dump();
    // The map's own ground picture lies over exactly the map rectangle.
    EXPECT_TRUE(eng::Content::exists("art/maps/" + GetParam() + "_ground.png"));
    ASSERT_NE(view->ground, nullptr);
    const eng::AABB ground = view->ground->mesh()->aabb();
    // The layout's second coordinate is the scene's z, hence size.y against size.z.
    EXPECT_NEAR(ground.size.x, map.records.size.x, 1e-3f);
    EXPECT_NEAR(ground.size.z, map.records.size.y, 1e-3f);
    // No layout prop fell back to the stand-in box.
    for (eng::Node* n : view->props->get_children())
        EXPECT_EQ(n->find_child("Box"), nullptr) << n->name();
}

TEST_P(MapContent, SpawnsNameTheirKindsAndZonesAndStandFree) {
    MapBuilder map;
    // A null view is enough: the records and blocker circles are filled without a scene.
    ASSERT_TRUE(map.build(nullptr, GetParam()));
    std::set<std::string> kinds, zones;
    for (const auto& k : map.records.monster_catalog)
        kinds.insert(k.id);
    for (const auto& z : map.records.zones)
        zones.insert(z.id);
    const auto circles = map.circles();
    // The same 10 m margin as in WalkGrid: a map 200 m wide allows spawns from -90 to 90.
    const glm::vec2 half = map.records.size / 2.0f - glm::vec2(10.0f);
    for (const tol::MapSpawn& s : map.records.spawns) {
        SCOPED_TRACE(s.id);
        EXPECT_TRUE(kinds.count(s.monster)) << s.monster;
        EXPECT_TRUE(zones.count(s.zone)) << s.zone;
        EXPECT_TRUE(free_of(circles, s.pos, BODY));
        EXPECT_LE(std::fabs(s.pos.x), half.x);
        EXPECT_LE(std::fabs(s.pos.y), half.y);
        // A town is optional. Only the group's centre is held outside the town, not its whole
        // area.
        if (map.records.town) {
            EXPECT_GT(glm::distance(s.pos, map.records.town->center), map.records.town->radius);
        }
        for (const tol::MapPortal& g : map.records.portals)
            EXPECT_GT(glm::distance(s.pos, g.pos), GATE_REACH) << g.id;
    }
    // Catalogue ranks: the last kind is the boss.
    if (!map.records.monster_catalog.empty()) {
        EXPECT_EQ(map.records.monster_catalog.back().rank, "boss");
    }
}

TEST_P(MapContent, GatesLeadToMapsThatLeadBackAndArrivalsAreFree) {
    MapBuilder map;
    ASSERT_TRUE(map.build(nullptr, GetParam()));
    const auto circles = map.circles();
    for (const tol::MapPortal& g : map.records.portals) {
        SCOPED_TRACE(g.id);
        ASSERT_TRUE(eng::Content::exists("data/map_" + g.to + ".json")) << g.to;
        MapBuilder far;
        ASSERT_TRUE(far.build(nullptr, g.to));
        // Any gate that returns will do; it need not be a matching partner.
        bool back = false;
        for (const tol::MapPortal& b : far.records.portals)
            back = back || b.to == GetParam();
        EXPECT_TRUE(back) << g.to << " has no gate back";
        // The arrival point is 8 m south of the gate, twice GATE_REACH, so the gate itself passes
        // the loop below and only a neighbouring gate can fail it.
        const glm::vec2 arrival = g.pos + glm::vec2(0.0f, 8.0f);
        EXPECT_TRUE(free_of(circles, arrival, BODY));
        for (const tol::MapPortal& o : map.records.portals)
            EXPECT_GT(glm::distance(arrival, o.pos), GATE_REACH) << o.id;
    }
}

TEST_P(MapContent, StartNpcsGatesAndSpawnsAreReachableOnFoot) {
    MapBuilder map;
    ASSERT_TRUE(map.build(nullptr, GetParam()));
    WalkGrid grid(map);
    // The start position is in view units, while the grid works in metres, so it is converted
    // first.
    const glm::vec3 s = World3DView::to_3d(map.start_position());
    const glm::vec2 start(s.x, s.z);
    grid.flood(start);
    // A cell's centre is at most 0.71 m from any point in it, so 0.75 m always covers the start's
    // own cell. A failure means the start is blocked or outside.
    ASSERT_TRUE(grid.reached(start, 0.75));
    // An NPC stands in a blocker circle of its own, 0.5 m wide in radius, which closes the cells
    // within 1.15 m. The reach must be larger than that.
    for (const tol::NpcSpot& n : map.records.npcs)
        EXPECT_TRUE(grid.reached(n.pos, 2.0)) << n.id;
    for (const tol::MapPortal& g : map.records.portals)
        EXPECT_TRUE(grid.reached(g.pos, GATE_REACH)) << g.id;
    for (const tol::MapSpawn& sp : map.records.spawns)
        EXPECT_TRUE(grid.reached(sp.pos, 1.0)) << sp.id;
    for (glm::vec2 r : map.records.respawn)
        EXPECT_TRUE(grid.reached(r, 1.0));
}

INSTANTIATE_TEST_SUITE_P(Packaged, MapContent, ::testing::ValuesIn(MAPS),
                         [](const auto& info) { return info.param; });

// The gate graph: a hero of each race walks from home to every planet and
// the war map through gates it may pass, and gets home again.
TEST(MapContentGates, EveryRaceReachesEveryPlanetAndGetsHome) {
    eng::Content::reset_to_defaults();
    std::map<std::string, std::vector<tol::MapPortal>> gates;
    for (const std::string& id : MAPS) {
        MapBuilder m;
        ASSERT_TRUE(m.build(nullptr, id));
        // Copied, because the builder is gone at the end of the turn.
        gates[id] = m.records.portals;
    }
    // Breadth-first search over maps. The seen set stops it from circling, as gates normally lead
    // back.
    auto reach = [&](const std::string& from, const std::string& race) {
        std::set<std::string> seen{from};
        std::queue<std::string> q;
        q.push(from);
        while (!q.empty()) {
            const std::string at = q.front();
            q.pop();
            // A gate without a faction is open to all; one marked "zyra" is skipped for a terran
            // hero.
            for (const tol::MapPortal& g : gates[at])
                if ((g.faction.empty() || g.faction == race) && seen.insert(g.to).second) q.push(g.to);
        }
        return seen;
    };
    for (const auto& [race, home] : HOMES) {
        const auto seen = reach(home, race);
        for (const std::string& p : PLANETS) {
            EXPECT_TRUE(seen.count(p)) << race << " cannot reach " << p;
            // Searched separately from the planet, since an outward path proves nothing about the
            // gates on the way back.
            EXPECT_TRUE(reach(p, race).count(home)) << race << " cannot get home from " << p;
        }
    }
}

// Every generated model loads with triangles and a material, and the fab
// index names only files that exist.
TEST(MapContentModels, EveryModelLoadsWithTrianglesAndMaterial) {
    eng::Content::reset_to_defaults();
    eng::ModelImport::clear_cache();
    MapBuilder::reset_fab_index();
    std::vector<std::string> paths;
    for (const char* dir : {MapBuilder::PROP_DIR, MapBuilder::KITS2_DIR, "models/props/crucible/"})
        for (const std::string& f : eng::Content::list_dir(dir))
            if (f.size() > 4 && f.substr(f.size() - 4) == ".glb") paths.push_back(dir + f);
    // Without this an empty index would let the loop below pass with nothing checked.
    ASSERT_FALSE(MapBuilder::fab_index().empty());
    for (const auto& [category, list] : MapBuilder::fab_index())
        for (const std::string& p : list) {
            EXPECT_TRUE(eng::Content::exists(MapBuilder::FAB_DIR + p)) << p;
            paths.push_back(MapBuilder::FAB_DIR + p);
        }
    for (const auto& [id, kit] : tables::PROP_MODELS) {
        EXPECT_TRUE(eng::Content::exists(MapBuilder::PROP_DIR + kit + ".glb")) << kit;
        // Kits in this table need a second, "_lo" model beside the full one.
        if (tables::LO_POLY.count(kit)) {
            EXPECT_TRUE(eng::Content::exists(MapBuilder::PROP_DIR + kit + "_lo.glb")) << kit;
        }
    }
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        eng::ModelSceneRef s = eng::ModelImport::load(path);
        ASSERT_NE(s, nullptr);
        // Triangles are summed over the whole model, but a single surface without a material fails
        // it. A model with no mesh is caught by the triangle count.
        std::size_t tris = 0;
        bool material = true;
        for (const eng::ModelNode& n : s->nodes)
            if (n.mesh)
                for (int k = 0; k < n.mesh->surface_count(); ++k) {
                    tris += n.mesh->surface_arrays(k).index_count() / 3;
                    material = material && n.mesh->surface_material(k) != nullptr;
                }
        EXPECT_GT(tris, 0u);
        EXPECT_TRUE(material);
    }
    MapBuilder::reset_fab_index();
}

} // namespace
