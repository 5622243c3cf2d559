// EditBuffer caret, selection and edits.
#include "engine/ui/edit_buffer.hpp"

#include "engine/ui/utf32.hpp"

namespace eng {

// Holds the text as UTF-32, so caret and selection indices count code points, and converts to and
// from UTF-8 at the edges. _sel_from is the fixed end of a selection and _sel_to the moving end,
// so either may be larger.
std::string EditBuffer::utf8() const { return u32_to_utf8(_text); }

void EditBuffer::set(const std::string& utf8, int max_len) {
    _text = utf8_to_u32(utf8);
    if (max_len > 0 && length() > max_len) _text.resize(std::size_t(max_len));
    _caret = _sel_from = _sel_to = length();
}

void EditBuffer::truncate(int n) {
    if (n < 0 || length() <= n) return;
    _text.resize(std::size_t(n));
    move_caret(std::min(_caret, n), false);
}

void EditBuffer::select(int from, int to) {
    _sel_from = std::clamp(from, 0, length());
    _sel_to = std::clamp(to, 0, length());
    _caret = _sel_to;
}

void EditBuffer::move_caret(int to, bool extend) {
    to = std::clamp(to, 0, length());
    if (extend) {
        // The fixed end is the old caret, so it is stored before _caret changes. Extending from 5
        // to 2 and then to 8 keeps _sel_from at 5.
        if (!has_selection()) _sel_from = _caret;
        _sel_to = to;
    } else {
        _sel_from = _sel_to = to;
    }
    _caret = to;
}

std::string EditBuffer::selected_text() const {
    if (!has_selection()) return "";
    return u32_to_utf8(std::u32string_view(_text).substr(std::size_t(selection_from()),
                                                          std::size_t(selection_to() - selection_from())));
}

bool EditBuffer::erase_selection() {
    if (!has_selection()) return false;
    erase(selection_from(), selection_to());
    return true;
}

void EditBuffer::erase(int from, int to) {
    from = std::clamp(from, 0, length());
    // A reversed range becomes empty: nothing is removed, but the caret still moves to `from`.
    to = std::clamp(to, from, length());
    _text.erase(std::size_t(from), std::size_t(to - from));
    _caret = _sel_from = _sel_to = from;
}

// Collapses a selection without removing its text, so replacing it takes erase_selection() first.
void EditBuffer::insert(std::u32string_view in) {
    _text.insert(std::size_t(_caret), in);
    _caret += int(in.size());
    _sel_from = _sel_to = _caret;
}

} // namespace eng
