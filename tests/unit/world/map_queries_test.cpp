// The map files' records and defaults, and the map queries: blocker
// circles, push-out, start position, bounds, spawn groups, monster lookups.
#include <cmath>

#include "map_fixture.hpp"

using eng::Json;
using tol::MapBuilder;
using tol::World3DView;
using tol::testing::MapFixture;

namespace {

// View units per metre along the map's north-south axis, about 15.43. Along x a metre is the full
// 24 units, so the expected values below differ by axis.
const float SY = static_cast<float>(24.0 * World3DView::SIN_ELEV);

using MapFiles = MapFixture;

TEST_F(MapFiles, LayoutWithOnlyASizeBuildsItsGroundAndStartsAtTheCentre) {
    json("data/map_plain.json", {{"size", {200, 100}}});
    ASSERT_TRUE(build("plain"));
    ASSERT_NE(view->ground, nullptr);
    const eng::AABB box = view->ground->mesh()->aabb();
    EXPECT_NEAR(box.size.x, 200.0f, 1e-3f);
    EXPECT_NEAR(box.size.z, 100.0f, 1e-3f);
    EXPECT_TRUE(map.spawns.empty());
    EXPECT_TRUE(map.circles().empty());
    // Neither a town nor a respawn point is given, so the start is the origin.
    EXPECT_EQ(map.start_position(), glm::vec2(0.0f));
    EXPECT_EQ(map.records.name, "Plain");
    // A layout without a size is 600 m by 600 m: 10 m inside each edge.
    json("data/map_open_field.json", Json::object());
    MapBuilder other;
    ASSERT_TRUE(other.build(nullptr, "open_field"));
    // Half of 600 m less the 10 m margin is 290 m: 290 x 24 = 6960 along x, and 290 x 15.43 =
    // 4473.8 along y.
    const eng::Rect2 b = other.bounds();
    EXPECT_NEAR(b.position.x, -6960.0f, 1e-2f);
    EXPECT_NEAR(b.end().x, 6960.0f, 1e-2f);
    EXPECT_NEAR(b.position.y, -4473.8f, 0.05f);
    EXPECT_NEAR(b.end().y, 4473.8f, 0.05f);
    // Without a name in the layout, the id supplies it: underscores become spaces and each word
    // gets a capital.
    EXPECT_EQ(other.records.name, "Open Field");
}

TEST_F(MapFiles, LevelShiftIsWrittenBackAndWholeNumbersAreCutTowardZero) {
    // The entries cover a level that falls below the minimum, a plain one, one with a fraction and
    // a missing one.
    const Json catalog = Json::array({{{"id", "a"}, {"level", 5}},
                                      {{"id", "b"}, {"level", 30}},
                                      {{"id", "c"}, {"level", 29.9}},
                                      {{"id", "d"}}});
    json("data/map_umbrael.json", {{"monster_catalog", catalog},
                                   {"spawns",
                                    {{{"monster", "a"}, {"pos", {0, 0}}, {"radius", 5}, {"count", 6.9}},
                                     {{"monster", "a"}, {"pos", {0, 0}}, {"radius", 5}, {"count", -2.5}}}}});
    json("data/map_asterra.json", {{"monster_catalog", catalog}});
    MapBuilder um, as;
    ASSERT_TRUE(um.build(nullptr, "umbrael"));
    ASSERT_TRUE(as.build(nullptr, "asterra"));
    // The layout's own JSON is checked as well as the records, because the shifted level has to
    // show in both.
    const Json& shifted = um.layout["monster_catalog"];
    // On this map 20 is taken off and the result is held at 1 or more: 5 would be -15 and becomes
    // 1, 30 becomes 10, 29.9 becomes 9. The entry without a level gets 1.
    EXPECT_EQ(shifted[0]["level"], 1);
    EXPECT_EQ(shifted[1]["level"], 10);
    EXPECT_EQ(shifted[2]["level"], 9);
    EXPECT_EQ(shifted[3]["level"], 1);
    EXPECT_EQ(um.records.monster_catalog[1].level, 10);
    EXPECT_EQ(um.spawns[0].count, 6);
    // Cut toward zero, -2.5 gives -2; rounding down would give -3. A negative count is kept as it
    // is.
    EXPECT_EQ(um.spawns[1].count, -2);
    // Other maps keep their levels, and an entry without one stays without.
    EXPECT_EQ(as.layout["monster_catalog"][1]["level"], 30);
    EXPECT_FALSE(as.layout["monster_catalog"][3].contains("level"));
    EXPECT_FALSE(as.records.monster_catalog[3].level.has_value());
}

TEST_F(MapFiles, DecalsAreSquareUnlessAnAspectIsGiven) {
    // Decals are arrays read by position, so the optional aspect is simply an eighth value. The
    // first decal has seven values and falls back to 1.
    const tol::DetailFile d = tol::DetailFile::parse(
        Json::parse(R"({"decals": [[3, 1, 2, 45, 4, "#ff8800", 0.5], [15, 0, 0, 0, 2, "112233", 1, 2]],
                        "clear": [[1, 2, 3]], "life": [{"k": "banner", "pos": [4, 5], "d": 3.7}]})"));
    ASSERT_EQ(d.decals.size(), 2u);
    EXPECT_EQ(d.decals[0].cell, 3);
    EXPECT_DOUBLE_EQ(d.decals[0].aspect, 1.0);
    EXPECT_DOUBLE_EQ(d.decals[1].aspect, 2.0);
    EXPECT_NEAR(d.decals[0].color.g, 0x88 / 255.0f, 1e-3f);
    ASSERT_EQ(d.clear.size(), 1u);
    EXPECT_DOUBLE_EQ(d.clear[0].r, 3.0);
    ASSERT_EQ(d.life.size(), 1u);
    // The whole-number field cuts 3.7 to 3, and the scale left out of the entry becomes 1.
    EXPECT_EQ(d.life[0].d, 3);
    EXPECT_DOUBLE_EQ(d.life[0].s, 1.0);
}

TEST_F(MapFiles, MapIdsThatCouldReachOtherFoldersAreMissingLayouts) {
    // A layout one folder down that "a/b" would otherwise read.
    json("data/map_a/b.json", {{"size", {50, 50}}});
    json("data/map_ok_2.json", {{"size", {50, 50}}});
    // Slashes, dots, capitals, hyphens and spaces are all refused, although some of these ids
    // closely resemble the valid "ok_2".
    for (const char* id : {"a/b", "../map_ok_2", "Ok_2", "ok-2", "", "ok 2"}) {
        eng::LogCapture log;
        // A new builder and log for each id, so one refusal cannot hide behind the message of
        // another.
        MapBuilder m;
        EXPECT_FALSE(m.build(view, id)) << id;
        EXPECT_TRUE(log.contains(eng::format("map %s: no data/map_%s.json", id, id))) << id;
        EXPECT_EQ(tol::map_files::layout_path(id), "") << id;
    }
    // Checked before the valid build at the end, which fills this same view: a refused id must
    // leave the scene untouched.
    EXPECT_EQ(view->ground, nullptr);
    EXPECT_EQ(view->props->child_count(), 0);
    EXPECT_EQ(tol::map_files::layout_path("ok_2"), "data/map_ok_2.json");
    EXPECT_TRUE(map.build(view, "ok_2"));
}

using MapQueries = MapFixture;

TEST_F(MapQueries, CirclesBelowTheSmallestRadiusAreNotStored) {
    // The limit itself is included: 0.29 is dropped and 0.3 is stored.
    map._add_circle({1, 1}, 0.29);
    EXPECT_TRUE(map.circles().empty());
    map._add_circle({1, 1}, 0.3);
    ASSERT_EQ(map.circles().size(), 1u);
    EXPECT_DOUBLE_EQ(map.circles()[0].r, 0.3);
}

TEST_F(MapQueries, BlockerChainsFollowTheLongSideAndTheTurn) {
    // The half extents are in the model's own axes, before the turn. The centres are offsets from
    // the blocker's position, listed in the order the builder stores them.
    struct Case {
        const char* model;
        double yaw;
        glm::vec2 half;
        std::vector<glm::vec2> centres;
        double r;
    };
    const double q = M_PI / 2;
    // A crate's radius is 0.85 of its shorter half side. With halves of 3 and 1, three circles of
    // 0.85 m stand 1.7 m apart, so they just touch. The tree gets one trunk-sized circle whatever
    // its extents, and the small rock gets none.
    const std::vector<Case> cases = {
        {"crate", 0.0, {3, 1}, {{-1.7f, 0}, {0, 0}, {1.7f, 0}}, 0.85},
        {"crate", 0.0, {1, 1}, {{0, 0}}, 0.85},
        {"crate", 0.0, {1, 3}, {{0, -1.7f}, {0, 0}, {0, 1.7f}}, 0.85},
        // Own x turned by 90 degrees points to -z.
        {"crate", q, {3, 1}, {{0, 1.7f}, {0, 0}, {0, -1.7f}}, 0.85},
        {"alien_tree", 0.0, {2, 2}, {{0, 0}}, 0.5},
        {"rock_small", 0.0, {3, 3}, {}, 0.0},
        {"crate", 0.0, {3, 0.3f}, {}, 0.0}, // r = 0.255: too thin
    };
    for (const Case& c : cases) {
        // Circles pile up in a builder, so each case needs its own.
        MapBuilder m;
        m._add_blocker(c.model, {10, 20}, c.yaw, c.half);
        const auto got = m.circles();
        // Stops here on a wrong count, since the loop below indexes both lists together.
        ASSERT_EQ(got.size(), c.centres.size()) << c.model << " " << c.half.x << "," << c.half.y;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].c.x, 10 + c.centres[i].x, 1e-4f) << c.model;
            EXPECT_NEAR(got[i].c.y, 20 + c.centres[i].y, 1e-4f) << c.model;
            EXPECT_NEAR(got[i].r, c.r, 1e-6) << c.model;
        }
    }
}

TEST_F(MapQueries, PushOutMovesThePointOutOfCirclesOrLeavesItExactly) {
    // The default body is 0.4 m, so points end up 1.4 m from this centre.
    map._add_circle({0, 0}, 1.0);
    // On the centre: straight south by radius + body.
    const glm::vec2 south = map.push_out(MapBuilder::m2c(glm::vec2(0, 0)));
    EXPECT_NEAR(south.x, 0.0f, 1e-3f);
    EXPECT_NEAR(south.y, 1.4f * SY, 1e-3f);
    // 1.3 m out along a diagonal: moved to 1.4 m along the same direction.
    const glm::vec2 dir = glm::normalize(glm::vec2(3, 4));
    const glm::vec3 out = World3DView::to_3d(map.push_out(MapBuilder::m2c(dir * 1.3f)));
    EXPECT_NEAR(out.x, dir.x * 1.4f, 1e-4f);
    EXPECT_NEAR(out.z, dir.y * 1.4f, 1e-4f);
    // Outside every circle: the very same point.
    const glm::vec2 far(123.456f, -78.9f);
    // Compared exactly: a trip to metres and back could change the last digits, and a standing
    // hero would drift.
    EXPECT_EQ(map.push_out(far), far);
    // A circle in a neighbouring cell still pushes; a bigger body reaches further.
    MapBuilder edge;
    // The point lies 0.7 m west of the centre and is pushed on westward to 14.8.
    edge._add_circle({16.2f, 0}, 1.0);
    const glm::vec3 e = World3DView::to_3d(edge.push_out(MapBuilder::m2c(glm::vec2(15.5f, 0)), 0.4));
    EXPECT_NEAR(e.x, 16.2f - 1.4f, 1e-4f);
    // This point is 2.2 m from the centre: clear of 1.0 + 0.4, but inside 1.0 + 1.5.
    const glm::vec2 at = MapBuilder::m2c(glm::vec2(14.0f, 0));
    EXPECT_EQ(edge.push_out(at), at);
    EXPECT_NE(edge.push_out(at, 1.5), at);
}

TEST_F(MapQueries, StartPositionBoundsSpawnsAndMonsterLookups) {
    // The catalogue holds "crab" twice and a number as an id, the first group has no count, and
    // the NPC is the only source of a blocker.
    json("data/map_town.json", Json::parse(R"({"size": [300, 200], "town": {"center": [10, 20], "radius": 12},
            "respawn": [[5, 5]],
            "monster_catalog": [{"id": "crab", "attack": "ranged", "rank": "elite"}, {"id": "crab", "attack": "caster"},
                                {"id": "slug"}, {"id": 7, "rank": "boss"}],
            "spawns": [{"id": "g1", "monster": "crab", "pos": [0, 0], "radius": 10, "zone": "z1"},
                       {"id": "g2", "monster": "slug", "pos": [100, 0], "radius": 5}],
            "npcs": [{"id": "smith", "pos": [40, 40]}]})"));
    ASSERT_TRUE(build("town"));
    const glm::vec2 c = MapBuilder::m2c(glm::vec2(10, 20));
    EXPECT_NEAR(map.start_position().x, c.x, 1e-3f);
    // The start is not the town's centre but 8 m south of it: 8 x 15.43 = 123.4.
    EXPECT_NEAR(map.start_position().y - c.y, 123.4f, 0.05f);
    EXPECT_NEAR(map.town_radius, 12.0f * 24.0f, 1e-3f);
    ASSERT_EQ(map.spawns.size(), 2u);
    EXPECT_EQ(map.spawns[0].zone, "z1");
    // Six is the count of a group that gives none.
    EXPECT_EQ(map.spawns[0].count, 6);
    EXPECT_NEAR(map.spawns[1].pos.x, 2400.0f, 1e-3f);
    EXPECT_NEAR(map.spawns[0].radius, 240.0f, 1e-3f);
    // Reach 0 still finds the group whose area holds the point.
    const auto near = map.spawns_near(MapBuilder::m2c(glm::vec2(3, 3)), 0.0f);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0].id, "g1");
    // The reach is measured from the edge of a group's area. From x = 50 the first edge is 40 m
    // away, 960 units, and the second 45 m, 1080 units: 420 finds neither and 1100 finds both.
    EXPECT_EQ(map.spawns_near(MapBuilder::m2c(glm::vec2(50, 0)), 420.0f).size(), 0u);
    EXPECT_EQ(map.spawns_near(MapBuilder::m2c(glm::vec2(50, 0)), 1100.0f).size(), 2u);
    // With a repeated id the first entry wins, for the attack and the rank alike.
    EXPECT_EQ(map.monster_attack("crab"), "ranged");
    EXPECT_EQ(map.monster_rank("crab"), "elite");
    // A known monster without an attack counts as melee, while an unknown one gives an empty
    // string. The rank is "regular" even for an unknown id.
    EXPECT_EQ(map.monster_attack("slug"), "melee");
    EXPECT_EQ(map.monster_attack("ghost"), "");
    EXPECT_EQ(map.monster_rank("ghost"), "regular");
    // The numeric id was turned into text when it was read, so it is found as "7".
    EXPECT_EQ(map.monster_rank("7"), "boss");
    // The NPC stands in a circle of 0.5 m.
    ASSERT_EQ(map.circles().size(), 1u);
    EXPECT_EQ(map.circles()[0].c, glm::vec2(40, 40));
    EXPECT_DOUBLE_EQ(map.circles()[0].r, 0.5);
}

TEST_F(MapQueries, StartFallsBackToTheFirstRespawnThenTheOrigin) {
    // A town with radius 0 does not count as a place to start, so the first respawn point is taken
    // and the second ignored.
    json("data/map_r0.json",
         Json::parse(R"({"town": {"center": [10, 20], "radius": 0}, "respawn": [[5, 6], [7, 8]]})"));
    json("data/map_none.json", Json::object());
    MapBuilder r0, none;
    ASSERT_TRUE(r0.build(nullptr, "r0"));
    ASSERT_TRUE(none.build(nullptr, "none"));
    EXPECT_EQ(r0.start_position(), MapBuilder::m2c(glm::vec2(5, 6)));
    EXPECT_EQ(none.start_position(), glm::vec2(0.0f));
}

TEST_F(MapQueries, PositionHashIsStableAndCutTowardZero) {
    // Coordinates are multiplied by 7 and cut to whole numbers: 0.7 and -0.7 both become 0.
    // Rounding down would give -1 for the negative one and a different hash.
    EXPECT_EQ(MapBuilder::_hash({-0.1f, 0.1f}), MapBuilder::_hash({0.1f, -0.1f}));
    EXPECT_EQ(MapBuilder::_hash({-0.1f, 0.1f}), 0);
    // 7 x 1000 and 7 x -1000 need 64 bits once multiplied.
    const std::int64_t h = MapBuilder::_hash({1000.0f, -1000.0f});
    // The first product is about 5.17 x 10^11, far beyond 32 bits. One factor is negative, so the
    // combined value is too, and the absolute value is what keeps the remainder below from being
    // negative.
    EXPECT_EQ(h, std::llabs((7000LL * 73856093LL) ^ (-7000LL * 19349663LL)));
    const double u = MapBuilder::_hash01({1000.0f, -1000.0f});
    // The remainder runs from 0 to 999, so the fraction is at most 0.999 and never reaches 1.
    EXPECT_DOUBLE_EQ(u, static_cast<double>(h % 1000) / 1000.0);
    EXPECT_GE(u, 0.0);
    EXPECT_LT(u, 1.0);
}

} // namespace
