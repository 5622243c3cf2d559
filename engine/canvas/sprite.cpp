// Sprite drawing.
#include "engine/canvas/sprite.hpp"

#include <cmath>

namespace eng {

// Clamps to the current grid: with 4 x 2 frames, 9 becomes 7 and -1 becomes 0.
void Sprite::set_frame(int f) {
    int n = _hframes * _vframes;
    _frame = f < 0 ? 0 : (f >= n ? n - 1 : f);
    queue_redraw();
}

// Frames run left to right, then down. On a 64 x 32 texture with 4 x 2 frames each frame is 16 x
// 16, and frame 5 is column 1, row 1, starting at (16, 16).
Rect2 Sprite::source_rect() const {
    if (!_texture) return Rect2();
    Rect2 base = _region_on ? _region : Rect2(glm::vec2(0.0f), _texture->size());
    glm::vec2 fs = base.size / glm::vec2(float(_hframes), float(_vframes));
    return Rect2(base.position + fs * glm::vec2(float(_frame % _hframes), float(_frame / _hframes)), fs);
}

Rect2 Sprite::get_rect() const {
    Rect2 src = source_rect();
    glm::vec2 pos = _offset;
    if (_centered) pos -= src.size * 0.5f;
    return Rect2(pos, src.size);
}

void Sprite::_draw() {
    if (!_texture) return;
    Rect2 src = source_rect();
    Rect2 dst = get_rect();
    // A flip moves the origin to the far edge and negates the size, so the same area is covered: x
    // 10, width 20 becomes x 30, width -20.
    if (_flip_h) {
        dst.position.x += dst.size.x;
        dst.size.x = -dst.size.x;
    }
    if (_flip_v) {
        dst.position.y += dst.size.y;
        dst.size.y = -dst.size.y;
    }
    draw_texture_rect_region(_texture, dst, src);
}

} // namespace eng
