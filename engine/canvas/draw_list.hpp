// DrawList: what one canvas item drew, in its local coordinates. Shapes are
// tessellated into triangles when recorded; text keeps its laid-out characters
// and gets its glyphs when batched, at the pixel size it finally shows at.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/canvas/flat_box.hpp"
#include "engine/canvas/font.hpp"
#include "engine/canvas/nine_slice.hpp"
#include "engine/canvas/rect2.hpp"
#include "engine/canvas/texture.hpp"
#include "engine/core/color.hpp"

namespace eng {

struct CanvasVertex {
    glm::vec2 pos{0.0f};
    glm::vec2 uv{0.0f};
    Color color;
};

enum class DrawKind : std::uint8_t {
    LINE,
    DASHED_LINE,
    POLYLINE,
    ARC,
    CIRCLE,
    RECT,
    POLYGON,
    TEXTURE,
    FLAT_BOX,
    NINE_SLICE,
    TEXT,
};

struct DrawCommand {
    DrawKind kind = DrawKind::POLYGON;
    std::shared_ptr<Texture> texture; // null = plain colour
    std::uint32_t first_vertex = 0, vertex_count = 0;
    std::uint32_t first_index = 0, index_count = 0; // indices relative to first_vertex
    std::uint32_t first_point = 0, point_count = 0; // the points given, for inspection
    Color color;
    float width = 0.0f;
    bool antialiased = false;
    bool filled = true;
    int text = -1; // into DrawList::texts
};

// One line of text; glyphs come from the font's atlas at batch time.
struct TextRun {
    std::shared_ptr<Font> font;
    std::string text;
    float size = 16.0f;
    glm::vec2 origin{0.0f}; // pen start on the baseline, after alignment
    Color color;
    float outline = 0.0f; // outline size (0 = the fill); the stroke radius is half of it
    float clip_width = -1.0f; // characters past origin.x + clip_width are cut
    std::vector<PlacedChar> chars;
    glm::mat3 xform{1.0f};
    bool has_xform = false;
    // The glyphs of the last pixel size it was batched at (the atlas keeps them).
    mutable int cached_px4 = -1, cached_outline4 = -1;
    mutable std::vector<const Glyph*> cached_glyphs;
};

class DrawList {
public:
    void clear();
    bool empty() const { return commands.empty(); }

    // A transform for everything recorded after it (until reset).
    void set_transform(const glm::mat3& m);
    void reset_transform() { set_transform(glm::mat3(1.0f)); }

    // width <= 0 draws a one-unit hairline.
    void add_line(glm::vec2 a, glm::vec2 b, Color color, float width = -1.0f, bool antialiased = false);
    void add_dashed_line(glm::vec2 a, glm::vec2 b, Color color, float width = -1.0f, float dash = 2.0f,
                         bool aligned = true, bool antialiased = false);
    // A polyline; a closed outline repeats its first point at the end.
    void add_polyline(const std::vector<glm::vec2>& pts, Color color, float width = -1.0f, bool antialiased = false);
    void add_polyline_colors(const std::vector<glm::vec2>& pts, const std::vector<Color>& colors,
                             float width = -1.0f, bool antialiased = false);
    // `point_count` points from start to end angle, both included (radians, y down).
    void add_arc(glm::vec2 center, float radius, float start, float end, int point_count, Color color,
                 float width = -1.0f, bool antialiased = false);
    void add_circle(glm::vec2 center, float radius, Color color, bool filled = true, float width = -1.0f,
                    bool antialiased = true);
    void add_rect(const Rect2& r, Color color, bool filled = true, float width = -1.0f, bool antialiased = false);
    // Convex or simple concave; one colour or one per vertex; optional UVs and texture.
    void add_polygon(const std::vector<glm::vec2>& pts, const std::vector<Color>& colors,
                     const std::vector<glm::vec2>& uvs = {}, std::shared_ptr<Texture> texture = nullptr);
    void add_colored_polygon(const std::vector<glm::vec2>& pts, Color color, const std::vector<glm::vec2>& uvs = {},
                             std::shared_ptr<Texture> texture = nullptr);
    // Triangles as given (three points per triangle).
    void add_triangles(const std::vector<glm::vec2>& pts, const std::vector<Color>& colors,
                       const std::vector<glm::vec2>& uvs = {}, std::shared_ptr<Texture> texture = nullptr);
    // `src` in texture pixels (empty = whole); `tile` repeats the picture at its size.
    void add_texture_rect(std::shared_ptr<Texture> tex, const Rect2& dst, Color modulate = Color(),
                          const Rect2& src = Rect2(), bool tile = false, bool transpose = false);
    void add_flat_box(const Rect2& r, const FlatBox& box);
    void add_nine_slice(const Rect2& r, const NineSlice& ns);
    // Text on the baseline at `pos`; with width > 0 aligned inside [pos.x, pos.x + width] and cut at its end.
    void add_text(const std::shared_ptr<Font>& font, glm::vec2 pos, std::string_view text, HAlign align, float width,
                  float size, Color color, float outline_size = 0.0f);

    // The recorded data, read by the batcher and by tests.
    std::vector<CanvasVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<DrawCommand> commands;
    std::vector<glm::vec2> points;
    std::vector<TextRun> texts;

    // Local bounds of everything recorded (text by its measured box).
    Rect2 bounds() const;

private:
    DrawCommand& begin(DrawKind kind, const std::shared_ptr<Texture>& tex = nullptr);
    void end(DrawCommand& cmd);
    void keep_points(DrawCommand& cmd, const glm::vec2* pts, std::size_t n);
    std::uint32_t vtx(glm::vec2 p, Color c, glm::vec2 uv = glm::vec2(0.0f));
    void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);
    void stroke(const glm::vec2* pts, const Color* colors, std::size_t n, bool per_point_color, float width,
                bool antialiased, bool closed);
    void fill_polygon(const glm::vec2* pts, std::size_t n, const Color* colors, bool per_point_color,
                      const glm::vec2* uvs);
    void fill_ring(const std::vector<glm::vec2>& ring, glm::vec2 center, Color c);
    void strip(const std::vector<glm::vec2>& inner, Color ci, const std::vector<glm::vec2>& outer, Color co);

    glm::mat3 _xform{1.0f};
    bool _has_xform = false;
    std::uint32_t _cmd_first_vertex = 0;
    // Buffers of cleared text runs, reused so redrawing every frame allocates little.
    std::vector<std::vector<PlacedChar>> _spare_chars;
    std::vector<std::vector<const Glyph*>> _spare_glyphs;
    std::vector<std::string> _spare_text;
};

} // namespace eng
