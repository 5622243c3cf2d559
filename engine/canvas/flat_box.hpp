// FlatBox: a rounded, bordered, shadowed rectangle drawn as canvas geometry
// (what UI style boxes of the flat kind draw).
#pragma once
#include "engine/core/color.hpp"

namespace eng {

struct FlatBox {
    Color bg_color{0.6f, 0.6f, 0.6f, 1.0f};
    bool draw_center = true;
    Color border_color{0.8f, 0.8f, 0.8f, 1.0f};
    float border_left = 0, border_top = 0, border_right = 0, border_bottom = 0;
    float radius_top_left = 0, radius_top_right = 0, radius_bottom_right = 0, radius_bottom_left = 0;
    int corner_detail = 8; // segments per rounded corner
    float expand_left = 0, expand_top = 0, expand_right = 0, expand_bottom = 0;
    Color shadow_color{0, 0, 0, 0.6f};
    float shadow_size = 0;
    float shadow_offset_x = 0, shadow_offset_y = 0;
    bool anti_aliased = true;

    void set_border_width_all(float w) { border_left = border_top = border_right = border_bottom = w; }
    void set_corner_radius_all(float r) { radius_top_left = radius_top_right = radius_bottom_right = radius_bottom_left = r; }
    void set_expand_all(float e) { expand_left = expand_top = expand_right = expand_bottom = e; }
};

} // namespace eng
