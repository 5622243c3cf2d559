// StyleBoxTexture: a nine-slice picture (or one frame of a strip) whose
// corners keep their size; the tint may exceed 1 to brighten.
#pragma once
#include "engine/canvas/nine_slice.hpp"
#include "engine/ui/style_box.hpp"

namespace eng {

class StyleBoxTexture : public StyleBox {
public:
    StyleBoxTexture() = default;
    explicit StyleBoxTexture(std::shared_ptr<Texture> tex) { slice.texture = std::move(tex); }

    // Texture, source region, slice margins, expand margins, centre and tint.
    NineSlice slice;

    void set_texture(std::shared_ptr<Texture> t) { slice.texture = std::move(t); }
    void set_region(const Rect2& r) { slice.region = r; }
    void set_slice_margins(float left, float right, float top, float bottom);
    void set_modulate(Color c) { slice.modulate = c; }

    void draw(CanvasItem& item, const Rect2& r) const override;

protected:
    float default_margin(Side s) const override;
};

} // namespace eng
