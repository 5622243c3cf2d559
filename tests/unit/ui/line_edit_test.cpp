// LineEdit editing: caret, selection, length limit, secret mode, clipboard,
// submit and Escape.
#include "ui_fixture.hpp"

using namespace eng;

// Each test gets its own field that already has focus, so keys sent through the driver reach it
// without a click first.
class LineEditTest : public UiTest {
protected:
    LineEditTest() {
        edit = root->add<LineEdit>();
        edit->set_rect(Rect2(0, 0, 300, 28));
        layout();
        edit->grab_focus();
    }
    // The modifier is held for the whole tap and released afterwards, so it does not affect the
    // keys that follow.
    void chord(Key mod, Key k) {
        driver.press_key(mod);
        driver.tap_key(k);
        driver.release_key(mod);
    }
    LineEdit* edit = nullptr;
};

TEST_F(LineEditTest, TypingMovesTheCaretAndEmitsEachChange) {
    std::vector<std::string> changes;
    edit->text_changed.connect([&](const std::string& t) { changes.push_back(t); });
    driver.type_text("hello");
    driver.type_text(" w\xC3\xB6rld"); // UTF-8 counts by character
    EXPECT_EQ(edit->text(), "hello w\xC3\xB6rld");
    // The text has 11 characters in 12 bytes, because the two escaped bytes form one letter.
    EXPECT_EQ(edit->caret_column(), 11);
    // The signal fires once for each type_text call, not once for each character.
    EXPECT_EQ(changes.size(), 2u);
    driver.tap_key(Key::HOME);
    driver.tap_key(Key::RIGHT);
    driver.type_text("_");
    EXPECT_EQ(edit->text(), "h_ello w\xC3\xB6rld");
    driver.tap_key(Key::END);
    driver.tap_key(Key::BACKSPACE);
    EXPECT_EQ(edit->text(), "h_ello w\xC3\xB6rl");
    chord(Key::CTRL, Key::BACKSPACE);
    // The word is removed back to the space before it, and the space itself stays.
    EXPECT_EQ(edit->text(), "h_ello ");
    driver.tap_key(Key::HOME);
    driver.tap_key(Key::DELETE);
    EXPECT_EQ(edit->text(), "_ello ");
}

TEST_F(LineEditTest, ShiftSelectsAndTypingReplacesTheSelection) {
    // Home follows at once, so the selection starts at column 0 wherever set_text leaves the
    // caret.
    edit->set_text("quick brown fox");
    driver.tap_key(Key::HOME);
    driver.press_key(Key::SHIFT);
    for (int i = 0; i < 5; ++i) driver.tap_key(Key::RIGHT);
    driver.release_key(Key::SHIFT);
    EXPECT_EQ(edit->selected_text(), "quick");
    driver.type_text("slow");
    EXPECT_EQ(edit->text(), "slow brown fox");
    EXPECT_FALSE(edit->has_selection());
    chord(Key::CTRL, Key::A);
    EXPECT_EQ(edit->selected_text(), "slow brown fox");
    driver.tap_key(Key::LEFT); // collapses to the start
    EXPECT_EQ(edit->caret_column(), 0);
    EXPECT_FALSE(edit->has_selection());
}

TEST_F(LineEditTest, MaxLengthRefusesExtraCharacters) {
    edit->set_max_length(5);
    std::string rejected;
    edit->text_change_rejected.connect([&](const std::string& t) { rejected = t; });
    driver.type_text("abc");
    driver.type_text("defg");
    EXPECT_EQ(edit->text(), "abcde");
    // Two characters still fit and "de" goes in, yet the signal reports the whole refused input,
    // not just the "fg" that was dropped.
    EXPECT_EQ(rejected, "defg");
    driver.type_text("z");
    EXPECT_EQ(edit->text(), "abcde");
    edit->set_text("0123456789");
    EXPECT_EQ(edit->text(), "01234");
    // Pasting into a selection may use the room it frees.
    edit->select(1, 4);
    Clipboard::set_text("XY\nsecond line");
    chord(Key::CTRL, Key::V);
    // The selection covers "123", so removing it frees three places. Only the first line of the
    // clipboard is pasted, which gives "0XY4".
    EXPECT_EQ(edit->text(), "0XY4");
}

TEST_F(LineEditTest, SecretFieldShowsNothingAndNeverGivesItsText) {
    // A known value in the clipboard shows whether copy or cut wrote anything to it.
    Clipboard::set_text("before");
    edit->set_secret(true);
    edit->set_text("hunter2");
    chord(Key::CTRL, Key::A);
    chord(Key::CTRL, Key::C);
    EXPECT_EQ(Clipboard::get_text(), "before");
    chord(Key::CTRL, Key::X);
    EXPECT_EQ(Clipboard::get_text(), "before");
    EXPECT_EQ(edit->text(), "hunter2"); // cut refused, nothing lost
    // The draw list has to be filled before the loop, which would otherwise have no text runs to
    // check.
    draw_all();
    for (const TextRun& run : edit->draw_list().texts) EXPECT_EQ(run.text.find("hunter"), std::string::npos);

    // The same keys work once secret mode is off, so the refusals above came from the mode and not
    // from the key handling.
    edit->set_secret(false);
    chord(Key::CTRL, Key::A);
    chord(Key::CTRL, Key::X);
    EXPECT_EQ(Clipboard::get_text(), "hunter2");
    EXPECT_EQ(edit->text(), "");
}

TEST_F(LineEditTest, EnterSubmitsAndEscapeIsLeftToTheOwner) {
    std::vector<std::string> sent;
    edit->text_submitted.connect([&](const std::string& t) { sent.push_back(t); });
    int escapes = 0;
    edit->gui_input.connect([&](InputEvent& e) {
        if (is_key_press(e, Key::ESCAPE)) {
            ++escapes;
            edit->accept_event();
            edit->release_focus();
        }
    });
    auto* world = driver.root()->add<WorldSink>();
    driver.type_text("gg");
    driver.tap_key(Key::ENTER);
    driver.tap_key(Key::KP_ENTER);
    // Both Enter keys submit, and since the second one sends "gg" again, submitting does not clear
    // the field.
    EXPECT_EQ(sent, (std::vector<std::string>{"gg", "gg"}));
    // Only the press is sent. The handler gives up the focus, so a release after it would go to
    // the world and be counted there.
    driver.press_key(Key::ESCAPE);
    EXPECT_EQ(escapes, 1);
    EXPECT_FALSE(edit->has_focus());
    EXPECT_EQ(world->keys, 0);
}

TEST_F(LineEditTest, ClickPlacesTheCaretAndGrabsFocus) {
    edit->set_text("abcdef");
    // The fixture has already focused the field, so the focus is dropped first to show that the
    // click brings it back.
    edit->release_focus();
    click({2, 14});
    EXPECT_TRUE(edit->has_focus());
    EXPECT_EQ(edit->caret_column(), 0);
    click({299, 14});
    // A click far to the right of the text puts the caret after the last character, at 6.
    EXPECT_EQ(edit->caret_column(), 6);
    edit->set_caret_column(edit->length());
    EXPECT_EQ(edit->caret_column(), 6);
}

TEST_F(LineEditTest, PlaceholderShowsOnlyWhileEmpty) {
    edit->set_placeholder("Say something");
    draw_all();
    auto has = [&](const std::string& s) {
        for (const TextRun& r : edit->draw_list().texts)
            if (r.text == s) return true;
        return false;
    };
    // The field has focus here, so the placeholder depends on the text being empty and not on the
    // focus.
    EXPECT_TRUE(has("Say something"));
    driver.type_text("x");
    // The list holds what was drawn last, so a new draw is needed before the search can see the
    // change.
    draw_all();
    EXPECT_FALSE(has("Say something"));
}
