// Radar: what a scan counts and lists, the order, the distance in metres,
// the taps on header, chips and rows, and the one-shot test lock.
#include <gtest/gtest.h>

#include <memory>

#include "hud/radar.hpp"
#include "hud_fixture.hpp"
#include "scene/fx.hpp"
#include "scene/monster.hpp"

using tol::Radar;
using tol::testing::HudRun;

namespace {

// Runs the radar inside a headless HUD on a small map of its own and checks its public state after
// scan(), press() or stepped frames. The fixture empties the world and stops the hero and the
// game, so a scan meets just the monsters a test spawns, at offsets from the hero. Tests that read
// drawn text call relayout() and draw() after the scan, because the rows change first and the
// drawing follows. The lookup goes through the node group and gives null when no radar is in it.
Radar* radar_of(HudRun& r) {
    for (eng::Node* n : r.driver.tree().get_nodes_in_group("hud_relayout"))
        if (auto* m = dynamic_cast<Radar*>(n)) return m;
    return nullptr;
}

// Monsters that neither move nor fight, so the hero and the list stay put.
tol::Enemy* spawn(HudRun& r, glm::vec2 at, const std::string& look = "") {
    auto m = std::make_unique<tol::Enemy>();
    m->setup("skitter", r.hero(), 1.0);
    m->look = look;
    m->max_hp = m->hp = 1e6;
    m->set_process(false);
    // The world takes ownership and hands back a plain pointer, which is good while the monster
    // stays in the tree.
    tol::Enemy* e = r.game->world->add_child(std::move(m));
    e->set_global_position(r.hero()->global_position() + at);
    return e;
}

void clear_monsters(HudRun& r) {
    for (eng::Node* n : r.driver.tree().get_nodes_in_group("enemies"))
        n->queue_free();
    // The step lets the queued frees take effect, so the caller goes on with an empty world.
    r.driver.step(1);
}

// The radar comes only with a map.
struct RadarMap {
    RadarMap() {
        maps.add("rd_field", R"({"id": "rd_field", "size": [600, 600],
            "monster_catalog": [{"id": "bat_a", "name": "Cave Bat", "level": 12}, {"id": "bat_b", "level": 3}]})");
    }
    tol::testing::MapFiles maps;
};

std::vector<std::string> with_map(std::vector<std::string> args) {
    args.push_back("--map=rd_field");
    return args;
}

// RadarMap comes first among the bases, so the map file is registered before HudRun starts up with
// --map=rd_field. In the other order the run would start before its map exists.
struct RadarRun : RadarMap, HudRun {
    explicit RadarRun(std::vector<std::string> args = {"--offline", "--radar-open"})
        : HudRun(with_map(std::move(args))) {
        clear_monsters(*this);
        hero()->set_process(false);
        game->set_process(false); // no spawner

        radar = radar_of(*this);
    }
    Radar* radar = nullptr;
};

} // namespace

TEST(Radar, CountsBeforeTheFilterAndListsTheNearestFour) {
    RadarRun r;
    ASSERT_TRUE(r.radar);
    // Five live monsters at 100 to 300 and the one at 720 make the count 6. The dead one and the
    // one at 721 are left out, so the range includes 720 itself.
    for (int i = 0; i < 5; ++i)
        spawn(r, {100.0f + 50.0f * float(i), 0.0f});
    tol::Enemy* dead = spawn(r, {20.0f, 0.0f});
    dead->dead = true;
    spawn(r, {721.0f, 0.0f});
    spawn(r, {720.0f, 0.0f})->kind = "far_edge";
    r.radar->scan();
    EXPECT_EQ(r.radar->count, 6);
    ASSERT_EQ(r.radar->rows.size(), 4u);
    EXPECT_LT(r.radar->rows[0].m, r.radar->rows[1].m);
    EXPECT_EQ(r.radar->rows[0].name, "Skitter");
    EXPECT_EQ(r.radar->rows[0].lv, 0);
    // The filter empties the rows but not the count, so the header still reads 6 above the
    // empty-list text.
    r.radar->filter = "players";
    r.radar->scan();
    EXPECT_EQ(r.radar->count, 6);
    EXPECT_TRUE(r.radar->rows.empty());
    r.radar->relayout();
    r.draw();
    EXPECT_EQ(HudRun::texts(*r.radar, "No targets nearby").size(), 1u);
    EXPECT_EQ(HudRun::texts(*r.radar, "Targets 6").size(), 1u);
}

TEST(Radar, NamesFromTheCatalogueOrTheKind) {
    RadarRun r;
    spawn(r, {50.0f, 0.0f}, "bat_a");
    // bat_b has a level but no name in the catalogue, so its row falls back to the kind's name and
    // keeps level 3. A look that is not in the catalogue gets level 0 as well.
    spawn(r, {60.0f, 0.0f}, "bat_b");
    spawn(r, {70.0f, 0.0f}, "unknown");
    r.radar->scan();
    ASSERT_EQ(r.radar->rows.size(), 3u);
    EXPECT_EQ(r.radar->rows[0].name, "Cave Bat");
    EXPECT_EQ(r.radar->rows[0].lv, 12);
    EXPECT_EQ(r.radar->rows[1].name, "Skitter");
    EXPECT_EQ(r.radar->rows[1].lv, 3);
    EXPECT_EQ(r.radar->rows[2].name, "Skitter");
    EXPECT_EQ(r.radar->rows[2].lv, 0);
    r.radar->relayout();
    r.draw();
    EXPECT_EQ(HudRun::texts(*r.radar, "Lv12 Cave Bat").size(), 1u);
}

TEST(Radar, DistanceUndoesTheGroundSquash) {
    RadarRun r;
    spawn(r, {0.0f, 100.0f});
    r.radar->scan();
    ASSERT_EQ(r.radar->rows.size(), 1u);
    EXPECT_NEAR(r.radar->rows[0].m, 6.48, 0.01);
    r.radar->relayout();
    r.draw();
    EXPECT_EQ(HudRun::texts(*r.radar, "6 m").size(), 1u);
}

TEST(Radar, LockedTargetComesFirst) {
    RadarRun r;
    spawn(r, {60.0f, 0.0f});
    spawn(r, {90.0f, 0.0f});
    tol::Enemy* far = spawn(r, {400.0f, 0.0f});
    // At 400 this is the farthest of the three, so only the lock can put it in row 0. The other
    // two stay sorted by distance.
    r.hero()->lock_target(far);
    r.radar->scan();
    ASSERT_EQ(r.radar->rows.size(), 3u);
    EXPECT_EQ(r.radar->rows[0].target.get(), far);
    EXPECT_LT(r.radar->rows[1].m, r.radar->rows[2].m);
}

TEST(Radar, ScansOnTheTimerAndAtOnceAfterATap) {
    RadarRun r({"--offline"});
    EXPECT_FLOAT_EQ(r.radar->size().x, Radar::W_SMALL);
    EXPECT_FLOAT_EQ(r.radar->size().y, Radar::HEAD_H);
    const int before = r.radar->scans;
    r.driver.step(60); // one second: four scans, not sixty
    EXPECT_LE(r.radar->scans - before, 5);
    EXPECT_GE(r.radar->scans - before, 3);
    r.radar->press({20.0f, 5.0f});
    EXPECT_TRUE(r.radar->expanded);
    // The tap itself does not scan. It makes the next frame do so, whatever the timer says, and
    // the new width is checked after that frame.
    const int at_tap = r.radar->scans;
    r.driver.step(1);
    EXPECT_EQ(r.radar->scans, at_tap + 1);
    EXPECT_FLOAT_EQ(r.radar->size().x, Radar::W_BIG);
    // A chip: the middle third is "players".
    r.radar->press({Radar::W_BIG / 2.0f, 15.0f});
    EXPECT_EQ(r.radar->filter, "players");
    r.radar->press({Radar::W_BIG - 1.0f, 15.0f});
    EXPECT_EQ(r.radar->filter, "monsters");
}

TEST(Radar, RowTapLocksAndTheLockedRowReleases) {
    RadarRun r;
    tol::Enemy* e = spawn(r, {80.0f, 0.0f});
    r.radar->scan();
    ASSERT_EQ(r.radar->rows.size(), 1u);
    // Rows start at y 24 and are 12 high, so 29 falls in the first row and 41 lies below a list of
    // one.
    r.radar->press({20.0f, 24.0f + 5.0f});
    EXPECT_EQ(r.hero()->locked.get(), e);
    r.driver.step(1);
    r.radar->press({20.0f, 24.0f + 5.0f});
    EXPECT_EQ(r.hero()->locked.get(), nullptr);
    // Below the rows nothing happens.
    r.radar->press({20.0f, 24.0f + 12.0f + 5.0f});
    EXPECT_EQ(r.hero()->locked.get(), nullptr);
}

TEST(Radar, TestLockActsOnce) {
    RadarRun r({"--offline", "--radar-lock"});
    // This frame has no monster to lock, and the flag must outlast it. The first scan that finds a
    // target uses it up, so the scan after the release leaves the hero without one.
    r.driver.step(1);
    tol::Enemy* first = spawn(r, {80.0f, 0.0f});
    r.radar->scan();
    EXPECT_EQ(r.hero()->locked.get(), first);
    EXPECT_FALSE(r.radar->test_lock);
    r.hero()->lock_target(nullptr);
    r.radar->scan();
    EXPECT_EQ(r.hero()->locked.get(), nullptr);
}
