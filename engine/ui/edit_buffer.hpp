// EditBuffer: the text of an edit field with its caret and selection, counted
// in characters. LineEdit and TextEdit edit through it and keep their own
// keys, limits and drawing.
#pragma once
#include <algorithm>
#include <string>
#include <string_view>

namespace eng {

class EditBuffer {
public:
    const std::u32string& text() const { return _text; }
    std::string utf8() const;
    int length() const { return int(_text.size()); }

    // Replaces the text, cut to max_len characters (0 = no limit); the caret
    // goes to the end.
    void set(const std::string& utf8, int max_len);
    // Cuts the text to n characters, keeping the caret inside it.
    void truncate(int n);

    int caret() const { return _caret; }
    bool has_selection() const { return _sel_from != _sel_to; }
    int selection_from() const { return std::min(_sel_from, _sel_to); }
    int selection_to() const { return std::max(_sel_from, _sel_to); }
    // Selects [from, to) (clamped), with the caret at `to`.
    void select(int from, int to);
    void deselect() { _sel_from = _sel_to = _caret; }
    // Moves the caret (clamped); `extend` grows the selection from where the
    // caret was, else the selection goes.
    void move_caret(int to, bool extend);
    std::string selected_text() const;

    // Removes the selected text; false when nothing was selected.
    bool erase_selection();
    // Removes the characters in [from, to) and puts the caret at `from`.
    void erase(int from, int to);
    // Puts `in` at the caret and the caret after it.
    void insert(std::u32string_view in);

private:
    std::u32string _text;
    int _caret = 0, _sel_from = 0, _sel_to = 0;
};

} // namespace eng
