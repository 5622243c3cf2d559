// WalkPieces: wall circles, clear discs, height grids and queries, follow,
// and the packaged maps' pieces.
#include <cmath>
#include <limits>

#include "map_fixture.hpp"
#include "world/walk_pieces.hpp"

using eng::Json;
using tol::MapBuilder;
using tol::WalkGrid;
using tol::WalkPieces;
using tol::World3DView;
using tol::testing::MapFixture;

namespace {

constexpr float MISS = -std::numeric_limits<float>::infinity();

class WalkTest : public MapFixture {
  protected:
    void SetUp() override {
        MapFixture::SetUp();
        WalkPieces::reset();
        WalkPieces::clear_grid_cache();
    }
    void TearDown() override {
        WalkPieces::reset();
        WalkPieces::clear_grid_cache();
        MapFixture::TearDown();
    }
    MapBuilder& build_with(const Json& pieces) {
        json("data/map_mapw.json", {{"size", {200, 200}}});
        json("data/map_mapw_walk.json", {{"pieces", pieces}});
        EXPECT_TRUE(mb.build(view, "mapw"));
        return mb;
    }
    bool circle_at(glm::vec2 p) const {
        for (const auto& c : mb.circles())
            if (glm::length(c.c - p) < 1e-3f && std::abs(c.r - WalkPieces::WALL_R) < 1e-9) return true;
        return false;
    }
    MapBuilder mb;
};

// A slope rising 0.5 m per metre along x over x 0..4, z 0..2: two triangles.
std::vector<glm::vec3> ramp_triangles() {
    const glm::vec3 a(0, 0, 0), b(4, 2, 0), c(4, 2, 2), d(0, 0, 2);
    return {a, b, c, a, c, d};
}

TEST_F(WalkTest, WithoutPiecesEveryHeightIsGroundAndFollowDropsAtOnce) {
    build_with(Json::array());
    EXPECT_EQ(WalkPieces::part_count(), 0);
    EXPECT_EQ(WalkPieces::height_m(3, 4), 0.0);
    EXPECT_EQ(WalkPieces::height_at({120, -40}), 0.0);
    EXPECT_EQ(WalkPieces::follow(2.5, {0, 0}, 1.0 / 60), 0.0);
}

TEST_F(WalkTest, StairWallsBecomeCirclesEveryHalfMetreTurnedWithThePiece) {
    // Without models the parts are skipped with a warning; the walls still stand.
    build_with(Json::array({{{"kind", "stair"}, {"pos", {10, 0}}, {"rot", 0}}}));
    // Six walls of 3 m (n = 6: 7 circles) and four of 1.15 m (n = 3: 4 circles).
    EXPECT_EQ(mb.circles().size(), 6u * 7 + 4u * 4);
    for (int i = 0; i <= 6; ++i)
        EXPECT_TRUE(circle_at({10.0f - 4.5f + 0.5f * i, -2.85f})) << i;
    EXPECT_TRUE(circle_at({10.0f - 1.5f, -4.0f + 1.15f / 3.0f}));

    MapBuilder turned;
    json("data/map_mapt.json", {{"size", {200, 200}}});
    json("data/map_mapt_walk.json", {{"pieces", {{{"kind", "stair"}, {"pos", {10, 0}}, {"rot", 90}}}}});
    ASSERT_TRUE(turned.build(nullptr, "mapt"));
    // Turned by -90 degrees: the piece's (x, z) lands on (z, -x).
    bool found = false;
    for (const auto& c : turned.circles())
        found |= glm::length(c.c - glm::vec2(10.0f + 2.85f, -4.5f)) < 1e-3f;
    EXPECT_TRUE(found);
    EXPECT_EQ(turned.circles().size(), 58u);
}

TEST_F(WalkTest, UnknownKindsAreSkippedWithoutDiscs) {
    json("data/map_mapd_walk.json",
         {{"pieces", {{{"kind", "bridge_plank"}, {"pos", {4, -2}}}, {{"kind", "slide"}, {"pos", {0, 0}}}}}});
    auto discs = WalkPieces::clear_discs("mapd");
    ASSERT_EQ(discs.size(), 1u);
    EXPECT_FLOAT_EQ(discs[0].c.x, 4.0f);
    EXPECT_FLOAT_EQ(discs[0].c.y, -2.0f);
    EXPECT_NEAR(discs[0].r, 8.3, 1e-6);
    build_with(Json::array({{{"kind", "slide"}, {"pos", {0, 0}}}}));
    EXPECT_TRUE(mb.circles().empty());
}

TEST_F(WalkTest, FollowEasesTowardTheSurfaceAndSnapsWhenClose) {
    WalkGrid flat =
        WalkPieces::sample_grid({{-2, 1, -2}, {2, 1, -2}, {2, 1, 2}, {-2, 1, -2}, {2, 1, 2}, {-2, 1, 2}});
    WalkPieces::add_part(eng::Transform3D(), 1.0, &flat);
    const glm::vec2 on = {0, 0};
    struct Case {
        double cur, delta, want;
    } cases[] = {{0.0, 1.0 / 60, 1.0 - std::exp(-14.0 / 60)},
                 {0.999, 1.0 / 60, 1.0},
                 {0.5, 0.0, 0.5},
                 {0.9985, 0.0, 1.0},
                 {0.5, -1.0, 0.5}};
    for (const Case& c : cases)
        EXPECT_NEAR(WalkPieces::follow(c.cur, on, c.delta), c.want, 1e-4) << c.cur << " " << c.delta;
    EXPECT_NEAR(WalkPieces::follow(0.0, on, 1.0 / 60), 0.2081, 1e-4);
}

TEST_F(WalkTest, RampGridIsLinearAndSunkenPartsCountOnlyAboveGround) {
    WalkGrid g = WalkPieces::sample_grid(ramp_triangles());
    EXPECT_EQ(g.nx, 21);
    EXPECT_EQ(g.nz, 11);
    // Sunk 1 m: the surface is under the ground for its first 2 m.
    WalkPieces::add_part(eng::Transform3D(glm::mat3(1.0f), {10, -1, 0}), 1.0, &g);
    struct Case {
        double x, z, want;
    } cases[] = {{10.5, 1.0, 0.0},    {12.0, 1.0, 0.0}, {13.0, 1.0, 0.5}, {13.3, 0.7, 0.65},
                 {13.95, 1.9, 0.975}, {14.5, 1.0, 0.0}, {13.0, 2.5, 0.0}};
    for (const Case& c : cases)
        EXPECT_NEAR(WalkPieces::height_m(c.x, c.z), c.want, 0.01) << c.x << ", " << c.z;
    // A y scale stretches the surface from the part's origin.
    WalkPieces::reset();
    WalkPieces::add_part(eng::Transform3D(glm::mat3(1.0f), {0, 0, 40}), 2.0, &g);
    EXPECT_NEAR(WalkPieces::height_m(3.0, 41.0), 3.0, 0.01);
}

TEST_F(WalkTest, OverlappingPartsGiveTheHigherSurface) {
    WalkGrid low =
        WalkPieces::sample_grid({{0, 1, 0}, {6, 1, 0}, {6, 1, 6}, {0, 1, 0}, {6, 1, 6}, {0, 1, 6}});
    WalkGrid high =
        WalkPieces::sample_grid({{0, 2, 0}, {2, 2, 0}, {2, 2, 2}, {0, 2, 0}, {2, 2, 2}, {0, 2, 2}});
    // Across the 8 m cell line at x = 8 as well.
    WalkPieces::add_part(eng::Transform3D(glm::mat3(1.0f), {5, 0, 1}), 1.0, &low);
    WalkPieces::add_part(eng::Transform3D(glm::mat3(1.0f), {7, 0, 2}), 1.0, &high);
    EXPECT_NEAR(WalkPieces::height_m(6, 2), 1.0, 1e-4);
    EXPECT_NEAR(WalkPieces::height_m(8, 3), 2.0, 1e-4);
    EXPECT_NEAR(WalkPieces::height_m(10.5, 6.5), 1.0, 1e-4);
    EXPECT_EQ(WalkPieces::height_m(11.5, 3), 0.0);
}

TEST(WalkGridBlend, NextToAMissTheNearestSampleRoundingHalvesUp) {
    WalkGrid g;
    g.nx = 3, g.nz = 2, g.x1 = 2, g.z1 = 1;
    g.h = {1, 2, 3, 4, 5, MISS};
    EXPECT_NEAR(g.blend(0.5, 0.5), 3.0f, 1e-5); // four hits: bilinear
    EXPECT_EQ(g.blend(1.4, 0.4), 2.0f);
    EXPECT_EQ(g.blend(1.5, 0.2), 3.0f);
    EXPECT_EQ(g.blend(1.2, 0.5), 5.0f);
    EXPECT_EQ(g.blend(1.6, 0.6), MISS);
    // Past the far edge the last cell is used, its own fraction clamped.
    EXPECT_EQ(g.blend(5.0, -3.0), 3.0f);
}

TEST(WalkGridSample, AModelWithoutTrianglesHasAnEmptyGridAndAddsNoPart) {
    WalkPieces::reset();
    WalkGrid g = WalkPieces::sample_grid({});
    EXPECT_TRUE(g.empty());
    WalkPieces::add_part(eng::Transform3D(), 1.0, &g);
    EXPECT_EQ(WalkPieces::part_count(), 0);
}

TEST_F(WalkTest, BridgeModelsArePlacedNamedAndWalkedOn) {
    // A deck 8 x 3.6 m whose top is 1 m up, and ramps with their own slope.
    model("models/props/kits2/bridge_short.glb", box(8.0f, 1.0f, 3.6f));
    build_with(Json::array({{{"kind", "bridge_stone"}, {"pos", {20, 30}}, {"rot", 0}}}));
    auto* node = dynamic_cast<eng::Node3D*>(view->props->find_child("Walk_bridge_stone_1", false));
    ASSERT_NE(node, nullptr);
    EXPECT_GE(node->child_count(), 1);
    EXPECT_EQ(WalkPieces::part_count(), 1); // the missing ramps are skipped
    EXPECT_NEAR(WalkPieces::height_m(20, 30), 1.0, 1e-3);
    EXPECT_NEAR(WalkPieces::height_m(23.5, 31.5), 1.0, 1e-3);
    EXPECT_EQ(WalkPieces::height_m(20, 34), 0.0);
    // Blob shadows sit on the deck.
    auto* fig = view->actors->add<eng::Node3D>("Fig");
    fig->set_position({20, 3, 30});
    eng::MeshInstance3D* blob = World3DView::add_blob(fig, 1.0);
    view->_update_blobs();
    EXPECT_NEAR(blob->global_position().y, WalkPieces::height_m(20, 30) + 0.03, 1e-4);
}

} // namespace

namespace {

// The packaged maps' pieces on the generated models: flat past the open
// ends, climbing to the deck or ledge in the middle.
struct RealPiece {
    const char* map;
    glm::vec2 centre, along; // along: from the centre to an open end
    double half;
};

class WalkOnMap : public ::testing::TestWithParam<RealPiece> {};

TEST_P(WalkOnMap, HeightsRiseFromTheOpenEndsToTheTop) {
    const RealPiece& p = GetParam();
    eng::Content::reset_to_defaults();
    eng::ModelImport::clear_cache();
    WalkPieces::clear_grid_cache();
    MapBuilder mb;
    ASSERT_TRUE(mb.build(nullptr, p.map));
    ASSERT_GT(WalkPieces::part_count(), 0);
    const double top = WalkPieces::height_m(p.centre.x, p.centre.y);
    EXPECT_GT(top, 0.5);
    for (float side : {1.0f, -1.0f}) {
        const glm::vec2 dir = p.along * side;
        const glm::vec2 past = p.centre + dir * static_cast<float>(p.half + 1.5);
        EXPECT_EQ(WalkPieces::height_m(past.x, past.y), 0.0) << p.map;
        const glm::vec2 end = p.centre + dir * static_cast<float>(p.half);
        EXPECT_LE(WalkPieces::height_m(end.x, end.y), 0.35) << p.map;
        // Up the ramp or the steps without a drop; the generated ramps end a
        // hand's breadth above the deck they lead onto.
        double last = -1.0;
        for (double d = p.half; d >= 0.0; d -= 0.25) {
            const glm::vec2 q = p.centre + dir * static_cast<float>(d);
            const double h = WalkPieces::height_m(q.x, q.y);
            EXPECT_GE(h, last - 0.15) << p.map << " at " << d << " m from the middle";
            EXPECT_LE(h, top + 0.2) << p.map << " at " << d << " m from the middle";
            last = h;
        }
        EXPECT_NEAR(last, top, 1e-6) << p.map;
    }
    WalkPieces::reset();
    eng::ModelImport::clear_cache();
}

INSTANTIATE_TEST_SUITE_P(Packaged, WalkOnMap,
                         ::testing::Values(RealPiece{"thalassa", {-120, 312}, {0, 1}, 7.3},
                                           RealPiece{"aurelia", {150, 0}, {1, 0}, 4.5},
                                           RealPiece{"umbrael", {0, 150}, {0, 1}, 5.0}),
                         [](const auto& info) { return std::string(info.param.map); });

} // namespace
