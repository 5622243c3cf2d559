// LineEdit: a one-line text field with a placeholder, a length limit, a
// masked (secret) mode, caret and selection, the clipboard, and Enter to
// submit. Escape is left to the owner (it arrives in gui_input).
#pragma once
#include <string>

#include "engine/ui/control.hpp"
#include "engine/ui/edit_buffer.hpp"

namespace eng {

class LineEdit : public Control {
public:
    explicit LineEdit(std::string name = "");

    std::string text() const;
    // Replaces the text (no text_changed); the caret goes to the end.
    void set_text(const std::string& t);
    void clear();
    const std::string& placeholder() const { return _placeholder; }
    void set_placeholder(std::string p) { _placeholder = std::move(p); queue_redraw(); }
    // Characters at most (0 = no limit); typing past it is refused.
    int max_length() const { return _max_len; }
    void set_max_length(int n);
    // Shows every character as secret_character; copy and cut do nothing.
    bool is_secret() const { return _secret; }
    void set_secret(bool on) { _secret = on; queue_redraw(); }
    void set_secret_character(std::string c) { _secret_char = utf8_to_char(c); queue_redraw(); }
    bool is_editable() const { return _editable; }
    void set_editable(bool on) { _editable = on; queue_redraw(); }
    HAlignment alignment() const { return _align; }
    void set_alignment(HAlignment a) { _align = a; queue_redraw(); }

    int caret_column() const { return _buf.caret(); }
    void set_caret_column(int c);
    int length() const { return _buf.length(); }
    bool has_selection() const { return _buf.has_selection(); }
    int selection_from() const { return _buf.selection_from(); }
    int selection_to() const { return _buf.selection_to(); }
    void select(int from, int to);
    void select_all() { select(0, length()); }
    void deselect() { _buf.deselect(); queue_redraw(); }
    std::string selected_text() const { return _buf.selected_text(); }

    // Editing as the keys do it (also for owners and tests).
    void insert_text_at_caret(const std::string& t);
    void delete_selection();
    void copy();
    void cut();
    void paste();

    Signal<const std::string&> text_changed;
    Signal<const std::string&> text_submitted;
    Signal<const std::string&> text_change_rejected;

    glm::vec2 get_minimum_size() const override;
    std::string_view theme_class() const override { return "LineEdit"; }
    bool is_text_input() const override { return _editable; }

protected:
    void _draw() override;
    void _gui_input(InputEvent& e) override;
    void _focus_changed(bool focused) override;
    void _process(double delta) override;
    void _resized() override { ensure_caret_visible(); }

private:
    static char32_t utf8_to_char(const std::string& c);
    std::string shown() const;
    float x_of(int column) const;
    int column_at(float x) const;
    void ensure_caret_visible();
    void move_caret(int to, bool extend);
    int word_left(int from) const;
    int word_right(int from) const;
    void changed();
    Rect2 text_rect() const;

    EditBuffer _buf;
    std::string _placeholder;
    int _max_len = 0;
    bool _secret = false;
    char32_t _secret_char = U'\u2022';
    bool _editable = true;
    HAlignment _align = HAlignment::LEFT;
    float _scroll = 0.0f;
    bool _mouse_selecting = false;
    double _blink = 0.0;
    bool _caret_on = true;
};

} // namespace eng
