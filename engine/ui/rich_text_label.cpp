// RichTextLabel: markup parsing, word layout, link hits and drawing.
#include "engine/ui/rich_text_label.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/text.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_state.hpp"
#include "engine/ui/scroll_bar.hpp"
#include "engine/ui/url_opener.hpp"

namespace eng {

// Turns markup into styled spans, lays these out as positioned fragments and draws them. Parsing
// appends to the spans and keeps its open styles in members, so a run may continue in the next
// append_text call. The layout is built on demand by the const getters and cached until the
// content, theme or wrap width changes. Fragments hold indices into the spans, and spans hold
// indices into the links, so these lists must change together with the layout being marked
// invalid. When scrolling is on, the child bar's value is the text's vertical offset.
RichTextLabel::RichTextLabel(std::string name) : Control(std::move(name)) {}

// Escaping the opening bracket is enough, since a closing one without it is read as text: "a[b]"
// becomes "a[lb]b]".
std::string RichTextLabel::escape(const std::string& plain) { return replace_all(plain, "[", "[lb]"); }

void RichTextLabel::clear() {
    _markup.clear();
    _spans.clear();
    _links.clear();
    _color_stack.clear();
    _link_stack.clear();
    _url_text.clear();
    _bold = _under = 0;
    content_changed();
}

void RichTextLabel::set_text(const std::string& markup) {
    clear();
    append_text(markup);
}

void RichTextLabel::append_text(const std::string& markup) {
    _markup += markup;
    parse_append(markup);
    content_changed();
}

void RichTextLabel::add_text(const std::string& plain) {
    _markup += escape(plain);
    // Plain text takes the style open at the end, like typed text would.
    parse_append(escape(plain));
    content_changed();
}

std::string RichTextLabel::get_parsed_text() const {
    std::string out;
    for (const Span& s : _spans) out += s.text;
    return out;
}

// Here i scans for brackets and run marks the start of text not yet stored. "a[b]c[/b]d" stores
// "a", a bold "c" and "d" as three spans, each with the style that was open when its text was
// read.
void RichTextLabel::parse_append(const std::string& s) {
    auto add = [&](std::string_view piece) {
        if (piece.empty()) return;
        Span st;
        st.has_color = !_color_stack.empty();
        if (st.has_color) st.color = _color_stack.back();
        st.bold = _bold > 0;
        st.underline = _under > 0;
        st.link = _link_stack.empty() ? -1 : _link_stack.back();
        // The text goes to each open [url] that lacks a payload, so nested ones collect it as
        // well.
        for (std::size_t k = 0; k < _url_text.size(); ++k) _url_text[k] += piece;
        if (!_spans.empty()) {
            Span& l = _spans.back();
            // Text in the same style extends the last span, so many small appends do not make many
            // spans. Colours are compared only when set, as the field means nothing otherwise.
            if (l.has_color == st.has_color && (!st.has_color || l.color == st.color) && l.bold == st.bold &&
                l.underline == st.underline && l.link == st.link) {
                l.text += piece;
                return;
            }
        }
        st.text = std::string(piece);
        _spans.push_back(std::move(st));
    };
    std::size_t i = 0, run = 0;
    while (i < s.size()) {
        if (s[i] != '[') {
            ++i;
            continue;
        }
        std::size_t j = s.find(']', i + 1);
        // A bracket with no closing partner in this call ends the scan and is shown as text with
        // the rest. A tag split over two append_text calls is therefore not recognised.
        if (j == std::string::npos) break;
        std::string tag = s.substr(i + 1, j - i - 1);
        Color c;
        // The colour is parsed as part of this test and left in c for the push below; a colour
        // that fails to parse makes the whole tag plain text.
        bool known = tag == "lb" || tag == "rb" || tag == "b" || tag == "/b" || tag == "u" || tag == "/u" ||
                     tag == "/color" || tag == "url" || tag == "/url" || tag.rfind("url=", 0) == 0 ||
                     (tag.rfind("color=", 0) == 0 && Color::parse(tag.substr(6), c));
        if (!known) {
            // Not a tag: the bracket is text and reading goes on after it.
            ++i;
            continue;
        }
        // The text before the tag keeps the style that was open.
        add(std::string_view(s).substr(run, i - run));
        if (tag == "lb") add("[");
        else if (tag == "rb") add("]");
        else if (tag == "b") ++_bold;
        else if (tag == "/b") _bold = std::max(0, _bold - 1);
        else if (tag == "u") ++_under;
        else if (tag == "/u") _under = std::max(0, _under - 1);
        else if (tag == "/color") {
            // A closing tag with nothing open is ignored, as are extra [/b] and [/u] tags, whose
            // counts stop at zero.
            if (!_color_stack.empty()) _color_stack.pop_back();
        } else if (tag.rfind("color=", 0) == 0) {
            _color_stack.push_back(c);
        } else if (tag == "/url") {
            if (!_link_stack.empty()) {
                int li = _link_stack.back();
                _link_stack.pop_back();
                // For "[url]abc[/url]" the payload becomes "abc", known only now that the text has
                // been read.
                if (_links[std::size_t(li)].empty() && !_url_text.empty()) {
                    _links[std::size_t(li)] = _url_text.back();
                    _url_text.pop_back();
                }
            }
        } else {
            // The entry is added when the tag opens, even without a payload, because the spans
            // inside need its index at once.
            _links.push_back(tag.size() > 4 ? tag.substr(4) : std::string());
            _link_stack.push_back(int(_links.size()) - 1);
            if (tag == "url") _url_text.emplace_back();
        }
        i = j + 1;
        run = i;
    }
    add(std::string_view(s).substr(run));
}

// Called after each change to content or layout options. The layout is marked invalid first
// because the size and scroll updates measure the text again.
void RichTextLabel::content_changed() {
    _layout_valid = false;
    queue_redraw();
    if (_fit || !_wrap) update_minimum_size();
    update_scroll();
    // With following on, new content moves the view to the end even if the reader had scrolled
    // back. The bar clamps this value to its maximum less one page.
    if (_follow && _bar) _bar->set_value(_bar->max_value());
}

void RichTextLabel::set_autowrap(bool on) {
    _wrap = on;
    content_changed();
}

void RichTextLabel::set_fit_content(bool on) {
    _fit = on;
    content_changed();
}

void RichTextLabel::set_scroll_active(bool on) {
    _scroll_active = on;
    set_clip_contents(on);
    if (on && !_bar) {
        _bar = add<ScrollBar>(true, "_v_scroll");
        _bar->hide();
        // The bar's value is the scroll offset, so moving the bar has to repaint the text. The bar
        // is made once and only hidden when scrolling is turned off.
        _bar->value_changed.connect(this, [this](double) { queue_redraw(); });
    }
    if (!on && _bar) _bar->hide();
    content_changed();
}

float RichTextLabel::text_width() const {
    Rect2 cr = get_theme_stylebox("normal")->content_rect(Rect2(glm::vec2(0.0f), size()));
    float w = cr.size.x;
    if (_bar && _bar->is_visible()) w -= _bar->get_combined_minimum_size().x;
    // Keeps the wrap width positive, since layout treats a negative width as no wrapping.
    return std::max(1.0f, w);
}

// Splits the spans at spaces and line breaks, collects each word with its width and places it when
// the word ends. The members it fills are mutable so that const getters can call it.
void RichTextLabel::layout() const {
    float width = _wrap ? text_width() : -1.0f;
    // The width is part of the cache key, so showing the bar or resizing leads to a new layout
    // without an explicit reset.
    if (_layout_valid && width == _width_done) return;
    _layout_valid = true;
    _width_done = width;
    _frags.clear();
    _lines = 0;
    _content_w = 0.0f;
    auto font = get_theme_font("font");
    if (!font) return;
    auto bold = get_theme_font("bold_font");
    if (!bold) bold = Font::default_bold();
    if (!bold) bold = font;
    float fs = get_theme_font_size("font_size");
    int line = 0;
    float x = 0.0f;
    // Spaces wait here until the next word is placed, because a wrap before that word drops them.
    float pending = 0.0f;
    int pending_span = -1;
    std::string pending_text;
    struct Piece {
        int span;
        std::string text;
        float w;
    };
    // A word can cross spans, as in "ab[b]cd[/b]", so its pieces are held together and wrap as
    // one.
    std::vector<Piece> word;
    auto measure = [&](int span, std::string_view t) {
        return (_spans[std::size_t(span)].bold ? bold : font)->string_width(t, fs);
    };
    auto place = [&](int span, const std::string& t, float w) {
        if (!_frags.empty()) {
            Frag& l = _frags.back();
            // Text that directly continues the last fragment of the same span is joined to it, so
            // a line of one style is drawn in one call.
            if (l.span == span && l.line == line && std::abs(l.x + l.w - x) < 0.01f) {
                l.text += t;
                l.w += w;
                x += w;
                return;
            }
        }
        _frags.push_back({span, line, x, w, t});
        x += w;
    };
    auto flush = [&] {
        if (word.empty()) return;
        float total = 0.0f;
        for (auto& p : word) total += p.w;
        // With a width of 100, x at 80, a space of 5 and a word of 20, the sum is 105 and the word
        // starts the next line. At x 0 there is no wrap, so a word wider than the line overflows
        // instead of leaving an empty line.
        if (width > 0.0f && x > 0.0f && x + pending + total > width) {
            _content_w = std::max(_content_w, x);
            ++line;
            x = 0.0f;
            pending = 0.0f;
            pending_text.clear();
        }
        // Spaces after a line break are placed too, which keeps indentation.
        if (pending > 0.0f) place(pending_span, pending_text, pending);
        pending = 0.0f;
        pending_text.clear();
        for (auto& p : word) place(p.span, p.text, p.w);
        word.clear();
    };
    for (int si = 0; si < int(_spans.size()); ++si) {
        const std::string& t = _spans[std::size_t(si)].text;
        std::size_t i = 0;
        while (i < t.size()) {
            char c = t[i];
            if (c == '\n') {
                // The waiting word belongs to the line being ended, so it is placed before the
                // line count goes up. Spaces left over at the end of the line are dropped.
                flush();
                _content_w = std::max(_content_w, x);
                ++line;
                x = 0.0f;
                pending = 0.0f;
                pending_text.clear();
                ++i;
                continue;
            }
            std::size_t j = i;
            if (c == ' ') {
                flush();
                while (j < t.size() && t[j] == ' ') ++j;
                std::string sp = t.substr(i, j - i);
                pending += measure(si, sp);
                pending_text += sp;
                // Spaces that run across several spans are drawn as one piece in the style of the
                // last.
                pending_span = si;
            } else {
                while (j < t.size() && t[j] != ' ' && t[j] != '\n') ++j;
                std::string w = t.substr(i, j - i);
                word.push_back({si, w, measure(si, w)});
            }
            i = j;
        }
    }
    // The last word has no space or line break after it to place it.
    flush();
    _content_w = std::max(_content_w, x);
    // Counts the line after a final break: "a\n" has two lines, while no content has none.
    _lines = _spans.empty() ? 0 : line + 1;
}

float RichTextLabel::get_content_height() const {
    layout();
    if (_lines == 0) return 0.0f;
    auto font = get_theme_font("font");
    if (!font) return 0.0f;
    float fs = get_theme_font_size("font_size");
    float sep = float(get_theme_constant("line_separation"));
    // Separation lies between lines only: three lines of 20 with a separation of 4 make 68.
    return float(_lines) * font->line_height(fs) + float(_lines - 1) * sep;
}

float RichTextLabel::get_content_width() const {
    layout();
    return _content_w;
}

int RichTextLabel::get_line_count() const {
    layout();
    return _lines;
}

glm::vec2 RichTextLabel::get_minimum_size() const {
    glm::vec2 m = get_theme_stylebox("normal")->get_minimum_size();
    // Unwrapped text needs its full width; wrapped text adapts to the width it is given and adds
    // nothing here.
    if (!_wrap) m.x += std::ceil(get_content_width());
    if (_fit) m.y += std::ceil(get_content_height());
    return m;
}

void RichTextLabel::_resized() {
    // A change in height alone does not move the line breaks, so the minimum size is left as it
    // is.
    if (_wrap && text_width() != _width_done) {
        _layout_valid = false;
        if (_fit) update_minimum_size();
    }
    update_scroll();
}

// Settles whether the bar is needed, which depends on the text height, which in turn depends on
// the width the bar takes. The text is measured without the bar first and, if too tall, again with
// it.
void RichTextLabel::update_scroll() {
    if (!_bar) return;
    Rect2 cr = get_theme_stylebox("normal")->content_rect(Rect2(glm::vec2(0.0f), size()));
    float view = cr.size.y;
    float bw = _bar->get_combined_minimum_size().x;
    bool was = _bar->is_visible();
    // Read before the bar is changed below. With a maximum of 300 and a page of 100, a value of
    // 200 counts as the end.
    bool at_end = _bar->value() >= _bar->max_value() - _bar->page() - 0.5;
    _bar->set_visible(false);
    _layout_valid = false;
    bool need = _scroll_active && get_content_height() > view + 0.5f;
    _bar->set_visible(need);
    if (need) _layout_valid = false;
    float h = get_content_height();
    // The maximum comes before the page, because set_page clamps the page to the current range.
    _bar->set_max(h);
    _bar->set_page(view);
    // A font size of 10 gives a step of 36 pixels.
    _bar->set_custom_step(std::max(1.0f, get_theme_font_size("font_size") * 1.2f * 3.0f));
    _bar->set_rect(Rect2(cr.position.x + cr.size.x - bw, cr.position.y, bw, view));
    // On a resize, following holds the end in view if it was there before or the bar has just
    // appeared; a reader who scrolled back keeps their place.
    if (_follow && (at_end || !was)) _bar->set_value(_bar->max_value());
    queue_redraw();
}

// Rounded down to whole pixels, and zero while the bar is hidden, whatever value it holds.
float RichTextLabel::scroll_offset() const { return (_bar && _bar->is_visible()) ? std::floor(float(_bar->value())) : 0.0f; }

void RichTextLabel::scroll_to_line(int line) {
    if (!_bar) return;
    auto font = get_theme_font("font");
    if (!font) return;
    float lh = font->line_height(get_theme_font_size("font_size")) + float(get_theme_constant("line_separation"));
    // Lines count from 0, and a line near the end stops at the last full view because the bar
    // clamps the value.
    _bar->set_value(double(lh * float(line)));
}

int RichTextLabel::link_index_at(glm::vec2 p) const {
    layout();
    auto font = get_theme_font("font");
    if (!font) return -1;
    float fs = get_theme_font_size("font_size");
    float lh = font->line_height(fs) + float(get_theme_constant("line_separation"));
    Rect2 cr = get_theme_stylebox("normal")->content_rect(Rect2(glm::vec2(0.0f), size()));
    // Moves the point into content coordinates by removing the content margins and adding the
    // scroll offset, the reverse of what _draw does.
    glm::vec2 q = p - cr.position + glm::vec2(0.0f, scroll_offset());
    for (const Frag& f : _frags) {
        int li = _spans[std::size_t(f.span)].link;
        if (li < 0) continue;
        // The box takes in the line separation, so a link wrapped over two lines has no gap
        // between them.
        if (Rect2(f.x, float(f.line) * lh, f.w, lh).has_point(q)) return li;
    }
    return -1;
}

CursorShape RichTextLabel::get_cursor_shape(glm::vec2 local) const {
    return link_index_at(local) >= 0 ? CursorShape::POINTING_HAND : default_cursor_shape();
}

void RichTextLabel::_hover_changed(bool hovered) {
    if (!hovered && _hover_link >= 0) {
        meta_hover_ended.emit(_links[std::size_t(_hover_link)]);
        _hover_link = -1;
    }
}

void RichTextLabel::_gui_input(InputEvent& e) {
    if (auto* mm = dynamic_cast<InputEventMouseMotion*>(&e)) {
        int li = link_index_at(mm->position);
        if (li != _hover_link) {
            // The old link's end is reported before the new link's start, so listeners see the two
            // in order.
            if (_hover_link >= 0) meta_hover_ended.emit(_links[std::size_t(_hover_link)]);
            _hover_link = li;
            if (li >= 0) meta_hover_started.emit(_links[std::size_t(li)]);
        }
        return;
    }
    glm::vec2 at;
    if (auto* mb = dynamic_cast<InputEventMouseButton*>(&e)) {
        // Without a visible bar the wheel event is not marked handled here.
        if (mb->button >= MOUSE_WHEEL_UP && mb->button <= MOUSE_WHEEL_DOWN && mb->pressed && _bar && _bar->is_visible()) {
            _bar->set_value(_bar->value() + (mb->button == MOUSE_WHEEL_UP ? -1.0 : 1.0) * _bar->wheel_step());
            e.handled = true;
            return;
        }
        if (mb->button != MOUSE_LEFT || !mb->pressed) return;
        at = mb->position;
    } else if (auto* t = dynamic_cast<InputEventScreenTouch*>(&e)) {
        if (!t->pressed || (t->index == 0 && Input::is_emulating_mouse_from_touch())) return;
        at = t->position;
    } else {
        return;
    }
    int li = link_index_at(at);
    if (li < 0) return;
    e.handled = true;
    // Copied because a meta_clicked handler may replace the text, which clears the list this
    // string lives in.
    std::string payload = _links[std::size_t(li)];
    if (_open_links) UrlOpener::open(payload); // refuses anything but http(s)
    meta_clicked.emit(payload);
}

void RichTextLabel::_draw() {
    Rect2 full(glm::vec2(0.0f), size());
    StyleBoxRef st = get_theme_stylebox("normal");
    st->draw(*this, full);
    layout();
    auto font = get_theme_font("font");
    if (!font) return;
    auto bold = get_theme_font("bold_font");
    if (!bold) bold = Font::default_bold();
    if (!bold) bold = font;
    float fs = get_theme_font_size("font_size");
    float lh = font->line_height(fs) + float(get_theme_constant("line_separation"));
    // Bold text uses the regular font's ascent too, so mixed styles share one baseline.
    float asc = font->ascent(fs);
    Rect2 cr = st->content_rect(full);
    float scroll = scroll_offset();
    Color def = get_theme_color("default_color");
    float outline = float(get_theme_constant("outline_size"));
    Color ocol = get_theme_color("font_outline_color");
    for (const Frag& f : _frags) {
        float top = cr.position.y + float(f.line) * lh - scroll;
        // Skips lines wholly above or below the control.
        if (top + lh < 0.0f || top > full.size.y) continue;
        const Span& s = _spans[std::size_t(f.span)];
        Color c = s.has_color ? s.color : def;
        // Compared by link index, so all fragments of a wrapped link light up together.
        if (s.link >= 0 && s.link == _hover_link) c = c.lightened(0.3f);
        float base = std::round(top + asc);
        draw_string_outlined(s.bold ? bold : font, glm::vec2(cr.position.x + f.x, base), f.text, HAlign::LEFT, -1.0f, fs, c,
                             outline, ocol);
        if (s.underline || s.link >= 0) draw_rect(Rect2(cr.position.x + f.x, base + 2.0f, f.w, 1.0f), c);
    }
}

} // namespace eng
