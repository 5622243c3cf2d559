// Auto-travel on a packaged map: from asterra's town to a spawn whose
// straight way is blocked, frame by frame until "Arrived".
#include <gtest/gtest.h>

#include "../offline/offline_fixture.hpp"
#include "engine/ui/label.hpp"
#include "hud/hud.hpp"
#include "scene/hero.hpp"
#include "scene/launch.hpp"
#include "world/map_builder.hpp"
#include "world/route_planner.hpp"
#include "world/world3d_view.hpp"

using tol::MapBuilder;
using tol::World3DView;
using tol::testing::OfflineRun;

namespace {

// Walks the hero through a real offline game and checks his position on every frame against the
// map's round blockers. The goal is chosen from the map's own spawns, so that a straight walk
// would fail, and the route comes from the game itself. Distances are in metres, converted here
// from canvas points.
glm::vec2 metres(glm::vec2 canvas) {
    const glm::vec3 m = World3DView::to_3d(canvas);
    return {m.x, m.z};
}

TEST(AutoTravel, TheHeroWalksRoundBuildingsToASpawnAndArrives) {
    eng::Content::reset_to_defaults();
    OfflineRun r({"--offline", "--map=asterra"});
    r.driver.step(1);
    tol::Hero* hero = r.game->player.get();
    MapBuilder* map = r.game->map.get();
    ASSERT_TRUE(hero && map);
    const glm::vec2 start = metres(hero->global_position());
    // The nearest spawn the hero cannot walk to in a straight line.
    tol::RoutePlanner probe(map->layout, map);
    std::optional<glm::vec2> goal;
    for (const MapBuilder::SpawnGroup& s : map->spawns) {
        const glm::vec2 g = metres(s.pos);
        // Skips spawns inside something solid, which cannot be reached, and those in plain sight,
        // which need no detour.
        if (probe.solid_at(g) || probe.clear(start, g)) continue;
        if (!goal || glm::length(g - start) < glm::length(*goal - start)) goal = g;
    }
    ASSERT_TRUE(goal);
    r.game->route_to(*goal);
    // More than one waypoint shows that the route bends.
    ASSERT_GT(hero->route.size(), 1u);
    const std::vector<MapBuilder::BlockerCircle> circles = map->circles();
    bool arrived = false;
    // At most 7200 frames, two minutes at 60 frames a second.
    for (int frame = 0; frame < 60 * 120 && !arrived; ++frame) {
        for (eng::Node* e : r.driver.tree().get_nodes_in_group("enemies"))
            e->queue_free(); // nothing to fight on the way
        r.driver.step(1);
        const glm::vec2 at = metres(hero->global_position());
        for (const MapBuilder::BlockerCircle& c : circles)
            ASSERT_GE(glm::length(at - c.c), c.r - 0.02)
                << "frame " << frame << " at " << at.x << ", " << at.y;
        // A filled from_map means that the hero strayed into a portal.
        ASSERT_TRUE(tol::Launch::from_map.empty()) << "travel started at frame " << frame;
        arrived = hero->route.empty() && r.game->hud->msg->text() == "Arrived";
    }
    EXPECT_TRUE(arrived);
    EXPECT_LT(glm::length(metres(hero->global_position()) - *goal), 2.0f);
}

} // namespace
