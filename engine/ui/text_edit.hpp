// TextEdit: a multi-line text box that wraps at its edge, with a
// placeholder, caret and selection, the clipboard and a wheel scroll.
#pragma once
#include <string>
#include <vector>

#include "engine/ui/control.hpp"
#include "engine/ui/edit_buffer.hpp"

namespace eng {

// Puts wrapping, scrolling and input around an EditBuffer, which holds the characters, caret and
// selection. Positions in the interface are character indices, not bytes, while strings go in and
// out as UTF-8. A resize or theme change only marks the wrap stale, and the lines are rebuilt when
// next needed. Focus switches processing on and off, so the caret blinks only while the control
// has it.
class TextEdit : public Control {
public:
    explicit TextEdit(std::string name = "");

    std::string text() const;
    void set_text(const std::string& t);
    void clear() { set_text(""); }
    void set_placeholder(std::string p) { _placeholder = std::move(p); queue_redraw(); }
    const std::string& placeholder() const { return _placeholder; }
    void set_editable(bool on) { _editable = on; queue_redraw(); }
    bool is_editable() const { return _editable; }
    // Characters at most (0 = no limit).
    void set_max_length(int n) { _max_len = n < 0 ? 0 : n; }

    int caret_index() const { return _buf.caret(); }
    void set_caret_index(int i);
    bool has_selection() const { return _buf.has_selection(); }
    void select(int from, int to);
    void select_all() { select(0, _buf.length()); }
    std::string selected_text() const { return _buf.selected_text(); }
    void insert_text_at_caret(const std::string& t);
    // Lines as shown at the current width (wrapped), as [start, end) indices.
    int visual_line_count() const;
    float scroll() const { return _scroll; }

    Signal<> text_changed;

    glm::vec2 get_minimum_size() const override;
    std::string_view theme_class() const override { return "TextEdit"; }
    // A read-only box does not count as text input, though it can still take focus and be copied
    // from.
    bool is_text_input() const override { return _editable; }

protected:
    void _draw() override;
    void _gui_input(InputEvent& e) override;
    void _resized() override { _wrap_valid = false; }
    void _theme_changed() override { _wrap_valid = false; }
    void _focus_changed(bool f) override { set_process(f); _blink = 0.0; queue_redraw(); }
    void _process(double delta) override;

private:
    struct VLine {
        // At a soft wrap the ranges touch, as in [0, 4) and [4, 8); a newline leaves a gap of one,
        // as in [0, 3) and [4, 6).
        int start, end; // end excludes the '\n'
    };
    void rewrap() const;
    int line_of(int index) const;
    float x_in_line(const VLine& l, int index) const;
    int index_at(glm::vec2 local) const;
    void move_to(int index, bool extend);
    void changed();
    void ensure_visible();
    Rect2 inner() const;
    float line_height() const;

    EditBuffer _buf;
    std::string _placeholder;
    bool _editable = true;
    int _max_len = 0;
    // Distance from the top of the text, in the units of line_height, not a line number.
    float _scroll = 0.0f;
    bool _selecting = false;
    double _blink = 0.0;
    mutable std::vector<VLine> _lines;
    mutable bool _wrap_valid = false;
    // Width the lines were cut for; another inner width forces a new wrap even while _wrap_valid
    // is true.
    mutable float _wrap_width = -1.0f;
};

} // namespace eng
