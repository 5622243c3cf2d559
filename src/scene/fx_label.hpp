// FxLabel: a floating text (damage numbers), outlined and centred on its origin.
#pragma once
#include <string>

#include "engine/canvas/node_2d.hpp"
#include "engine/core/color.hpp"

namespace tol {

class FxLabel : public eng::Node2D {
  public:
    FxLabel(std::string text, float font_size, eng::Color color, eng::Color outline, float outline_size);

    const std::string& text() const { return _text; }
    float font_size() const { return _font_size; }
    eng::Color color() const { return _color; }
    void set_text(std::string text);
    void set_color(eng::Color c);

  protected:
    void _draw() override;

  private:
    std::string _text;
    float _font_size;
    eng::Color _color, _outline;
    float _outline_size;
};

} // namespace tol
