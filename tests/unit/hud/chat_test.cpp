// ChatBox and ChatWindow: typed commands online and offline, the reply
// target, escaping, the history cap, the box's placement and fading, and the
// window's tabs, input focus and links.
#include <gtest/gtest.h>

#include "audio/sound.hpp"
#include "engine/input/input_state.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/rich_text_label.hpp"
#include "engine/ui/tab_bar.hpp"
#include "hud/chat_box.hpp"
#include "hud_fixture.hpp"
#include "ui/ui_manager.hpp"
#include "windows/chat_window.hpp"

using tol::ChatBox;
using tol::testing::FakeWorld;
using tol::testing::HudRun;

namespace {

// Reads the newest line of the static history that all boxes share. Giving "" for an empty history
// lets a table row use "" to mean that no line was added.
std::string last_text() {
    return ChatBox::history.empty() ? "" : eng::jstr(ChatBox::history.back(), "t");
}

// Runs markup through a real label, so comparisons see the text a player would read: tags are gone
// and escaped brackets appear as plain characters.
std::string parsed(const std::string& markup) {
    eng::RichTextLabel l;
    l.set_text(markup);
    return l.get_parsed_text();
}

} // namespace

// Runs each typed line against the recording world and checks both outcomes: what was sent and
// what system line appeared. The world's own `online` member is separate from `game->online`, so
// the test sets the latter by hand.
TEST(ChatBox, SubmitOnline) {
    HudRun r;
    FakeWorld* w = r.go_online();
    r.game->online = true;
    // Each pair is user id, then name. "/unblock rUDE" finds the entry by name regardless of case
    // and sends the id, giving "unblock u-rude". "/ignore Spammer" needs no entry and sends an
    // empty id with the name, hence "block |Spammer".
    w->blocked = {{"u-rude", "Rude"}};
    ChatBox* c = r.hud()->chat;
    // `ch` is the channel selected when the line is submitted, and a slash command overrides it
    // for that line: "/party pull" typed with f selected goes out on p. Command words match in any
    // case, while a whisper's name is passed on as typed ("->mIRA").
    const struct {
        const char* ch;
        const char* reply;
        const char* typed;
        const char* send;   // "" = nothing sent
        const char* system; // "" = no new line
    } table[] = {
        {"z", "", "   ", "", ""},
        {"z", "", "hello", "chat z hello", ""},
        {"z", "", "/w Mira", "", "Usage: /w name message"},
        {"z", "", "/W Mira two words", "chat w two words ->Mira", ""},
        {"z", "", "/tell mIRA  hi ", "chat w hi ->mIRA", ""},
        {"z", "", "/s hello", "chat z hello", ""},
        {"s", "", "hello", "chat s hello", ""},
        {"z", "", "/F go", "chat f go", ""},
        {"f", "", "/party pull", "chat p pull", ""},
        {"z", "", "/z", "", ""},
        {"z", "", "/r", "", ""},
        {"z", "", "/r hi", "", "Whisper: /w name message (or tap a name)"},
        {"z", "Mira", "/reply hi", "chat w hi ->Mira", ""},
        {"w", "Mira", "hey there", "chat w hey there ->Mira", ""},
        {"w", "", "hey", "", "Whisper: /w name message (or tap a name)"},
        {"w", "Mira", "/z to all", "chat z to all", ""},
        {"z", "", "/invite", "", "Usage: /invite name"},
        {"z", "", "/Invite Korr", "invite Korr", ""},
        {"z", "", "/leave", "leave", ""},
        {"z", "", "/block", "", "Usage: /block name"},
        {"z", "", "/ignore Spammer", "block |Spammer", ""},
        {"z", "", "/unblock rUDE", "unblock u-rude", ""},
        {"z", "", "/unignore Nobody", "", "Nobody is not on your block list"},
        {"z", "", "/blocked", "", "Blocked: Rude"},
        {"z", "", "/report", "", "Usage: /report name (or tap the hero and press Report)"},
        {"z", "", "/report Rude", "", "Reports need the server (offline)"},
        {"z", "", "/dance", "",
         "Commands: /w name text, /r text, /z /f /p text, /invite name, /leave, /block name, /unblock name, "
         "/blocked, /report name"},
    };
    // The history and the reply target are static and the sends pile up in the world, so all three
    // are reset for each row. Otherwise a row that should produce nothing would read the result of
    // the row before.
    for (const auto& row : table) {
        ChatBox::history.clear();
        ChatBox::reply_to = row.reply;
        w->sends.clear();
        c->submit(row.typed, row.ch);
        EXPECT_EQ(w->sends.empty() ? "" : w->sends.back(), std::string(row.send)) << row.typed;
        // Only the last send is compared above, so this bound catches a line that was sent twice
        // or on two channels.
        EXPECT_LE(w->sends.size(), 1u) << row.typed;
        EXPECT_EQ(last_text(), row.system) << row.typed;
        EXPECT_LE(ChatBox::history.size(), 1u) << row.typed; // online nothing shows before the echo
    }
    // With the list emptied, the answer is the word "nobody" rather than a blank after the colon.
    // This also shows that "/blocklist" works like "/blocked".
    w->blocked.clear();
    c->submit("/blocklist", "z");
    EXPECT_EQ(last_text(), "Blocked: nobody");
}

// Covers three offline outcomes: commands that do nothing silently, commands that answer with a
// refusal, and chat that is kept as a local line. The static history is cleared first because
// earlier tests may have left lines in it.
TEST(ChatBox, SubmitOfflineKeepsLocalLinesAndTheNoteOncePerBox) {
    HudRun r;
    ChatBox* c = r.hud()->chat;
    ChatBox::history.clear();
    for (const char* typed : {"/leave", "/unblock Rude", "/blocked"})
        c->submit(typed, "z");
    EXPECT_TRUE(ChatBox::history.empty());
    c->submit("/invite Korr", "z");
    EXPECT_EQ(last_text(), "Parties need the server (offline)");
    c->submit("/block Rude", "z");
    EXPECT_EQ(last_text(), "Blocking needs the server (offline)");

    // Clearing here makes the indices below start at 0. The refusals above did not use up the
    // offline note, so the first real message adds two lines: the note, then the player's own.
    ChatBox::history.clear();
    c->submit("hello", "z");
    ASSERT_EQ(ChatBox::history.size(), 2u);
    EXPECT_EQ(eng::jstr(ChatBox::history[0], "t"), "Offline: chat is local only");
    const eng::Json& own = ChatBox::history[1];
    EXPECT_EQ(eng::jstr(own, "n"), "You");
    EXPECT_EQ(eng::jstr(own, "r"), "terran");
    EXPECT_EQ(eng::jstr(own, "ch"), "z");
    c->submit("/w Mira psst", "z");
    // Two lines plus one: the second message brings no second note. A local whisper carries its
    // recipient under "to".
    ASSERT_EQ(ChatBox::history.size(), 3u);
    EXPECT_EQ(eng::jstr(ChatBox::history[2], "to"), "Mira");

    // A new box (the next scene load) notes it once more.
    ChatBox* again = r.hud()->root->add<ChatBox>();
    // This box is added straight to the HUD root, so its game pointer is set by hand before the
    // first submit.
    again->game = r.game;
    again->submit("more", "z");
    // Size minus 2 is the line just before the newest. After "more" that is the note; after "and
    // more" it is "more" itself, which shows that the note was not repeated. The flag therefore
    // belongs to the box, while the history outlives it.
    EXPECT_EQ(eng::jstr(ChatBox::history[ChatBox::history.size() - 2], "t"), "Offline: chat is local only");
    again->submit("and more", "z");
    EXPECT_EQ(eng::jstr(ChatBox::history[ChatBox::history.size() - 2], "t"), "more");
}

// Feeds raw server records to the box. They use short keys such as "c" for the channel, which the
// history stores as "ch".
TEST(ChatBox, ServerLinesAndTheReplyTarget) {
    HudRun r;
    ChatBox* c = r.hud()->chat;
    ChatBox::history.clear();
    int emitted = 0;
    c->line_added.connect(c, [&emitted](const eng::Json&) { ++emitted; });

    // A record on an unknown channel is dropped whole: it adds no history line and emits no
    // signal.
    c->add_net_line({{"c", "x"}, {"n", "Odd"}, {"t", "?"}});
    EXPECT_TRUE(ChatBox::history.empty());
    EXPECT_EQ(emitted, 0);

    // Missing fields get defaults: zone for the channel and "?" for the name. "to" is left out
    // altogether rather than stored empty, so its presence marks an outgoing whisper.
    c->add_net_line({{"t", "plain"}});
    ASSERT_EQ(ChatBox::history.size(), 1u);
    EXPECT_EQ(eng::jstr(ChatBox::history[0], "ch"), "z");
    EXPECT_EQ(eng::jstr(ChatBox::history[0], "n"), "?");
    EXPECT_FALSE(ChatBox::history[0].contains("to"));

    // Uses the sound object that already exists, if there is one, and creates one in this tree
    // otherwise.
    tol::Sound* s = tol::Sound::get() ? tol::Sound::get() : tol::Sound::create(r.driver.tree(), {});
    ASSERT_NE(s, nullptr);
    c->add_net_line({{"c", "w"}, {"n", "Mira"}, {"u", "u-m"}, {"t", "hi"}});
    EXPECT_EQ(ChatBox::reply_to, "Mira");
    EXPECT_EQ(s->last_ui(), "whisper");
    // Overwrites the remembered "whisper" sound. Without this, the check after the next record
    // could not tell a silent line from one that played the whisper sound again.
    s->ui("click");
    // A whisper with "to" is the echo of the player's own message. The reply target becomes the
    // recipient, Korr, and not the sender, and no sound plays.
    c->add_net_line({{"c", "w"}, {"n", "Me"}, {"u", "u-me"}, {"t", "yo"}, {"to", "Korr"}});
    EXPECT_EQ(ChatBox::reply_to, "Korr");
    EXPECT_EQ(s->last_ui(), "click");
    // Counts the plain line and the two whispers; the dropped record is not among them.
    EXPECT_EQ(emitted, 3);
}

TEST(ChatBox, TheHistoryKeepsTheLast150AndTheBoxTheLastFour) {
    HudRun r;
    ChatBox* c = r.hud()->chat;
    ChatBox::history.clear();
    for (int i = 1; i <= 151; ++i)
        c->add_system("line " + std::to_string(i));
    ASSERT_EQ(ChatBox::history.size(), 150u);
    EXPECT_EQ(eng::jstr(ChatBox::history.front(), "t"), "line 2");
    const std::string shown = c->_box->get_parsed_text();
    EXPECT_EQ(shown, "[System] line 148\n[System] line 149\n[System] line 150\n[System] line 151");
    EXPECT_DOUBLE_EQ(c->_fade, 8.0);
}

// The rows cover a normal line, an outgoing whisper ("To Mira" replaces the sender), a system line
// with its own colour, an unknown channel shown by its raw key, and a name and text full of markup
// that must appear literally.
TEST(ChatBox, FormatLineEscapesNamesAndTextAndKeepsLinkPayloadsApart) {
    const struct {
        eng::Json line;
        const char* shown;
    } table[] = {
        {{{"ch", "z"}, {"n", "Ace"}, {"u", "u1"}, {"t", "hi"}}, "[Zone] Ace: hi"},
        {{{"ch", "w"}, {"n", "You"}, {"t", "psst"}, {"to", "Mira"}}, "[Whisper] To Mira: psst"},
        {{{"ch", "s"}, {"n", ""}, {"t", "Server restarts"}, {"col", "ff0000"}}, "[System] Server restarts"},
        {{{"ch", "q"}, {"n", ""}, {"t", "odd"}}, "[q] odd"},
        {{{"ch", "z"}, {"n", "Ev[il]"}, {"u", "u9"}, {"t", "[color=#ff0000]x[/color] [url=1]y[/url]"}},
         "[Zone] Ev[il]: [color=#ff0000]x[/color] [url=1]y[/url]"},
    };
    // The link list is optional. Passing it must not change the visible text, so each row is
    // formatted both ways.
    for (const auto& row : table) {
        std::vector<std::string> links;
        EXPECT_EQ(parsed(ChatBox::format_line(row.line, &links)), row.shown);
        EXPECT_EQ(parsed(ChatBox::format_line(row.line)), row.shown);
    }
    std::vector<std::string> links;
    // The markup holds just an index, [url=0], and the payload "u9|Ev[il]" goes unescaped into the
    // list. Brackets in a name therefore cannot end the tag early. The "[url=1]" typed in the
    // message adds no entry, so the size stays 1.
    const std::string m = ChatBox::format_line(table[4].line, &links);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0], "u9|Ev[il]");
    EXPECT_NE(m.find("[url=0]"), std::string::npos);
    links.clear();
    // The line has no "u" field, so the id before the bar is empty. The link names the recipient,
    // Mira, because the sender is the player.
    ChatBox::format_line(table[1].line, &links);
    EXPECT_EQ(links, std::vector<std::string>{"|Mira"});
    // Zone text is in the text colour; a system colour overrides the tag's.
    EXPECT_NE(ChatBox::format_line(table[2].line).find("[color=#ff0000]Server"), std::string::npos);
}

TEST(ChatBox, PlaceSizesTheBoxBesideItsButton) {
    HudRun r;
    ChatBox* c = r.hud()->chat;
    // For a 640 by 360 view the control ends at y = 294 + 56 = 350, which is 10 above the bottom
    // edge. The message box starts 26 to the right of the control's origin.
    c->place({640.0f, 360.0f});
    EXPECT_FLOAT_EQ(c->_box_x, 26.0f);
    EXPECT_EQ(c->size(), glm::vec2(232, 56));
    EXPECT_EQ(c->position(), glm::vec2(160, 294));
    EXPECT_EQ(c->_button->position(), glm::vec2(0, 38));
    // The optional last argument limits the width. With 200 the box is 170 wide, 30 less, but with
    // 100 it is 120 instead of 70, so narrow limits stop at a minimum.
    c->place({640.0f, 360.0f}, 100.0f);
    EXPECT_FLOAT_EQ(c->_box->size().x, 120.0f);
    c->place({640.0f, 360.0f}, 200.0f);
    EXPECT_FLOAT_EQ(c->_box->size().x, 170.0f);
}

// The alpha is worked out as frames run, so each change needs a step before it can be read. An
// open chat window forces it to 0 without using up the message's time, and closing the window
// brings the box back.
TEST(ChatBox, TheBoxFadesAndHidesWhileTheWindowIsOpen) {
    HudRun r;
    ChatBox* c = r.hud()->chat;
    c->add_system("one");
    r.driver.step(1);
    EXPECT_FLOAT_EQ(c->_box->modulate().a, 1.0f);
    // One line: the box shrinks to its content and keeps its bottom at 56.
    EXPECT_LT(c->_box->size().y, ChatBox::BOX_H);
    EXPECT_FLOAT_EQ(c->_box->position().y + c->_box->size().y, ChatBox::BOX_H);
    r.hud()->ui->open("chat");
    r.driver.step(1);
    EXPECT_FLOAT_EQ(c->_box->modulate().a, 0.0f);
    r.hud()->ui->close("chat");
    r.driver.step(1);
    EXPECT_FLOAT_EQ(c->_box->modulate().a, 1.0f);
    // Below one second the alpha equals the time left: 0.5 less one frame of 1/60 is about 0.483.
    // Longer times are capped at 1, as the earlier checks show.
    c->_fade = 0.5;
    r.driver.step(1);
    EXPECT_NEAR(c->_box->modulate().a, 0.5f - 1.0f / 60.0f, 1e-4);
}

TEST(ChatWindow, EnterOpensItTypingFiresNoHotkeyAndEscapeCloses) {
    HudRun r;
    tol::UIManager* ui = r.hud()->ui;
    ChatBox::history.clear();
    r.driver.tap_key(eng::Key::ENTER);
    ASSERT_TRUE(ui->is_open("chat"));
    auto* w = dynamic_cast<tol::ChatWindow*>(ui->get_window_node("chat"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->title, "Chat");
    EXPECT_FALSE(w->big);
    EXPECT_TRUE(w->input()->has_focus());
    // The text goes into the input, then the B key is tapped by itself. While the input has focus,
    // that key must not open the bag.
    r.driver.type_text("bm");
    r.driver.tap_key(eng::Key::B);
    EXPECT_FALSE(ui->is_open("bag"));
    // Enter in the open window sends the text, clears the input and keeps both the window and the
    // focus, so the player can go on typing.
    r.driver.tap_key(eng::Key::ENTER);
    EXPECT_TRUE(ui->is_open("chat"));
    EXPECT_TRUE(w->input()->has_focus());
    EXPECT_EQ(w->input()->text(), "");
    ASSERT_FALSE(ChatBox::history.empty());
    EXPECT_EQ(last_text(), "bm");
    EXPECT_NE(w->log()->get_parsed_text().find("[Zone] You: bm"), std::string::npos);
    // Closing must also release the focus, or the input would go on taking keys meant for the
    // game. The window node is still read after it closes.
    r.driver.tap_key(eng::Key::ESCAPE);
    EXPECT_FALSE(ui->is_open("chat"));
    EXPECT_FALSE(w->input()->has_focus());
}

TEST(ChatWindow, TabsFilterTheLogAndChooseTheSendChannel) {
    HudRun r;
    FakeWorld* net = r.go_online();
    r.game->online = true;
    ChatBox* c = r.hud()->chat;
    ChatBox::history.clear();
    // The lines and the reply target are set before the window opens, so the checks below show
    // that it builds its log from the existing history.
    c->add_net_line({{"c", "z"}, {"n", "Ann"}, {"u", "u-a"}, {"t", "zone"}});
    c->add_net_line({{"c", "f"}, {"n", "Bo"}, {"u", "u-b"}, {"t", "faction"}});
    c->add_system("system");
    ChatBox::reply_to = "Mira";
    r.hud()->ui->open("chat");
    auto* w = dynamic_cast<tol::ChatWindow*>(r.hud()->ui->get_window_node("chat"));
    ASSERT_NE(w, nullptr);
    // Links follow the order of the shown lines. The system line has no sender and adds none.
    EXPECT_EQ(w->links(), (std::vector<std::string>{"u-a|Ann", "u-b|Bo"}));
    const char* want[] = {"[Zone] Ann: zone\n[Faction] Bo: faction\n[System] system",
                          "[Zone] Ann: zone",
                          "[Faction] Bo: faction",
                          "",
                          "",
                          "[System] system"};
    // The first tab and the system tab have no channel of their own and send to zone. The whisper
    // tab sends to the current reply target, Mira.
    const char* send[] = {"chat z x", "chat z x", "chat f x", "chat p x", "chat w x ->Mira", "chat z x"};
    for (int t = 0; t < 6; ++t) {
        w->tabs->set_current_tab(t);
        // The log stays as listed from tab to tab although every pass sends a message, because an
        // online send adds no line until the server echoes it.
        EXPECT_EQ(w->log()->get_parsed_text(), want[t]) << t;
        net->sends.clear();
        w->input()->set_text("x");
        w->send_input();
        EXPECT_EQ(net->sends.empty() ? "" : net->sends.back(), std::string(send[t])) << t;
    }
    // A new line while open shows at once.
    w->tabs->set_current_tab(0);
    c->add_net_line({{"c", "p"}, {"n", "Cy"}, {"u", "u-c"}, {"t", "party"}});
    EXPECT_NE(w->log()->get_parsed_text().find("[Party] Cy: party"), std::string::npos);
}

TEST(ChatBox, TheDemoFillsAnEmptyHistoryAndTheBoxShowsIt) {
    // Must come before the run is created: the demo lines are added while the game starts, and the
    // static history may still hold lines from other tests.
    ChatBox::history.clear();
    HudRun r({"--offline", "--chat-demo"});
    ChatBox* c = r.hud()->chat;
    ASSERT_GE(ChatBox::history.size(), 5u);
    EXPECT_EQ(eng::jstr(ChatBox::history[0], "t"), "Planet Asterra: report to Commander Vale in Hearthport");
    r.driver.step(3);
    EXPECT_GT(c->_box->get_content_height(), 30.0f);
    EXPECT_GT(c->_box->size().y, 40.0f);
    EXPECT_NE(c->_box->get_parsed_text().find("[Whisper] Mira: trade later?"), std::string::npos);
}
