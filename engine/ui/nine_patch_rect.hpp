// NinePatchRect: a picture stretched into the rectangle with its border
// strips kept unscaled.
#pragma once
#include <memory>

#include "engine/canvas/nine_slice.hpp"
#include "engine/ui/control.hpp"

namespace eng {

// Keeps all picture settings in one nine-slice record that the setters edit and _draw passes on
// whole.
class NinePatchRect : public Control {
public:
    explicit NinePatchRect(std::shared_ptr<Texture> tex = nullptr, std::string name = "");

    // The texture is shared, and null is allowed: nothing is drawn then, but the margins still set
    // the minimum size.
    void set_texture(std::shared_ptr<Texture> t) { _ns.texture = std::move(t); queue_redraw(); }
    const std::shared_ptr<Texture>& texture() const { return _ns.texture; }
    // A redraw is enough here, because the minimum size depends on the margins alone.
    void set_region(const Rect2& r) { _ns.region = r; queue_redraw(); }
    void set_patch_margins(float left, float top, float right, float bottom);
    void set_draw_center(bool on) { _ns.draw_center = on; queue_redraw(); }

    glm::vec2 get_minimum_size() const override;
    std::string_view theme_class() const override { return "NinePatchRect"; }

protected:
    void _draw() override;

private:
    NineSlice _ns;
};

} // namespace eng
