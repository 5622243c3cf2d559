// Label: line layout, minimum size and drawing.
#include "engine/ui/label.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/text.hpp"

namespace eng {

// Draws text inside a themed style box and reports the room it needs. Setters that affect the
// text's shape call invalidate, and lines() rebuilds the broken lines when next asked, caching
// them with the width used. Measuring and drawing both read that cache, so they agree on the
// breaks. Labels start out ignoring pointer events.
Label::Label(std::string text, std::string name) : Control(std::move(name)), _text(std::move(text)) {
    set_mouse_filter(MouseFilter::IGNORE);
}

void Label::invalidate() {
    _lines_valid = false;
    queue_redraw();
    update_minimum_size();
}

void Label::set_text(std::string t) {
    if (t == _text) return;
    _text = std::move(t);
    invalidate();
}

// Alignment changes neither line breaks nor minimum size, so a redraw is enough.
void Label::set_horizontal_alignment(HAlignment a) { _halign = a; queue_redraw(); }
void Label::set_vertical_alignment(VAlignment a) { _valign = a; queue_redraw(); }
void Label::set_autowrap(bool on) { if (on != _wrap) { _wrap = on; invalidate(); } }
void Label::set_clip_text(bool on) { if (on != _clip) { _clip = on; invalidate(); } }
void Label::set_uppercase(bool on) { if (on != _upper) { _upper = on; invalidate(); } }
void Label::set_max_lines_visible(int n) { if (n != _max_lines) { _max_lines = n; invalidate(); } }

void Label::_theme_changed() { _lines_valid = false; }

void Label::_resized() {
    if (_wrap) {
        // Only wrapped text depends on the width. A new width can change the number of lines and
        // so the minimum height.
        float w = get_theme_stylebox("normal")->content_rect(Rect2(glm::vec2(0.0f), size())).size.x;
        if (w != _lines_width) {
            _lines_valid = false;
            update_minimum_size();
        }
    }
}

std::string Label::shown_text() const { return _upper ? to_upper(_text) : _text; }

const std::vector<std::string>& Label::lines() const {
    // Unwrapped text uses -1 as its cache key, so resizing does not rebuild its lines; the wrap
    // width is kept at 1 or more.
    float width = -1.0f;
    if (_wrap) width = std::max(1.0f, get_theme_stylebox("normal")->content_rect(Rect2(glm::vec2(0.0f), size())).size.x);
    if (_lines_valid && width == _lines_width) return _lines;
    _lines_width = width;
    // Set before the font check, so a missing font is remembered as no lines until the cache is
    // invalidated.
    _lines_valid = true;
    _lines.clear();
    auto font = get_theme_font("font");
    if (!font) return _lines;
    float fs = get_theme_font_size("font_size");
    _lines = font->wrap(shown_text(), fs, _wrap ? width : -1.0f);
    if (_lines.empty()) _lines.emplace_back();
    return _lines;
}

int Label::get_line_count() const { return int(lines().size()); }

float Label::get_line_height() const {
    auto font = get_theme_font("font");
    if (!font) return 0.0f;
    return font->line_height(get_theme_font_size("font_size")) + float(get_theme_constant("line_spacing"));
}

glm::vec2 Label::get_minimum_size() const {
    glm::vec2 style = get_theme_stylebox("normal")->get_minimum_size();
    auto font = get_theme_font("font");
    if (!font) return style;
    float fs = get_theme_font_size("font_size");
    const auto& ls = lines();
    int n = int(ls.size());
    if (_max_lines >= 0) n = std::min(n, _max_lines);
    float w = 0.0f;
    // Wrapped or clipped text asks for no width of its own, which lets a parent make the label
    // narrower than its text.
    if (!_wrap && !_clip)
        for (const auto& l : ls) w = std::max(w, font->string_width(l, fs));
    // Spacing counts only between lines: three lines of height 20, spacing 4 included, need 60 - 4
    // = 56. Empty text still reserves one font height.
    float h = n > 0 ? get_line_height() * float(n) - float(get_theme_constant("line_spacing")) : 0.0f;
    if (_text.empty()) h = font->height(fs);
    return style + glm::vec2(std::ceil(w), std::ceil(h));
}

void Label::_draw() {
    StyleBoxRef st = get_theme_stylebox("normal");
    Rect2 full(glm::vec2(0.0f), size());
    st->draw(*this, full);
    auto font = get_theme_font("font");
    if (!font || _text.empty()) return;
    Rect2 cr = st->content_rect(full);
    float fs = get_theme_font_size("font_size");
    Color col = get_theme_color("font_color");
    Color ocol = get_theme_color("font_outline_color");
    float outline = float(get_theme_constant("outline_size"));
    const auto& ls = lines();
    int n = int(ls.size());
    if (_max_lines >= 0) n = std::min(n, _max_lines);
    float lh = get_line_height();
    float total = lh * float(n) - float(get_theme_constant("line_spacing"));
    float y = cr.position.y;
    if (_valign == VAlignment::CENTER) y += std::floor((cr.size.y - total) * 0.5f);
    else if (_valign == VAlignment::BOTTOM) y += cr.size.y - total;
    HAlign al = _halign == HAlignment::CENTER ? HAlign::CENTER : _halign == HAlignment::RIGHT ? HAlign::RIGHT : HAlign::LEFT;
    float asc = font->ascent(fs);
    for (int i = 0; i < n; ++i) {
        float top = y + lh * float(i);
        // The first line is drawn even if it does not fit. With a content bottom at 50 and lines
        // of 20 from 0, the third would end at 60, beyond 50.5, and is dropped.
        if (_clip && top + lh > cr.position.y + cr.size.y + 0.5f && i > 0) break;
        draw_string_outlined(font, glm::vec2(cr.position.x, std::round(top + asc)), ls[std::size_t(i)], al, cr.size.x, fs, col,
                             outline, ocol);
    }
}

} // namespace eng
