// PetGlyph: a species picture for the Pets window, in an optional inset
// frame, with a row of five stars beneath it when `stars` is above 0.
#pragma once
#include "engine/core/color.hpp"
#include "engine/core/json.hpp"
#include "engine/ui/control.hpp"

namespace tol {

class PetGlyph : public eng::Control {
  public:
    PetGlyph();

    eng::Json sp = eng::Json::object();
    eng::Color col = eng::Color::white();
    bool dark = false;
    int stars = 0;
    bool frame = true;

    // Where the picture and the star row go in a glyph of this size.
    static eng::Rect2 picture_rect(glm::vec2 size, int stars);
    static float star_size(glm::vec2 size);

  protected:
    void _draw() override;
};

} // namespace tol
