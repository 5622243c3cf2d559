// Canvas traversal, ordering and batching.
#include "engine/canvas/canvas_batcher.hpp"

#include <algorithm>
#include <cmath>

#include "engine/canvas/camera_2d.hpp"
#include "engine/canvas/canvas_layer.hpp"
#include "engine/canvas/canvas_view.hpp"
#include "engine/canvas/node_2d.hpp"
#include "engine/canvas/xform2d.hpp"
#include "engine/core/scene_tree.hpp"

namespace eng {

void CanvasFrame::clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
    objects = 0;
    primitives = 0;
}

// A hidden item or layer cuts off its whole subtree, so redraws pending below it stay pending
// until it is shown.
static void record_walk(Node* n) {
    if (auto* ci = dynamic_cast<CanvasItem*>(n)) {
        if (!ci->is_visible()) return;
        ci->update_draw_list();
    } else if (auto* l = dynamic_cast<CanvasLayer*>(n)) {
        if (!l->is_visible()) return;
    }
    for (int i = 0, c = n->child_count(); i < c; ++i)
        record_walk(n->child(i));
}

void CanvasBatcher::record(Node* root) {
    if (root) record_walk(root);
}

// Lists every entry the last build collected, including items that emitted nothing. The pointers
// are raw, so they hold only while those nodes live.
std::vector<CanvasItem*> CanvasBatcher::last_order() const {
    std::vector<CanvasItem*> out;
    for (std::size_t gi : _group_order)
        for (auto& e : _groups[gi].entries)
            out.push_back(e.item);
    return out;
}

// Looks up the node's dynamic type by the address of its type_info and falls back to dynamic_cast
// once for a type not seen yet. The node must not be null.
CanvasBatcher::Kind CanvasBatcher::kind_of(Node* n) {
    const std::type_info* t = &typeid(*n);
    for (std::size_t i = 0; i < _kinds.size(); ++i)
        if (_kinds[i].first == t) {
            if (i > 0) std::swap(_kinds[i], _kinds[0]); // runs of one type are common
            return _kinds[0].second;
        }
    Kind k = dynamic_cast<CanvasItem*>(n)    ? Kind::ITEM
             : dynamic_cast<CanvasLayer*>(n) ? Kind::LAYER
                                             : Kind::PLAIN;
    _kinds.insert(_kinds.begin(), {t, k});
    return k;
}

// Hands out the next group slot, reusing one from an earlier build so its entry storage is kept.
// It returns an index, not a reference, because adding a slot can move the whole vector while
// callers up the recursion still use their own group.
int CanvasBatcher::new_group(int layer, const glm::mat3& base) {
    if (_group_count == _groups.size()) _groups.emplace_back();
    Group& g = _groups[_group_count];
    g.layer = layer;
    g.seq = _seq++;
    g.base = base;
    g.entries.clear();
    return int(_group_count++);
}

// Visits the children in tree order, or by y when the parent asks for it. The sorted case shares
// one scratch vector across the recursion as a stack: each call works above its own base and cuts
// back to it at the end.
void CanvasBatcher::walk_children(Node* n, const Ctx& ctx, int group, bool y_sort) {
    int c = n->child_count();
    if (!y_sort) {
        for (int i = 0; i < c; ++i) {
            if (i + 4 < c) __builtin_prefetch(n->child(i + 4));
            walk(n->child(i), ctx, group);
        }
        return;
    }
    // Children in order of their origin's y; ties keep tree order.
    std::size_t base = _sort_scratch.size();
    for (int i = 0; i < c; ++i) {
        if (i + 4 < c) __builtin_prefetch(n->child(i + 4));
        Node* ch = n->child(i);
        auto* ci = kind_of(ch) == Kind::ITEM ? static_cast<CanvasItem*>(ch) : nullptr;
        // The y is local to the parent. Children that are not canvas items count as y 0, so they
        // fall between items with negative and positive y.
        _sort_scratch.push_back({ci ? xform_origin(ci->get_transform()).y : 0.0f, ch, ci});
    }
    auto by_y = [](const SortItem& a, const SortItem& b) { return a.y < b.y; };
    auto first = _sort_scratch.begin() + std::ptrdiff_t(base);
    // Already sorted children are common enough to test for, and the test is one linear pass. The
    // sort must be stable so that equal y keeps tree order.
    if (!std::is_sorted(first, _sort_scratch.end(), by_y)) std::stable_sort(first, _sort_scratch.end(), by_y);
    // Walking may sort nested containers into the same scratch, so index, don't iterate.
    for (std::size_t i = base; i < base + std::size_t(c); ++i) {
        if (i + 4 < base + std::size_t(c)) __builtin_prefetch(_sort_scratch[i + 4].node);
        // Copied, because a nested sort can grow the scratch vector and move its elements.
        SortItem it = _sort_scratch[i];
        if (it.item)
            walk_item(it.item, ctx, group);
        else
            walk(it.node, ctx, group);
    }
    // Gives the scratch space back to the caller's level, which may still be reading its own part
    // below base.
    _sort_scratch.resize(base);
}

// Brings one item's draw list up to date, works out its inherited state, adds its entry and then
// descends. The entry goes in before those of the children, so at equal z a parent is drawn
// beneath them.
void CanvasBatcher::walk_item(CanvasItem* ci, const Ctx& ctx, int group) {
    if (!ci->is_visible()) return;
    // Must come before the entry is built, since it also refreshes the fast quad copied there.
    ci->update_draw_list();
    Ctx me;
    me.xform = ctx.xform * ci->get_transform();
    me.modulate = ctx.modulate * ci->modulate();
    // Under a parent at z 3, an item with index 2 ends at 5 if relative and at 2 if not.
    me.z = ci->z_as_relative() ? ctx.z + ci->z_index() : ci->z_index();
    me.z = std::clamp(me.z, CANVAS_ITEM_Z_MIN, CANVAS_ITEM_Z_MAX);
    me.clip = ctx.clip;
    if (ci->clip_children()) {
        Rect2 r = xform_rect(me.xform, ci->get_clip_rect());
        // Intersecting with the inherited clip means nested clips can only shrink the area. The
        // item's own drawing uses the new clip too, not just its children.
        if (ctx.clip >= 0) r = r.intersection(_clips[std::size_t(ctx.clip)]);
        _clips.push_back(r);
        me.clip = int(_clips.size()) - 1;
    }
    // self_modulate is applied to this entry alone; the context passed to the children carries
    // only modulate.
    _groups[std::size_t(group)].entries.push_back(
        {ci, me.xform, me.modulate * ci->self_modulate(), me.z, _seq++, me.clip, ci->fast_quad()});
    if (ci->child_count() > 0) walk_children(ci, me, group, ci->y_sort_enabled());
}

void CanvasBatcher::walk(Node* n, const Ctx& ctx, int group) {
    Kind kind = kind_of(n);
    if (kind == Kind::ITEM) {
        walk_item(static_cast<CanvasItem*>(n), ctx, group);
        return;
    }
    if (kind == Kind::LAYER) {
        auto* layer = static_cast<CanvasLayer*>(n);
        if (!layer->is_visible()) return;
        // A layer opens its own group with its own transform, and colour, z and clip start from
        // defaults. Nothing of the enclosing canvas carries over, and a nested layer is ordered by
        // its number rather than by its parent.
        int g = new_group(layer->layer(), layer->get_final_transform());
        Ctx lc{_groups[std::size_t(g)].base, Color(), 0, -1};
        walk_children(n, lc, g, false);
        return;
    }
    // A plain node: canvas items below it start afresh on the same canvas.
    Ctx fresh{_groups[std::size_t(group)].base, Color(), 0, -1};
    walk_children(n, fresh, group, false);
}

// Collects entries by walking the tree, orders the groups by layer and the entries by z, then
// emits them into the frame. The previous contents of the frame are discarded, even when root is
// null.
void CanvasBatcher::build(Node* root, glm::vec2 view_size, CanvasFrame& out) {
    out.clear();
    _group_count = 0;
    _clips.clear();
    _seq = 0;
    // Set before the camera is asked for its transform, which depends on the view size.
    CanvasView::set_size(view_size);
    _camera = glm::mat3(1.0f);
    if (root) {
        if (Camera2D* cam = Camera2D::current(root->tree())) _camera = cam->get_canvas_transform();
    }
    // Group 0 is the default canvas, at layer 0; the walk below passes that index.
    new_group(0, _camera);
    if (root) walk(root, Ctx{_camera, Color(), 0, -1}, 0);
    _group_order.resize(_group_count);
    for (std::size_t i = 0; i < _group_count; ++i)
        _group_order[i] = i;
    // Layers with a negative number are drawn beneath the default canvas. Being created first,
    // group 0 also comes before any other group of layer 0, because the sort is stable.
    std::stable_sort(_group_order.begin(), _group_order.end(),
                     [&](std::size_t a, std::size_t b) { return _groups[a].layer < _groups[b].layer; });
    for (std::size_t gi : _group_order) {
        Group& g = _groups[gi];
        // When all entries share one z, the walk order is already the drawing order and the sort
        // can be skipped. Otherwise a stable sort keeps that order among equal z.
        bool flat = true;
        for (auto& e : g.entries)
            if (e.z != g.entries.front().z) {
                flat = false;
                break;
            }
        if (!flat)
            std::stable_sort(g.entries.begin(), g.entries.end(),
                             [](const Entry& a, const Entry& b) { return a.z < b.z; });
        // Items are scattered over the heap: fetch the draw lists a few
        // entries ahead (the list header first, then its arrays).
        const std::size_t n = g.entries.size();
        for (std::size_t i = 0; i < n; ++i) {
            // Entries with a valid quad never touch their draw list, so there is nothing to fetch
            // for them.
            if (i + 16 < n && !g.entries[i + 16].quad.valid) {
                const char* dl = reinterpret_cast<const char*>(&g.entries[i + 16].item->draw_list());
                __builtin_prefetch(dl);
                __builtin_prefetch(dl + 64);
            }
            // Reading the array pointers needs the list header, which was requested eight steps
            // earlier.
            if (i + 8 < n && !g.entries[i + 8].quad.valid) {
                const DrawList& dl = g.entries[i + 8].item->draw_list();
                __builtin_prefetch(dl.commands.data());
                __builtin_prefetch(dl.vertices.data());
                __builtin_prefetch(dl.indices.data());
            }
            emit(g.entries[i], out);
        }
    }
}

// Returns the batch that the caller's next indices belong to; the caller adds its own index_count.
// Only the last batch is tried, since joining an earlier one would change the drawing order. The
// reference is good until the next call, which may grow the vector.
CanvasBatch& CanvasBatcher::batch_for(Texture* tex, const Entry& e, CanvasFrame& out, bool plain) {
    bool clip = e.clip >= 0;
    Rect2 cr = clip ? _clips[std::size_t(e.clip)] : Rect2();
    const CanvasMaterial* mat = e.item->material().get();
    if (!out.batches.empty()) {
        CanvasBatch& b = out.batches.back();
        if (b.clip == clip && (!clip || b.clip_rect == cr) && b.material == mat) {
            if (b.texture == tex) return b;
            // Plain colour can ride along with a font page (it has a white texel).
            if (plain && b.texture && b.texture->white_texel().x >= 0.0f) return b;
            // The reverse case: a batch that is plain so far meets a texture with a white texel,
            // such as a box followed by its label. The vertices already written are pointed at
            // that texel and the batch takes the texture. This covers everything up to the end of
            // the vertex array, so no unwritten room may be there.
            if (!b.texture && tex && tex->white_texel().x >= 0.0f && !plain) {
                glm::vec2 w = tex->white_texel();
                for (std::size_t i = b.first_vertex; i < out.vertices.size(); ++i)
                    out.vertices[i].uv = w;
                b.texture = tex;
                return b;
            }
        }
    }
    CanvasBatch nb;
    nb.texture = tex;
    nb.material = mat;
    nb.first_vertex = std::uint32_t(out.vertices.size());
    nb.first_index = std::uint32_t(out.indices.size());
    nb.clip = clip;
    nb.clip_rect = cr;
    out.batches.push_back(nb);
    return out.batches.back();
}

// Writes one entry in screen space. A valid quad is rebuilt from its two corners without touching
// the item; other items have each draw command transformed and copied. Invisible and empty items
// leave before the object count is raised.
void CanvasBatcher::emit(const Entry& e, CanvasFrame& out) {
    if (e.modulate.a <= 0.0f) return;
    const glm::mat3& m = e.xform;
    if (e.quad.valid) {
        const auto& q = e.quad;
        CanvasBatch& b = batch_for(q.texture, e, out, q.texture == nullptr);
        // Known only after batch_for, which may have put a plain quad into a textured batch. Its
        // uv must then be the white texel, or it would show part of the texture.
        bool remap = !q.texture && b.texture;
        glm::vec2 u0 = q.uv0, u1 = q.uv1;
        if (remap) u0 = u1 = b.texture->white_texel();
        Color c = q.color * e.modulate;
        // Indices count from the start of the frame's vertex array, not from the batch's first
        // vertex.
        std::uint32_t base = std::uint32_t(out.vertices.size());
        out.vertices.resize(base + 4);
        CanvasVertex* v = out.vertices.data() + base;
        v[0] = {xform_point(m, q.p0), u0, c};
        v[1] = {xform_point(m, {q.p1.x, q.p0.y}), {u1.x, u0.y}, c};
        v[2] = {xform_point(m, q.p1), u1, c};
        v[3] = {xform_point(m, {q.p0.x, q.p1.y}), {u0.x, u1.y}, c};
        std::size_t ib = out.indices.size();
        out.indices.resize(ib + 6);
        std::uint32_t* ip = out.indices.data() + ib;
        ip[0] = base, ip[1] = base + 1, ip[2] = base + 2, ip[3] = base, ip[4] = base + 2, ip[5] = base + 3;
        b.index_count += 6;
        out.primitives += 2;
        ++out.objects;
        return;
    }
    const DrawList& dl = e.item->draw_list();
    if (dl.commands.empty()) return;
    ++out.objects;
    for (const DrawCommand& c : dl.commands) {
        if (c.kind == DrawKind::TEXT) {
            const TextRun& run = dl.texts[std::size_t(c.text)];
            // A run with its own transform is placed by that first and by the item's transform
            // after.
            emit_text(run, run.has_xform ? m * run.xform : m, e.modulate, e, out);
            continue;
        }
        Texture* tex = c.texture.get();
        CanvasBatch& b = batch_for(tex, e, out, tex == nullptr);
        bool remap = !tex && b.texture;
        glm::vec2 white = remap ? b.texture->white_texel() : glm::vec2(0.0f);
        std::uint32_t base = std::uint32_t(out.vertices.size());
        const CanvasVertex* src = dl.vertices.data() + c.first_vertex;
        out.vertices.resize(base + c.vertex_count);
        CanvasVertex* dst = out.vertices.data() + base;
        const Color mod = e.modulate;
        for (std::uint32_t i = 0; i < c.vertex_count; ++i) {
            const CanvasVertex& v = src[i];
            dst[i].pos = xform_point(m, v.pos);
            dst[i].uv = remap ? white : v.uv;
            dst[i].color = v.color * mod;
        }
        std::size_t ib = out.indices.size();
        out.indices.resize(ib + c.index_count);
        // The command's indices are relative to its own first vertex: 0, 1, 2 become 100, 101, 102
        // when base is 100.
        const std::uint32_t* idx = dl.indices.data() + c.first_index;
        std::uint32_t* di = out.indices.data() + ib;
        for (std::uint32_t i = 0; i < c.index_count; ++i)
            di[i] = base + idx[i];
        b.index_count += c.index_count;
        out.primitives += int(c.index_count / 3);
    }
}

// Emits a text run using glyphs made for its size on screen, so scaled text isn't stretched from a
// smaller bitmap. Under an axis-aligned transform glyphs are placed on whole pixels; otherwise
// they are laid out in local units and transformed corner by corner.
void CanvasBatcher::emit_text(const TextRun& run, const glm::mat3& m, Color mod, const Entry& e,
                              CanvasFrame& out) {
    Font* font = run.font.get();
    if (!font || run.chars.empty()) return;
    glm::vec2 sc = xform_get_scale(m);
    float k = 0.5f * (sc.x + sc.y);
    if (k <= 1e-4f) return;
    // Sizes are kept in quarter pixels: a px4 of 96 means 24 pixels.
    int px4 = Font::quantize(run.size * k);
    float px = float(px4) * 0.25f;
    // Half the outline size, scaled and in quarter pixels: an outline of 4 at scale 1 gives 8, or
    // 2 pixels. A thin outline is kept at 1, as 0 means none.
    int out4 = run.outline > 0.0f ? std::max(1, int(std::lround(run.outline * 0.5f * k * 4.0f))) : 0;
    Color col = run.color * mod;
    bool snap = xform_is_axis_aligned(m);
    glm::vec2 o = xform_point(m, run.origin);
    // Rounded once for the run, so all its glyphs share one baseline.
    float base_y = std::round(o.y);
    float clip_x = run.clip_width >= 0.0f ? o.x + run.clip_width * sc.x : 1e30f;
    // Glyph metrics are at px; local units per pixel when not snapping.
    float inv = run.size / px;
    // Glyph pointers are looked up again only when the pixel size or outline changes. They run
    // parallel to chars, one for each character, which the loop below relies on.
    if (run.cached_px4 != px4 || run.cached_outline4 != out4) {
        run.cached_glyphs.clear();
        const Glyph** table = font->ascii_glyphs(px4, out4);
        for (const PlacedChar& ch : run.chars) {
            if (ch.codepoint < 128) {
                // The reference fills the font's table in place, so later lookups at this size
                // find the glyph directly.
                const Glyph*& g = table[ch.codepoint];
                if (!g) g = &font->glyph(ch.codepoint, px4, out4);
                run.cached_glyphs.push_back(g);
            } else {
                run.cached_glyphs.push_back(&font->glyph(ch.codepoint, px4, out4));
            }
        }
        run.cached_px4 = px4;
        run.cached_outline4 = out4;
    }
    // Room for every glyph up front; trimmed to what was written at the end.
    std::size_t v0 = out.vertices.size(), i0 = out.indices.size();
    out.vertices.resize(v0 + run.chars.size() * 4);
    out.indices.resize(i0 + run.chars.size() * 6);
    CanvasVertex* vp = out.vertices.data() + v0;
    std::uint32_t* ip = out.indices.data() + i0;
    std::uint32_t vn = std::uint32_t(v0);
    // No page has this value, so the first drawn glyph always fetches a batch before b is used.
    int cur_page = -1;
    CanvasBatch* b = nullptr;
    for (std::size_t gi = 0; gi < run.chars.size(); ++gi) {
        const PlacedChar& ch = run.chars[gi];
        const Glyph& g = *run.cached_glyphs[gi];
        if (g.page < 0) continue;
        glm::vec2 p0, p1;
        Rect2 uv = g.uv;
        if (snap) {
            float x = std::floor(o.x + ch.x * sc.x + 0.5f) + float(g.left);
            p0 = glm::vec2(x, base_y - float(g.top));
            p1 = p0 + glm::vec2(float(g.width), float(g.height));
            if (p0.x >= clip_x) break;
            // A glyph crossing the edge is cut along with its uv: from 95 to 105 with the edge at
            // 100, f is 0.5 and half of it remains.
            if (p1.x > clip_x) {
                float f = (clip_x - p0.x) / (p1.x - p0.x);
                uv.size.x *= f;
                p1.x = clip_x;
            }
        } else {
            if (run.clip_width >= 0.0f && ch.x >= run.clip_width) break;
            glm::vec2 pen = run.origin + glm::vec2(ch.x, 0.0f);
            p0 = pen + glm::vec2(float(g.left), -float(g.top)) * inv;
            p1 = p0 + glm::vec2(float(g.width), float(g.height)) * inv;
        }
        if (g.page != cur_page) {
            // Vertices written so far are committed before a batch can look at them.
            out.vertices.resize(vn);
            // Trimmed too, so that a new batch takes its first_index from what was really written.
            out.indices.resize(std::size_t(ip - out.indices.data()));
            std::size_t iw = out.indices.size();
            b = &batch_for(font->page(g.page), e, out, false);
            cur_page = g.page;
            std::size_t left = (run.chars.size() - gi);
            // Makes room again for this glyph and the rest; the write pointers are taken anew
            // because resizing can move the arrays.
            out.vertices.resize(vn + left * 4);
            out.indices.resize(iw + left * 6);
            vp = out.vertices.data() + vn;
            ip = out.indices.data() + iw;
        }
        glm::vec2 u0 = uv.position, u1 = uv.end();
        if (snap) {
            vp[0] = {p0, u0, col};
            vp[1] = {{p1.x, p0.y}, {u1.x, u0.y}, col};
            vp[2] = {p1, u1, col};
            vp[3] = {{p0.x, p1.y}, {u0.x, u1.y}, col};
        } else {
            vp[0] = {xform_point(m, p0), u0, col};
            vp[1] = {xform_point(m, {p1.x, p0.y}), {u1.x, u0.y}, col};
            vp[2] = {xform_point(m, p1), u1, col};
            vp[3] = {xform_point(m, {p0.x, p1.y}), {u0.x, u1.y}, col};
        }
        ip[0] = vn, ip[1] = vn + 1, ip[2] = vn + 2, ip[3] = vn, ip[4] = vn + 2, ip[5] = vn + 3;
        vp += 4;
        ip += 6;
        vn += 4;
        b->index_count += 6;
        out.primitives += 2;
    }
    // Skipped glyphs and an early stop leave unused room, which is cut off here.
    out.vertices.resize(vn);
    out.indices.resize(std::size_t(ip - out.indices.data()));
}

} // namespace eng
