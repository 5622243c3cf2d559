// Sprite: a texture (or a region or frame of it) drawn at the node, centred
// or from its top-left corner. A region larger than a repeating texture tiles it.
#pragma once
#include <memory>

#include "engine/canvas/node_2d.hpp"
#include "engine/canvas/texture.hpp"

namespace eng {

class Sprite : public Node2D {
public:
    explicit Sprite(std::string name = "") : Node2D(std::move(name)) {}

    const std::shared_ptr<Texture>& texture() const { return _texture; }
    void set_texture(std::shared_ptr<Texture> t) { _texture = std::move(t); queue_redraw(); }
    bool centered() const { return _centered; }
    void set_centered(bool on) { _centered = on; queue_redraw(); }
    glm::vec2 offset() const { return _offset; }
    void set_offset(glm::vec2 o) { _offset = o; queue_redraw(); }
    bool flip_h() const { return _flip_h; }
    void set_flip_h(bool on) { _flip_h = on; queue_redraw(); }
    bool flip_v() const { return _flip_v; }
    void set_flip_v(bool on) { _flip_v = on; queue_redraw(); }
    bool region_enabled() const { return _region_on; }
    void set_region_enabled(bool on) { _region_on = on; queue_redraw(); }
    Rect2 region_rect() const { return _region; }
    void set_region_rect(const Rect2& r) { _region = r; queue_redraw(); }
    int hframes() const { return _hframes; }
    void set_hframes(int n) { _hframes = n < 1 ? 1 : n; queue_redraw(); }
    int vframes() const { return _vframes; }
    void set_vframes(int n) { _vframes = n < 1 ? 1 : n; queue_redraw(); }
    int frame() const { return _frame; }
    void set_frame(int f);

    // The drawn rectangle in local coordinates.
    Rect2 get_rect() const;

protected:
    void _draw() override;

private:
    Rect2 source_rect() const;

    std::shared_ptr<Texture> _texture;
    bool _centered = true;
    glm::vec2 _offset{0.0f};
    bool _flip_h = false, _flip_v = false;
    bool _region_on = false;
    Rect2 _region;
    int _hframes = 1, _vframes = 1, _frame = 0;
};

} // namespace eng
