// RichTextLabel: text with colour, bold, underline and link runs written in
// a small markup: [color=#rrggbb]..[/color], [b]..[/b], [u]..[/u],
// [url]..[/url] or [url=payload]..[/url], and [lb] / [rb] for literal
// brackets. Unknown tags show as text. Wraps at words, can fit its height to
// the content or scroll (following the newest line).
#pragma once
#include <string>
#include <vector>

#include "engine/ui/control.hpp"

namespace eng {

class ScrollBar;

class RichTextLabel : public Control {
public:
    struct Span {
        std::string text;
        Color color;
        bool has_color = false;
        bool bold = false;
        bool underline = false;
        int link = -1; // index into links()
    };

    explicit RichTextLabel(std::string name = "");

    // Replaces the content with parsed markup.
    void set_text(const std::string& markup);
    // The markup given (set_text plus every append_text).
    const std::string& text() const { return _markup; }
    void append_text(const std::string& markup);
    // Plain text, no markup parsed.
    void add_text(const std::string& plain);
    void newline() { add_text("\n"); }
    void clear();
    // The text without tags.
    std::string get_parsed_text() const;
    const std::vector<Span>& spans() const { return _spans; }
    const std::vector<std::string>& links() const { return _links; }
    // Markup that shows `plain` as it is (brackets escaped).
    static std::string escape(const std::string& plain);

    bool autowrap() const { return _wrap; }
    void set_autowrap(bool on);
    // The minimum height is the content's height.
    bool fit_content() const { return _fit; }
    void set_fit_content(bool on);
    bool scroll_active() const { return _scroll_active; }
    void set_scroll_active(bool on);
    // Keeps the newest line in view as content is added.
    void set_scroll_following(bool on) { _follow = on; }
    // Link payloads that are http(s) addresses open in the browser on click.
    void set_open_web_links(bool on) { _open_links = on; }
    void scroll_to_line(int line);
    float scroll_offset() const;
    ScrollBar* v_scroll_bar() const { return _bar; }

    float get_content_height() const;
    float get_content_width() const;
    int get_line_count() const;
    // The link payload at a local point, or "" (and -1 from link_index_at).
    int link_index_at(glm::vec2 local) const;

    Signal<const std::string&> meta_clicked;
    Signal<const std::string&> meta_hover_started;
    Signal<const std::string&> meta_hover_ended;

    glm::vec2 get_minimum_size() const override;
    std::string_view theme_class() const override { return "RichTextLabel"; }
    CursorShape get_cursor_shape(glm::vec2 local) const override;

protected:
    void _draw() override;
    void _gui_input(InputEvent& e) override;
    void _resized() override;
    void _theme_changed() override { _layout_valid = false; }
    void _hover_changed(bool hovered) override;

private:
    struct Frag {
        int span;
        int line;
        float x, w;
        std::string text;
    };
    void parse_append(const std::string& markup);
    void content_changed();
    void layout() const;
    float text_width() const;
    void update_scroll();

    std::string _markup;
    std::vector<Span> _spans;
    std::vector<std::string> _links;
    bool _wrap = true, _fit = false, _scroll_active = false, _follow = false, _open_links = false;
    // Parser state kept across append_text calls (a colour run may continue).
    std::vector<Color> _color_stack;
    int _bold = 0, _under = 0;
    std::vector<int> _link_stack;
    std::vector<std::string> _url_text; // [url] without a payload collects its text

    mutable std::vector<Frag> _frags;
    mutable int _lines = 0;
    mutable float _width_done = -2.0f;
    mutable float _content_w = 0.0f;
    mutable bool _layout_valid = false;
    ScrollBar* _bar = nullptr;
    int _hover_link = -1;
};

} // namespace eng
