// StyleBoxEmpty: draws nothing; only its content margins count.
#pragma once
#include "engine/ui/style_box.hpp"

namespace eng {

class StyleBoxEmpty : public StyleBox {
public:
    StyleBoxEmpty() = default;
    explicit StyleBoxEmpty(float margin) { set_content_margin_all(margin); }
    void draw(CanvasItem&, const Rect2&) const override {}
};

} // namespace eng
