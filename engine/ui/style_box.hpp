// StyleBox: what a control draws behind its content, and the content margins
// that keep the content off its edges.
#pragma once
#include <memory>

#include "engine/canvas/rect2.hpp"

namespace eng {

class CanvasItem;

enum Side { SIDE_LEFT = 0, SIDE_TOP = 1, SIDE_RIGHT = 2, SIDE_BOTTOM = 3 };

class StyleBox {
public:
    virtual ~StyleBox() = default;

    // A content margin below 0 means "the style's own default" (a flat
    // style's border width, a texture style's slice margin).
    void set_content_margin(Side s, float m) { _content[s] = m; }
    void set_content_margin_all(float m) { _content[0] = _content[1] = _content[2] = _content[3] = m; }
    float content_margin(Side s) const { return _content[s]; }
    float get_margin(Side s) const { return _content[s] >= 0.0f ? _content[s] : default_margin(s); }
    glm::vec2 get_minimum_size() const;
    // The margins as an offset (left, top).
    glm::vec2 get_offset() const { return {get_margin(SIDE_LEFT), get_margin(SIDE_TOP)}; }
    // The content area inside a drawn rectangle.
    Rect2 content_rect(const Rect2& r) const;

    virtual void draw(CanvasItem& item, const Rect2& r) const = 0;

protected:
    virtual float default_margin(Side) const { return 0.0f; }

private:
    float _content[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
};

using StyleBoxRef = std::shared_ptr<StyleBox>;

} // namespace eng
