// Chat, party and block list between two play scenes (alice and Mira) on
// one test server over loopback: a whisper typed by alice shows its echo to
// her and reaches Mira with the whisper sound; an invitation shows Mira's
// popup and Join fills both party frames; once Mira blocks alice, alice's
// lines no longer show to her, and show again after the unblock.
#include <algorithm>
#include <memory>

#include "../online/play_fixture.hpp"
#include "audio/sound.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/rich_text_label.hpp"
#include "hud/chat_box.hpp"
#include "hud/hud.hpp"
#include "hud/party_frame.hpp"
#include "hud/party_popup.hpp"
#include "net/net_world.hpp"
#include "scene/game.hpp"
#include "unit/offline/offline_fixture.hpp"

using tol::ChatBox;
using tol::Game;
using tol::Launch;

namespace {

class SocialOnline : public onlinenet::OnlinePlayTest {
  protected:
    // What one scene's chat box showed, each line as it reads, with the
    // interface sound asked for just before it. Kept per box, since the
    // history and reply target are run-wide and so shared by both scenes.
    struct Seen {
        std::vector<std::string> lines, sounds;
        bool has(const std::string& line) const {
            return std::find(lines.begin(), lines.end(), line) != lines.end();
        }
    };

    void SetUp() override {
        OnlinePlayTest::SetUp();
        maps.add("alpha", R"({"size": [600, 600]})");
        alice = scene("alice", alice_seen);
        mira = scene("Mira", mira_seen);
        ASSERT_TRUE(live_until([&] { return joined(alice) && joined(mira); }));
        ASSERT_TRUE(
            live_until([&] { return alice->net_world->players.contains(mira->net_world->my_uid()); }));
    }

    // The first scene is the current one, the second runs beside it under the root.
    Game* scene(const std::string& user, Seen& seen) {
        Launch::set_user_args({"--user=" + user, "--map=alpha"});
        Game* g = first
                      ? driver.tree().root()->add_child(std::make_unique<Game>())
                      : static_cast<Game*>(driver.tree().set_current_scene(std::make_unique<Game>(), "main"));
        if (!first) first = g;
        g->hud->chat->line_added.connect([&seen](const eng::Json& line) {
            eng::RichTextLabel shown;
            shown.set_text(ChatBox::format_line(line));
            seen.lines.push_back(shown.get_parsed_text());
            seen.sounds.push_back(tol::Sound::get()->last_ui());
        });
        return g;
    }
    static bool joined(Game* g) { return g->net_world->is_online() && g->net_world->_have_spawn; }
    // Types a line into a scene's chat as the chat window hands it on.
    static void type(Game* g, const std::string& text) { g->hud->chat->submit(text, "z"); }

    Game* first = nullptr;
    Game* alice = nullptr;
    Game* mira = nullptr;
    Seen alice_seen, mira_seen;
};

} // namespace

TEST_F(SocialOnline, AWhisperShowsItsEchoToTheSenderAndReachesTheTargetWithTheSound) {
    type(alice, "/w Mira hi");
    // Online, nothing shows until the server echoes the line.
    EXPECT_TRUE(alice_seen.lines.empty());
    ASSERT_TRUE(live_until(
        [&] { return alice_seen.has("[Whisper] To Mira: hi") && mira_seen.has("[Whisper] alice: hi"); }));
    EXPECT_EQ(mira_seen.sounds.back(), "whisper");
}

TEST_F(SocialOnline, AnInvitationShowsThePopupAndJoinFillsBothPartyFrames) {
    tol::PartyPopup* popup = mira->hud->party_popup;
    ASSERT_NE(popup, nullptr);
    type(alice, "/invite Mira");
    ASSERT_TRUE(live_until([&] { return popup->is_visible(); }));
    EXPECT_EQ(popup->title()->text(), "alice invites you to a party");
    EXPECT_TRUE(mira_seen.has("[System] alice invites you to a party"));
    EXPECT_EQ(tol::Sound::get()->last_ui(), "notify");
    EXPECT_FALSE(alice->hud->party_frame->is_visible());

    popup->join_button()->pressed.emit();
    EXPECT_FALSE(popup->is_visible());
    ASSERT_TRUE(live_until(
        [&] { return alice->hud->party_frame->is_visible() && mira->hud->party_frame->is_visible(); }));
    ASSERT_EQ(alice->hud->party_frame->rows().size(), 1u);
    EXPECT_EQ(alice->hud->party_frame->rows()[0].n, "Mira");
    EXPECT_FALSE(alice->hud->party_frame->rows()[0].leader);
    ASSERT_EQ(mira->hud->party_frame->rows().size(), 1u);
    EXPECT_EQ(mira->hud->party_frame->rows()[0].n, "alice");
    EXPECT_TRUE(mira->hud->party_frame->rows()[0].leader);
    EXPECT_TRUE(mira->net_world->players.contains(mira->hud->party_frame->rows()[0].u)); // a live bar

    // Party lines reach the other; leaving empties both frames.
    type(mira, "/p on my way");
    ASSERT_TRUE(live_until([&] { return alice_seen.has("[Party] Mira: on my way"); }));
    type(mira, "/leave");
    ASSERT_TRUE(live_until(
        [&] { return !alice->hud->party_frame->is_visible() && !mira->hud->party_frame->is_visible(); }));
}

TEST_F(SocialOnline, ABlockedHerosLinesNoLongerShow) {
    type(alice, "/z before");
    ASSERT_TRUE(live_until([&] { return mira_seen.has("[Zone] alice: before"); }));

    type(mira, "/block ALICE");
    const std::string a_uid = alice->net_world->my_uid();
    ASSERT_TRUE(live_until([&] { return mira->net_world->blocked.contains(a_uid); }));
    EXPECT_TRUE(mira_seen.has("[System] Blocked alice"));
    type(alice, "/z after");
    type(alice, "/w Mira psst");
    ASSERT_TRUE(live_until([&] { return alice_seen.has("[Whisper] To Mira: psst"); }));
    pump(0.3); // time enough for Mira's copies, had they been shown
    EXPECT_FALSE(mira_seen.has("[Zone] alice: after"));
    EXPECT_FALSE(mira_seen.has("[Whisper] alice: psst"));
    EXPECT_TRUE(alice_seen.has("[Zone] alice: after"));

    type(mira, "/unblock alice");
    ASSERT_TRUE(live_until([&] { return mira->net_world->blocked.empty(); }));
    type(alice, "/z again");
    ASSERT_TRUE(live_until([&] { return mira_seen.has("[Zone] alice: again"); }));
}
