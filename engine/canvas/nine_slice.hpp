// NineSlice: a texture drawn into a rectangle with its margins kept unscaled
// (what UI style boxes of the texture kind draw).
#pragma once
#include <memory>

#include "engine/canvas/rect2.hpp"
#include "engine/canvas/texture.hpp"
#include "engine/core/color.hpp"

namespace eng {

struct NineSlice {
    std::shared_ptr<Texture> texture;
    Rect2 region; // texture pixels; empty = the whole texture
    float margin_left = 0, margin_top = 0, margin_right = 0, margin_bottom = 0;
    float expand_left = 0, expand_top = 0, expand_right = 0, expand_bottom = 0;
    bool draw_center = true;
    Color modulate;
};

} // namespace eng
