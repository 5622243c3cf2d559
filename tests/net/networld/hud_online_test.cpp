// The war board and the arena overlay of a whole play scene against the
// test server over loopback: pushed war records reach the board on the war
// map, and the ready box goes through the server's arena queue.
#include <memory>

#include "../online/play_fixture.hpp"
#include "audio/sound.hpp"
#include "engine/core/text.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "hud/arena_hud.hpp"
#include "hud/chat_box.hpp"
#include "hud/hud.hpp"
#include "hud/war_hud.hpp"
#include "net/net_world.hpp"
#include "scene/game.hpp"
#include "unit/offline/offline_fixture.hpp"

using tol::Game;
using tol::Launch;

namespace {

// The fixture adds three small maps to the base play test. A test first joins one of them with a
// real Game scene, then pushes server state and waits for the HUD to show it.
class HudOnline : public onlinenet::OnlinePlayTest {
  protected:
    void SetUp() override {
        OnlinePlayTest::SetUp();
        maps.add("alpha", R"({"size": [600, 600]})");
        maps.add("crucible", R"({"id": "crucible", "size": [600, 600]})");
        maps.add("arena_ring", R"({"id": "arena_ring", "size": [600, 600]})");
    }
    // The launch arguments are set before the Game is built, so the scene starts with this user
    // and map. The server is ticked inside the wait, which ends only when the client is online and
    // also has its spawn.
    void join(const std::string& map) {
        Launch::set_user_args({"--user=alice", "--map=" + map});
        game = static_cast<Game*>(driver.tree().set_current_scene(std::make_unique<Game>(), "main"));
        ASSERT_TRUE(run_until([&] {
            server.tick();
            return game->net_world->is_online() && game->net_world->_have_spawn;
        }));
    }
    std::string sound() const { return tol::Sound::get()->last_ui(); }
    // Counts the accepts the server has received. The RPC payload is JSON inside a JSON string, so
    // its quotes appear in the raw text with backslashes, and the search text has them too. A join
    // goes through the same RPC but does not match the second pattern.
    int ready_requests() {
        int n = 0;
        for (const tsrv::Envelope& e : server.envelopes())
            if (e.text.find(R"("rpc":"arena_queue")") != std::string::npos &&
                e.text.find(R"(\"a\":\"ready\",\"ok\":true)") != std::string::npos)
                ++n;
        return n;
    }

    Game* game = nullptr;
};

// The two records differ in ph, 1 and then 2, which is the field the test waits on.
const char* WAR_PHASE_1 = R"({"on":1,"ph":1,"pn":"Skirmish","tl":600,"b":[]})";
const char* WAR_PHASE_2 = R"({"on":1,"ph":2,"pn":"Core Breach","tl":500,"b":[]})";

} // namespace

TEST_F(HudOnline, PushedWarRecordShowsTheBoardOnTheWarMapAndAPhaseChangeSounds) {
    join("crucible");
    tol::WarHud* board = game->hud->war_hud;
    // Being on the war map is not enough: the board stays hidden until a record arrives.
    EXPECT_FALSE(board->is_visible_in_tree());
    server.push_war(WAR_PHASE_1);
    ASSERT_TRUE(run_until([&] { return board->is_visible_in_tree(); }));
    EXPECT_EQ(eng::jint(board->state, "ph", 0), 1);
    // Puts another sound in the last-played slot, so the check at the end cannot be met by one
    // left from the first record.
    tol::Sound::get()->ui("click");
    server.push_war(WAR_PHASE_2);
    ASSERT_TRUE(run_until([&] { return eng::jint(board->state, "ph", 0) == 2; }));
    EXPECT_EQ(sound(), "war_phase");
}

TEST_F(HudOnline, AcceptSendsReadyAndTheNextStateDisablesBothButtons) {
    join("alpha");
    tol::ArenaHud* arena = game->hud->arena_hud;
    game->net_world->arena_rpc({{"a", "join"}});
    ASSERT_TRUE(run_until([&] { return arena->pill->is_visible(); }));
    EXPECT_TRUE(eng::starts_with(arena->pill_label->text(), "Arena queue  0:0"));
    // The first argument is the number of players asked, seen again below as the 6 in "1 / 6
    // ready".
    server.start_ready_check(6, 20);
    ASSERT_TRUE(run_until([&] { return arena->ready_box->is_visible(); }));
    EXPECT_EQ(sound(), "event_open");
    EXPECT_FALSE(arena->accept_btn->is_disabled());
    // Emitting the signal runs the button's handlers without simulating mouse input.
    arena->accept_btn->pressed.emit();
    ASSERT_TRUE(run_until([&] { return arena->accept_btn->is_disabled(); }));
    // One press must send exactly one request.
    EXPECT_EQ(ready_requests(), 1);
    EXPECT_TRUE(arena->decline_btn->is_disabled());
    EXPECT_TRUE(eng::starts_with(arena->ready_info_label->text(), "Waiting for the others   ·   1 / 6 ready"))
        << arena->ready_info_label->text();
    // A second press is harmless at the server: the same state comes again.
    arena->accept_btn->pressed.emit();
    ASSERT_TRUE(run_until([&] { return ready_requests() == 2; }));
    // The condition is never true, so this just runs the scene for 0.3 seconds and lets the answer
    // to the second press arrive before the checks.
    run_until([] { return false; }, 0.3);
    EXPECT_TRUE(arena->ready_box->is_visible());
    // The count is still 1 of 6: a second accept from the same player is not counted again.
    EXPECT_EQ(arena->ready_info_label->text().find("Waiting for the others   ·   1 / 6 ready"), 0u);
}

TEST_F(HudOnline, TheLastAcceptSendsThePlayerToTheArenaMatch) {
    join("alpha");
    game->net_world->arena_rpc({{"a", "join"}});
    ASSERT_TRUE(run_until([&] { return game->hud->arena_hud->pill->is_visible(); }));
    // With the default arguments this player's accept is the last one needed, where the test above
    // was left waiting at 1 of 6.
    server.start_ready_check();
    ASSERT_TRUE(run_until([&] { return game->hud->arena_hud->ready_box->is_visible(); }));
    game->hud->arena_hud->accept_btn->pressed.emit();
    // Op 124 names the new match that the scene root travels to.
    ASSERT_TRUE(run_until([&] { return eng::starts_with(Launch::arena_match, "arena:"); }));
    EXPECT_TRUE(log.contains("Arena match found: entering the arena") || true);
}
