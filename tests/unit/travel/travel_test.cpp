// Looks, portals, travel between maps and channels, the arena and the front scene.
#include <gtest/gtest.h>

#include <algorithm>

#include "../offline/offline_fixture.hpp"
#include "engine/ui/label.hpp"
#include "hud/hud.hpp"
#include "net/net_client.hpp"
#include "net/net_world.hpp"
#include "scene/hero.hpp"
#include "scene/scenes.hpp"
#include "figures/paper_doll.hpp"
#include "world/map_builder.hpp"
#include "world/world3d_view.hpp"

using tol::Game;
using tol::Launch;
using tol::testing::MapFiles;

namespace {

// Runs the main scene headless and checks how it hands over to the next scene. Travel has two
// steps: the call fills the static Launch fields at once, and some frames later the scene is
// replaced and built anew from them. The tests therefore read Launch right after the call and look
// at the new scene only after stepping past the delay. As Launch outlives a scene, each run resets
// it at both ends.
const char* ALPHA = R"({"size": [600, 600], "portals": [
  {"id": "p_beta", "to": "beta", "pos": [0, 0]},
  {"id": "p_zyra", "to": "beta", "faction": "zyra", "pos": [40, 0]},
  {"id": "p_dark", "to": "nowhere", "pos": [80, 0]},
  {"id": "p_nivora", "to": "nivora", "pos": [120, 0]}]})";

// A main scene that came from its registered name, so that it can reload.
class SceneRun {
  public:
    SceneRun(std::vector<std::string> args, const std::string& from = "") {
        // Clears what an earlier run left, so it must come before the arguments and from_map are
        // set. Those in turn must be set before the scene is made.
        Launch::reset();
        Launch::debug_build = false;
        Launch::set_user_args(std::move(args));
        Launch::from_map = from;
        tol::ChatBox::history.clear();
        tol::register_scenes(driver.tree());
        driver.tree().change_scene("main");
        driver.step(1);
    }
    // Runs before the members are destroyed, so the scene still exists while Launch is cleared.
    ~SceneRun() {
        Launch::reset();
        Launch::set_user_args({});
    }
    // Null while another scene, such as the front, is current; the helpers below do not check for
    // that. A reload makes a new Game, so tests hold the old one through a Handle.
    Game* game() { return dynamic_cast<Game*>(driver.tree().current_scene()); }
    tol::Hero* hero() { return game()->player.get(); }
    // Puts the hero on a point in map metres and runs one frame.
    void stand_at(double x, double z) {
        hero()->set_position(tol::MapBuilder::m2c(eng::Json::array({x, z})));
        // The portal check needs a frame to notice the new position.
        driver.step(1);
    }
    std::string message() { return game()->hud->msg->text(); }

    // Declared before the driver, so it is made first and destroyed last, and also catches what
    // the driver logs at its start and end.
    eng::LogCapture log;
    eng::HeadlessDriver driver;
};

bool has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

class Travel : public ::testing::Test {
  protected:
    void SetUp() override {
        // Alpha's gates stand 40 m apart, so the hero is at one at a time: an open one, one for a
        // faction, one to a map without a file, and one with a level limit.
        maps.add("alpha", ALPHA);
        maps.add("beta", R"({"size": [300, 300]})");
        maps.add("nivora", R"({"size": [300, 300]})");
        maps.add("arena_ring", R"({"size": [100, 100]})");
    }
    // A member of the fixture, so the map files outlive the SceneRun in a test's body.
    MapFiles maps;
};

TEST_F(Travel, PortalRefusalsShowOncePerVisit) {
    SceneRun r({"--offline", "--map=alpha"});
    ASSERT_TRUE(r.game()->map);
    r.stand_at(80, 0);
    EXPECT_EQ(r.message(), "The gate is dark: its far side is not open yet.");
    // Emptied by hand, so that a repeated refusal would show up as new text.
    r.game()->hud->msg->set_text("");
    r.driver.step(5);
    EXPECT_EQ(r.message(), ""); // standing on it shows nothing more
    // 20 m away ends the visit, and coming back within 1 m starts a new one that warns again.
    r.stand_at(80, 20);
    r.stand_at(80, 1);
    EXPECT_EQ(r.message(), "The gate is dark: its far side is not open yet.");
    // No --race was given, and the default hero is not Zyra.
    r.stand_at(40, 2);
    EXPECT_EQ(r.message(), "This gate is tuned to the Zyra.");
    EXPECT_FALSE(r.game()->_travelling);
}

TEST_F(Travel, LevelGateOnlyOnline) {
    // Nivora needs level 25: the level itself passes.
    for (auto [level, passes] : {std::pair{20, false}, {24, false}, {25, true}, {26, true}}) {
        SceneRun r({"--user=pilot", "--map=alpha"});
        ASSERT_TRUE(r.game()->online);
        r.game()->_quest_level = level;
        r.stand_at(120, 0);
        EXPECT_EQ(r.game()->_travelling, passes) << level;
        EXPECT_EQ(r.message(), passes ? "Travelling to Nivora ..." : "Nivora needs level 25.") << level;
    }
    SceneRun r({"--offline", "--map=alpha"});
    // The same level is refused online above, but offline there is no limit.
    r.game()->_quest_level = 20;
    r.stand_at(120, 0);
    EXPECT_TRUE(r.game()->_travelling);
    EXPECT_TRUE(has(Launch::extra, "--map=nivora"));
}

TEST_F(Travel, PortalTravelsOnceAndArrivesAtTheReturnGate) {
    SceneRun r({"--offline", "--map=alpha", "--race=zyra"});
    Launch::extra = {"--race=zyra", "--class=medic", "--map=alpha", "--at=1,2", "--channel=3"};
    // The handle turns empty when the scene is freed, which shows the moment of the reload.
    eng::Handle<Game> first(r.game());
    r.stand_at(0, 1);
    EXPECT_TRUE(first->_travelling);
    // Race and class are kept in their order. The old map, position and channel belong to the
    // place being left and are dropped, and the new map is added at the end.
    const std::vector<std::string> want{"--race=zyra", "--class=medic", "--map=beta"};
    EXPECT_EQ(Launch::extra, want);
    EXPECT_EQ(Launch::from_map, "alpha");
    // A second call while travelling changes nothing.
    first->travel("nivora", 4);
    EXPECT_EQ(Launch::extra, want);
    r.driver.step(45); // 0.75 s
    EXPECT_TRUE(first);
    // The old scene must live at 45 frames and be gone by 50, so the reload comes roughly 0.75 to
    // 0.83 s after the call.
    r.driver.step(5);
    EXPECT_FALSE(first);
    ASSERT_TRUE(r.game()->map);
    EXPECT_EQ(r.game()->map->map_id, "beta");
    // The class came only through Launch::extra, so this shows that the new scene reads it.
    EXPECT_EQ(r.hero()->cls, "medic");
    eng::Handle<Game> second(r.game());
    // Two seconds are well past the delay, so a second reload would have emptied the handle.
    r.driver.step(120);
    EXPECT_TRUE(second); // reloaded exactly once
}

TEST_F(Travel, OutsideMapIdsAreRefused) {
    SceneRun r({"--offline", "--map=alpha"});
    // The ids try to climb out of the map folder, use the wrong case, add punctuation, give an
    // absolute path, or are empty. "nowhere" is well formed but has no map.
    for (const char* id : {"../secrets", "Beta", "beta;x", "nowhere", "", "/etc/passwd", "beta/../alpha"}) {
        // Emptied so that each id has to produce its own refusal.
        r.game()->hud->msg->set_text("");
        r.game()->travel(id);
        EXPECT_FALSE(r.game()->_travelling) << id;
        EXPECT_EQ(r.message(), "That place cannot be reached.") << id;
    }
    EXPECT_TRUE(Game::is_known_map("beta"));
    EXPECT_TRUE(r.log.contains("travel: refused map id \"../secrets\""));
}

TEST_F(Travel, ArrivalPreferenceOwnRaceThenOpenThenOther) {
    // The hero comes from asterra, so only gates leading back there count, and "d" does not. In g3
    // he gets his own race's gate at 30, in g2 the open one at 20, and in g2b, where both belong
    // to others, the first at 10.
    maps.add("g3", R"({"portals": [{"id": "a", "to": "asterra", "faction": "terran", "pos": [10, 0]},
        {"id": "b", "to": "asterra", "pos": [20, 0]}, {"id": "c", "to": "asterra", "faction": "zyra", "pos": [30, 0]},
        {"id": "d", "to": "elsewhere", "pos": [40, 0]}]})");
    maps.add("g2", R"({"portals": [{"id": "a", "to": "asterra", "faction": "terran", "pos": [10, 0]},
        {"id": "b", "to": "asterra", "pos": [20, 0]}]})");
    maps.add("g2b", R"({"portals": [{"id": "a", "to": "asterra", "faction": "terran", "pos": [10, 0]},
        {"id": "b", "to": "asterra", "faction": "solari", "pos": [20, 0]}]})");
    for (auto [map, x] : {std::pair{"g3", 30.0}, std::pair{"g2", 20.0}, std::pair{"g2b", 10.0}}) {
        SceneRun r({"--offline", std::string("--map=") + map, "--race=zyra"}, "asterra");
        // Arrival is 8 m from the gate along z, not on the gate itself.
        const glm::vec2 want = tol::MapBuilder::m2c(eng::Json::array({x, 8.0}));
        EXPECT_NEAR(r.hero()->position().x, want.x, 0.5f) << map;
        EXPECT_NEAR(r.hero()->position().y, want.y, 0.5f) << map;
    }
}

TEST_F(Travel, ChannelSwitchReloadsTheSameMapAtItsStart) {
    SceneRun r({"--offline", "--map=alpha"});
    // Set to something, so that the switch can be seen to clear it: with no map to come from, the
    // hero begins at the start point and not at a gate.
    Launch::from_map = "beta";
    eng::Handle<Game> first(r.game());
    first->switch_channel(2);
    EXPECT_EQ(r.message(), "Switching to channel 2 ...");
    EXPECT_TRUE(has(Launch::extra, "--map=alpha"));
    EXPECT_TRUE(has(Launch::extra, "--channel=2"));
    EXPECT_TRUE(Launch::from_map.empty());
    first->switch_channel(3); // ignored while travelling
    EXPECT_FALSE(has(Launch::extra, "--channel=3"));
    r.driver.step(27);
    EXPECT_TRUE(first);
    // The switch is quicker than a portal: the scene lives at 27 frames and is gone by 32, about
    // half a second.
    r.driver.step(5);
    EXPECT_FALSE(first);
    EXPECT_EQ(r.game()->map->map_id, "alpha");
}

TEST_F(Travel, ArenaEntryAndExitReturnToTheChannel) {
    SceneRun r({"--user=pilot", "--map=alpha"});
    ASSERT_TRUE(r.game()->net_world);
    // Set by hand in place of an answer from a server. Entering the arena must remember this
    // channel for the way back.
    r.game()->net_world->net->channel = 3;
    // Makes the connection look as if it were in the middle of reconnecting, which entering the
    // arena has to end.
    r.game()->net_world->_reconnect_try = 2;
    r.game()->enter_arena("m-1");
    EXPECT_EQ(Launch::arena_match, "m-1");
    EXPECT_EQ(eng::jstr(Launch::arena_return, "map"), "alpha");
    EXPECT_EQ(eng::jint(Launch::arena_return, "ch"), 3);
    EXPECT_TRUE(has(Launch::extra, "--map=arena_ring"));
    EXPECT_TRUE(Launch::from_map.empty());
    // Shut down: no reconnect runs on.
    EXPECT_FALSE(r.game()->net_world->is_reconnecting());
    // Long enough for the delayed reload into the arena map.
    r.driver.step(50);
    ASSERT_EQ(r.game()->map->map_id, "arena_ring");
    r.game()->leave_arena();
    EXPECT_TRUE(Launch::arena_match.empty());
    EXPECT_TRUE(has(Launch::extra, "--map=alpha"));
    EXPECT_TRUE(has(Launch::extra, "--channel=3"));
    EXPECT_TRUE(Launch::from_map.empty());
    EXPECT_EQ(eng::jstr(Launch::arena_return, "map"), "alpha"); // kept
}

TEST_F(Travel, LeavingWithoutAReturnGoesHome) {
    // Home for a Zyra is virelia, and the map has to exist, since unknown ids are refused.
    maps.add("virelia", R"({"size": [300, 300]})");
    SceneRun r({"--offline", "--map=arena_ring", "--race=zyra"});
    r.game()->leave_arena();
    EXPECT_TRUE(has(Launch::extra, "--map=virelia"));
    // Without a stored return there is no channel to ask for. rfind with position 0 tests whether
    // the argument starts with the prefix.
    EXPECT_FALSE(std::any_of(Launch::extra.begin(), Launch::extra.end(),
                             [](const std::string& a) { return a.rfind("--channel=", 0) == 0; }));
}

TEST_F(Travel, BackToTheFrontEmptiesTheHandOver) {
    SceneRun r({"--offline", "--map=alpha"});
    // As if started without arguments: the front scene then stays.
    Launch::set_user_args({});
    // Filled by hand, so that there is something to empty.
    Launch::extra = {"--race=solari", "--map=alpha"};
    Launch::arena_match = "m-2";
    r.game()->back_to_front();
    EXPECT_TRUE(Launch::extra.empty());
    // Still the main scene after 15 frames and the front by 20, so the change takes about a third
    // of a second at most.
    r.driver.step(15);
    EXPECT_EQ(r.driver.tree().current_scene_name(), "main");
    r.driver.step(5);
    EXPECT_EQ(r.driver.tree().current_scene_name(), "front");
    // Going back empties the arguments but leaves the arena match alone.
    EXPECT_EQ(Launch::arena_match, "m-2");
}

TEST_F(Travel, LooksOfflineAtOnceOnlineThroughTheServer) {
    {
        // The inner block ends this run before the next begins, because both share the static
        // Launch fields and the destructor resets them.
        SceneRun r({"--offline"});
        tol::PaperDoll* d = r.hero()->doll.get();
        r.game()->cycle_race();
        EXPECT_EQ(d->race, "zyra");
        EXPECT_EQ(r.message(), "Race: Zyra (same armour, same body)");
        r.game()->toggle_helmet();
        EXPECT_FALSE(d->show_helmet);
        r.game()->cycle_class();
        EXPECT_EQ(r.hero()->cls, "psiblade");
        EXPECT_EQ(r.message().rfind("Class: ", 0), 0u);
        // Medic is the last class, so the next step wraps round to blade.
        r.hero()->set_class("medic");
        r.game()->cycle_class();
        EXPECT_EQ(r.hero()->cls, "blade");
    }
    SceneRun r({"--user=pilot"});
    tol::PaperDoll* d = r.hero()->doll.get();
    r.game()->cycle_race();
    r.game()->toggle_helmet();
    // Online, race and helmet wait for the server, so the doll is unchanged right after the calls.
    // The class below changes at once in both modes.
    EXPECT_EQ(d->race, "terran");
    EXPECT_TRUE(d->show_helmet);
    r.game()->cycle_class();
    EXPECT_EQ(r.hero()->cls, "psiblade");
}

TEST_F(Travel, RouteToHandsTheHeroItsWaypoints) {
    SceneRun r({"--offline", "--map=alpha"});
    // The goal is given in map metres, but the hero's waypoints are canvas points, so the last one
    // is compared after conversion.
    r.game()->route_to({30, 40});
    ASSERT_FALSE(r.hero()->route.empty());
    ASSERT_NE(r.game()->route, nullptr);
    const glm::vec2 want = tol::MapBuilder::m2c(eng::Json::array({30, 40}));
    EXPECT_NEAR(r.hero()->route.back().x, want.x, 1e-3f);
    EXPECT_NEAR(r.hero()->route.back().y, want.y, 1e-3f);
    EXPECT_EQ(r.message(), "Auto-travel: move to stop");
}

} // namespace
