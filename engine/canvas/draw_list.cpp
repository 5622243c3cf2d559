// Tessellation of the canvas drawing commands into local-space triangles.
#include "engine/canvas/draw_list.hpp"

#include <algorithm>
#include <cmath>

#include "engine/canvas/xform2d.hpp"

namespace eng {

namespace {
constexpr float PI = 3.14159265358979f;
// A quarter turn: (1, 0) becomes (0, 1). stroke() pushes its edges out along this normal.
inline glm::vec2 perp(glm::vec2 d) { return glm::vec2(-d.y, d.x); }
// The sign tells which way b turns from a; fill_polygon() builds its winding, convexity and inside
// tests on it.
inline float cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

// Larger circles get more segments within fixed limits: radius 10 gives 8 + 12 = 20, radius 4
// gives 15 and is raised to 16, and from radius 112 on the count stays at 96.
int circle_segments(float radius) { return std::clamp(int(std::ceil(radius * 0.75f)) + 12, 16, 96); }

// Points of a rounded rectangle, clockwise from the top-left corner; the same
// count for any radii so rings can be joined by strips.
void rounded_ring(const Rect2& r, float tl, float tr, float br, float bl, int detail, std::vector<glm::vec2>& out) {
    out.clear();
    glm::vec2 a = r.position, b = r.end();
    struct Corner {
        glm::vec2 c;
        float rad, a0;
    } corners[4] = {
        {{a.x + tl, a.y + tl}, tl, PI},
        {{b.x - tr, a.y + tr}, tr, 1.5f * PI},
        {{b.x - br, b.y - br}, br, 0.0f},
        {{a.x + bl, b.y - bl}, bl, 0.5f * PI},
    };
    // Each corner sweeps a quarter turn from its a0 and adds detail + 1 points. A zero radius puts
    // them all on the corner itself, so the count stays at 4 * (detail + 1).
    for (auto& k : corners)
        for (int i = 0; i <= detail; ++i) {
            float ang = k.a0 + 0.5f * PI * float(i) / float(detail);
            out.push_back(k.c + k.rad * glm::vec2(std::cos(ang), std::sin(ang)));
        }
}
} // namespace

void DrawList::clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
    points.clear();
    // The buffers of old text runs are kept so that add_text() can reuse their storage. The three
    // spare lists grow and shrink together, because add_text() tests only the first before it pops
    // from all of them.
    for (TextRun& t : texts) {
        _spare_chars.push_back(std::move(t.chars));
        _spare_glyphs.push_back(std::move(t.cached_glyphs));
        _spare_text.push_back(std::move(t.text));
    }
    texts.clear();
    _xform = glm::mat3(1.0f);
    _has_xform = false;
}

void DrawList::set_transform(const glm::mat3& m) {
    _xform = m;
    // The flag lets end() skip its vertex pass while the transform is the identity.
    _has_xform = m != glm::mat3(1.0f);
}

// Opens a command at the current ends of the buffers. Commands can't nest: end() counts everything
// added since as this command's and may drop the last command, so finish one before beginning the
// next.
DrawCommand& DrawList::begin(DrawKind kind, const std::shared_ptr<Texture>& tex) {
    DrawCommand& c = commands.emplace_back();
    c.kind = kind;
    c.texture = tex;
    c.first_vertex = std::uint32_t(vertices.size());
    c.first_index = std::uint32_t(indices.size());
    c.first_point = std::uint32_t(points.size());
    _cmd_first_vertex = c.first_vertex;
    return c;
}

void DrawList::end(DrawCommand& cmd) {
    cmd.vertex_count = std::uint32_t(vertices.size()) - cmd.first_vertex;
    cmd.index_count = std::uint32_t(indices.size()) - cmd.first_index;
    // The transform is baked into the vertices here, so it must be set before the command is added
    // and a later change leaves finished commands alone. The kept points stay untransformed.
    if (_has_xform)
        for (std::size_t i = cmd.first_vertex; i < vertices.size(); ++i)
            vertices[i].pos = xform_point(_xform, vertices[i].pos);
    // A command that made no triangles is rolled back with its stray vertices and points, which
    // lets the add functions bail out midway and still call end(). Text is exempt because its
    // glyphs live in texts. After the pop, cmd must not be used.
    if (cmd.index_count == 0 && cmd.kind != DrawKind::TEXT) {
        vertices.resize(cmd.first_vertex);
        points.resize(cmd.first_point);
        commands.pop_back();
    }
}

// Stores the shape's defining points as the caller gave them, next to the triangles made from
// them.
void DrawList::keep_points(DrawCommand& cmd, const glm::vec2* pts, std::size_t n) {
    cmd.first_point = std::uint32_t(points.size());
    points.insert(points.end(), pts, pts + n);
    cmd.point_count = std::uint32_t(n);
}

// Returns an index counted from the command's first vertex, not from the start of the buffer. The
// other helpers build their indices on the same base.
std::uint32_t DrawList::vtx(glm::vec2 p, Color c, glm::vec2 uv) {
    vertices.push_back({p, uv, c});
    return std::uint32_t(vertices.size()) - 1 - _cmd_first_vertex;
}
void DrawList::tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
}
// Corners must come in order around the outline, since the quad is split along the a-c diagonal.
void DrawList::quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    tri(a, b, c);
    tri(a, c, d);
}

// Turns a path into a band: each point gets a row of vertices across the line, and neighbouring
// rows are joined by quads. Colours are read per point only when per_point is set; otherwise
// colors needs just one entry.
void DrawList::stroke(const glm::vec2* pts, const Color* colors, std::size_t n, bool per_point, float width, bool aa,
                      bool closed) {
    if (n < 2) return;
    // A width of zero or less gives a line one unit wide.
    float hw = width <= 0.0f ? 0.5f : width * 0.5f;
    // With a closed outline the last point repeats the first; joins wrap around.
    std::size_t m = closed ? n - 1 : n;
    if (m < 2) return;
    std::vector<glm::vec2> dirs(m);
    glm::vec2 last(1.0f, 0.0f);
    for (std::size_t i = 0; i < m; ++i) {
        std::size_t j = i + 1;
        if (j >= m) j = closed ? 0 : i;
        glm::vec2 d = pts[j] - pts[i];
        float len = glm::length(d);
        // Repeated points have no direction of their own and take the last valid one, which avoids
        // a division by zero. Before any valid segment that is (1, 0).
        if (j != i && len > 1e-6f) last = d / len;
        dirs[i] = last; // the direction of segment i -> i+1
    }
    if (!closed) dirs[m - 1] = dirs[m >= 2 ? m - 2 : 0];
    // Earlier strokes of the same command may already have added vertices, as with dashes, so rows
    // are counted from here.
    std::uint32_t base = std::uint32_t(vertices.size()) - _cmd_first_vertex;
    int per = aa ? 4 : 2;
    for (std::size_t i = 0; i < m; ++i) {
        glm::vec2 nn = perp(dirs[i]);
        glm::vec2 mv = nn;
        bool has_prev = closed || i > 0;
        if (has_prev && !(i == m - 1 && !closed)) {
            glm::vec2 np = perp(dirs[i == 0 ? m - 1 : i - 1]);
            glm::vec2 avg = np + nn;
            float l = glm::length(avg);
            // When the path doubles back the two normals cancel out, and the plain normal of the
            // outgoing segment is kept.
            if (l > 1e-4f) {
                avg /= l;
                // Lengthens the joint so that the band keeps its width around the corner. A
                // right-angle turn has a dot of about 0.707 and a factor of about 1.41; the 0.25
                // floor caps the spike of sharp turns at 4 times the half width.
                mv = avg / std::max(glm::dot(avg, nn), 0.25f);
            }
        } else if (i == m - 1 && !closed && m >= 2) {
            mv = perp(dirs[m - 1]);
        }
        Color c = per_point ? colors[i] : colors[0];
        glm::vec2 p = pts[i];
        // Antialiasing puts a transparent vertex one unit outside each solid edge. A line of width
        // 2 is solid to 1 unit from its centre and fades out at 2.
        if (aa) {
            Color t = c.with_alpha(0.0f);
            vtx(p + mv * (hw + 1.0f), t);
            vtx(p + mv * hw, c);
            vtx(p - mv * hw, c);
            vtx(p - mv * (hw + 1.0f), t);
        } else {
            vtx(p + mv * hw, c);
            vtx(p - mv * hw, c);
        }
    }
    std::size_t segs = closed ? m : m - 1;
    for (std::size_t i = 0; i < segs; ++i) {
        // The modulo joins the last row of a closed path to the first; an open path has one
        // segment fewer and doesn't reach the wrap.
        std::uint32_t a = base + std::uint32_t(i * per), b = base + std::uint32_t(((i + 1) % m) * per);
        // Two vertices per row give one quad per segment; four give three: fade, body, fade.
        for (int k = 0; k + 1 < per; ++k) quad(a + k, b + k, b + k + 1, a + k + 1);
    }
}

void DrawList::add_line(glm::vec2 a, glm::vec2 b, Color color, float width, bool aa) {
    auto& c = begin(DrawKind::LINE);
    glm::vec2 p[2] = {a, b};
    keep_points(c, p, 2);
    c.color = color, c.width = width, c.antialiased = aa;
    stroke(p, &color, 2, false, width, aa, false);
    end(c);
}

void DrawList::add_dashed_line(glm::vec2 a, glm::vec2 b, Color color, float width, float dash, bool aligned, bool aa) {
    auto& c = begin(DrawKind::DASHED_LINE);
    glm::vec2 p[2] = {a, b};
    keep_points(c, p, 2);
    c.color = color, c.width = width, c.antialiased = aa;
    float len = glm::length(b - a);
    // A zero length or dash adds no triangles, so end() removes the command.
    if (len > 1e-6f && dash > 0.0f) {
        glm::vec2 d = (b - a) / len;
        int steps = aligned ? int(std::ceil(len / dash)) : int(len / dash);
        // An odd number of steps puts a dash at both ends. Length 10 with dash 3 gives ceil(3.33)
        // = 4, raised to 5, so each step is 2 and the dashes cover 0-2, 4-6 and 8-10. Unaligned,
        // the dashes keep their length of 3 and cover 0-3 and 6-9.
        if (aligned && steps % 2 == 0) ++steps; // starts and ends on a dash
        float step = aligned ? len / float(steps) : dash;
        for (int i = 0; i < steps; i += 2) {
            float s = step * float(i), e = std::min(step * float(i + 1), len);
            glm::vec2 q[2] = {a + d * s, a + d * e};
            stroke(q, &color, 2, false, width, aa, false);
        }
    }
    end(c);
}

void DrawList::add_polyline(const std::vector<glm::vec2>& pts, Color color, float width, bool aa) {
    auto& c = begin(DrawKind::POLYLINE);
    keep_points(c, pts.data(), pts.size());
    c.color = color, c.width = width, c.antialiased = aa;
    // A path counts as closed only if the caller repeats the first point at the end; stroke() then
    // leaves the repeat out and joins the ends.
    bool closed = pts.size() > 2 && glm::length(pts.front() - pts.back()) < 1e-4f;
    stroke(pts.data(), &color, pts.size(), false, width, aa, closed);
    end(c);
}

void DrawList::add_polyline_colors(const std::vector<glm::vec2>& pts, const std::vector<Color>& colors, float width,
                                   bool aa) {
    if (colors.empty()) return;
    auto& c = begin(DrawKind::POLYLINE);
    keep_points(c, pts.data(), pts.size());
    c.color = colors[0], c.width = width, c.antialiased = aa;
    bool closed = pts.size() > 2 && glm::length(pts.front() - pts.back()) < 1e-4f;
    // With fewer colours than points the first one is used throughout, which keeps stroke() from
    // reading past the end of colors.
    bool per = colors.size() >= pts.size();
    stroke(pts.data(), colors.data(), pts.size(), per, width, aa, closed);
    end(c);
}

void DrawList::add_arc(glm::vec2 center, float radius, float start, float endang, int n, Color color, float width,
                       bool aa) {
    if (n < 2) return;
    std::vector<glm::vec2> pts(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Dividing by n - 1 puts points on both end angles: 5 points over a full turn lie a
        // quarter turn apart, the last on top of the first.
        float a = start + (endang - start) * float(i) / float(n - 1);
        pts[std::size_t(i)] = center + radius * glm::vec2(std::cos(a), std::sin(a));
    }
    auto& c = begin(DrawKind::ARC);
    keep_points(c, pts.data(), pts.size());
    c.color = color, c.width = width, c.antialiased = aa;
    // The tolerance grows with the radius because the rounding error of the computed points does
    // too.
    bool closed = n > 2 && glm::length(pts.front() - pts.back()) < 1e-3f * std::max(radius, 1.0f);
    if (closed) pts.back() = pts.front();
    stroke(pts.data(), &color, pts.size(), false, width, aa, closed);
    end(c);
}

void DrawList::add_circle(glm::vec2 center, float radius, Color color, bool filled, float width, bool aa) {
    auto& c = begin(DrawKind::CIRCLE);
    keep_points(c, &center, 1);
    c.color = color, c.width = filled ? 0.0f : width, c.antialiased = aa, c.filled = filled;
    int n = circle_segments(radius);
    std::vector<glm::vec2> ring(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Dividing by n leaves out the repeated end point; fill_ring() and strip() close the ring
        // themselves.
        float a = 2.0f * PI * float(i) / float(n);
        ring[std::size_t(i)] = center + radius * glm::vec2(std::cos(a), std::sin(a));
    }
    if (filled) {
        fill_ring(ring, center, color);
        if (aa) {
            std::vector<glm::vec2> outer(ring.size());
            for (std::size_t i = 0; i < ring.size(); ++i)
                outer[i] = ring[i] + glm::normalize(ring[i] - center) * 1.0f;
            // The fringe lies outside the radius, so the solid part keeps its full size and fades
            // over one more unit.
            strip(ring, color, outer, color.with_alpha(0.0f));
        }
    } else {
        // stroke() expects a closed path to repeat its first point.
        ring.push_back(ring.front());
        stroke(ring.data(), &color, ring.size(), false, width, aa, true);
    }
    end(c);
}

void DrawList::add_rect(const Rect2& r, Color color, bool filled, float width, bool aa) {
    auto& c = begin(DrawKind::RECT);
    // The fifth point closes the outline for stroke(); only the four corners are kept as points.
    glm::vec2 p[5] = {r.position, {r.end().x, r.position.y}, r.end(), {r.position.x, r.end().y}, r.position};
    keep_points(c, p, 4);
    c.color = color, c.width = width, c.antialiased = aa, c.filled = filled;
    if (filled) {
        std::uint32_t a = vtx(p[0], color), b = vtx(p[1], color), cc = vtx(p[2], color), d = vtx(p[3], color);
        quad(a, b, cc, d);
        if (aa) {
            std::vector<glm::vec2> in(p, p + 4), out{p[0] + glm::vec2(-1, -1), p[1] + glm::vec2(1, -1),
                                                     p[2] + glm::vec2(1, 1), p[3] + glm::vec2(-1, 1)};
            strip(in, color, out, color.with_alpha(0.0f));
        }
    } else {
        stroke(p, &color, 5, false, width, aa, true);
    }
    end(c);
}

// Fans triangles from the centre to each edge of the ring, so the centre must see the whole
// outline, as it does in circles and rounded rectangles. The modulo closes the last edge.
void DrawList::fill_ring(const std::vector<glm::vec2>& ring, glm::vec2 center, Color c) {
    std::uint32_t ci = vtx(center, c);
    std::uint32_t first = ci + 1;
    for (auto& p : ring) vtx(p, c);
    std::uint32_t n = std::uint32_t(ring.size());
    for (std::uint32_t i = 0; i < n; ++i) tri(ci, first + i, first + (i + 1) % n);
}

// Joins two closed rings point by point, blending from ci to co. Both must start at the same place
// and run the same way with equal counts, or the quads twist.
void DrawList::strip(const std::vector<glm::vec2>& inner, Color ci, const std::vector<glm::vec2>& outer, Color co) {
    std::uint32_t n = std::uint32_t(std::min(inner.size(), outer.size()));
    if (n < 2) return;
    std::uint32_t bi = std::uint32_t(vertices.size()) - _cmd_first_vertex;
    for (std::uint32_t i = 0; i < n; ++i) vtx(inner[i], ci);
    std::uint32_t bo = bi + n;
    for (std::uint32_t i = 0; i < n; ++i) vtx(outer[i], co);
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t j = (i + 1) % n;
        quad(bi + i, bo + i, bo + j, bi + j);
    }
}

void DrawList::fill_polygon(const glm::vec2* pts, std::size_t n, const Color* colors, bool per, const glm::vec2* uvs) {
    if (n < 3) return;
    std::uint32_t base = std::uint32_t(vertices.size()) - _cmd_first_vertex;
    for (std::size_t i = 0; i < n; ++i) vtx(pts[i], per ? colors[i] : colors[0], uvs ? uvs[i] : glm::vec2(0.0f));
    // Sums to twice the signed area. Its sign is multiplied into the tests below so that both
    // windings work alike.
    float area = 0.0f;
    for (std::size_t i = 0; i < n; ++i) area += cross(pts[i], pts[(i + 1) % n]);
    // A flat outline leaves its vertices without triangles, and end() discards them.
    if (std::abs(area) < 1e-9f) return;
    float sign = area > 0 ? 1.0f : -1.0f;
    bool convex = true;
    for (std::size_t i = 0; i < n && convex; ++i) {
        glm::vec2 a = pts[i], b = pts[(i + 1) % n], c = pts[(i + 2) % n];
        // One turn against the winding makes the outline concave. The small tolerance lets points
        // on a straight edge pass.
        if (cross(b - a, c - b) * sign < -1e-6f) convex = false;
    }
    if (convex) {
        // A convex outline of n points becomes n - 2 triangles sharing the first point; a square
        // gives two.
        for (std::size_t i = 1; i + 1 < n; ++i) tri(base, base + std::uint32_t(i), base + std::uint32_t(i + 1));
        return;
    }
    // Ear clipping for simple concave outlines.
    std::vector<std::uint32_t> idx(n);
    // idx holds the corners still to be cut, and each ear found removes one.
    for (std::size_t i = 0; i < n; ++i) idx[i] = std::uint32_t(i);
    std::size_t guard = 0;
    while (idx.size() > 3 && guard < n * n) {
        bool clipped = false;
        for (std::size_t k = 0; k < idx.size(); ++k) {
            // Adding the size before subtracting 1 keeps the unsigned index from wrapping below
            // zero at k = 0.
            std::uint32_t ia = idx[(k + idx.size() - 1) % idx.size()], ib = idx[k], ic = idx[(k + 1) % idx.size()];
            glm::vec2 a = pts[ia], b = pts[ib], c = pts[ic];
            if (cross(b - a, c - b) * sign <= 1e-9f) continue; // reflex or flat
            bool inside = false;
            for (std::uint32_t q : idx) {
                if (q == ia || q == ib || q == ic) continue;
                glm::vec2 p = pts[q];
                float d1 = cross(b - a, p - a) * sign, d2 = cross(c - b, p - b) * sign, d3 = cross(a - c, p - c) * sign;
                // A corner on the same side of all three edges lies in the candidate ear, so
                // cutting there would cover area outside the outline. Points on an edge count as
                // inside.
                if (d1 >= 0 && d2 >= 0 && d3 >= 0) {
                    inside = true;
                    break;
                }
            }
            if (inside) continue;
            tri(base + ia, base + ib, base + ic);
            idx.erase(idx.begin() + std::ptrdiff_t(k));
            clipped = true;
            break;
        }
        if (!clipped) break; // not simple: fan the rest
        ++guard;
    }
    // After normal clipping three corners are left, which makes one last triangle.
    for (std::size_t i = 1; i + 1 < idx.size(); ++i) tri(base + idx[0], base + idx[i], base + idx[i + 1]);
}

void DrawList::add_polygon(const std::vector<glm::vec2>& pts, const std::vector<Color>& colors,
                           const std::vector<glm::vec2>& uvs, std::shared_ptr<Texture> texture) {
    if (pts.size() < 3 || colors.empty()) return;
    auto& c = begin(DrawKind::POLYGON, texture);
    keep_points(c, pts.data(), pts.size());
    c.color = colors[0];
    // Too few colours fall back to the first one, and too few uvs drop them all, leaving every uv
    // at zero.
    fill_polygon(pts.data(), pts.size(), colors.data(), colors.size() >= pts.size(),
                 uvs.size() >= pts.size() ? uvs.data() : nullptr);
    end(c);
}

void DrawList::add_colored_polygon(const std::vector<glm::vec2>& pts, Color color, const std::vector<glm::vec2>& uvs,
                                   std::shared_ptr<Texture> texture) {
    if (pts.size() < 3) return;
    auto& c = begin(DrawKind::POLYGON, texture);
    keep_points(c, pts.data(), pts.size());
    c.color = color;
    fill_polygon(pts.data(), pts.size(), &color, false, uvs.size() >= pts.size() ? uvs.data() : nullptr);
    end(c);
}

void DrawList::add_triangles(const std::vector<glm::vec2>& pts, const std::vector<Color>& colors,
                             const std::vector<glm::vec2>& uvs, std::shared_ptr<Texture> texture) {
    if (pts.size() < 3 || colors.empty()) return;
    auto& c = begin(DrawKind::POLYGON, texture);
    keep_points(c, pts.data(), pts.size());
    c.color = colors[0];
    bool per = colors.size() >= pts.size(), has_uv = uvs.size() >= pts.size();
    // Each three points form a separate triangle without shared vertices; one or two left over are
    // ignored, so 7 points give 2 triangles.
    for (std::size_t i = 0; i + 2 < pts.size(); i += 3) {
        std::uint32_t a = vtx(pts[i], per ? colors[i] : colors[0], has_uv ? uvs[i] : glm::vec2(0));
        std::uint32_t b = vtx(pts[i + 1], per ? colors[i + 1] : colors[0], has_uv ? uvs[i + 1] : glm::vec2(0));
        std::uint32_t d = vtx(pts[i + 2], per ? colors[i + 2] : colors[0], has_uv ? uvs[i + 2] : glm::vec2(0));
        tri(a, b, d);
    }
    end(c);
}

void DrawList::add_texture_rect(std::shared_ptr<Texture> tex, const Rect2& dst, Color mod, const Rect2& src_in, bool tile,
                                bool transpose) {
    if (!tex || tex->width() <= 0 || tex->height() <= 0) return;
    glm::vec2 ts = tex->size();
    // A source of zero size stands for the whole texture.
    Rect2 src = src_in.size.x == 0.0f && src_in.size.y == 0.0f ? Rect2(glm::vec2(0.0f), ts) : src_in;
    auto& c = begin(DrawKind::TEXTURE, tex);
    glm::vec2 p[2] = {dst.position, dst.end()};
    keep_points(c, p, 2);
    c.color = mod;
    auto emit = [&](Rect2 d, glm::vec2 uv0, glm::vec2 uv1) {
        glm::vec2 u00 = uv0, u10(uv1.x, uv0.y), u11 = uv1, u01(uv0.x, uv1.y);
        // Swapping the uvs of the top-right and bottom-left corners mirrors the image across its
        // main diagonal, exchanging its x and y axes.
        if (transpose) std::swap(u10, u01);
        std::uint32_t a = vtx(d.position, mod, u00), b = vtx({d.end().x, d.position.y}, mod, u10);
        std::uint32_t cc = vtx(d.end(), mod, u11), dd = vtx({d.position.x, d.end().y}, mod, u01);
        quad(a, b, cc, dd);
    };
    if (!tile) {
        emit(dst, src.position / ts, src.end() / ts);
    } else if (tex->repeat()) {
        // One quad is enough, as the sampler wraps uvs past 1: a target 100 wide on a texture 32
        // wide spans 3.125 repeats. The whole texture repeats, and the source gives only the
        // starting offset.
        emit(dst, src.position / ts, (src.position + dst.size) / ts);
    } else {
        // No wrap mode on this texture: lay whole copies, the last ones cut.
        glm::vec2 step = glm::abs(src.size);
        // A step near zero would keep the loops below from advancing, so the empty command is
        // closed and dropped.
        if (step.x < 1e-3f || step.y < 1e-3f) {
            end(c);
            return;
        }
        for (float y = 0; y < dst.size.y; y += step.y)
            for (float x = 0; x < dst.size.x; x += step.x) {
                // The last copy is cut in size and uv by the same fraction. A target 100 wide with
                // step 32 has copies at 0, 32, 64 and 96; the last is 4 wide and shows 4 / 32 =
                // 0.125 of the source.
                glm::vec2 sz = glm::min(step, dst.size - glm::vec2(x, y));
                glm::vec2 f = sz / step;
                emit(Rect2(dst.position + glm::vec2(x, y), sz), src.position / ts,
                     (src.position + src.size * f) / ts);
            }
    }
    end(c);
}

void DrawList::add_flat_box(const Rect2& rin, const FlatBox& s) {
    Rect2 r = rin.grow_sides(s.expand_left, s.expand_top, s.expand_right, s.expand_bottom);
    if (r.size.x <= 0.0f || r.size.y <= 0.0f) return;
    auto& c = begin(DrawKind::FLAT_BOX);
    glm::vec2 p[2] = {r.position, r.end()};
    keep_points(c, p, 2);
    c.color = s.bg_color;
    int detail = std::clamp(s.corner_detail, 1, 20);
    // Radii stop at half the shorter side so that neighbouring corners can't overlap: a 100 by 20
    // box allows at most 10.
    float lim = 0.5f * std::min(r.size.x, r.size.y);
    float tl = std::clamp(s.radius_top_left, 0.0f, lim), tr = std::clamp(s.radius_top_right, 0.0f, lim);
    float br = std::clamp(s.radius_bottom_right, 0.0f, lim), bl = std::clamp(s.radius_bottom_left, 0.0f, lim);
    bool rounded = tl > 0 || tr > 0 || br > 0 || bl > 0;
    if (!rounded) detail = 1;
    std::vector<glm::vec2> outer, inner, fringe;
    rounded_ring(r, tl, tr, br, bl, detail, outer);
    glm::vec2 ctr = r.center();

    // The shadow's triangles come first in the command, so the box is drawn over them.
    if (s.shadow_size > 0.0f && s.shadow_color.a > 0.0f) {
        glm::vec2 off(s.shadow_offset_x, s.shadow_offset_y);
        std::vector<glm::vec2> si, so;
        Rect2 sr(r.position + off, r.size);
        rounded_ring(sr, tl, tr, br, bl, detail, si);
        float g = s.shadow_size;
        // Growing the radii along with the rectangle keeps the fade equally wide around the
        // corners.
        rounded_ring(sr.grow(g), tl + g, tr + g, br + g, bl + g, detail, so);
        fill_ring(si, ctr + off, s.shadow_color);
        strip(si, s.shadow_color, so, s.shadow_color.with_alpha(0.0f));
    }

    bool border = s.border_left > 0 || s.border_top > 0 || s.border_right > 0 || s.border_bottom > 0;
    if (border) {
        Rect2 ir(r.position.x + s.border_left, r.position.y + s.border_top,
                 std::max(r.size.x - s.border_left - s.border_right, 0.0f),
                 std::max(r.size.y - s.border_top - s.border_bottom, 0.0f));
        // Each inner radius shrinks by the thicker of its two borders: radius 10 with borders 2
        // and 4 leaves 6, and a border of 10 or more leaves a square corner. The shared detail
        // gives both rings the same count for strip().
        rounded_ring(ir, std::max(tl - std::max(s.border_left, s.border_top), 0.0f),
                     std::max(tr - std::max(s.border_right, s.border_top), 0.0f),
                     std::max(br - std::max(s.border_right, s.border_bottom), 0.0f),
                     std::max(bl - std::max(s.border_left, s.border_bottom), 0.0f), detail, inner);
        if (s.draw_center && ir.size.x > 0 && ir.size.y > 0) fill_ring(inner, ir.center(), s.bg_color);
        strip(inner, s.border_color, outer, s.border_color);
    } else if (s.draw_center) {
        fill_ring(outer, ctr, s.bg_color);
    }
    // With neither border nor centre there is no outer edge to soften. The fringe fades from
    // whichever colour touches that edge.
    if (s.anti_aliased && (border || s.draw_center)) {
        Color edge = border ? s.border_color : s.bg_color;
        rounded_ring(r.grow(1.0f), tl + 1, tr + 1, br + 1, bl + 1, detail, fringe);
        strip(outer, edge, fringe, edge.with_alpha(0.0f));
    }
    end(c);
}

void DrawList::add_nine_slice(const Rect2& rin, const NineSlice& ns) {
    if (!ns.texture || ns.texture->width() <= 0) return;
    Rect2 r = rin.grow_sides(ns.expand_left, ns.expand_top, ns.expand_right, ns.expand_bottom);
    glm::vec2 ts = ns.texture->size();
    Rect2 src = ns.region.size.x > 0 && ns.region.size.y > 0 ? ns.region : Rect2(glm::vec2(0.0f), ts);
    auto& c = begin(DrawKind::NINE_SLICE, ns.texture);
    glm::vec2 p[2] = {r.position, r.end()};
    keep_points(c, p, 2);
    c.color = ns.modulate;
    // Margins shrink together when the target is smaller than they are.
    float ml = ns.margin_left, mr = ns.margin_right, mt = ns.margin_top, mb = ns.margin_bottom;
    // Margins of 20 + 20 in a target 30 wide are scaled by 0.75 to 15 + 15. The uv margins stay
    // whole, so the corners are squeezed rather than cropped.
    float fx = ml + mr > r.size.x && ml + mr > 0 ? r.size.x / (ml + mr) : 1.0f;
    float fy = mt + mb > r.size.y && mt + mb > 0 ? r.size.y / (mt + mb) : 1.0f;
    float xs[4] = {r.position.x, r.position.x + ml * fx, r.end().x - mr * fx, r.end().x};
    float ys[4] = {r.position.y, r.position.y + mt * fy, r.end().y - mb * fy, r.end().y};
    float us[4] = {src.position.x, src.position.x + ml, src.end().x - mr, src.end().x};
    float vs[4] = {src.position.y, src.position.y + mt, src.end().y - mb, src.end().y};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !ns.draw_center) continue;
            // Parts without area are skipped, such as the middle column once the margins fill the
            // width.
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
            glm::vec2 uv0(us[i] / ts.x, vs[j] / ts.y), uv1(us[i + 1] / ts.x, vs[j + 1] / ts.y);
            std::uint32_t a = vtx({xs[i], ys[j]}, ns.modulate, uv0);
            std::uint32_t b = vtx({xs[i + 1], ys[j]}, ns.modulate, {uv1.x, uv0.y});
            std::uint32_t cc = vtx({xs[i + 1], ys[j + 1]}, ns.modulate, uv1);
            std::uint32_t d = vtx({xs[i], ys[j + 1]}, ns.modulate, {uv0.x, uv1.y});
            quad(a, b, cc, d);
        }
    end(c);
}

void DrawList::add_text(const std::shared_ptr<Font>& font, glm::vec2 pos, std::string_view text, HAlign align,
                        float width, float size, Color color, float outline_size) {
    if (!font || text.empty() || size <= 0.0f) return;
    TextRun run;
    // Takes buffers recycled by clear(). The chars and glyphs are emptied first; the string is
    // simply overwritten by assign().
    if (!_spare_chars.empty()) {
        run.chars = std::move(_spare_chars.back());
        run.chars.clear();
        _spare_chars.pop_back();
        run.cached_glyphs = std::move(_spare_glyphs.back());
        run.cached_glyphs.clear();
        _spare_glyphs.pop_back();
        run.text = std::move(_spare_text.back());
        _spare_text.pop_back();
    }
    run.font = font;
    run.text.assign(text.data(), text.size());
    run.size = size;
    run.color = color;
    run.outline = std::max(outline_size, 0.0f);
    float w = font->layout(text, size, run.chars);
    float dx = 0.0f;
    if (width > 0.0f) {
        // With width 200 and text 120 wide, centring shifts by 40 and right alignment by 80. The
        // clip width is measured from the shifted origin, so it becomes 160 or 120 and still ends
        // at the box's right edge.
        if (align == HAlign::CENTER) dx = (width - w) * 0.5f;
        else if (align == HAlign::RIGHT) dx = width - w;
        run.clip_width = width - dx;
    }
    run.origin = pos + glm::vec2(dx, 0.0f);
    // Text adds no vertices for end() to transform, so the run carries the current matrix itself.
    run.xform = _xform;
    run.has_xform = _has_xform;
    auto& c = begin(DrawKind::TEXT);
    keep_points(c, &pos, 1);
    c.color = color;
    c.width = outline_size;
    // The index is taken before the push, so it points at the run added next.
    c.text = int(texts.size());
    texts.push_back(std::move(run));
    end(c);
}

Rect2 DrawList::bounds() const {
    bool any = false;
    Rect2 b;
    for (auto& v : vertices) {
        // The first item sets the rectangle; merging into the default one could pull the origin
        // into the bounds. An empty list returns that default.
        b = any ? b.expand_to(v.pos) : Rect2(v.pos, glm::vec2(0.0f));
        any = true;
    }
    for (auto& t : texts) {
        // The run's width is the last character's x plus its advance.
        float w = t.chars.empty() ? 0.0f : t.chars.back().x + t.font->char_advance(t.chars.back().codepoint, t.size);
        // The origin lies on the baseline, so the top is one ascent above it. Vertices already
        // have their transform applied, but text still needs its own here.
        Rect2 tr(t.origin.x, t.origin.y - t.font->ascent(t.size), w, t.font->height(t.size));
        if (t.has_xform) tr = xform_rect(t.xform, tr);
        b = any ? b.merge(tr) : tr;
        any = true;
    }
    return b;
}

} // namespace eng
