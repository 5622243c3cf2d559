// SpinBox: a number field with up and down arrows; typing a number and
// pressing Enter (or leaving the field) sets it, clamped to the range.
#pragma once
#include <string>

#include "engine/ui/range.hpp"

namespace eng {

class LineEdit;

class SpinBox : public Range {
public:
    explicit SpinBox(std::string name = "");

    LineEdit* line_edit() const { return _edit; }
    void set_prefix(std::string p) { _prefix = std::move(p); refresh_text(); }
    void set_suffix(std::string s) { _suffix = std::move(s); refresh_text(); }
    void set_editable(bool on);
    // Parses the field's text and applies it.
    void apply();

    glm::vec2 get_minimum_size() const override;
    std::string_view theme_class() const override { return "SpinBox"; }

protected:
    void _value_changed() override { refresh_text(); }
    void _resized() override;
    void _draw() override;
    void _gui_input(InputEvent& e) override;

private:
    float arrows_width() const;
    void refresh_text();

    LineEdit* _edit = nullptr;
    std::string _prefix, _suffix;
};

} // namespace eng
