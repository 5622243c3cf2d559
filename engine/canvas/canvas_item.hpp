// CanvasItem: a node that draws on the 2D canvas. It records a draw list in
// _draw() when a redraw was requested and is drawn with its visibility,
// modulate, z-index and y-sort. Node2D adds the transform.
#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/canvas/canvas_material.hpp"
#include "engine/canvas/draw_list.hpp"
#include "engine/core/color.hpp"
#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"

namespace eng {

class CanvasLayer;

constexpr int CANVAS_ITEM_Z_MIN = -4096;
constexpr int CANVAS_ITEM_Z_MAX = 4096;

class CanvasItem : public Node {
  public:
    explicit CanvasItem(std::string name = "");
    ~CanvasItem() override;

    // Visibility: a hidden item hides its whole subtree.
    bool is_visible() const { return _visible; }
    void set_visible(bool v);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    bool is_visible_in_tree() const;

    // Modulate tints this item and its children; self-modulate only this one.
    // Channels above 1 brighten.
    Color modulate() const { return _modulate; }
    void set_modulate(Color c) { _modulate = c; }
    Color self_modulate() const { return _self_modulate; }
    void set_self_modulate(Color c) { _self_modulate = c; }

    // A 2D shader for this item's own drawing (not its children's); null
    // draws with the plain canvas shader.
    const CanvasMaterialRef& material() const { return _material; }
    void set_material(CanvasMaterialRef m) { _material = std::move(m); }

    // Drawing order: higher z on top; relative z adds the parent's.
    int z_index() const { return _z_index; }
    void set_z_index(int z);
    bool z_as_relative() const { return _z_relative; }
    void set_z_as_relative(bool on) { _z_relative = on; }
    // Children drawn in order of their origin's y (lowest first).
    bool y_sort_enabled() const { return _y_sort; }
    void set_y_sort_enabled(bool on) { _y_sort = on; }
    // Children (and this item's own drawing) clipped to get_clip_rect().
    bool clip_children() const { return _clip; }
    void set_clip_children(bool on) { _clip = on; }
    virtual Rect2 get_clip_rect() const { return Rect2(); }

    // Transforms: local, up to the canvas (the layer's space), and to the screen.
    virtual glm::mat3 get_transform() const { return glm::mat3(1.0f); }
    glm::mat3 get_global_transform() const;
    glm::mat3 get_canvas_transform() const;
    glm::mat3 get_global_transform_with_canvas() const;
    glm::vec2 get_global_mouse_position() const;
    glm::vec2 get_local_mouse_position() const;
    // The CanvasLayer above this item, null for the default (camera) canvas.
    CanvasLayer* get_canvas_layer() const;
    // The nearest CanvasItem ancestor whose transform this item inherits.
    CanvasItem* get_parent_item() const;

    // Custom drawing.
    void queue_redraw() { _redraw = true; }
    bool redraw_pending() const { return _redraw; }
    // Runs _draw() (and the draw signal) when a redraw is pending.
    void update_draw_list();
    const DrawList& draw_list() const { return _list; }
    // When the whole list is one axis-aligned quad of one colour (a sprite, a
    // plain rectangle), the batcher takes it from here instead of the list.
    struct FastQuad {
        glm::vec2 p0{0.0f}, p1{0.0f}, uv0{0.0f}, uv1{0.0f};
        Color color;
        Texture* texture = nullptr;
        bool valid = false;
    };
    const FastQuad& fast_quad() const { return _quad; }
    Signal<> draw;
    Signal<> visibility_changed;

    // Immediate-mode drawing, valid inside _draw() (local coordinates).
    void draw_line(glm::vec2 a, glm::vec2 b, Color c, float width = -1.0f, bool antialiased = false) {
        _list.add_line(a, b, c, width, antialiased);
    }
    void draw_dashed_line(glm::vec2 a, glm::vec2 b, Color c, float width = -1.0f, float dash = 2.0f,
                          bool aligned = true, bool antialiased = false) {
        _list.add_dashed_line(a, b, c, width, dash, aligned, antialiased);
    }
    void draw_polyline(const std::vector<glm::vec2>& pts, Color c, float width = -1.0f,
                       bool antialiased = false) {
        _list.add_polyline(pts, c, width, antialiased);
    }
    void draw_polyline_colors(const std::vector<glm::vec2>& pts, const std::vector<Color>& colors,
                              float width = -1.0f, bool antialiased = false) {
        _list.add_polyline_colors(pts, colors, width, antialiased);
    }
    void draw_arc(glm::vec2 center, float radius, float start, float end, int point_count, Color c,
                  float width = -1.0f, bool antialiased = false) {
        _list.add_arc(center, radius, start, end, point_count, c, width, antialiased);
    }
    void draw_circle(glm::vec2 center, float radius, Color c, bool filled = true, float width = -1.0f,
                     bool antialiased = true) {
        _list.add_circle(center, radius, c, filled, width, antialiased);
    }
    void draw_rect(const Rect2& r, Color c, bool filled = true, float width = -1.0f,
                   bool antialiased = false) {
        _list.add_rect(r, c, filled, width, antialiased);
    }
    void draw_polygon(const std::vector<glm::vec2>& pts, const std::vector<Color>& colors,
                      const std::vector<glm::vec2>& uvs = {}, std::shared_ptr<Texture> tex = nullptr) {
        _list.add_polygon(pts, colors, uvs, std::move(tex));
    }
    void draw_colored_polygon(const std::vector<glm::vec2>& pts, Color c,
                              const std::vector<glm::vec2>& uvs = {},
                              std::shared_ptr<Texture> tex = nullptr) {
        _list.add_colored_polygon(pts, c, uvs, std::move(tex));
    }
    void draw_texture(const std::shared_ptr<Texture>& tex, glm::vec2 pos, Color modulate = Color()) {
        if (tex) _list.add_texture_rect(tex, Rect2(pos, tex->size()), modulate);
    }
    void draw_texture_rect(const std::shared_ptr<Texture>& tex, const Rect2& r, bool tile = false,
                           Color modulate = Color(), bool transpose = false) {
        _list.add_texture_rect(tex, r, modulate, Rect2(), tile, transpose);
    }
    void draw_texture_rect_region(const std::shared_ptr<Texture>& tex, const Rect2& r, const Rect2& src,
                                  Color modulate = Color(), bool transpose = false) {
        _list.add_texture_rect(tex, r, modulate, src, false, transpose);
    }
    void draw_flat_box(const Rect2& r, const FlatBox& box) { _list.add_flat_box(r, box); }
    void draw_nine_slice(const Rect2& r, const NineSlice& ns) { _list.add_nine_slice(r, ns); }
    // Text on the baseline at pos; a width > 0 aligns inside it and cuts what is past it.
    void draw_string(const std::shared_ptr<Font>& font, glm::vec2 pos, std::string_view text,
                     HAlign align = HAlign::LEFT, float width = -1.0f, float size = 16.0f,
                     Color c = Color()) {
        _list.add_text(font, pos, text, align, width, size, c, 0.0f);
    }
    void draw_string_outline(const std::shared_ptr<Font>& font, glm::vec2 pos, std::string_view text,
                             HAlign align = HAlign::LEFT, float width = -1.0f, float size = 16.0f,
                             float outline_size = 1.0f, Color c = Color()) {
        _list.add_text(font, pos, text, align, width, size, c, outline_size);
    }
    // The outline under the fill, in one call.
    void draw_string_outlined(const std::shared_ptr<Font>& font, glm::vec2 pos, std::string_view text,
                              HAlign align, float width, float size, Color fill, float outline_size,
                              Color outline);
    // Lines split at '\n' (and wrapped at `width` when wrap is on), line by line from pos.
    void draw_multiline_string(const std::shared_ptr<Font>& font, glm::vec2 pos, std::string_view text,
                               HAlign align = HAlign::LEFT, float width = -1.0f, float size = 16.0f,
                               Color c = Color(), float outline_size = 0.0f,
                               Color outline = Color(0, 0, 0, 1), bool wrap = false, int max_lines = -1);
    void draw_set_transform(glm::vec2 pos, float rotation = 0.0f, glm::vec2 scale = glm::vec2(1.0f));
    void draw_set_transform_matrix(const glm::mat3& m) { _list.set_transform(m); }

  protected:
    virtual void _draw() {}
    // Tells subclasses their transform changed (Controls relayout on this).
    virtual void _transform_changed() {}

  private:
    void find_fast_quad();

    Color _modulate, _self_modulate;
    CanvasMaterialRef _material;
    FastQuad _quad;
    int _z_index = 0;
    bool _z_relative = true;
    bool _visible = true;
    bool _y_sort = false;
    bool _clip = false;
    bool _redraw = true;
    DrawList _list;
};

} // namespace eng
