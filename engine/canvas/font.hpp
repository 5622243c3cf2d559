// Font: a TrueType face through FreeType. Measurement uses the face's design
// metrics (the same headless and windowed, at any scale); glyphs are rendered
// per pixel size (and outline size) into atlas pages the canvas draws from.
// Sizes follow FreeType's em convention: size 16 = a 16 px em.
#pragma once
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/canvas/rect2.hpp"
#include "engine/canvas/texture.hpp"

namespace eng {

// One glyph rendered at one pixel size: where it sits in the atlas and how it
// is placed from the pen (pixels; `top` is the distance above the baseline).
struct Glyph {
    int page = -1; // -1 = nothing to draw (space, missing bitmap)
    Rect2 uv;
    int width = 0, height = 0;
    int left = 0, top = 0;
};

// A character placed on a line, in local units at the laid-out size.
struct PlacedChar {
    std::uint32_t codepoint = 0;
    float x = 0.0f;
};

enum class HAlign { LEFT, CENTER, RIGHT };

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // A TTF/OTF file by content path ("fonts/DejaVuSans.ttf"), cached; null when
    // missing or unreadable.
    static std::shared_ptr<Font> load(const std::string& rel);
    static std::shared_ptr<Font> from_memory(std::vector<std::uint8_t> bytes, const std::string& name);
    // DejaVu Sans (and Bold) from the content root; fonts/ is filled by the build.
    static std::shared_ptr<Font> default_font();
    static std::shared_ptr<Font> default_bold();
    static void clear_cache();

    const std::string& name() const { return _name; }

    // Metrics at a size (positive numbers, local units).
    float ascent(float size) const;
    float descent(float size) const;
    float height(float size) const { return ascent(size) + descent(size); }
    float line_height(float size) const;
    float char_advance(std::uint32_t cp, float size) const;
    float kerning(std::uint32_t left, std::uint32_t right, float size) const;
    // Width of one line of UTF-8 text (a '\n' ends measurement of the line).
    float string_width(std::string_view text, float size) const;
    // Width of the widest line and the height of all lines.
    glm::vec2 string_size(std::string_view text, float size) const;
    // Places the characters of one line from x = 0; returns the line width.
    float layout(std::string_view text, float size, std::vector<PlacedChar>& out) const;
    // Splits at '\n' and wraps at spaces so no line is wider than `width`
    // (a single word wider than that is cut between characters).
    std::vector<std::string> wrap(std::string_view text, float size, float width) const;

    // The glyph at a pixel size and outline radius, both in quarter pixels
    // (outline 0 = the plain fill). Rendered on first use.
    const Glyph& glyph(std::uint32_t cp, int px4, int outline4);
    // A table of the glyphs of codepoints below 128 at one size, for the
    // batcher's hot path: null entries are filled by the caller from glyph().
    const Glyph** ascii_glyphs(int px4, int outline4);
    Texture* page(int index) const { return index >= 0 && index < int(_pages.size()) ? _pages[index].get() : nullptr; }
    int page_count() const { return int(_pages.size()); }
    // A pixel size in quarter pixels: steps of 1/4 px below 16 px, 1/2 px below
    // 48 px, whole pixels above; clamped to 1..512 px.
    static int quantize(float pixels);

private:
    Font() = default;
    unsigned glyph_index(std::uint32_t cp) const;
    std::int32_t advance_units(unsigned gi) const;
    void render(std::uint32_t cp, int px4, int outline4, Glyph& g);
    bool pack(int w, int h, int& x, int& y, int& page);

    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::string _name;
    float _upem = 2048.0f;
    float _ascender = 0, _descender = 0, _line_gap = 0; // design units, descender positive
    bool _has_kerning = false;
    mutable std::unordered_map<std::uint32_t, unsigned> _gi_cache;
    mutable std::unordered_map<unsigned, std::int32_t> _adv_cache;
    mutable std::unordered_map<std::uint64_t, std::int32_t> _kern_cache;
    // Flat tables for ASCII, where nearly all text is: glyph index (0 = not
    // looked up; stored +1), advance, and kerning of pairs (INT32_MIN = unknown).
    mutable std::vector<unsigned> _ascii_gi = std::vector<unsigned>(128, 0);
    mutable std::vector<std::int32_t> _ascii_adv = std::vector<std::int32_t>(128, INT32_MIN);
    mutable std::vector<std::int32_t> _ascii_kern;
    std::unordered_map<std::uint64_t, std::vector<const Glyph*>> _ascii_tables;
    std::unordered_map<std::uint64_t, Glyph> _glyphs;
    std::vector<std::shared_ptr<Texture>> _pages;
    int _pack_x = 0, _pack_y = 0, _shelf_h = 0;
    int _cur_px4 = -1;
};

// Decodes one UTF-8 character at `i` and moves past it (bad bytes give U+FFFD).
std::uint32_t utf8_next(std::string_view s, std::size_t& i);

} // namespace eng
