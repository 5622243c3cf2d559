// LineEdit editing, input and drawing.
#include "engine/ui/line_edit.hpp"

#include <algorithm>
#include <cmath>

#include "engine/input/input_event.hpp"
#include "engine/ui/clipboard.hpp"
#include "engine/ui/utf32.hpp"

namespace eng {

// Runs a one-line text field: the edit buffer holds the text, caret and selection, while this
// class turns input into buffer edits and draws the result. Typed characters arrive as text events
// and share one insertion path with paste; key events handle caret moves, deletion and shortcuts.
// User edits end in changed(), which scrolls, redraws and then emits text_changed, whereas
// set_text stays silent. A horizontal scroll offset in pixels links drawing with mouse hits, so
// both rely on the same column widths. Processing starts off and is switched with focus, because
// it only drives the caret blink.
LineEdit::LineEdit(std::string name) : Control(std::move(name)) {
    set_focus_mode(FocusMode::ALL);
    set_default_cursor_shape(CursorShape::IBEAM);
    set_process(false);
}

// Only the first code point counts, so "ab" masks with 'a'. An empty string falls back to '*',
// which leaves a mask character to draw.
char32_t LineEdit::utf8_to_char(const std::string& c) {
    std::u32string u = utf8_to_u32(c);
    return u.empty() ? U'*' : u[0];
}

std::string LineEdit::text() const { return _buf.utf8(); }

void LineEdit::set_text(const std::string& t) {
    _buf.set(t, _max_len);
    ensure_caret_visible();
    queue_redraw();
}

void LineEdit::clear() { set_text(""); }

// Zero means no limit, and negative values become zero. Text that is already too long is cut at
// once without text_changed; setting the caret again restarts the blink and fits the scroll offset
// to the shorter text.
void LineEdit::set_max_length(int n) {
    _max_len = std::max(0, n);
    if (_max_len > 0 && length() > _max_len) {
        _buf.truncate(_max_len);
        set_caret_column(_buf.caret());
    }
}

void LineEdit::set_caret_column(int c) {
    _buf.move_caret(c, false);
    _blink = 0.0;
    _caret_on = true;
    ensure_caret_visible();
    queue_redraw();
}

void LineEdit::select(int from, int to) {
    _buf.select(from, to);
    queue_redraw();
}

// The signal comes last, so a handler finds the new text and scroll position in place. Call this
// after altering the buffer: delete_selection, for one, neither redraws nor notifies.
void LineEdit::changed() {
    ensure_caret_visible();
    queue_redraw();
    text_changed.emit(text());
}

void LineEdit::delete_selection() { _buf.erase_selection(); }

void LineEdit::insert_text_at_caret(const std::string& t) {
    if (!_editable) return;
    std::u32string in;
    for (char32_t c : utf8_to_u32(t))
        if (c >= 0x20 && c != 0x7f) in.push_back(c); // one line: no controls or breaks
    // Input that filters down to nothing leaves before the selection is deleted, so a lone line
    // break can't wipe selected text.
    if (in.empty()) return;
    bool had_sel = has_selection();
    delete_selection();
    bool rejected = false;
    if (_max_len > 0) {
        // Room is counted after the selection is gone, so replaced characters free their places.
        // With a limit of 5 and "ell" selected in "hello", the length drops to 2, room is 3, and
        // "abcd" goes in as "abc".
        int room = _max_len - length();
        if (room <= 0) {
            if (had_sel) changed();
            text_change_rejected.emit(u32_to_utf8(in));
            return;
        }
        if (int(in.size()) > room) {
            rejected = true;
            in.resize(std::size_t(room));
        }
    }
    _buf.insert(in);
    changed();
    if (rejected) text_change_rejected.emit(t);
}

void LineEdit::copy() {
    if (_secret || !has_selection()) return; // a masked field never gives its text away
    Clipboard::set_text(selected_text());
}

void LineEdit::cut() {
    if (_secret || !has_selection() || !_editable) return;
    // Copy before deleting, since the selected text can't be read afterwards.
    Clipboard::set_text(selected_text());
    delete_selection();
    changed();
}

void LineEdit::paste() {
    if (!_editable) return;
    std::string t = Clipboard::get_text();
    // The first line only.
    std::size_t nl = t.find_first_of("\r\n");
    // "ab\ncd" pastes as "ab". Without this cut, the control filter in insert_text_at_caret would
    // join the lines into "abcd".
    if (nl != std::string::npos) t.resize(nl);
    insert_text_at_caret(t);
}

// One mask character per code point keeps masked columns equal to buffer columns, which x_of and
// _draw depend on.
std::string LineEdit::shown() const {
    if (!_secret) return _buf.utf8();
    std::string out;
    for (int i = 0; i < length(); ++i) append_utf8(out, _secret_char);
    return out;
}

Rect2 LineEdit::text_rect() const { return get_theme_stylebox("normal")->content_rect(Rect2(glm::vec2(0.0f), size())); }

// Gives the pixel offset of the gap before a column by measuring the whole prefix, built anew on
// each call. Scrolling is not included. Without a font every column is at 0.
float LineEdit::x_of(int column) const {
    auto font = get_theme_font("font");
    if (!font || column <= 0) return 0.0f;
    float fs = get_theme_font_size("font_size");
    std::string s;
    if (_secret) {
        for (int i = 0; i < column; ++i) append_utf8(s, _secret_char);
    } else {
        s = u32_to_utf8(std::u32string_view(_buf.text()).substr(0, std::size_t(column)));
    }
    return font->string_width(s, fs);
}

// Distances shrink towards the nearest gap and then grow, so the search stops at the first
// increase. With 10-pixel characters and x = 14 they are 14, 4 and 6, giving column 1. A tie keeps
// the left gap.
int LineEdit::column_at(float x) const {
    // Nearest gap between characters.
    int best = 0;
    float best_d = 1e30f;
    for (int c = 0; c <= length(); ++c) {
        float d = std::abs(x_of(c) - x);
        if (d < best_d) {
            best_d = d;
            best = c;
        } else if (d > best_d) {
            break;
        }
    }
    return best;
}

void LineEdit::ensure_caret_visible() {
    float w = text_rect().size.x;
    // A field without a usable width keeps its offset; _resized calls this again when the size
    // changes.
    if (w <= 1.0f) return;
    float cx = x_of(_buf.caret());
    float full = x_of(length());
    // One pixel stays free for the caret. With w = 100, the caret at 150 and no scroll, the offset
    // becomes 51 and the caret lands at 99.
    if (cx - _scroll > w - 1.0f) _scroll = cx - w + 1.0f;
    if (cx - _scroll < 0.0f) _scroll = cx;
    // After a deletion the old offset may lie past the shorter text; the clamp pulls it back, down
    // to 0 when everything fits.
    _scroll = std::clamp(_scroll, 0.0f, std::max(0.0f, full - w + 1.0f));
}

void LineEdit::move_caret(int to, bool extend) {
    _buf.move_caret(to, extend);
    _blink = 0.0;
    _caret_on = true;
    ensure_caret_visible();
    queue_redraw();
}

// Skips separators first, then the word: in "foo bar", column 7 goes to 4 and column 4 goes to 0.
// A masked field jumps to the start, so word moves don't show where the breaks are.
int LineEdit::word_left(int from) const {
    if (_secret) return 0;
    const std::u32string& t = _buf.text();
    int i = from;
    while (i > 0 && !is_word_char(t[std::size_t(i - 1)])) --i;
    while (i > 0 && is_word_char(t[std::size_t(i - 1)])) --i;
    return i;
}

// Mirrors word_left and stops at the end of a word: in "foo bar", 0 goes to 3 and 3 goes to 7.
int LineEdit::word_right(int from) const {
    if (_secret) return length();
    const std::u32string& t = _buf.text();
    int i = from, n = length();
    while (i < n && !is_word_char(t[std::size_t(i)])) ++i;
    while (i < n && is_word_char(t[std::size_t(i)])) ++i;
    return i;
}

void LineEdit::_focus_changed(bool focused) {
    set_process(focused);
    _blink = 0.0;
    _caret_on = true;
    if (!focused) {
        // A drag cut short by losing focus must not resume on later mouse motion.
        _mouse_selecting = false;
    }
    queue_redraw();
}

void LineEdit::_process(double delta) {
    _blink += delta;
    // The caret is on for 0.65 of each 1.1 period: 0.7 is off, and 1.2 wraps to 0.1, which is on.
    // A redraw is queued only when the state flips.
    bool on = std::fmod(_blink, 1.1) < 0.65;
    if (on != _caret_on) {
        _caret_on = on;
        queue_redraw();
    }
}

void LineEdit::_gui_input(InputEvent& e) {
    if (auto* mb = dynamic_cast<InputEventMouseButton*>(&e)) {
        if (mb->button != MOUSE_LEFT) return;
        e.handled = true;
        if (mb->pressed) {
            // Maps the mouse into text space. With the text area at 6 and a scroll of 51, a click
            // at 26 becomes 71.
            int col = column_at(mb->position.x - text_rect().position.x + _scroll);
            if (mb->double_click && !_secret) {
                // A double click at column 5 of "foo bar" selects 4 to 7, "bar". A masked field
                // takes the plain or shift click path instead.
                select(word_left(col), word_right(col));
            } else if (mb->shift) {
                move_caret(col, true);
            } else {
                move_caret(col, false);
            }
            _mouse_selecting = true;
        } else {
            _mouse_selecting = false;
        }
        return;
    }
    if (auto* mm = dynamic_cast<InputEventMouseMotion*>(&e)) {
        // The held button is checked besides the flag, so motion without it never extends the
        // selection.
        if (_mouse_selecting && (mm->button_mask & mouse_mask(MOUSE_LEFT))) {
            move_caret(column_at(mm->position.x - text_rect().position.x + _scroll), true);
            e.handled = true;
        }
        return;
    }
    if (auto* te = dynamic_cast<InputEventText*>(&e)) {
        if (!has_focus()) return;
        insert_text_at_caret(te->text);
        e.handled = true;
        return;
    }
    auto* k = dynamic_cast<InputEventKey*>(&e);
    if (!k || !has_focus()) return;
    bool sh = k->shift, ctrl = k->ctrl;
    const int caret = _buf.caret();
    // Keys that type (and their releases) go no further: no hotkeys while typing.
    bool typing_key = !ctrl && !k->alt &&
                      (k->unicode != 0 || (k->key >= Key::A && k->key <= Key::NUM_9) || k->key == Key::SPACE ||
                       (k->key >= Key::MINUS && k->key <= Key::QUOTE_LEFT) || (k->key >= Key::KP_0 && k->key <= Key::KP_PERIOD) ||
                       k->key == Key::BACKSPACE || k->key == Key::DELETE || k->key == Key::LEFT || k->key == Key::RIGHT ||
                       k->key == Key::HOME || k->key == Key::END || k->key == Key::ENTER || k->key == Key::KP_ENTER);
    if (!k->pressed) {
        if (typing_key) e.handled = true;
        return;
    }
    switch (k->key) {
    case Key::ESCAPE: return; // the owner decides
    case Key::ENTER:
    case Key::KP_ENTER:
        e.handled = true;
        text_submitted.emit(text());
        return;
    case Key::LEFT:
        // A plain arrow collapses the selection to its edge on that side instead of stepping from
        // the caret.
        if (has_selection() && !sh) move_caret(selection_from(), false);
        else move_caret(ctrl ? word_left(caret) : caret - 1, sh);
        break;
    case Key::RIGHT:
        if (has_selection() && !sh) move_caret(selection_to(), false);
        else move_caret(ctrl ? word_right(caret) : caret + 1, sh);
        break;
    case Key::HOME: move_caret(0, sh); break;
    case Key::END: move_caret(length(), sh); break;
    case Key::BACKSPACE:
        if (!_editable) break;
        // A selection is deleted whole, even with Ctrl held. At column 0 the inner break leaves
        // the switch before changed(), so text_changed isn't emitted without an edit.
        if (has_selection()) delete_selection();
        else if (caret > 0) _buf.erase(ctrl ? word_left(caret) : caret - 1, caret);
        else break;
        changed();
        break;
    case Key::DELETE:
        if (!_editable) break;
        if (has_selection()) delete_selection();
        else if (caret < length()) _buf.erase(caret, ctrl ? word_right(caret) : caret + 1);
        else break;
        changed();
        break;
    case Key::A:
        if (ctrl) select_all();
        break;
    case Key::C:
        if (ctrl) copy();
        break;
    case Key::X:
        if (ctrl) cut();
        break;
    case Key::V:
        if (ctrl) paste();
        break;
    case Key::INSERT:
        if (ctrl) copy();
        else if (sh) paste();
        break;
    default:
        // Other keys stay unhandled for the rest of the program, while typing keys are consumed
        // here because their characters come in a separate text event.
        if (!typing_key) return;
        break;
    }
    e.handled = true;
}

glm::vec2 LineEdit::get_minimum_size() const {
    // Taking the larger of both styles keeps the minimum size the same with and without focus.
    glm::vec2 sm = glm::max(get_theme_stylebox("normal")->get_minimum_size(), get_theme_stylebox("focus")->get_minimum_size());
    auto font = get_theme_font("font");
    if (!font) return sm;
    float fs = get_theme_font_size("font_size");
    float w = font->char_advance('M', fs) * float(std::max(1, get_theme_constant("minimum_character_width")));
    return glm::ceil(sm + glm::vec2(w, font->height(fs)));
}

void LineEdit::_draw() {
    Rect2 full(glm::vec2(0.0f), size());
    get_theme_stylebox(_editable ? "normal" : "read_only")->draw(*this, full);
    if (has_focus()) get_theme_stylebox("focus")->draw(*this, full);
    auto font = get_theme_font("font");
    if (!font) return;
    float fs = get_theme_font_size("font_size");
    Rect2 tr = text_rect();
    // Centres the line vertically and rounds to a whole pixel: top 4, height 20, font height 16
    // and ascent 12 give 4 + 2 + 12 = 18.
    float base = std::round(tr.position.y + (tr.size.y - font->height(fs)) * 0.5f + font->ascent(fs));
    float x0 = tr.position.x - _scroll;
    // Centre and right alignment apply only without focus. A focused field draws from the scroll
    // offset, which is what the mouse mapping assumes.
    if (_align != HAlignment::LEFT && !has_focus()) {
        float w = x_of(length());
        if (_align == HAlignment::CENTER) x0 = tr.position.x + std::floor((tr.size.x - w) * 0.5f);
        else x0 = tr.position.x + tr.size.x - w;
    }
    // Everything inside the field is clipped to its text area by cutting.
    float clip_l = tr.position.x, clip_r = tr.position.x + tr.size.x;
    if (has_selection() && has_focus()) {
        float a = std::max(clip_l, x0 + x_of(selection_from())), b = std::min(clip_r, x0 + x_of(selection_to()));
        if (b > a) draw_rect(Rect2(a, tr.position.y, b - a, tr.size.y), get_theme_color("selection_color"));
    }
    if (_buf.text().empty()) {
        if (!_placeholder.empty())
            draw_string(font, glm::vec2(tr.position.x, base), _placeholder, HAlign::LEFT, tr.size.x, fs,
                        get_theme_color("font_placeholder_color"));
    } else {
        // Draw from the first character whose start is visible.
        int first = 0;
        while (first < length() && x0 + x_of(first + 1) <= clip_l) ++first;
        std::string s = shown();
        // The first visible index counts characters, not bytes, so the text is decoded before
        // cutting; a byte cut could split a UTF-8 sequence.
        std::u32string su = utf8_to_u32(s);
        std::string vis = u32_to_utf8(std::u32string_view(su).substr(std::size_t(first)));
        float sx = x0 + x_of(first);
        Color col = get_theme_color(_editable ? "font_color" : "font_uneditable_color");
        draw_string(font, glm::vec2(sx, base), vis, HAlign::LEFT, clip_r - sx, fs, col);
    }
    if (has_focus() && _editable && _caret_on) {
        float cx = std::floor(x0 + x_of(_buf.caret()));
        if (cx >= clip_l - 1 && cx <= clip_r)
            draw_rect(Rect2(cx, tr.position.y, float(std::max(1, get_theme_constant("caret_width"))), tr.size.y),
                      get_theme_color("caret_color"));
    }
}

} // namespace eng
