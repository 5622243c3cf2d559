// Font measurement: design metrics, kerning, fractional sizes, wrapping.
#include <gtest/gtest.h>

#include "engine/canvas/font.hpp"

namespace {

// Measures one shared default font and compares its results with each other, so most checks hold
// relations between widths, heights and glyph sizes, not fixed pixel values. Tests that need the
// font fetch it through this helper. It reports a missing font without stopping the test and
// returns null, so each caller must still assert the pointer before using it. The quantize and
// load tests call static functions and need no font.
std::shared_ptr<eng::Font> font() {
    auto f = eng::Font::default_font();
    EXPECT_TRUE(f) << "fonts/DejaVuSans.ttf missing from the content overlay";
    return f;
}

TEST(Font, WidthScalesLinearlyWithSizeIncludingFractionalOnes) {
    auto f = font();
    ASSERT_TRUE(f);
    float w10 = f->string_width("AVATAR Wave To", 10);
    // Size 5.6 must give 0.56 of the width at 10. The tight tolerance fails if sizes or advances
    // are rounded to whole pixels.
    for (float s : {5.6f, 9.52f, 16.0f, 32.0f})
        EXPECT_NEAR(f->string_width("AVATAR Wave To", s), w10 * s / 10.0f, 1e-3f) << s;
    // The em convention: DejaVu Sans "AVATAR Wave To" at 32 is about 262 px with kerning.
    EXPECT_NEAR(f->string_width("AVATAR Wave To", 32), 262.1f, 3.0f);
}

TEST(Font, KerningPullsPairsTogether) {
    auto f = font();
    ASSERT_TRUE(f);
    // The sum of the bare advances has no kerning, so it is the upper bound for the kerned pair.
    float sep = f->char_advance('A', 32) + f->char_advance('V', 32);
    EXPECT_LT(f->string_width("AV", 32), sep);
    EXPECT_LT(f->kerning('A', 'V', 32), 0.0f);
}

TEST(Font, MetricsAndMultilineSize) {
    auto f = font();
    ASSERT_TRUE(f);
    EXPECT_GT(f->ascent(16), 0);
    EXPECT_GT(f->descent(16), 0);
    EXPECT_GE(f->line_height(16), f->height(16));
    // The width comes from the widest line and each further line adds one line height.
    glm::vec2 one = f->string_size("ab", 16), two = f->string_size("ab\nabcd", 16);
    EXPECT_NEAR(two.x, f->string_width("abcd", 16), 1e-4f);
    EXPECT_NEAR(two.y - one.y, f->line_height(16), 1e-4f);
    EXPECT_EQ(f->string_width("", 16), 0.0f);
}

TEST(Font, Utf8AndBadBytes) {
    auto f = font();
    ASSERT_TRUE(f);
    std::vector<eng::PlacedChar> out;
    // Each of these letters takes two bytes in UTF-8, so counting bytes would give 6 entries, not
    // 3.
    f->layout("Жук", 12, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].codepoint, 0x416u);
    out.clear();
    // The literal is split because a hex escape would take the following b as another hex digit.
    f->layout(std::string("a\xff") + "b", 12, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1].codepoint, 0xFFFDu);
    // A truncated sequence at the end does not read past the string.
    out.clear();
    // 0xD0 opens a two-byte sequence that never completes. It still yields one entry after the a.
    f->layout(std::string("a\xd0"), 12, out);
    EXPECT_EQ(out.size(), 2u);
}

TEST(Font, WrapKeepsEachLineWithinTheWidth) {
    auto f = font();
    ASSERT_TRUE(f);
    std::string text = "the quick brown fox jumps over the lazy dog\nsecond paragraph";
    auto lines = f->wrap(text, 12, 80);
    ASSERT_GE(lines.size(), 4u);
    for (auto& l : lines) EXPECT_LE(f->string_width(l, 12), 80.0f) << l;
    EXPECT_EQ(lines.back(), "paragraph");
    // One word wider than the width is cut between characters.
    auto cut = f->wrap("Supercalifragilistic", 12, 30);
    ASSERT_GT(cut.size(), 1u);
    std::string joined;
    for (auto& l : cut) {
        EXPECT_LE(f->string_width(l, 12), 30.0f);
        joined += l;
    }
    // Joining the pieces gives the word back, so a cut adds no hyphen and loses no character.
    EXPECT_EQ(joined, "Supercalifragilistic");
}

TEST(Font, GlyphsArePerPixelSizeAndOutlineIsLarger) {
    auto f = font();
    ASSERT_TRUE(f);
    // The references are read after further glyph calls, so a later lookup must not invalidate an
    // earlier result.
    const eng::Glyph& small = f->glyph('H', eng::Font::quantize(9 * 0.6f), 0);
    const eng::Glyph& big = f->glyph('H', eng::Font::quantize(9 * 2.0f), 0);
    // Size and outline are both in quarter pixels: 8 is the 2 px stroke. The size equals that of
    // big, so only the outline differs.
    const eng::Glyph& outlined = f->glyph('H', eng::Font::quantize(18), 8);
    ASSERT_GE(small.page, 0);
    EXPECT_GT(big.height, small.height * 2);
    EXPECT_EQ(outlined.height, big.height + 4) << "a 2 px stroke adds 2 px on each side";
    // A space has nothing to draw, so it gets no atlas page.
    EXPECT_EQ(f->glyph(' ', 64, 0).page, -1);
    EXPECT_TRUE(f->page(0) && f->page(0)->white_texel().x >= 0.0f);
}

TEST(Font, PixelSizesAreQuantizedFinelyWhereItShows) {
    struct Row {
        // Results are in quarter pixels, with steps that widen as sizes grow: 5.4 is 21.6 quarters
        // and gives 22, 16.2 is 64.8 but gives 64, and 60.4 is 241.6 but gives 240. The last two
        // rows pin the limits, 4 and 2048.
        float px;
        int q4;
    } rows[] = {{5.4f, 22}, {9.0f, 36}, {15.9f, 64}, {16.2f, 64}, {20.3f, 82}, {47.6f, 190}, {60.4f, 240},
                {0.1f, 4},  {9999, 2048}};
    for (auto r : rows) EXPECT_EQ(eng::Font::quantize(r.px), r.q4) << r.px;
}

TEST(Font, MissingFontIsNullAndCached) {
    EXPECT_FALSE(eng::Font::load("fonts/NoSuchFont.ttf"));
    EXPECT_FALSE(eng::Font::load("fonts/NoSuchFont.ttf"));
}

} // namespace
