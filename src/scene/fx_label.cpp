// FxLabel drawing.
#include "scene/fx_label.hpp"

#include "engine/canvas/font.hpp"

namespace tol {

FxLabel::FxLabel(std::string text, float font_size, eng::Color color, eng::Color outline, float outline_size)
    : eng::Node2D("FxLabel"), _text(std::move(text)), _font_size(font_size), _color(color), _outline(outline),
      _outline_size(outline_size) {}

void FxLabel::set_text(std::string text) {
    // Setting the same text again asks for no redraw.
    if (text == _text) return;
    _text = std::move(text);
    queue_redraw();
}

void FxLabel::set_color(eng::Color c) {
    _color = c;
    queue_redraw();
}

void FxLabel::_draw() {
    auto font = eng::Font::default_font();
    if (!font) return;
    // The width is measured at every draw because centring depends on the current text: one 30
    // units wide starts at x = -15. Without a default font nothing is drawn.
    const float w = font->string_width(_text, _font_size);
    draw_string_outlined(font, {-w * 0.5f, 0.0f}, _text, eng::HAlign::LEFT, -1.0f, _font_size, _color,
                         _outline_size, _outline);
}

} // namespace tol
