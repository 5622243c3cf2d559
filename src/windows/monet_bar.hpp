// MonetBar: the premium windows' progress bar: an inset track, a fill of the
// given share (never narrower than MIN_FILL px once above zero) and a
// centred outlined text.
#pragma once
#include <string>

#include "engine/core/color.hpp"
#include "engine/ui/control.hpp"

namespace tol {

class MonetBar : public eng::Control {
  public:
    static constexpr float MIN_FILL = 8.0f;

    double frac = 0.0;
    eng::Color color = eng::Color::from_hex("5ee7ff");
    std::string text;

    MonetBar() : eng::Control("MonetBar") {}
    std::string_view theme_class() const override { return "MonetBar"; }
    // The fill's width in a bar `width` wide; 0 for none.
    static float fill_width(double frac, float width);

  protected:
    void _draw() override;
};

} // namespace tol
