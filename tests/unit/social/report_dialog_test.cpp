// ReportDialog: exclusive reasons, Send only with a reason, the note cut and
// trimmed, and the chat lines attached by id or by exact name.
#include <gtest/gtest.h>

#include "engine/ui/button.hpp"
#include "engine/ui/line_edit.hpp"
#include "hud/chat_box.hpp"
#include "net/report_dialog.hpp"
#include "social_fixture.hpp"

using tol::ChatBox;
using tol::ReportDialog;
using tol::testing::SocialRun;

namespace {

// Appends straight to the shared history with the keys the dialog reads: channel, name, id and
// text. Tests that compare lines clear the history first, because entries outlive a run.
void chat(const std::string& ch, const std::string& name, const std::string& uid, const std::string& text) {
    ChatBox::history.push_back({{"ch", ch}, {"n", name}, {"u", uid}, {"r", "terran"}, {"t", text}});
}

} // namespace

TEST(ReportDialog, ReasonsAreExclusiveAndSendNeedsOne) {
    SocialRun run;
    run.hud()->open_report("u-b", "Bob");
    ReportDialog* d = run.hud()->report_dialog;
    ASSERT_TRUE(d->is_visible());
    EXPECT_TRUE(d->send_button()->is_disabled());
    // Emitting the signal goes past the disabled state of the button, so the handler itself has to
    // refuse to send without a reason.
    d->send_button()->pressed.emit();
    EXPECT_TRUE(run.world->sends.empty());

    d->reason_button(1)->pressed.emit();
    EXPECT_EQ(d->reason(), "abuse");
    EXPECT_FALSE(d->send_button()->is_disabled());
    d->reason_button(2)->pressed.emit();
    EXPECT_EQ(d->reason(), "cheat");
    EXPECT_FALSE(d->reason_button(1)->is_pressed());
    EXPECT_TRUE(d->reason_button(2)->is_pressed());
    // A second press keeps the pick.
    d->reason_button(2)->pressed.emit();
    EXPECT_EQ(d->reason(), "cheat");
    EXPECT_TRUE(d->reason_button(2)->is_pressed());

    d->send_button()->pressed.emit();
    EXPECT_FALSE(d->is_visible());
    // The fields are id, name, reason and note, parted by bars; the trailing bar shows an empty
    // note.
    EXPECT_EQ(run.world->sends, std::vector<std::string>{"report u-b|Bob|cheat|"});

    // Opening again starts over.
    d->note()->set_text("old");
    run.hud()->open_report("u-c", "Cy");
    EXPECT_EQ(d->reason(), "");
    EXPECT_EQ(d->note()->text(), "");
    EXPECT_TRUE(d->send_button()->is_disabled());
    d->cancel_button()->pressed.emit();
    EXPECT_FALSE(d->is_visible());
}

TEST(ReportDialog, NoteIsCutAndTrimmed) {
    SocialRun run;
    run.hud()->open_report("u-b", "Bob");
    ReportDialog* d = run.hud()->report_dialog;
    d->pick("spam");
    d->note()->set_text("   buy gold at example dot com  ");
    d->send();
    EXPECT_EQ(run.world->sends.back(), "report u-b|Bob|spam|buy gold at example dot com");

    run.hud()->open_report("u-b", "Bob");
    d->pick("other");
    // 299 letters, then blanks past the cut: the cut keeps 300 characters, the trim drops the blank.
    std::string long_note = std::string(299, 'a') + "    tail";
    d->note()->set_text(long_note);
    d->send();
    EXPECT_EQ(run.world->sends.back(), "report u-b|Bob|other|" + std::string(299, 'a'));
}

TEST(ReportDialog, LinesByIdByExactNameAndOnlyTheLastTwelve) {
    SocialRun run;
    ReportDialog* d = run.hud()->report_dialog;
    ChatBox::history.clear();
    chat("z", "Bob", "u-b", "hello");
    chat("z", "bob", "u-x", "other capitals");
    chat("w", "Bob", "u-b", "psst");
    chat("s", "", "", "system line");
    chat("z", "Mira", "u-m", "hi");
    // The id picks both of Bob's lines, across channels, and leaves out "bob", who has another id.
    // With an empty id the name decides and capitals count, so "Bob" and "bob" remain two people.
    EXPECT_EQ(d->lines_of("u-b", "Bob"), (std::vector<std::string>{"[z] Bob: hello", "[w] Bob: psst"}));
    EXPECT_EQ(d->lines_of("", "Bob"), (std::vector<std::string>{"[z] Bob: hello", "[w] Bob: psst"}));
    EXPECT_EQ(d->lines_of("", "bob"), std::vector<std::string>{"[z] bob: other capitals"});

    ChatBox::history.clear();
    for (int i = 1; i <= 14; ++i)
        chat("z", "Bob", "u-b", "line " + std::to_string(i));
    const std::vector<std::string> lines = d->lines_of("u-b", "Bob");
    // Guards front() and back(). Of 14 lines the first two fall away, so the rest run from 3 to 14
    // with the oldest first.
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines.front(), "[z] Bob: line 3");
    EXPECT_EQ(lines.back(), "[z] Bob: line 14");

    run.hud()->open_report("u-b", "Bob");
    d->pick("abuse");
    d->send();
    // The report carries the same lines that lines_of returns, gathered without the player
    // choosing them.
    EXPECT_EQ(run.world->report_lines, lines);
}
