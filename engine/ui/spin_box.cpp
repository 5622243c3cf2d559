// SpinBox: the field, the arrows and parsing.
#include "engine/ui/spin_box.hpp"

#include <cmath>
#include <cstdlib>

#include "engine/core/text.hpp"
#include "engine/input/input_event.hpp"
#include "engine/ui/line_edit.hpp"

namespace eng {

// Pairs a text field with two drawn arrows around one Range value. Arrow clicks and wheel steps
// set the value, and _value_changed rewrites the text; typed text goes the other way through apply
// on Enter or focus loss.
SpinBox::SpinBox(std::string name) : Range(std::move(name)) {
    set_step(1.0);
    _edit = add<LineEdit>("_field");
    _edit->add_theme_constant_override("minimum_character_width", 3);
    _edit->text_submitted.connect(this, [this](const std::string&) { apply(); });
    _edit->focus_exited.connect(this, [this] { apply(); });
    refresh_text();
}

void SpinBox::set_editable(bool on) { _edit->set_editable(on); }

// Sizing, layout, drawing and hit testing all use this width, so they agree. A font height of 16
// gives 17.6, rounded up to 18.
float SpinBox::arrows_width() const {
    auto font = get_theme_font("font");
    float fs = get_theme_font_size("font_size");
    return std::ceil((font ? font->height(fs) : fs) * 1.1f);
}

void SpinBox::refresh_text() {
    // Covers calls made before the constructor has added the field.
    if (!_edit) return;
    double v = value();
    // Decimals are dropped only for whole values with a step of 0 or at least 1: 2 shows as 2 with
    // step 1, but as 2.00 with step 0.5.
    std::string num = (step() >= 1.0 || step() == 0.0) && v == std::floor(v) ? format("%.0f", v) : format("%.2f", v);
    _edit->set_text(_prefix + num + _suffix);
}

void SpinBox::apply() {
    std::string t = _edit->text();
    if (!_prefix.empty() && starts_with(t, _prefix)) t = t.substr(_prefix.size());
    if (!_suffix.empty() && ends_with(t, _suffix)) t.resize(t.size() - _suffix.size());
    t = trim(t);
    char* end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    // The whole text must parse, so "12abc" is rejected, as are empty text, infinities and NaN.
    if (!t.empty() && end && *end == '\0' && std::isfinite(v)) set_value(v);
    refresh_text(); // shows the clamped value, or the old one after bad input
}

glm::vec2 SpinBox::get_minimum_size() const {
    glm::vec2 m = _edit->get_combined_minimum_size();
    return glm::vec2(m.x + arrows_width(), m.y);
}

void SpinBox::_resized() { _edit->set_rect(Rect2(0.0f, 0.0f, std::max(0.0f, size().x - arrows_width()), size().y)); }

void SpinBox::_draw() {
    float w = arrows_width();
    Rect2 r(size().x - w, 0.0f, w, size().y);
    get_theme_stylebox("normal", "LineEdit")->draw(*this, r);
    Color c = get_theme_color("arrow_color");
    glm::vec2 mid = r.center();
    float a = w * 0.22f;
    draw_colored_polygon({mid + glm::vec2(-a, -2.0f), mid + glm::vec2(a, -2.0f), mid + glm::vec2(0.0f, -2.0f - a)}, c);
    draw_colored_polygon({mid + glm::vec2(-a, 2.0f), mid + glm::vec2(0.0f, 2.0f + a), mid + glm::vec2(a, 2.0f)}, c);
}

void SpinBox::_gui_input(InputEvent& e) {
    auto* mb = dynamic_cast<InputEventMouseButton*>(&e);
    if (!mb || !mb->pressed) return;
    // A step of 0 would leave the arrows without effect, so they move by 1.
    double st = step() > 0.0 ? step() : 1.0;
    if (mb->button == MOUSE_WHEEL_UP || mb->button == MOUSE_WHEEL_DOWN) {
        set_value(value() + (mb->button == MOUSE_WHEEL_UP ? st : -st));
        e.handled = true;
        return;
    }
    if (mb->button != MOUSE_LEFT) return;
    if (mb->position.x < size().x - arrows_width()) return;
    set_value(value() + (mb->position.y < size().y * 0.5f ? st : -st));
    e.handled = true;
}

} // namespace eng
