// Label: one or more lines of text with alignment, word wrap, clipping, a
// line limit and an outline, all themed.
#pragma once
#include <string>
#include <vector>

#include "engine/ui/control.hpp"

namespace eng {

class Label : public Control {
public:
    explicit Label(std::string text = "", std::string name = "");

    const std::string& text() const { return _text; }
    void set_text(std::string t);
    HAlignment horizontal_alignment() const { return _halign; }
    void set_horizontal_alignment(HAlignment a);
    VAlignment vertical_alignment() const { return _valign; }
    void set_vertical_alignment(VAlignment a);
    // Wraps at word boundaries to the label's width.
    bool autowrap() const { return _wrap; }
    void set_autowrap(bool on);
    // Text past the width is cut (and the minimum width is 0).
    bool clip_text() const { return _clip; }
    void set_clip_text(bool on);
    bool uppercase() const { return _upper; }
    void set_uppercase(bool on);
    // At most this many lines are shown (-1 = all).
    int max_lines_visible() const { return _max_lines; }
    void set_max_lines_visible(int n);

    int get_line_count() const;
    float get_line_height() const;
    // The lines as laid out at the current width.
    const std::vector<std::string>& lines() const;

    glm::vec2 get_minimum_size() const override;
    std::string_view theme_class() const override { return "Label"; }

protected:
    void _draw() override;
    void _resized() override;
    void _theme_changed() override;

private:
    std::string shown_text() const;
    void invalidate();

    std::string _text;
    HAlignment _halign = HAlignment::LEFT;
    VAlignment _valign = VAlignment::TOP;
    bool _wrap = false, _clip = false, _upper = false;
    int _max_lines = -1;
    mutable std::vector<std::string> _lines;
    mutable float _lines_width = -2.0f;
    mutable bool _lines_valid = false;
};

} // namespace eng
