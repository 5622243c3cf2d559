// CanvasItem: visibility, transforms up to the canvas and the screen, redraws.
#include "engine/canvas/canvas_item.hpp"

#include <algorithm>

#include "engine/canvas/camera_2d.hpp"
#include "engine/canvas/canvas_layer.hpp"
#include "engine/canvas/xform2d.hpp"
#include "engine/input/input_state.hpp"

namespace eng {

CanvasItem::CanvasItem(std::string name) : Node(std::move(name)) {}
CanvasItem::~CanvasItem() = default;

void CanvasItem::set_visible(bool v) {
    if (v == _visible) return;
    _visible = v;
    visibility_changed.emit();
}

// Any hidden item or layer on the way up hides this one, also across plain nodes. An item outside
// the tree is never visible, whatever its flags.
bool CanvasItem::is_visible_in_tree() const {
    for (const Node* n = this; n; n = n->parent()) {
        if (auto* ci = dynamic_cast<const CanvasItem*>(n)) {
            if (!ci->_visible) return false;
        } else if (auto* layer = dynamic_cast<const CanvasLayer*>(n)) {
            if (!layer->is_visible()) return false;
        }
    }
    return is_inside_tree();
}

void CanvasItem::set_z_index(int z) { _z_index = std::clamp(z, CANVAS_ITEM_Z_MIN, CANVAS_ITEM_Z_MAX); }

CanvasItem* CanvasItem::get_parent_item() const { return dynamic_cast<CanvasItem*>(parent()); }

// Multiplies in parent transforms until the first parent that isn't a canvas item. This matches
// the batcher, which restarts from the canvas transform below a plain node.
glm::mat3 CanvasItem::get_global_transform() const {
    glm::mat3 m = get_transform();
    for (CanvasItem* p = get_parent_item(); p; p = p->get_parent_item()) m = p->get_transform() * m;
    return m;
}

// Unlike get_parent_item, this looks past ancestors of any kind.
CanvasLayer* CanvasItem::get_canvas_layer() const {
    for (Node* n = parent(); n; n = n->parent())
        if (auto* l = dynamic_cast<CanvasLayer*>(n)) return l;
    return nullptr;
}

// Picks the same base as the batcher: the nearest layer, else the current camera, else identity.
// Mouse positions therefore agree with what is drawn.
glm::mat3 CanvasItem::get_canvas_transform() const {
    if (CanvasLayer* l = get_canvas_layer()) return l->get_final_transform();
    if (Camera2D* cam = Camera2D::current(tree())) return cam->get_canvas_transform();
    return glm::mat3(1.0f);
}

glm::mat3 CanvasItem::get_global_transform_with_canvas() const {
    return get_canvas_transform() * get_global_transform();
}

glm::vec2 CanvasItem::get_global_mouse_position() const {
    return xform_point(xform_inverse(get_canvas_transform()), Input::mouse_position());
}

glm::vec2 CanvasItem::get_local_mouse_position() const {
    // Undoes the item's own transforms as well as the canvas one, giving a point in the space
    // _draw uses.
    return xform_point(xform_inverse(get_global_transform_with_canvas()), Input::mouse_position());
}

void CanvasItem::update_draw_list() {
    if (!_redraw) return;
    // Lowered before drawing, so a request raised during _draw survives for the next update.
    _redraw = false;
    _list.clear();
    _draw();
    // Listeners run after _draw, so what they add to the list lies on top.
    draw.emit();
    _list.reset_transform();
    find_fast_quad();
}

// Recognises a list that is just one single-coloured rectangle, which the batcher can then emit
// from two corners.
void CanvasItem::find_fast_quad() {
    // Cleared first, so every early return leaves the item on the general path.
    _quad.valid = false;
    if (_list.commands.size() != 1) return;
    const DrawCommand& c = _list.commands[0];
    if (c.kind == DrawKind::TEXT || c.vertex_count != 4 || c.index_count != 6) return;
    const CanvasVertex* v = _list.vertices.data() + c.first_vertex;
    const std::uint32_t* i = _list.indices.data() + c.first_index;
    // The corner order add_rect and add_texture_rect emit: p0, (p1.x, p0.y), p1, (p0.x, p1.y).
    bool pattern = i[0] == 0 && i[1] == 1 && i[2] == 2 && i[3] == 0 && i[4] == 2 && i[5] == 3;
    // The comparison is exact, as the other two corners will be derived from p0 and p1; a rotated
    // rectangle fails it.
    bool aligned = v[1].pos == glm::vec2(v[2].pos.x, v[0].pos.y) && v[3].pos == glm::vec2(v[0].pos.x, v[2].pos.y) &&
                   v[1].uv == glm::vec2(v[2].uv.x, v[0].uv.y) && v[3].uv == glm::vec2(v[0].uv.x, v[2].uv.y);
    bool one_colour = v[0].color == v[1].color && v[0].color == v[2].color && v[0].color == v[3].color;
    if (!pattern || !aligned || !one_colour) return;
    _quad.p0 = v[0].pos;
    _quad.p1 = v[2].pos;
    _quad.uv0 = v[0].uv;
    _quad.uv1 = v[2].uv;
    _quad.color = v[0].color;
    _quad.texture = c.texture.get();
    _quad.valid = true;
}

void CanvasItem::draw_string_outlined(const std::shared_ptr<Font>& font, glm::vec2 pos, std::string_view text,
                                      HAlign align, float width, float size, Color fill, float outline_size,
                                      Color outline) {
    // The outline goes in first so that the fill covers its inner part.
    if (outline_size > 0.0f && outline.a > 0.0f)
        _list.add_text(font, pos, text, align, width, size, outline, outline_size);
    _list.add_text(font, pos, text, align, width, size, fill, 0.0f);
}

void CanvasItem::draw_multiline_string(const std::shared_ptr<Font>& font, glm::vec2 pos, std::string_view text,
                                       HAlign align, float width, float size, Color c, float outline_size,
                                       Color outline, bool wrap, int max_lines) {
    if (!font) return;
    std::vector<std::string> lines = wrap && width > 0.0f ? font->wrap(text, size, width) : font->wrap(text, size, -1.0f);
    float lh = font->line_height(size);
    int n = int(lines.size());
    // A negative max_lines means no limit, while 0 draws nothing.
    if (max_lines >= 0) n = std::min(n, max_lines);
    // With a line height of 20, the third line starts 40 below pos.
    for (int i = 0; i < n; ++i)
        draw_string_outlined(font, pos + glm::vec2(0.0f, lh * float(i)), lines[std::size_t(i)], align, width, size, c,
                             outline_size, outline);
}

void CanvasItem::draw_set_transform(glm::vec2 pos, float rotation, glm::vec2 scale) {
    _list.set_transform(xform_make(pos, rotation, scale));
}

} // namespace eng
