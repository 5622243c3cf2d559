// TextureRect: a picture in a rectangle, scaled, tiled, kept at its size or
// fitted with its aspect kept (centred, or covering the whole area).
#pragma once
#include <memory>

#include "engine/canvas/texture.hpp"
#include "engine/ui/control.hpp"

namespace eng {

class TextureRect : public Control {
public:
    enum class StretchMode { SCALE, TILE, KEEP, KEEP_CENTERED, KEEP_ASPECT, KEEP_ASPECT_CENTERED, KEEP_ASPECT_COVERED };
    // Whether the texture's size is the minimum size.
    enum class ExpandMode { KEEP_SIZE, IGNORE_SIZE };

    explicit TextureRect(std::shared_ptr<Texture> tex = nullptr, std::string name = "");

    const std::shared_ptr<Texture>& texture() const { return _tex; }
    void set_texture(std::shared_ptr<Texture> t);
    StretchMode stretch_mode() const { return _stretch; }
    void set_stretch_mode(StretchMode m) { _stretch = m; queue_redraw(); }
    ExpandMode expand_mode() const { return _expand; }
    void set_expand_mode(ExpandMode m) { _expand = m; update_minimum_size(); }
    void set_flip_h(bool on) { _flip_h = on; queue_redraw(); }
    void set_flip_v(bool on) { _flip_v = on; queue_redraw(); }

    // The drawn rectangle and source region for the current size.
    void draw_rects(Rect2& dst, Rect2& src) const;

    glm::vec2 get_minimum_size() const override;
    std::string_view theme_class() const override { return "TextureRect"; }

protected:
    void _draw() override;

private:
    std::shared_ptr<Texture> _tex;
    StretchMode _stretch = StretchMode::SCALE;
    ExpandMode _expand = ExpandMode::KEEP_SIZE;
    bool _flip_h = false, _flip_v = false;
};

} // namespace eng
