// The whole offline loop: monsters spawn, the hero hunts them, they drop
// coins and chips, the hero picks them up.
#include <gtest/gtest.h>

#include "offline_fixture.hpp"
#include "scene/hero.hpp"

using tol::testing::OfflineRun;

namespace {

TEST(OfflineHunt, AutoHuntKillsAndCollects) {
    OfflineRun r({"--offline", "--auto-hunt"});
    r.driver.step(70); // auto-hunt switches on after a second
    ASSERT_TRUE(r.game->player->auto_hunt);
    for (int i = 0; i < 90 * 20 && (r.game->kills < 5 || r.game->credits == 0); ++i)
        r.driver.step(1, 0.05);
    EXPECT_GE(r.game->kills, 5);
    EXPECT_GT(r.game->credits, 0);
    EXPECT_TRUE(r.log.contains("HUNT on=true"));
}

} // namespace
