// TextEdit wrapping, editing and drawing.
#include "engine/ui/text_edit.hpp"

#include <algorithm>
#include <cmath>

#include "engine/input/input_event.hpp"
#include "engine/ui/clipboard.hpp"
#include "engine/ui/utf32.hpp"

namespace eng {

// Edits the text held in _buf, wraps it lazily into _lines and draws the lines that fall in the
// scrolled view. Lines are index ranges into the UTF-32 text, and hit testing, caret movement and
// drawing share them through line_of, x_in_line and index_at. Edits clear _wrap_valid and rewrap
// rebuilds the lines on the next use, so code that reads _lines must run rewrap first. User edits
// end in changed, which scrolls to the caret and emits text_changed.
TextEdit::TextEdit(std::string name) : Control(std::move(name)) {
    set_focus_mode(FocusMode::ALL);
    set_default_cursor_shape(CursorShape::IBEAM);
    // Processing only serves the caret blink, so it stays off until _focus_changed turns it on.
    set_process(false);
    // Lines partly in view are drawn whole, so clipping has to cut them at the edges.
    set_clip_contents(true);
}

std::string TextEdit::text() const { return _buf.utf8(); }

// Emits no text_changed, unlike the edits that go through changed.
void TextEdit::set_text(const std::string& t) {
    _buf.set(t, _max_len);
    _wrap_valid = false;
    ensure_visible();
    queue_redraw();
}

Rect2 TextEdit::inner() const { return get_theme_stylebox("normal")->content_rect(Rect2(glm::vec2(0.0f), size())); }

float TextEdit::line_height() const {
    auto font = get_theme_font("font");
    float fs = get_theme_font_size("font_size");
    return font ? font->line_height(fs) : fs;
}

// Splits the text at newlines, then fills each line greedily. Empty text gives the single line [0,
// 0), and a trailing newline gives an empty last line, so _lines is never empty afterwards;
// callers index it relying on that.
void TextEdit::rewrap() const {
    float width = inner().size.x;
    if (_wrap_valid && width == _wrap_width) return;
    _wrap_valid = true;
    _wrap_width = width;
    _lines.clear();
    const std::u32string& text = _buf.text();
    auto font = get_theme_font("font");
    float fs = get_theme_font_size("font_size");
    int n = int(text.size());
    int start = 0;
    while (true) {
        int para_end = start;
        while (para_end < n && text[std::size_t(para_end)] != U'\n') ++para_end;
        // Break the paragraph at the last space that fits (or mid-word if none).
        int ls = start;
        float x = 0.0f;
        int last_space = -1;
        for (int i = start; i < para_end; ++i) {
            float w = font ? font->char_advance(std::uint32_t(text[std::size_t(i)]), fs) : fs * 0.5f;
            if (text[std::size_t(i)] == U' ') last_space = i;
            // The i > ls test keeps at least one character on a line however narrow the box is,
            // which also keeps the loop moving forward. A width of zero or less turns wrapping
            // off.
            if (x + w > width && i > ls && width > 0.0f) {
                // The space stays on the upper line. With advances of 10 and width 50, "aaa bbbb"
                // overflows at index 5; the last space is 3, so the cut is 4 and the lines are [0,
                // 4) and [4, 8).
                int cut = last_space >= ls ? last_space + 1 : i;
                _lines.push_back({ls, cut});
                ls = cut;
                last_space = -1;
                x = 0.0f;
                // Measures again what moved down to the new line, including character i, which the
                // continue skips. If i was itself the space, the cut is i + 1 and x stays 0.
                for (int k = ls; k <= i; ++k)
                    x += font ? font->char_advance(std::uint32_t(text[std::size_t(k)]), fs) : fs * 0.5f;
                continue;
            }
            x += w;
        }
        _lines.push_back({ls, para_end});
        if (para_end >= n) break;
        start = para_end + 1;
    }
}

int TextEdit::visual_line_count() const {
    rewrap();
    return int(_lines.size());
}

int TextEdit::line_of(int index) const {
    rewrap();
    for (int i = int(_lines.size()) - 1; i >= 0; --i)
        if (index >= _lines[std::size_t(i)].start) return i;
    return 0;
}

float TextEdit::x_in_line(const VLine& l, int index) const {
    auto font = get_theme_font("font");
    if (!font) return 0.0f;
    float fs = get_theme_font_size("font_size");
    // An index outside the line gives the x of its nearer end.
    int e = std::clamp(index, l.start, l.end);
    return font->string_width(u32_to_utf8(std::u32string_view(_buf.text()).substr(std::size_t(l.start), std::size_t(e - l.start))), fs);
}

int TextEdit::index_at(glm::vec2 p) const {
    rewrap();
    Rect2 in = inner();
    int li = std::clamp(int(std::floor((p.y - in.position.y + _scroll) / line_height())), 0, int(_lines.size()) - 1);
    const VLine& l = _lines[std::size_t(li)];
    float x = p.x - in.position.x;
    int best = l.start;
    float bd = 1e30f;
    for (int i = l.start; i <= l.end; ++i) {
        // Picks the nearest gap between characters, so a press on the right half of a character
        // lands after it. On a tie the earlier index stays.
        float d = std::abs(x_in_line(l, i) - x);
        if (d < bd) {
            bd = d;
            best = i;
        }
    }
    return best;
}

void TextEdit::ensure_visible() {
    rewrap();
    float lh = line_height();
    float y = float(line_of(_buf.caret())) * lh;
    float h = inner().size.y;
    if (y < _scroll) _scroll = y;
    if (y + lh > _scroll + h) _scroll = y + lh - h;
    // Also pulls the view back when the text has become shorter; text that fits gives an upper
    // limit of 0.
    _scroll = std::clamp(_scroll, 0.0f, std::max(0.0f, float(_lines.size()) * lh - h));
}

void TextEdit::set_caret_index(int i) { move_to(i, false); }

void TextEdit::move_to(int index, bool extend) {
    _buf.move_caret(index, extend);
    // Restarting the blink makes the caret visible straight after a move.
    _blink = 0.0;
    ensure_visible();
    queue_redraw();
}

void TextEdit::select(int from, int to) {
    _buf.select(from, to);
    queue_redraw();
}

void TextEdit::changed() {
    // The wrap must be dropped before ensure_visible measures the text. The signal comes last, so
    // handlers find the wrap and scroll already updated.
    _wrap_valid = false;
    ensure_visible();
    queue_redraw();
    text_changed.emit();
}

void TextEdit::insert_text_at_caret(const std::string& t) {
    if (!_editable) return;
    std::u32string in;
    // Control characters other than the newline are dropped, tabs and carriage returns included,
    // so a CRLF pair becomes one newline.
    for (char32_t c : utf8_to_u32(t))
        if (c == U'\n' || (c >= 0x20 && c != 0x7f)) in.push_back(c);
    // Erased before the limit is applied, so the selection makes room: at limit 10 and length 10,
    // with 3 selected, 3 new characters fit.
    _buf.erase_selection();
    if (_max_len > 0 && _buf.length() + int(in.size()) > _max_len) in.resize(std::size_t(std::max(0, _max_len - _buf.length())));
    // The selection may already be gone, so the change is reported even with nothing to insert.
    if (in.empty()) {
        changed();
        return;
    }
    _buf.insert(in);
    changed();
}

void TextEdit::_process(double delta) {
    // The caret shows for the first 0.65 of each 1.1 of _blink; a redraw is queued only when that
    // state flips.
    bool before = std::fmod(_blink, 1.1) < 0.65;
    _blink += delta;
    if (before != (std::fmod(_blink, 1.1) < 0.65)) queue_redraw();
}

void TextEdit::_gui_input(InputEvent& e) {
    if (auto* mb = dynamic_cast<InputEventMouseButton*>(&e)) {
        if (mb->pressed && (mb->button == MOUSE_WHEEL_UP || mb->button == MOUSE_WHEEL_DOWN)) {
            rewrap();
            float lh = line_height();
            float maxs = std::max(0.0f, float(_lines.size()) * lh - inner().size.y);
            float ns = std::clamp(_scroll + (mb->button == MOUSE_WHEEL_UP ? -3.0f : 3.0f) * lh, 0.0f, maxs);
            // At either end of the scroll range the wheel event stays unhandled.
            if (ns != _scroll) {
                _scroll = ns;
                queue_redraw();
                e.handled = true;
            }
            return;
        }
        if (mb->button != MOUSE_LEFT) return;
        e.handled = true;
        if (mb->pressed) {
            move_to(index_at(mb->position), mb->shift);
            _selecting = true;
        } else {
            _selecting = false;
        }
        return;
    }
    if (auto* mm = dynamic_cast<InputEventMouseMotion*>(&e)) {
        // The mask check keeps motion from selecting when the button is up but no release arrived
        // here.
        if (_selecting && (mm->button_mask & mouse_mask(MOUSE_LEFT))) {
            move_to(index_at(mm->position), true);
            e.handled = true;
        }
        return;
    }
    if (auto* te = dynamic_cast<InputEventText*>(&e)) {
        // Only focus is tested here; insert_text_at_caret does the editable check itself.
        if (!has_focus()) return;
        insert_text_at_caret(te->text);
        e.handled = true;
        return;
    }
    auto* k = dynamic_cast<InputEventKey*>(&e);
    if (!k || !k->pressed || !has_focus()) return;
    // The cases below index _lines directly, so the wrap must be current.
    rewrap();
    bool sh = k->shift;
    const int caret = _buf.caret();
    int li = line_of(caret);
    switch (k->key) {
    case Key::ESCAPE: return;
    case Key::ENTER:
    case Key::KP_ENTER: insert_text_at_caret("\n"); break;
    case Key::LEFT: move_to(caret - 1, sh); break;
    case Key::RIGHT: move_to(caret + 1, sh); break;
    case Key::UP:
    case Key::DOWN: {
        int to = k->key == Key::UP ? li - 1 : li + 1;
        if (to < 0) move_to(0, sh);
        else if (to >= int(_lines.size())) move_to(_buf.length(), sh);
        else {
            float x = x_in_line(_lines[std::size_t(li)], caret);
            Rect2 in = inner();
            // Aims at the middle of the target line, at the caret's x, so rounding cannot tip
            // index_at into a neighbouring line.
            move_to(index_at(glm::vec2(in.position.x + x, in.position.y + (float(to) + 0.5f) * line_height() - _scroll)), sh);
        }
        break;
    }
    case Key::HOME: move_to(_lines[std::size_t(li)].start, sh); break;
    case Key::END: move_to(_lines[std::size_t(li)].end, sh); break;
    case Key::BACKSPACE:
        if (!_editable) break;
        if (has_selection()) _buf.erase_selection();
        else if (caret > 0) _buf.erase(caret - 1, caret);
        else break;
        changed();
        break;
    case Key::DELETE:
        if (!_editable) break;
        if (has_selection()) _buf.erase_selection();
        else if (caret < _buf.length()) _buf.erase(caret, caret + 1);
        else break;
        changed();
        break;
    case Key::A:
        if (k->ctrl) select_all();
        break;
    case Key::C:
        if (k->ctrl && has_selection()) Clipboard::set_text(selected_text());
        break;
    case Key::X:
        if (k->ctrl && has_selection() && _editable) {
            // Copied before the erase, since the selected text is gone afterwards.
            Clipboard::set_text(selected_text());
            _buf.erase_selection();
            changed();
        }
        break;
    case Key::V:
        if (k->ctrl) insert_text_at_caret(Clipboard::get_text());
        break;
    default:
        // Other ctrl and alt combinations stay unhandled; remaining keys are consumed, as their
        // characters arrive separately as InputEventText.
        if (k->ctrl || k->alt) return;
        break;
    }
    e.handled = true;
}

glm::vec2 TextEdit::get_minimum_size() const {
    auto font = get_theme_font("font");
    float fs = get_theme_font_size("font_size");
    // One line of text is the least height; the width comes from the style box alone.
    return get_theme_stylebox("normal")->get_minimum_size() + glm::vec2(0.0f, font ? std::ceil(font->line_height(fs)) : fs);
}

void TextEdit::_draw() {
    Rect2 full(glm::vec2(0.0f), size());
    get_theme_stylebox(_editable ? "normal" : "read_only")->draw(*this, full);
    if (has_focus()) get_theme_stylebox("focus")->draw(*this, full);
    auto font = get_theme_font("font");
    if (!font) return;
    rewrap();
    float fs = get_theme_font_size("font_size");
    float lh = line_height();
    Rect2 in = inner();
    float asc = font->ascent(fs);
    const std::u32string& text = _buf.text();
    if (text.empty() && !_placeholder.empty()) {
        draw_multiline_string(font, glm::vec2(in.position.x, in.position.y + asc), _placeholder, HAlign::LEFT, in.size.x, fs,
                              get_theme_color("font_placeholder_color"), 0.0f, Color(0, 0, 0, 0), true);
    }
    int sa = _buf.selection_from(), sb = _buf.selection_to();
    Color col = get_theme_color(_editable ? "font_color" : "font_uneditable_color");
    for (int i = 0; i < int(_lines.size()); ++i) {
        const VLine& l = _lines[std::size_t(i)];
        float top = in.position.y + float(i) * lh - _scroll;
        if (top + lh < in.position.y || top > in.position.y + in.size.y) continue;
        if (sa != sb && has_focus() && sb > l.start && sa <= l.end) {
            float a = x_in_line(l, std::max(sa, l.start)), b = x_in_line(l, std::min(sb, l.end));
            // A selection that runs past the line's end gets 4 extra units, so a selected newline
            // shows even on an empty line.
            if (sb > l.end) b += 4.0f;
            draw_rect(Rect2(in.position.x + a, top, b - a, lh), get_theme_color("selection_color"));
        }
        std::string s = u32_to_utf8(std::u32string_view(text).substr(std::size_t(l.start), std::size_t(l.end - l.start)));
        draw_string(font, glm::vec2(in.position.x, std::round(top + asc)), s, HAlign::LEFT, -1.0f, fs, col);
    }
    if (has_focus() && _editable && std::fmod(_blink, 1.1) < 0.65) {
        int li = line_of(_buf.caret());
        float x = x_in_line(_lines[std::size_t(li)], _buf.caret());
        float top = in.position.y + float(li) * lh - _scroll;
        draw_rect(Rect2(std::floor(in.position.x + x), top, 1.0f, lh), get_theme_color("caret_color"));
    }
}

} // namespace eng
