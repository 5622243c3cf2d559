// GoodGlyph: one good of a bundle as a painted square: the mount's own
// picture, the good's misc icon, or its tag on a soft disc; the amount in
// the lower right corner when above one; everything paler when dimmed.
#pragma once
#include <string>

#include "engine/canvas/rect2.hpp"
#include "engine/core/color.hpp"
#include "engine/ui/control.hpp"

namespace tol {

class GoodGlyph : public eng::Control {
  public:
    static constexpr float DIM_ALPHA = 0.45f;

    std::string good; // the tag text
    eng::Color col{1, 1, 1, 1};
    eng::Color tint{1, 1, 1, 1};
    std::string icon_id;
    long long amount = 0;
    std::string mount_id;
    bool dim = false;

    GoodGlyph() : eng::Control("GoodGlyph") {}
    std::string_view theme_class() const override { return "GoodGlyph"; }
    // The inset square of a picture, with a 1 px border.
    static void frame(eng::CanvasItem& ci, const eng::Rect2& r, eng::Color border, float radius);

  protected:
    void _draw() override;
};

} // namespace tol
