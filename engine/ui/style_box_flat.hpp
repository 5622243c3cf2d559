// StyleBoxFlat: a rounded, bordered, shadowed rectangle drawn as geometry.
// Its content margins default to the border widths.
#pragma once
#include "engine/canvas/flat_box.hpp"
#include "engine/ui/style_box.hpp"

namespace eng {

class StyleBoxFlat : public StyleBox {
public:
    StyleBoxFlat() = default;
    explicit StyleBoxFlat(Color bg) { box.bg_color = bg; }

    // The drawing parameters (background, borders, radii, shadow, expand margins).
    FlatBox box;

    void set_bg_color(Color c) { box.bg_color = c; }
    Color bg_color() const { return box.bg_color; }
    void set_border_color(Color c) { box.border_color = c; }
    Color border_color() const { return box.border_color; }
    void set_border_width(Side s, float w);
    void set_border_width_all(float w) { box.set_border_width_all(w); }
    float border_width(Side s) const;
    void set_corner_radius_all(float r) { box.set_corner_radius_all(r); }
    void set_corner_radius(float tl, float tr, float br, float bl);
    void set_shadow(Color c, float size, glm::vec2 offset = glm::vec2(0.0f));
    void set_expand_margin_all(float e) { box.set_expand_all(e); }
    void set_draw_center(bool on) { box.draw_center = on; }
    void set_anti_aliased(bool on) { box.anti_aliased = on; }

    void draw(CanvasItem& item, const Rect2& r) const override;

protected:
    float default_margin(Side s) const override { return border_width(s); }
};

} // namespace eng
