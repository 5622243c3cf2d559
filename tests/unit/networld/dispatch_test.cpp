// The message dispatcher op by op, with the neighbours that are not built
// yet standing in as recorders: the records kept, their signals, feedback,
// and the handlers whose target is missing or whose sender is blocked.
#include <gtest/gtest.h>

#include "engine/audio/audio_player.hpp"
#include "engine/ui/label.hpp"
#include "hud/chat_box.hpp"
#include "net/remote_player.hpp"
#include "net_world_fixture.hpp"
#include "scene/fx.hpp"
#include "hud/chat_box.hpp"
#include "scene/mount_controller.hpp"
#include "scene/voice_taunt.hpp"
#include "ui/ui_manager.hpp"

using eng::Json;

namespace {

// Each case emits messages on the received signal and checks the record the world kept, the signal
// it raised, or the text in the big message and the chat history. Set-up joins as u-me and then
// empties the voice cache, the chat history and the message text, so whatever is found later comes
// from the case itself. Many checks rely on an empty text as proof that nothing was shown, which
// is why the text is cleared between steps. The order of messages matters where a handler looks
// back at an earlier one, as with pet rosters, the block list and potion requests.
class Dispatch : public tol::testing::NetWorldFixture {
  protected:
    void SetUp() override {
        start({"--user=ace", "--map=alpha"});
        join("u-me");
        snapshot({{"full", 1}, {"p", {{"s-me", {{"u", "u-me"}, {"x", 0}, {"y", 0}}}}}});
        if (auto* v = tol::VoiceTaunt::get()) {
            v->_cache.clear();
            v->output()->set_stream(nullptr);
        }
        // The history is a static member, so lines from an earlier case would still be in it.
        tol::ChatBox::history.clear();
        game->hud->msg->set_text("");
    }
    void recv(std::int64_t op, const Json& d) { net->received.emit(op, d); }
    // An empty history gives an empty text, so back() is not called on it.
    std::string chat_last() {
        return tol::ChatBox::history.empty() ? "" : eng::jstr(tol::ChatBox::history.back(), "t");
    }
};

TEST_F(Dispatch, MessageCorrectionAndSwing) {
    recv(106, {{"t", "Server restarts soon"}, {"c", "#ff0000"}, {"b", true}});
    EXPECT_EQ(message(), "Server restarts soon");
    EXPECT_TRUE(game->hud->_msg_big);
    EXPECT_EQ(chat_last(), "Server restarts soon");
    // The colour is stored without its #, and a text that is no colour becomes white.
    EXPECT_EQ(eng::jstr(tol::ChatBox::history.back(), "col"), "ff0000");
    recv(106, {{"t", "odd colour"}, {"c", "nonsense"}});
    EXPECT_EQ(eng::jstr(tol::ChatBox::history.back(), "col"), "ffffff");
    recv(107, {{"x", 40}, {"y", -20}});
    // No frame runs before this check, so the correction moves the hero at once instead of
    // blending towards the point.
    EXPECT_EQ(game->player->position(), glm::vec2(40, -20));
    // A swing of a hero not in view is skipped.
    recv(109, {{"u", "u-nobody"}, {"a", 1.0}});
}

TEST_F(Dispatch, LevelQuestAndChat) {
    // l and g belong to the hero named in u, so for another uid neither the quest level nor the XP
    // text may change.
    recv(113, {{"u", "u-other"}, {"l", 30}, {"g", 50}});
    EXPECT_EQ(world->quests->level, 1);
    EXPECT_EQ(message(), "");
    recv(113, {{"u", "u-me"}, {"l", 7}, {"g", 50}});
    EXPECT_EQ(world->quests->level, 7);
    EXPECT_EQ(message(), "+50 XP");
    recv(112, {{"id", "q1"}});
    EXPECT_EQ(eng::jstr(world->quests->quest, "id"), "q1");

    recv(145, {{"blocks", {{{"u", "u-rude"}, {"n", "Rude"}}}}});
    // The lookup goes from name to uid, ignores case, and gives an empty text for a name that is
    // not blocked.
    EXPECT_EQ(world->uid_of_blocked("rUDE"), "u-rude");
    EXPECT_EQ(world->uid_of_blocked("Nice"), "");
    recv(114, {{"u", "u-rude"}, {"t", "spam"}});
    recv(114, {{"u", "u-nice"}, {"t", "hi"}});
    // Two lines were sent and one is stored, so a blocked sender's line is dropped before it
    // enters the history, not hidden later.
    ASSERT_EQ(tol::ChatBox::history.size(), 1u);
    EXPECT_EQ(chat_last(), "hi");
    // A system message from the server is never filtered.
    recv(106, {{"t", "from u-rude"}, {"u", "u-rude"}});
    EXPECT_EQ(chat_last(), "from u-rude");
}

TEST_F(Dispatch, PartyInviteWarAndMounts) {
    Json got;
    world->party_changed.connect([&](const Json& r) { got = r; });
    recv(115, {{"id", "p1"}, {"leader", "u-me"}, {"members", {{{"u", "u-me"}}, {{"u", "u-b"}}}}});
    EXPECT_EQ(eng::jstr(got, "id"), "p1");
    EXPECT_TRUE(world->in_party());
    EXPECT_TRUE(world->is_party_leader());
    EXPECT_TRUE(world->party_has("u-b"));
    EXPECT_FALSE(world->party_has("u-c"));
    std::string from, name;
    world->party_invited.connect([&](const std::string& f, const std::string& n) {
        from = f;
        name = n;
    });
    // The invite carries no name, so the listener gets "someone" rather than an empty text.
    recv(116, {{"from", "u-b"}});
    EXPECT_EQ(from, "u-b");
    EXPECT_EQ(name, "someone");
    recv(117, {{"a", 1}}); // no war scoreboard: nothing happens
    // on arrives as the number 1 and is read as true.
    recv(122, {{"owned", {"bike"}}, {"on", 1}});
    ASSERT_TRUE(game->player->mount_ctl);
    EXPECT_EQ(game->player->mount_ctl->owned, std::vector<std::string>{"bike"});
    EXPECT_TRUE(game->player->mount_ctl->on);
    recv(999, {{"x", 1}}); // unknown ops are ignored
}

TEST_F(Dispatch, PetEvolutionTable) {
    // Builds a roster with the single pet p1, which is also the active one; only the stars differ
    // between calls.
    auto roster = [](int star) {
        return Json{{"list", {{{"id", "p1"}, {"sp", "wisp"}, {"name", "Zip"}, {"star", star}}}},
                    {"active", "p1"}};
    };
    struct Row {
        // Of these steps only those that reach 3 or 5 stars are announced: 2 to 3 as evolved, 4 to
        // 5 as ascended. Staying at 5 is no step and shows nothing.
        int from, to;
        const char* shown;
    } rows[] = {{4, 5, "Zip has ASCENDED!"}, {2, 3, "Zip has evolved!"}, {3, 4, ""}, {5, 5, ""}, {1, 2, ""}};
    for (const Row& r : rows) {
        // Both the roster and its counter go back to the start, so the first message of each row
        // again counts as the first roster.
        world->pet_roster = Json::object();
        world->pet_roster_n = 0;
        int changed = 0;
        auto c = world->pets_changed.connect([&](const Json&) { ++changed; });
        // The first roster never announces: 1 star before any roster is held.
        recv(119, roster(r.from));
        EXPECT_EQ(message(), "") << r.from;
        recv(119, roster(r.to));
        EXPECT_EQ(message(), r.shown) << r.from << "->" << r.to;
        // Both rosters are counted and signalled, also in the rows where no text is shown.
        EXPECT_EQ(world->pet_roster_n, 2);
        EXPECT_EQ(changed, 2);
        EXPECT_EQ(eng::jstr(world->active_pet(), "id"), "p1");
        // The listener refers to this turn's changed, so it has to go before the turn ends.
        world->pets_changed.disconnect(c);
        game->hud->msg->set_text("");
    }
    // A roster after a loss is compared with the one held before it.
    recv(119, roster(4));
    disconnect();
    game->hud->msg->set_text("");
    // Only a kept roster with 4 stars makes this one an ascent. Had the loss cleared it, the 5
    // stars would count as a first roster and stay silent.
    recv(119, roster(5));
    EXPECT_EQ(message(), "Zip has ASCENDED!");
    recv(119, {{"ok", "Summoned"}, {"list", Json::array()}});
    EXPECT_EQ(message(), "Summoned");
    EXPECT_TRUE(world->active_pet().empty());
}

TEST_F(Dispatch, ArenaRecords) {
    int changed = 0;
    world->arena_changed.connect([&] { ++changed; });
    recv(123, {{"st", "queued"}, {"n", 2}});
    EXPECT_EQ(eng::jstr(world->arena_q, "st"), "queued");
    recv(125, {{"round", 2}});
    EXPECT_EQ(eng::jint(world->arena_round, "round"), 2);
    recv(126, {{"win", true}});
    EXPECT_TRUE(eng::jbool(world->arena_result, "win"));
    // An empty match_id clears the queue record that op 123 filled, and still raises the signal,
    // which makes it the fourth.
    recv(124, {{"match_id", ""}});
    EXPECT_TRUE(world->arena_q.empty());
    EXPECT_EQ(changed, 4);
}

TEST_F(Dispatch, EconomyAnswers) {
    std::vector<std::int64_t> ops;
    world->econ_changed.connect([&](std::int64_t op, const Json&) { ops.push_back(op); });
    recv(130, {{"a", "list"}});
    recv(131, {{"tasks", Json::array()}, {"reset", 5}});
    EXPECT_EQ(eng::jint(world->daily, "reset"), 5);
    // Op 132 is sorted by its a field: "info" fills pvp_event and "score" fills pvp_score, while
    // listeners get the same op number for both.
    recv(132, {{"a", "info"}, {"phase", "signup"}, {"joinable", true}});
    EXPECT_EQ(eng::jstr(world->pvp_event, "phase"), "signup");
    recv(132, {{"a", "score"}, {"t", 9}});
    EXPECT_EQ(eng::jint(world->pvp_score, "t"), 9);
    EXPECT_EQ(ops, (std::vector<std::int64_t>{130, 131, 132, 132}));
}

TEST_F(Dispatch, GoTravelsThroughTheMapCheck) {
    // A refusal ends it before the map matters: ferrune is where the accepted answer below leads.
    recv(132, {{"a", "go"}, {"ok", false}, {"map", "ferrune"}});
    EXPECT_FALSE(game->_travelling);
    // The map name is checked even when the server says ok, and the player is told when it is
    // turned down.
    recv(132, {{"a", "go"}, {"ok", true}, {"map", "../x"}});
    EXPECT_FALSE(game->_travelling);
    EXPECT_EQ(message(), "That place cannot be reached.");
    // An answer without a map leads to ferrune. Map and channel are handed on as arguments in
    // Launch::extra, so ch 2 becomes --channel=2. This step comes last because it sets
    // _travelling, which the checks above need unset.
    recv(132, {{"a", "go"}, {"ok", true}, {"ch", 2}});
    EXPECT_TRUE(game->_travelling);
    EXPECT_NE(std::find(Launch::extra.begin(), Launch::extra.end(), "--map=ferrune"), Launch::extra.end());
    EXPECT_NE(std::find(Launch::extra.begin(), Launch::extra.end(), "--channel=2"), Launch::extra.end());
}

TEST_F(Dispatch, RivalsAndTaunts) {
    recv(133, {{"a", "kill"}, {"n", "Bob"}});
    EXPECT_EQ(world->taunt_victim, "Bob");
    // The window is 15 s on Interp's clock. The tight tolerance holds only while that clock stands
    // still between the message and this line.
    EXPECT_NEAR(world->taunt_until, tol::Interp::now() + 15.0, 1e-6);
    // The answer to the own taunt shows only its text.
    recv(133, {{"a", "taunt"}, {"ok", true}, {"msg", "Taunt sent"}, {"u", "u-me"}, {"t", "ha"}, {"vv", 2}});
    EXPECT_EQ(message(), "Taunt sent");
    EXPECT_EQ(chat_last(), "");
    // A blocked taunter shows nothing at all.
    recv(145, {{"blocks", {{{"u", "u-rude"}, {"n", "Rude"}}}}});
    tol::ChatBox::history.clear();
    game->hud->msg->set_text("");
    // Cached lines play without a fetch, so the test sees which one the dispatch asked for.
    tol::VoiceTaunt* voice = tol::VoiceTaunt::get();
    // Each call makes a separate stream, so the checks below can tell the lines apart by pointer.
    auto line = [](std::uint8_t b) { return tol::VoiceTaunt::to_stream(tol::VoiceLine(8, b)); };
    // The first number of an entry equals the vv of the message meant to use it: 3 here, then 4,
    // and later 5.
    voice->_cache["u-rude"] = {3, line(1)};
    voice->_cache["u-b"] = {4, line(2)};
    recv(133, {{"a", "taunt"},
               {"u", "u-rude"},
               {"n", "Rude"},
               {"to", "Ace"},
               {"tu", "u-me"},
               {"t", "lol"},
               {"vv", 3}});
    EXPECT_EQ(chat_last(), "");
    EXPECT_EQ(message(), "");
    // The line was cached and its number matched, so an empty output means the block stopped it
    // and not a missing line.
    EXPECT_EQ(voice->output()->stream(), nullptr);
    // Another taunter: chat line, big message for the victim, the voice line.
    recv(133,
         {{"a", "taunt"}, {"u", "u-b"}, {"n", "Bee"}, {"to", "Ace"}, {"tu", "u-me"}, {"t", "gg"}, {"vv", 4}});
    EXPECT_EQ(chat_last(), "Bee taunts Ace: \"gg\"");
    EXPECT_EQ(message(), "Bee taunts you: \"gg\"");
    EXPECT_EQ(voice->output()->stream(), voice->_cache["u-b"].stream);
    const auto bee_line = voice->_cache["u-b"].stream;
    // A new stream is stored under 5, so playing it would change the output. Still finding
    // bee_line there proves that the setting held it back.
    voice->_cache["u-b"] = {5, line(3)};
    // The voice setting off: text only.
    game->hud->ui->settings["taunt_voice"] = false;
    recv(133,
         {{"a", "taunt"}, {"u", "u-b"}, {"n", "Bee"}, {"to", "Cy"}, {"tu", "u-cy"}, {"t", "2"}, {"vv", 5}});
    EXPECT_EQ(voice->output()->stream(), bee_line);
    EXPECT_EQ(chat_last(), "Bee taunts Cy: \"2\"");

    int rival = 0;
    world->rival_changed.connect([&](const Json&) { ++rival; });
    recv(133, {{"a", "list"}, {"l", Json::array()}});
    recv(133, {{"a", "revenge"}});
    recv(133, {{"a", "killed"}});
    // Two signals for three messages: not every value of a raises rival_changed.
    EXPECT_EQ(rival, 2);
}

TEST_F(Dispatch, TauntTextRisesAndFadesAboveTheTaunter) {
    snapshot({{"p", {{"s2", {{"u", "u-b"}, {"x", 100}, {"y", 100}}}}}});
    driver.step(1);
    tol::Fx* fx = tol::Fx::get();
    ASSERT_TRUE(fx && fx->world);
    const glm::vec2 base = world->players["u-b"]->global_position() + glm::vec2(0, -58);
    recv(133, {{"a", "taunt"}, {"u", "u-b"}, {"n", "Bee"}, {"to", "Ace"}, {"t", "gg"}});
    tol::FxLabel* label = nullptr;
    // The label is found by its text, quotes included, since the layer may hold other nodes.
    for (eng::Node* n : fx->world->get_children())
        if (auto* l = dynamic_cast<tol::FxLabel*>(n); l && l->text() == "\"gg\"") label = l;
    ASSERT_TRUE(label);
    EXPECT_EQ(label->z_index(), 100);
    EXPECT_EQ(label->position(), base);
    // The waits add up: at 1.3 s the label has risen about 7 and is still opaque, at 2.3 s its
    // alpha lies between 0.3 and 0.6, and by 2.8 s it is gone.
    seconds(1.3);
    EXPECT_NEAR(label->position().y, base.y - 7.0f, 0.5f);
    EXPECT_FLOAT_EQ(label->modulate().a, 1.0f);
    seconds(1.0);
    EXPECT_LT(label->modulate().a, 0.6f);
    EXPECT_GT(label->modulate().a, 0.3f);
    // The label frees itself during the next wait, which would leave the plain pointer dangling;
    // the handle turns empty instead.
    eng::Handle<tol::FxLabel> h(label);
    seconds(0.5);
    EXPECT_FALSE(h);
}

TEST_F(Dispatch, PotionAnswerAndTheManualFlag) {
    int changed = 0;
    world->potion_changed.connect([&] { ++changed; });
    // The second argument tells whether the player asked by hand. A refusal is shown only then,
    // but the cooldown in cd is taken over either way.
    world->potion_send({{"use", "small"}}, false);
    recv(148, {{"ok", false}, {"msg", "Potion not ready"}, {"cd", 10}});
    EXPECT_EQ(message(), "");
    EXPECT_NEAR(world->potion_cd_left(), 10.0, 1e-6);
    world->potion_send({{"use", "small"}}, true);
    recv(148, {{"ok", false}, {"msg", "Potion not ready"}});
    EXPECT_EQ(message(), "Potion not ready");
    // The flag is cleared by the answer.
    game->hud->msg->set_text("");
    // No request comes before this answer, so its text stays hidden only if the answer above reset
    // the flag.
    recv(148, {{"ok", false}, {"msg", "Again"}});
    EXPECT_EQ(message(), "");
    EXPECT_FALSE(world->_potion_manual);
    // Each of the three answers raises the signal, whether or not its text was shown.
    EXPECT_EQ(changed, 3);
}

} // namespace
