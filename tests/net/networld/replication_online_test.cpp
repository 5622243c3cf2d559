// Two online worlds (alice and bob, each a whole play scene) on one test
// server over loopback: each sees the other with name, race and a position
// that follows the other's moves; a monster the server removes dies in
// place; a hero that leaves view is freed; server loot is picked up.
#include <algorithm>
#include <memory>

#include "../online/fixture.hpp"
#include "engine/input/input.hpp"
#include "figures/paper_doll.hpp"
#include "hud/chat_box.hpp"
#include "net/net_client.hpp"
#include "net/net_world.hpp"
#include "net/remote_player.hpp"
#include "scene/game.hpp"
#include "scene/hero.hpp"
#include "scene/loot.hpp"
#include "scene/monster.hpp"
#include "unit/offline/offline_fixture.hpp"

using tol::Game;
using tol::Launch;
using tol::NetWorld;
using tol::RemotePlayer;

namespace {

class SnapshotOnline : public onlinenet::OnlineNetTest {
  protected:
    void SetUp() override {
        opts.snapshot_hz = 0; // rounds by tick() while the frames run
        OnlineNetTest::SetUp();
        maps.add("alpha", R"({"size": [2400, 2400]})");
        Launch::debug_build = false;
        tol::ChatBox::history.clear();
    }
    // A play scene for a user: the first is the current scene, the second
    // runs beside it under the root.
    Game* scene(const std::string& user, const std::string& race) {
        Launch::set_user_args({"--user=" + user, "--map=alpha", "--race=" + race});
        if (!alice)
            return static_cast<Game*>(driver.tree().set_current_scene(std::make_unique<Game>(), "main"));
        return driver.tree().root()->add_child(std::make_unique<Game>());
    }
    void frame(double dt) override { driver.step(1, dt); }
    static bool joined(Game* g) {
        return g->net_world && g->net_world->is_online() && g->net_world->_have_spawn;
    }
    static RemotePlayer* sees(Game* g, const std::string& uid) {
        auto& ps = g->net_world->players;
        auto it = ps.find(uid);
        return it == ps.end() ? nullptr : it->second.get();
    }
    std::string match() { return alice->net_world->net->match_id; }

    tol::testing::MapFiles maps;
    eng::LogCapture log;
    eng::HeadlessDriver driver;
    Game* alice = nullptr;
    Game* bob = nullptr;
};

TEST_F(SnapshotOnline, TwoHeroesSeeEachOtherMonstersDieAndLootIsPickedUp) {
    alice = scene("alice", "zyra");
    ASSERT_TRUE(live_until([&] { return joined(alice); }));
    bob = scene("bob", "solari");
    ASSERT_TRUE(live_until([&] { return joined(bob); }));
    const std::string a_uid = alice->net_world->my_uid();
    const std::string b_uid = bob->net_world->my_uid();
    ASSERT_NE(a_uid, b_uid);

    // Each sees the other with its name and race.
    ASSERT_TRUE(live_until([&] { return sees(alice, b_uid) && sees(bob, a_uid); }));
    ASSERT_TRUE(
        live_until([&] { return sees(alice, b_uid)->race == "solari" && sees(bob, a_uid)->race == "zyra"; }));
    EXPECT_EQ(sees(alice, b_uid)->display_name, "bob");
    EXPECT_EQ(sees(bob, a_uid)->display_name, "alice");
    EXPECT_EQ(sees(alice, b_uid)->doll->race, "solari");

    // Bob walks: alice's view of him follows.
    bob->player->set_position({300, 200});
    ASSERT_TRUE(live_until(
        [&] { return glm::distance(sees(alice, b_uid)->position(), glm::vec2(300, 200)) < 1.0f; }));

    // A monster the server removes dies where it stands.
    server.add_monster(match(), {"m-test", 200, 80, 50, 90, "gloop", "gloop"});
    ASSERT_TRUE(live_until([&] { return alice->net_world->enemies.contains("m-test"); }));
    tol::Enemy* m = alice->net_world->enemies["m-test"].get();
    EXPECT_EQ(m->kind, "gloop");
    server.remove_monster(match(), "m-test");
    ASSERT_TRUE(live_until([&] { return !alice->net_world->enemies.contains("m-test"); }));
    EXPECT_TRUE(m->dead);

    // Loot in reach is asked for and taken; its credits reach the hero record.
    const glm::vec2 at = alice->player->position();
    server.add_loot(match(), {"l-test", at.x + 10, at.y, "coin", 7});
    ASSERT_TRUE(live_until([&] { return server.credits(a_uid) == 7; }));
    ASSERT_TRUE(live_until([&] { return !alice->net_world->loots.contains("l-test"); }));

    // Bob leaves alice's view: his node is freed.
    RemotePlayer* seen = sees(alice, b_uid);
    eng::Handle<RemotePlayer> h(seen);
    bob->player->set_position({1100, 80});
    ASSERT_TRUE(live_until([&] { return !sees(alice, b_uid); }));
    driver.step(1);
    EXPECT_FALSE(h);
}

} // namespace
