// The quest tracker and the voice taunts of a whole play scene against the
// test server over loopback: asterra's first quests walked by the tracker's
// reports, the PvP switch, saving, fetching and caching a voice line (and
// dropping an oversize one), and the taunt button after a pushed kill.
#include <memory>

#include "../online/play_fixture.hpp"
#include "audio/sound.hpp"
#include "engine/audio/audio_player.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/rich_text_label.hpp"
#include "hud/chat_box.hpp"
#include "hud/hud.hpp"
#include "hud/taunt_button.hpp"
#include "net/net_client.hpp"
#include "net/net_world.hpp"
#include "scene/game.hpp"
#include "scene/hero.hpp"
#include "scene/monster.hpp"
#include "scene/quests.hpp"
#include "scene/voice_taunt.hpp"
#include "unit/offline/offline_fixture.hpp"

using tol::Game;
using tol::Launch;

namespace {

// Plays quest chains, the PvP switch and voice taunts in a whole scene and checks the state of the
// tracker, the buttons and the sound output against what the server recorded. Each test begins
// with join, which starts the scene as alice, waits until the hero is placed and fills game,
// world, q and uid; the helpers read through those pointers and are of no use before it. The tests
// then run frames that tick the server before stepping the scene, so the server's state moves on
// with each frame.
class Quests : public onlinenet::OnlinePlayTest {
  protected:
    void SetUp() override {
        OnlinePlayTest::SetUp();
        maps.add("alpha", R"({"size": [600, 600]})");
        maps.add("nivora", R"({"size": [600, 600]})");
    }
    void frame(double dt) override {
        server.tick();
        driver.step(1, dt);
    }
    void join(const std::string& map) {
        Launch::set_user_args({"--user=alice", "--map=" + map});
        game = static_cast<Game*>(driver.tree().set_current_scene(std::make_unique<Game>(), "main"));
        ASSERT_TRUE(run_until([&] { return game->net_world->is_online() && game->net_world->_have_spawn; }));
        world = game->net_world.get();
        q = world->quests.get();
        ASSERT_TRUE(q);
        uid = world->my_uid();
    }
    std::string quest_id() const { return eng::jstr(q->quest, "id"); }
    int rpc_count(const std::string& id) {
        int n = 0;
        for (const std::string& p : paths())
            if (p == "/api/rpc/" + id) ++n;
        return n;
    }
    tol::GameClient* client() { return world->net->client.get(); }
    // Points into the world's net client and is valid only as long as that lives.
    const tol::GameSession* session() { return &world->net->session; }

    Game* game = nullptr;
    tol::NetWorld* world = nullptr;
    tol::Quests* q = nullptr;
    std::string uid;
};

TEST_F(Quests, TheTrackerLeadsThroughAsterrasFirstQuests) {
    join("asterra");
    ASSERT_TRUE(run_until([&] { return quest_id() == "asterra_arrival"; }));
    ASSERT_TRUE(q->panel->is_visible());
    EXPECT_NE(q->label->get_parsed_text().find("Report to Marshal Orrin"), std::string::npos)
        << q->label->get_parsed_text();

    // A tap routes the hero to the marshal; in reach, the talk report moves the chain on.
    ASSERT_TRUE(tol::Quests::go(game, q->quest));
    ASSERT_TRUE(run_until([&] { return quest_id() == "asterra_armed"; }, 20.0, 3.0));
    EXPECT_EQ(server.quest_id(uid, "asterra"), "asterra_armed");
    EXPECT_EQ(q->level, 2) << "the step's experience came with op 113";

    // The equip step: equipping from the bag.
    server.seed_bag(uid, R"([{"id": "w1", "slot": "weapon", "tier": 1, "set": "recruit"}])");
    pump(0.3);
    world->send_equip("w1");
    ASSERT_TRUE(run_until([&] { return quest_id() == "asterra_first_hunt"; }));

    // The kill step counts the server's kills of its monster kind.
    EXPECT_EQ(eng::jstr(q->quest, "target"), "field_clipper");
    const glm::vec2 me = game->player->global_position();
    const std::string match = world->net->match_id;
    // Three kills with ids clip0 to clip2, each monster placed 4 units beside the hero and gone
    // before the next is added.
    for (int i = 0; i < 3; ++i) {
        const std::string id = "clip" + std::to_string(i);
        server.add_monster(match, {id, me.x + 4.0, me.y, 60, 60, "field_clipper", ""});
        // The entry can exist while its handle is empty, and count comes first so that operator[]
        // does not insert one.
        ASSERT_TRUE(run_until([&] { return world->enemies.count(id) && world->enemies[id]; }));
        // The condition also acts: it attacks on each pass, as one hit need not kill, and ends
        // when the server's own list has lost the monster. The client's entry is looked up anew
        // because it may go away in between.
        ASSERT_TRUE(run_until(
            [&] {
                if (auto it = world->enemies.find(id); it != world->enemies.end() && it->second)
                    world->local_attack(it->second.get());
                const std::vector<tsrv::Monster> left = server.monsters(match);
                return std::none_of(left.begin(), left.end(),
                                    [&](const tsrv::Monster& m) { return m.id == id; });
            },
            5.0));
    }
    ASSERT_TRUE(run_until([&] { return quest_id() == "asterra_trophies"; })) << q->quest.dump();
    // Counted from 1: arrival, armed, first hunt, then trophies as the fourth.
    EXPECT_EQ(eng::jint(q->quest, "step", 0), 4);

    // The smith is a few steps away in town.
    ASSERT_TRUE(tol::Quests::go(game, q->quest));
    ASSERT_TRUE(run_until([&] { return quest_id() == "asterra_relay_cells"; }, 20.0, 3.0));

    // The collect step: the hero is put on each orb (on both sides, as a
    // short hop is not corrected by the snapshots), and the tracker reports
    // the one it stands on until none is left.
    const eng::Json pts = eng::jget(q->quest, "pts");
    ASSERT_EQ(pts.size(), 3u);
    for (const eng::Json& p : pts) {
        const double x = eng::jnum(p, "x"), y = eng::jnum(p, "y");
        server.set_hero(uid, "x", std::to_string(x));
        server.set_hero(uid, "y", std::to_string(y));
        game->player->set_position({float(x), float(y)});
        // A route left from the walk to the smith would carry the hero off the orb again.
        game->player->route.clear();
        // An orb counts as taken when its k is gone from the tracker's current list. The quest id
        // is tested too, since after the last orb the next quest replaces this one and its list
        // need not say anything about these orbs.
        ASSERT_TRUE(run_until([&] {
            const eng::Json& left = eng::jget(q->quest, "pts");
            return quest_id() != "asterra_relay_cells" ||
                   std::none_of(left.begin(), left.end(),
                                [&](const eng::Json& o) { return eng::jint(o, "k") == eng::jint(p, "k"); });
        })) << q->quest.dump();
    }
    ASSERT_TRUE(run_until([&] { return quest_id() == "asterra_pest_control"; }));
    EXPECT_EQ(q->level, 6);
}

TEST_F(Quests, ThePvpSwitchFollowsTheServer) {
    join("nivora");
    ASSERT_TRUE(q->pvp_button);
    eng::Button* b = q->pvp_button.get();
    EXPECT_EQ(b->text(), "PvP OFF");
    b->pressed.emit();
    // The press only asks: my_pvp and then the text change once the server has answered.
    ASSERT_TRUE(run_until([&] { return world->my_pvp; }));
    ASSERT_TRUE(run_until([&] { return b->text() == "PvP ON"; }));
    b->pressed.emit();
    ASSERT_TRUE(run_until([&] { return !world->my_pvp && b->text() == "PvP OFF"; }));
}

TEST_F(Quests, AtTheChainsEndTheTrackerSaysSo) {
    join("nivora");
    ASSERT_TRUE(run_until([&] { return quest_id() == "nivora_report"; }));
    const int total = int(eng::jint(q->quest, "total", 0));
    EXPECT_EQ(total, 8) << "the shared steps and the terran ones";
    // All 8 steps are advanced on the server with no frame in between, so the client has only to
    // catch up with the end of the chain.
    for (int i = 0; i < total; ++i)
        server.advance_quest(uid, "nivora");
    ASSERT_TRUE(run_until([&] { return eng::jget(q->quest, "done") == true; }));
    EXPECT_EQ(tol::Sound::get()->last_ui(), "quest_chain");
    EXPECT_EQ(q->label->get_parsed_text(), "All quests here are done.");
    EXPECT_EQ(server.quest_id(uid, "nivora"), "done");
}

class VoiceTaunt : public Quests {};

TEST_F(VoiceTaunt, SaveFetchAndCacheALine) {
    join("alpha");
    tol::VoiceTaunt* v = tol::VoiceTaunt::get();
    // At one byte a sample and 11025 samples a second, 2000 bytes last about 0.18 s, well under
    // the 3 s limit.
    const tol::VoiceLine line(2000, 0x90);
    EXPECT_EQ(await(v->save_own(client(), session(), "Too slow", line)), "");
    const std::optional<tol::OwnTaunt> own = await(v->fetch_own(client(), session()));
    ASSERT_TRUE(own);
    EXPECT_EQ(own->t, "Too slow");
    EXPECT_EQ(own->bytes, line);
    EXPECT_EQ(own->r, 11025);
    EXPECT_EQ(own->vv, 1);

    const int before = rpc_count("taunt_get");
    v->play_for(client(), session(), uid, 1);
    ASSERT_TRUE(run_until([&] { return v->output()->is_playing(); }));
    EXPECT_EQ(rpc_count("taunt_get"), before + 1);
    // Stopped first, so that the next check can only be met by the second play_for. With no frame
    // in between, the line must come from the cache.
    v->output()->stop();
    v->play_for(client(), session(), uid, 1);
    EXPECT_TRUE(v->output()->is_playing()) << "from the cache at once";
    // Gives a stray request time to reach the server before the count is read.
    pump(0.2);
    EXPECT_EQ(rpc_count("taunt_get"), before + 1) << "no second fetch";

    // An empty line still stores the text.
    EXPECT_EQ(await(v->save_own(client(), session(), "Again?", {})), "");
    const std::optional<tol::OwnTaunt> text_only = await(v->fetch_own(client(), session()));
    ASSERT_TRUE(text_only);
    EXPECT_EQ(text_only->t, "Again?");
    EXPECT_TRUE(text_only->bytes.empty());
}

TEST_F(VoiceTaunt, AnOversizeLineIsDropped) {
    join("alpha");
    tol::VoiceTaunt* v = tol::VoiceTaunt::get();
    // Over 3 s at 11025 Hz: this server stores what it is given.
    EXPECT_EQ(await(v->save_own(client(), session(), "Long one", tol::VoiceLine(33076, 0x90))), "");
    // 3 × 11025 = 33075 bytes fill 3 s, so 33076 was one byte too long. The save went through; the
    // line is dropped as the client reads it back.
    const std::optional<tol::OwnTaunt> own = await(v->fetch_own(client(), session()));
    ASSERT_TRUE(own);
    EXPECT_EQ(own->t, "Long one") << "the text is kept";
    EXPECT_TRUE(own->bytes.empty()) << "the line is not";
    const int before = rpc_count("taunt_get");
    v->play_for(client(), session(), uid, own->vv);
    // Waits for the request and for _busy to empty, so the answer has been handled; otherwise
    // silence could just mean that it was still under way.
    ASSERT_TRUE(run_until([&] { return rpc_count("taunt_get") == before + 1 && v->_busy.empty(); }));
    pump(0.2);
    EXPECT_FALSE(v->output()->is_playing());
    EXPECT_FALSE(v->_cache.count(uid));
}

TEST_F(VoiceTaunt, TheTauntButtonAfterAPushedKill) {
    join("alpha");
    tol::TauntButton* button = game->hud->taunt_btn;
    ASSERT_TRUE(button);
    pump(0.1);
    EXPECT_FALSE(button->is_visible());
    server.push_rival_kill(uid, "u-bob", "Bob");
    ASSERT_TRUE(run_until([&] { return button->is_visible(); }));
    EXPECT_GT(button->time_left(), 10.0);
    button->press();
    ASSERT_TRUE(run_until([&] { return game->hud->msg->text() == "Taunt sent"; }));
    // Passes when the button is hidden or its time is up; only a visible button with time left
    // fails.
    EXPECT_FALSE(button->is_visible() && button->time_left() > 0.0);
    bool relayed = false;
    // Op 31 also carries other rival messages, so the text is searched for the taunt.
    for (const tsrv::MatchData& m : server.match_data())
        relayed |= m.op == 31 && m.data.find("taunt") != std::string::npos;
    EXPECT_TRUE(relayed);
}

} // namespace
