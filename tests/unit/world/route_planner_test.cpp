// RoutePlanner: the road graph, the road part, gates, legs round blockers,
// line tests, and routes on the packaged maps.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/core/core.hpp"
#include "engine/io/io.hpp"
#include "engine/model/model.hpp"
#include "world/map_builder.hpp"
#include "world/route_planner.hpp"

using eng::Json;
using tol::MapBuilder;
using tol::RoutePlanner;
using Circles = std::vector<MapBuilder::BlockerCircle>;

namespace {

Json road(std::initializer_list<std::pair<float, float>> pts) {
    Json p = Json::array();
    for (auto [x, z] : pts)
        p.push_back({x, z});
    return {{"points", p}};
}

Json layout(Json roads, Json portals = Json::array()) {
    return {{"size", {400, 400}}, {"roads", std::move(roads)}, {"portals", std::move(portals)}};
}

// A wall of circles along x = wx from z0 to z1.
Circles wall(float wx, float z0, float z1) {
    Circles c;
    for (float z = z0; z <= z1; z += 1.0f)
        c.push_back({{wx, z}, 0.6});
    return c;
}

int node_at(const RoutePlanner& r, glm::vec2 p) {
    for (int i = 0; i < int(r.pts.size()); ++i)
        if (glm::length(r.pts[i] - p) < 1e-3f) return i;
    return -1;
}

bool linked(const RoutePlanner& r, int a, int b) {
    return a >= 0 && b >= 0 && std::count(r.adj[a].begin(), r.adj[a].end(), b) == 1 &&
           std::count(r.adj[b].begin(), r.adj[b].end(), a) == 1;
}

// Every leg of a route, start included, is a clear line.
void expect_clear_legs(const RoutePlanner& r, glm::vec2 from, const std::vector<glm::vec2>& route) {
    glm::vec2 a = from;
    for (glm::vec2 b : route) {
        EXPECT_TRUE(r.clear(a, b)) << a.x << "," << a.y << " -> " << b.x << "," << b.y;
        a = b;
    }
}

TEST(RoutePlanner, RoadPointsMergeIntoNodesAndSharedPointsJoinRoads) {
    RoutePlanner r(
        layout({road({{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}, {10, 0}, {12, 0}}), road({{12, 0}, {12, 20}})}),
        nullptr);
    ASSERT_EQ(r.pts.size(), 5u);
    EXPECT_EQ(r.pts[1], glm::vec2(4, 0));
    EXPECT_EQ(r.pts[2], glm::vec2(8, 0));
    EXPECT_EQ(r.pts[3], glm::vec2(12, 0));
    EXPECT_TRUE(linked(r, 2, 3));
    EXPECT_TRUE(linked(r, 3, 4));
    EXPECT_EQ(r.adj[3].size(), 2u);
}

TEST(RoutePlanner, DeadEndsJoinANearRoadOnlyWithinReachAndNotPastTheirOwn) {
    struct Case {
        const char* name;
        float end_z, next_z;
        bool joined;
    } cases[] = {{"5 m off the middle", 5, 15, true},
                 {"8 m off: too far", 8, 18, false},
                 {"own segment nearer", 6, 10, false}};
    for (const Case& c : cases) {
        RoutePlanner r(
            layout({road({{-20, 0}, {20, 0}}), road({{0, c.end_z}, {0, c.next_z}, {0, c.next_z + 10}})}),
            nullptr);
        const int junction = node_at(r, {0, 0});
        const int end = node_at(r, {0, c.end_z});
        EXPECT_EQ(junction >= 0, c.joined) << c.name;
        if (c.joined) {
            EXPECT_TRUE(linked(r, junction, end)) << c.name;
            EXPECT_TRUE(linked(r, junction, 0)) << c.name;
            EXPECT_TRUE(linked(r, junction, 1)) << c.name;
            EXPECT_FALSE(linked(r, 0, 1)) << c.name;
        } else {
            EXPECT_TRUE(linked(r, 0, 1)) << c.name;
            EXPECT_EQ(r.adj[end].size(), 1u) << c.name;
        }
    }
}

TEST(RoutePlanner, ShortTripsGoStraightAndLongOnesFollowTheRoad) {
    RoutePlanner r(layout({road({{-100, 0}, {0, 0}, {0, 100}})}), Circles{});
    EXPECT_EQ(r.find({0, 0}, {20, 0}), std::vector<glm::vec2>({{20, 0}}));
    // From 2 m beside the road's end: that node is no waypoint.
    const auto route = r.find({-100, 2}, {5, 100});
    ASSERT_EQ(route.size(), 3u);
    EXPECT_EQ(route[0], glm::vec2(0, 0));
    EXPECT_NEAR(route[1].x, 0.0f, 1e-4);
    EXPECT_NEAR(route[1].y, 100.0f, 1e-4);
    EXPECT_EQ(route[2], glm::vec2(5, 100));
    // A road end within 1 m of the goal needs no extra goal point.
    EXPECT_EQ(r.find({-100, 2}, {0.5f, 100}).size(), 2u);
    // No roads at all: straight.
    RoutePlanner bare(layout(Json::array()), Circles{});
    EXPECT_EQ(bare.find({-100, 0}, {100, 0}), std::vector<glm::vec2>({{100, 0}}));
}

TEST(RoutePlanner, StartAndGoalOnOneLongRoadSegmentDoNotRunToItsEnd) {
    RoutePlanner r(layout({road({{-100, 0}, {100, 0}})}), nullptr);
    const auto route = r.find({-20, 10}, {40, 10});
    ASSERT_FALSE(route.empty());
    for (glm::vec2 p : route)
        EXPECT_LE(p.x, 40.0f + 1e-4f);
    EXPECT_EQ(route.back(), glm::vec2(40, 10));
    // And the other way round along the same segment.
    for (glm::vec2 p : r.find({40, 10}, {-20, 10}))
        EXPECT_GE(p.x, -20.0f - 1e-4f);
}

TEST(RoutePlanner, LinesIgnoreTheirEndsAndLegsBendRoundWalls) {
    RoutePlanner r(layout(Json::array()), wall(0, -10, 10));
    // 2 m through the wall: never tested, never bent.
    EXPECT_TRUE(r.clear({-1, 0}, {1, 0}));
    EXPECT_TRUE(r.clear({-1, 0}, {-1, 0}));
    EXPECT_FALSE(r.clear({-5, 0}, {5, 0}));
    EXPECT_EQ(r.find({-1, 0}, {1, 0}), std::vector<glm::vec2>({{1, 0}}));
    const auto route = r.find({-6, 0}, {6, 0});
    ASSERT_GE(route.size(), 2u);
    EXPECT_EQ(route.back(), glm::vec2(6, 0));
    expect_clear_legs(r, {-6, 0}, route);
    for (std::size_t i = 0; i + 1 < route.size(); ++i)
        EXPECT_FALSE(r.solid_at(route[i]));
    // Pruned to a few long stretches round the wall's end.
    EXPECT_LE(route.size(), 4u);
}

TEST(RoutePlanner, BuriedEndsFindTheNearestFreeCellOrStayStraight) {
    Circles c = wall(0, -10, 10);
    c.push_back({{8, 0}, 2.0}); // the goal sits in a rock
    RoutePlanner r(layout(Json::array()), c);
    const auto route = r.find({-6, 0}, {8, 0});
    EXPECT_EQ(route.back(), glm::vec2(8, 0)); // the last point stays though solid
    EXPECT_GE(route.size(), 2u);
    // Deep inside a boulder larger than four rings: that leg stays straight.
    RoutePlanner deep(layout(Json::array()), Circles{{{0, 0}, 9.0}});
    EXPECT_EQ(deep.find({-12, 0}, {0, 0}), std::vector<glm::vec2>({{0, 0}}));
}

TEST(RoutePlanner, SolidRoadPointsAreSkippedUnlessLast) {
    // The road bends through a rock at (0, 50); the hero walks past it.
    RoutePlanner r(layout({road({{0, 0}, {0, 50}, {0, 100}})}), Circles{{{0, 50}, 1.5}});
    const auto route = r.find({0, -10}, {0, 110});
    for (glm::vec2 p : route)
        EXPECT_GT(glm::length(p - glm::vec2(0, 50)), 1.5f);
    expect_clear_legs(r, {0, -10}, route);
}

TEST(RoutePlanner, OnlyTheGoalsPortalDiscOpens) {
    const Json portals = Json::array({{{"pos", {50, 0}}, {"to", "x"}}, {{"pos", {0, 50}}, {"to", "y"}}});
    RoutePlanner r(layout(Json::array(), portals), Circles{});
    ASSERT_EQ(r.gates.size(), 2u);
    // 3 m from a portal: its disc is open for this request.
    EXPECT_EQ(r.find({40, 0}, {53, 0}), std::vector<glm::vec2>({{53, 0}}));
    // Past a closed portal the route bends round its disc, which closes again.
    const auto round = r.find({0, 40}, {0, 60});
    ASSERT_GE(round.size(), 2u);
    for (std::size_t i = 0; i + 1 < round.size(); ++i)
        EXPECT_GT(glm::length(round[i] - glm::vec2(0, 50)), RoutePlanner::GATE_R - 0.75f);
    EXPECT_FALSE(r.clear({45, 0}, {55, 0}));
    // A blocker under a portal disc stays solid while the disc is open.
    RoutePlanner pre(layout(Json::array(), portals), Circles{{{52, 0}, 0.4}});
    EXPECT_EQ(r.find({44, 0.5f}, {54.9f, 0.5f}).size(), 1u);
    EXPECT_GT(pre.find({44, 0.5f}, {54.9f, 0.5f}).size(), 1u);
    EXPECT_TRUE(pre.solid_at({52.5f, 0.5f}));
}

// Seeded routes on packaged maps: waypoints on free ground (but the last)
// and outside every portal disc but the goal's.
class RouteOnMap : public ::testing::TestWithParam<std::string> {};

TEST_P(RouteOnMap, RandomRoutesStayOffBlockersAndClosedGates) {
    eng::Content::reset_to_defaults();
    eng::ModelImport::clear_cache();
    MapBuilder mb;
    ASSERT_TRUE(mb.build(nullptr, GetParam()));
    RoutePlanner r(mb.layout, &mb);
    const glm::vec2 size = mb.records.size;
    std::mt19937 rng(31);
    std::uniform_real_distribution<float> ux(-size.x / 2 + 5, size.x / 2 - 5),
        uz(-size.y / 2 + 5, size.y / 2 - 5);
    auto free_spot = [&] {
        for (;;) {
            glm::vec2 p(ux(rng), uz(rng));
            if (!r.solid_at(p)) return p;
        }
    };
    for (int n = 0; n < 25; ++n) {
        const glm::vec2 from = free_spot(), to = free_spot();
        const auto route = r.find(from, to);
        ASSERT_FALSE(route.empty());
        EXPECT_LE(glm::length(route.back() - to), RoutePlanner::GOAL_SLACK + 1e-4f);
        auto in_goal_gate = [&](glm::vec2 p) {
            for (glm::vec2 g : r.gates)
                if (glm::length(g - to) <= RoutePlanner::GATE_R &&
                    glm::length(p - g) <= RoutePlanner::GATE_R + 1)
                    return true;
            return false;
        };
        for (std::size_t i = 0; i + 1 < route.size(); ++i) {
            if (!in_goal_gate(route[i])) {
                EXPECT_FALSE(r.solid_at(route[i])) << GetParam() << " route " << n << " point " << i;
            }
            for (glm::vec2 g : r.gates) {
                if (glm::length(g - to) > RoutePlanner::GATE_R) {
                    EXPECT_GT(glm::length(route[i] - g), RoutePlanner::GATE_R - 0.75f)
                        << GetParam() << " " << n;
                }
            }
        }
    }
    eng::ModelImport::clear_cache();
}

INSTANTIATE_TEST_SUITE_P(Packaged, RouteOnMap, ::testing::Values("asterra", "thalassa", "crucible"));

} // namespace
