// Draw-list recording: the arc rule, shapes, polygons and text runs.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/canvas/canvas.hpp"

namespace {

// Records shapes, polygons and text into draw lists and checks the resulting commands, vertices,
// indices and points directly, without a tree or a batcher. Each command refers to a range of the
// list's shared arrays, so its data is read from its own first index, vertex or point. Filled
// geometry is mostly judged by its summed triangle area, which does not depend on how a shape was
// cut into triangles.
constexpr float PI = 3.14159265358979f;

// Half the absolute cross product of two edges, so the winding does not matter.
float tri_area(glm::vec2 a, glm::vec2 b, glm::vec2 c) { return 0.5f * std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)); }

// Adds up the command's triangles. Overlapping triangles count twice, so a match with the known
// area also rules out overlap.
float covered_area(const eng::DrawList& dl, const eng::DrawCommand& c) {
    float sum = 0;
    // Written as i + 2 < count because count - 2 would wrap around for an empty command, the type
    // being unsigned.
    for (std::uint32_t i = 0; i + 2 < c.index_count; i += 3) {
        const auto* idx = dl.indices.data() + c.first_index + i;
        // Indices are relative to the command's first vertex, not to the start of the list.
        const auto* v = dl.vertices.data() + c.first_vertex;
        sum += tri_area(v[idx[0]].pos, v[idx[1]].pos, v[idx[2]].pos);
    }
    return sum;
}

struct ArcCase {
    int n;
    float start, end;
};

TEST(DrawList, ArcHasNPointsFromStartToEndBothIncluded) {
    // Covers a full turn, a half turn, the minimum of two points and a negative start angle.
    for (ArcCase k : {ArcCase{40, 0.0f, 2 * PI}, ArcCase{18, PI, 2 * PI}, ArcCase{2, 0.0f, PI / 2}, ArcCase{33, -PI, PI}}) {
        eng::DrawList dl;
        dl.add_arc({10, 20}, 15, k.start, k.end, k.n, eng::Color(), 2.0f, false);
        ASSERT_EQ(dl.commands.size(), 1u);
        const auto& c = dl.commands[0];
        EXPECT_EQ(c.kind, eng::DrawKind::ARC);
        ASSERT_EQ(int(c.point_count), k.n);
        for (int i = 0; i < k.n; ++i) {
            // Dividing by n - 1 puts the last point exactly on the end angle; with n = 2 the
            // points are the start and the end.
            float a = k.start + (k.end - k.start) * float(i) / float(k.n - 1);
            glm::vec2 p = dl.points[c.first_point + std::uint32_t(i)];
            EXPECT_NEAR(p.x, 10 + 15 * std::cos(a), 1e-3f) << "n=" << k.n << " i=" << i;
            EXPECT_NEAR(p.y, 20 + 15 * std::sin(a), 1e-3f);
        }
        // y down, increasing angle is clockwise on screen: a quarter turn from 0 goes to +y.
        EXPECT_GT(c.index_count, 0u);
    }
}

TEST(DrawList, ArcWithFewerThanTwoPointsDrawsNothing) {
    eng::DrawList dl;
    dl.add_arc({0, 0}, 10, 0, 1, 1, eng::Color());
    // No command is recorded at all, not even one without indices.
    EXPECT_TRUE(dl.empty());
}

TEST(DrawList, FilledRectCoversItsArea) {
    eng::DrawList dl;
    dl.add_rect({10, 10, 30, 20}, eng::Color(1, 0, 0));
    ASSERT_EQ(dl.commands.size(), 1u);
    EXPECT_EQ(dl.commands[0].index_count, 6u);
    EXPECT_NEAR(covered_area(dl, dl.commands[0]), 600.0f, 1e-3f);
    eng::Rect2 b = dl.bounds();
    EXPECT_EQ(b, eng::Rect2(10, 10, 30, 20));
}

TEST(DrawList, OutlinedRectIsABandAroundTheEdges) {
    eng::DrawList dl;
    // Centred on the edge, the band covers 5304 - 4704 = 600 square units.
    dl.add_rect({0, 0, 100, 50}, eng::Color(), false, 2.0f);
    // A 2-unit band centred on the outline: outer 102x52 minus inner 98x48.
    EXPECT_NEAR(covered_area(dl, dl.commands[0]), 102 * 52 - 98 * 48, 0.5f);
}

TEST(DrawList, ConcavePolygonIsTriangulatedWithoutOverlap) {
    // A 10-point star: concave, area known from its triangles around the centre.
    std::vector<glm::vec2> star;
    for (int i = 0; i < 10; ++i) {
        // Points alternate between radius 50 and 20 in steps of 36 degrees, starting straight up.
        float a = -PI / 2 + float(i) * PI / 5, r = i % 2 ? 20.0f : 50.0f;
        star.push_back({r * std::cos(a), r * std::sin(a)});
    }
    float area = 0;
    // Fanning out from the centre is exact here because the centre sees the whole outline. The
    // modulo closes the shape from the last point to the first.
    for (int i = 0; i < 10; ++i) area += tri_area({0, 0}, star[std::size_t(i)], star[std::size_t((i + 1) % 10)]);
    eng::DrawList dl;
    dl.add_colored_polygon(star, eng::Color());
    ASSERT_EQ(dl.commands.size(), 1u);
    // A simple polygon with n corners splits into n - 2 triangles, so 8 for the ten points.
    EXPECT_EQ(dl.commands[0].index_count, 3u * 8u);
    EXPECT_NEAR(covered_area(dl, dl.commands[0]), area, 0.01f * area);
}

TEST(DrawList, PolygonKeepsPerVertexColoursAndSkipsDegenerateInput) {
    eng::DrawList dl;
    dl.add_polygon({{0, 0}, {10, 0}}, {eng::Color()});
    EXPECT_TRUE(dl.empty()) << "fewer than 3 points draws nothing";
    eng::Color top(1, 0, 0), bottom(0, 0, 1);
    dl.add_polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {top, top, bottom, bottom});
    ASSERT_EQ(dl.commands.size(), 1u);
    EXPECT_EQ(dl.vertices[0].color, top);
    EXPECT_EQ(dl.vertices[3].color, bottom);
}

TEST(DrawList, DrawTransformAppliesToLaterCommands) {
    eng::DrawList dl;
    // Moves by 100 and squashes y to 0.4, so a circle of radius 10 covers 20 by 8 units.
    dl.set_transform(eng::xform_make({100, 0}, 0, {1, 0.4f}));
    dl.add_circle({0, 0}, 10, eng::Color(), true, -1, false);
    // Commands already recorded keep their transform; the rectangle after this starts at the
    // origin again.
    dl.reset_transform();
    dl.add_rect({0, 0, 1, 1}, eng::Color());
    eng::Rect2 circle_box;
    bool first = true;
    const auto& c = dl.commands[0];
    for (std::uint32_t i = 0; i < c.vertex_count; ++i) {
        glm::vec2 p = dl.vertices[c.first_vertex + i].pos;
        // The first vertex seeds the box. Expanding a default box instead would pull the origin
        // into it and spoil both centre and size.
        circle_box = first ? eng::Rect2(p, {0, 0}) : circle_box.expand_to(p);
        first = false;
    }
    EXPECT_NEAR(circle_box.center().x, 100, 1e-3f);
    EXPECT_NEAR(circle_box.size.x, 20, 1e-3f);
    EXPECT_NEAR(circle_box.size.y, 8, 1e-3f);
    EXPECT_EQ(dl.vertices[dl.commands[1].first_vertex].pos, glm::vec2(0, 0));
}

TEST(DrawList, DashedLineAlternatesDashesAndGaps) {
    eng::DrawList dl;
    // Each dash is a quad of two triangles, so it takes six indices.
    dl.add_dashed_line({0, 0}, {30, 0}, eng::Color(), 1.2f, 3.0f);
    // 30 / 3 = 10 steps, made odd (11) so both ends are dashes: 6 dashes.
    EXPECT_EQ(dl.commands[0].index_count, 6u * 6u);
}

TEST(DrawList, NineSliceKeepsCornersUnscaled) {
    eng::Image img(12, 12);
    auto tex = eng::Texture::from_image(img);
    eng::NineSlice ns;
    ns.texture = tex;
    // Margins of 4 on each side cut the rectangle into a 3x3 grid of nine quads, leaving a centre
    // of 92x32 units.
    ns.margin_left = ns.margin_top = ns.margin_right = ns.margin_bottom = 4;
    eng::DrawList dl;
    dl.add_nine_slice({0, 0, 100, 40}, ns);
    ASSERT_EQ(dl.commands.size(), 1u);
    EXPECT_EQ(dl.commands[0].index_count, 9u * 6u);
    // The top-left quad is 4x4 units and maps to the 4x4 corner of the picture.
    EXPECT_EQ(dl.vertices[2].pos, glm::vec2(4, 4));
    EXPECT_NEAR(dl.vertices[2].uv.x, 4.0f / 12.0f, 1e-6f);
    ns.draw_center = false;
    // A fresh list makes this box its first command; dropping the centre leaves eight quads.
    eng::DrawList no_center;
    no_center.add_nine_slice({0, 0, 100, 40}, ns);
    EXPECT_EQ(no_center.commands[0].index_count, 8u * 6u);
}

TEST(DrawList, FlatBoxWithBorderAndRadiusStaysInsideItsRect) {
    eng::FlatBox box;
    box.set_border_width_all(1);
    box.set_corner_radius_all(5);
    // Keeps soft edges out of the bounds and area measured below.
    box.anti_aliased = false;
    eng::DrawList dl;
    dl.add_flat_box({10, 10, 100, 40}, box);
    ASSERT_EQ(dl.commands.size(), 1u);
    eng::Rect2 b = dl.bounds();
    EXPECT_NEAR(b.position.x, 10, 1e-3f);
    EXPECT_NEAR(b.end().y, 50, 1e-3f);
    // Rounded corners cut area off the full rectangle.
    float area = covered_area(dl, dl.commands[0]);
    EXPECT_LT(area, 4000.0f);
    // A corner of radius 5 loses 25 - 25 * PI / 4, about 5.4, so the four leave about 3978.5. The
    // tolerance allows for arcs built from straight segments.
    EXPECT_NEAR(area, 4000.0f - 4 * (25.0f - PI * 25.0f / 4.0f), 6.0f);
}

TEST(DrawList, TextRunAlignsInsideTheWidth) {
    auto font = eng::Font::default_font();
    ASSERT_TRUE(font) << "fonts/DejaVuSans.ttf missing from the content overlay";
    // Measured with the same font and size as the runs below, so the expected origins hold
    // whatever the glyph widths are.
    float w = font->string_width("Hello", 12);
    eng::DrawList dl;
    dl.add_text(font, {10, 50}, "Hello", eng::HAlign::CENTER, 100, 12, eng::Color());
    dl.add_text(font, {10, 50}, "Hello", eng::HAlign::RIGHT, 100, 12, eng::Color());
    // With a width of -1 there is no box to align in, so the origin stays as given.
    dl.add_text(font, {10, 50}, "Hello", eng::HAlign::LEFT, -1, 12, eng::Color());
    ASSERT_EQ(dl.texts.size(), 3u);
    // Alignment is resolved while recording: the stored origin is already shifted by half the free
    // space, or by all of it for the right-aligned run.
    EXPECT_NEAR(dl.texts[0].origin.x, 10 + (100 - w) / 2, 1e-3f);
    EXPECT_NEAR(dl.texts[1].origin.x, 10 + 100 - w, 1e-3f);
    EXPECT_EQ(dl.texts[2].origin, glm::vec2(10, 50));
    EXPECT_EQ(dl.texts[0].chars.size(), 5u);
}

} // namespace
