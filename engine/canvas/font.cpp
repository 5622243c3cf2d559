// FreeType faces, design-metric measurement and the glyph atlas.
#include "engine/canvas/font.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_ADVANCES_H
#include FT_STROKER_H

#include "engine/core/log.hpp"
#include "engine/io/content.hpp"

namespace eng {

namespace {
// Measures text in unscaled font units, so widths grow linearly with the size asked for, and
// separately rasterises glyphs at quantised pixel sizes into shared atlas pages. Measuring decodes
// UTF-8, maps each character to a glyph index and sums cached advances and kerning, without using
// the face's current pixel size. Drawing goes through the glyph cache: on a miss the face is set
// to the size, a rectangle is packed and the coverage is written into a page. Sizes on that path
// are in quarter pixels, the unit quantize returns. The const measuring methods also fill caches,
// so they do change the Font's state.
constexpr int PAGE_SIZE = 1024;
// Empty pixels kept right of and below each glyph, so filtered sampling at its edge does not pick
// up a neighbour.
constexpr int PAD = 2;

// Created on first use and never freed, so faces still held at program exit can be closed against
// a live library. A failed init is remembered as null.
FT_Library ft_library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

std::map<std::string, std::shared_ptr<Font>>& font_cache() {
    static std::map<std::string, std::shared_ptr<Font>> c;
    return c;
}
} // namespace

struct Font::Impl {
    // FreeType reads a memory face from this buffer without copying it, so the bytes must stay
    // unchanged for as long as the face is open. The destructor body closes the face before the
    // members are destroyed.
    std::vector<std::uint8_t> bytes;
    FT_Face face = nullptr;
    FT_Stroker stroker = nullptr;
    ~Impl() {
        if (stroker) FT_Stroker_Done(stroker);
        if (face) FT_Done_Face(face);
    }
};

// Decodes one character at i and moves i past it; i must be below s.size(). Malformed input yields
// U+FFFD and still advances by at least one byte, so loops over the text always end.
std::uint32_t utf8_next(std::string_view s, std::size_t& i) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    // Number of continuation bytes that the lead byte announces; -1 for a stray continuation byte
    // or an invalid lead.
    int n = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (n < 0 || i + n >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for n = 1, 2 or 3. The bytes
    // C3 A9 give 3, then (3 << 6) | 0x29 = 0xE9.
    std::uint32_t cp = c & (0x3F >> n);
    for (int k = 1; k <= n; ++k) {
        unsigned char cc = b(i + k);
        if ((cc & 0xC0) != 0x80) {
            // Stops on the offending byte rather than after it, so a valid character that follows
            // a cut-off sequence is still decoded.
            i += k;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += n + 1;
    return cp;
}

Font::~Font() = default;

std::shared_ptr<Font> Font::from_memory(std::vector<std::uint8_t> bytes, const std::string& name) {
    FT_Library lib = ft_library();
    if (!lib || bytes.empty()) return nullptr;
    std::shared_ptr<Font> f(new Font());
    f->_impl = std::make_unique<Impl>();
    f->_impl->bytes = std::move(bytes);
    if (FT_New_Memory_Face(lib, f->_impl->bytes.data(), FT_Long(f->_impl->bytes.size()), 0, &f->_impl->face) != 0) {
        f->_impl->face = nullptr;
        warn("[font] cannot read ", name);
        return nullptr;
    }
    FT_Face face = f->_impl->face;
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    FT_Stroker_New(lib, &f->_impl->stroker);
    f->_name = name;
    // Every measurement divides by this, so a face that reports zero units per em gets a nonzero
    // fallback.
    f->_upem = face->units_per_EM > 0 ? float(face->units_per_EM) : 2048.0f;
    f->_ascender = float(face->ascender);
    // FreeType's descender is normally negative, below the baseline; it is stored here as a
    // positive distance.
    f->_descender = float(-face->descender);
    f->_line_gap = float(face->height) - f->_ascender - f->_descender;
    if (f->_line_gap < 0) f->_line_gap = 0;
    f->_has_kerning = FT_HAS_KERNING(face);
    return f;
}

std::shared_ptr<Font> Font::load(const std::string& rel) {
    auto& c = font_cache();
    auto it = c.find(rel);
    if (it != c.end()) return it->second;
    std::vector<std::uint8_t> bytes;
    std::shared_ptr<Font> f;
    if (Content::read_bytes(rel, bytes)) f = from_memory(std::move(bytes), rel);
    else warn("[font] missing ", rel);
    // A failed load is cached as null too, so a missing file is read and warned about once, until
    // clear_cache.
    c[rel] = f;
    return f;
}

std::shared_ptr<Font> Font::default_font() { return load("fonts/DejaVuSans.ttf"); }
std::shared_ptr<Font> Font::default_bold() { return load("fonts/DejaVuSans-Bold.ttf"); }
void Font::clear_cache() { font_cache().clear(); }

float Font::ascent(float size) const { return _ascender * size / _upem; }
float Font::descent(float size) const { return _descender * size / _upem; }
float Font::line_height(float size) const { return (_ascender + _descender + _line_gap) * size / _upem; }

unsigned Font::glyph_index(std::uint32_t cp) const {
    if (cp < 128) {
        // The slot holds the index plus one, so zero can mean "not looked up yet" while glyph 0,
        // the font's missing-character glyph, is still cached.
        unsigned& slot = _ascii_gi[cp];
        if (!slot) slot = FT_Get_Char_Index(_impl->face, cp) + 1;
        return slot - 1;
    }
    auto it = _gi_cache.find(cp);
    if (it != _gi_cache.end()) return it->second;
    unsigned gi = FT_Get_Char_Index(_impl->face, cp);
    _gi_cache.emplace(cp, gi);
    return gi;
}

std::int32_t Font::advance_units(unsigned gi) const {
    auto it = _adv_cache.find(gi);
    if (it != _adv_cache.end()) return it->second;
    FT_Fixed adv = 0;
    FT_Get_Advance(_impl->face, gi, FT_LOAD_NO_SCALE, &adv);
    _adv_cache.emplace(gi, std::int32_t(adv));
    return std::int32_t(adv);
}

float Font::char_advance(std::uint32_t cp, float size) const {
    if (cp < 128) {
        std::int32_t& a = _ascii_adv[cp];
        if (a == INT32_MIN) a = advance_units(glyph_index(cp));
        // Font units to pixels: with 2048 units per em, an advance of 1024 at size 16 is 8 pixels.
        return float(a) * size / _upem;
    }
    return float(advance_units(glyph_index(cp))) * size / _upem;
}

float Font::kerning(std::uint32_t left, std::uint32_t right, float size) const {
    if (!_has_kerning) return 0.0f;
    if (left < 128 && right < 128) {
        // The 128 x 128 table is allocated at the first ASCII pair, so fonts without kerning never
        // pay for it. INT32_MIN marks pairs not yet asked for, since 0 is a valid answer.
        if (_ascii_kern.empty()) _ascii_kern.assign(128 * 128, INT32_MIN);
        std::int32_t& k = _ascii_kern[left * 128 + right];
        if (k == INT32_MIN) {
            unsigned ga = glyph_index(left), gb = glyph_index(right);
            FT_Vector v{0, 0};
            if (ga && gb) FT_Get_Kerning(_impl->face, ga, gb, FT_KERNING_UNSCALED, &v);
            k = std::int32_t(v.x);
        }
        return float(k) * size / _upem;
    }
    unsigned a = glyph_index(left), b = glyph_index(right);
    if (!a || !b) return 0.0f;
    // Keyed by the glyph pair, left index in the high half, because kerning depends on the order.
    std::uint64_t key = (std::uint64_t(a) << 32) | b;
    auto it = _kern_cache.find(key);
    std::int32_t k;
    if (it != _kern_cache.end()) {
        k = it->second;
    } else {
        FT_Vector v{0, 0};
        FT_Get_Kerning(_impl->face, a, b, FT_KERNING_UNSCALED, &v);
        k = std::int32_t(v.x);
        _kern_cache.emplace(key, k);
    }
    return float(k) * size / _upem;
}

// Appends to out without clearing it and returns the pen position after the last character. Each
// stored x already includes the kerning against the previous character. Only the first line is
// laid out; a carriage return is skipped and does not break the kerning pair around it.
float Font::layout(std::string_view text, float size, std::vector<PlacedChar>& out) const {
    float x = 0.0f;
    std::uint32_t prev = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        std::uint32_t cp = utf8_next(text, i);
        if (cp == '\n') break;
        if (cp == '\r') continue;
        if (prev) x += kerning(prev, cp, size);
        out.push_back({cp, x});
        x += char_advance(cp, size);
        prev = cp;
    }
    return x;
}

// The same pen walk as layout without storing characters; the two must stay in step or measured
// widths would disagree with placed text.
float Font::string_width(std::string_view text, float size) const {
    float x = 0.0f;
    std::uint32_t prev = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        std::uint32_t cp = utf8_next(text, i);
        if (cp == '\n') break;
        if (cp == '\r') continue;
        if (prev) x += kerning(prev, cp, size);
        x += char_advance(cp, size);
        prev = cp;
    }
    return x;
}

glm::vec2 Font::string_size(std::string_view text, float size) const {
    float w = 0.0f;
    int lines = 1;
    std::size_t start = 0;
    for (;;) {
        std::size_t nl = text.find('\n', start);
        w = std::max(w, string_width(text.substr(start, nl == std::string_view::npos ? text.npos : nl - start), size));
        if (nl == std::string_view::npos) break;
        start = nl + 1;
        ++lines;
    }
    // The first line counts its full height and each further one a line step. A trailing newline
    // adds an empty line, so "a\n" measures as two.
    return glm::vec2(w, height(size) + float(lines - 1) * line_height(size));
}

std::vector<std::string> Font::wrap(std::string_view text, float size, float width) const {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        std::size_t nl = text.find('\n', start);
        std::string_view para = text.substr(start, nl == std::string_view::npos ? text.npos : nl - start);
        // Greedy wrap of one paragraph at spaces.
        std::string line;
        std::size_t p = 0;
        // The bound includes para.size() so that an empty paragraph, or one ending in a space,
        // still takes a pass with an empty word.
        while (p <= para.size()) {
            std::size_t sp = para.find(' ', p);
            std::string_view word = para.substr(p, sp == std::string_view::npos ? para.npos : sp - p);
            std::string cand = line.empty() ? std::string(word) : line + " " + std::string(word);
            // The whole candidate is measured again, so kerning around the joining space is
            // counted. A width of zero or less turns wrapping off and splits only at newlines.
            if (width <= 0.0f || string_width(cand, size) <= width) {
                line = std::move(cand);
            } else {
                if (!line.empty()) lines.push_back(line);
                line.clear();
                // A word too wide for a line is cut between characters.
                std::string w(word);
                while (!w.empty() && string_width(w, size) > width) {
                    std::size_t cut = 0, k = 0;
                    while (k < w.size()) {
                        std::size_t nk = k;
                        utf8_next(w, nk);
                        if (string_width(std::string_view(w).substr(0, nk), size) > width) break;
                        cut = k = nk;
                    }
                    // Without this a width narrower than one character would erase nothing and
                    // loop forever.
                    if (cut == 0) utf8_next(w, cut); // at least one character per line
                    lines.push_back(w.substr(0, cut));
                    w.erase(0, cut);
                }
                // The remainder starts the next line, and following words may still join it.
                line = w;
            }
            if (sp == std::string_view::npos) break;
            p = sp + 1;
        }
        lines.push_back(line);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

int Font::quantize(float pixels) {
    // Finer steps where a fraction of a pixel shows; fewer atlas variants
    // (zooming walks through sizes) where it does not.
    float step = pixels < 16.0f ? 0.25f : pixels < 48.0f ? 0.5f : 1.0f;
    // Rounds to the step, then converts to quarter pixels: 20.3 uses step 0.5, rounds to 41 steps
    // and gives 41 * 2 = 82, or 20.5 pixels. The clamp keeps the result between 1 and 512 pixels.
    int q = int(std::lround(pixels / step)) * int(std::lround(step * 4.0f));
    return std::clamp(q, 4, 4 * 512);
}

// Shelf packing: glyphs go left to right, a full row starts a new shelf below the tallest glyph so
// far, and a full page starts another. Earlier pages are not revisited for leftover room.
bool Font::pack(int w, int h, int& x, int& y, int& page) {
    if (w + PAD > PAGE_SIZE || h + PAD > PAGE_SIZE) return false;
    if (_pages.empty() || _pack_x + w + PAD > PAGE_SIZE) {
        _pack_x = PAD;
        _pack_y += _shelf_h;
        _shelf_h = 0;
    }
    if (_pages.empty() || _pack_y + h + PAD > PAGE_SIZE) {
        Image img;
        img.width = img.height = PAGE_SIZE;
        img.rgba.assign(std::size_t(PAGE_SIZE) * PAGE_SIZE * 4, 0);
        // Colour is white everywhere and only alpha carries coverage, so filtering at glyph edges
        // blends no dark fringe in.
        for (std::size_t k = 0; k < img.rgba.size(); k += 4) img.rgba[k] = img.rgba[k + 1] = img.rgba[k + 2] = 255;
        // A white block in the corner lets plain shapes share the page's batch.
        for (int wy = 0; wy < 4; ++wy)
            for (int wx = 0; wx < 4; ++wx) img.rgba[(std::size_t(wy) * PAGE_SIZE + std::size_t(wx)) * 4 + 3] = 255;
        _pages.push_back(Texture::from_image(std::move(img), true, false));
        // (2, 2) is the centre of the 4 x 4 block, so a filtered sample there reads only white
        // texels.
        _pages.back()->set_white_texel(glm::vec2(2.0f / PAGE_SIZE, 2.0f / PAGE_SIZE));
        // The first shelf starts to the right of the white block so that no glyph overwrites it.
        _pack_x = 4 + PAD;
        _pack_y = PAD;
        _shelf_h = 0;
    }
    x = _pack_x;
    y = _pack_y;
    page = int(_pages.size()) - 1;
    _pack_x += w + PAD;
    _shelf_h = std::max(_shelf_h, h + PAD);
    return true;
}

// Leaves g untouched when loading or rasterising fails, when the glyph has no pixels, such as a
// space, or when packing refuses it.
void Font::render(std::uint32_t cp, int px4, int outline4, Glyph& g) {
    FT_Face face = _impl->face;
    if (_cur_px4 != px4) {
        // FreeType takes 26.6 fixed point, 64 units per pixel, so quarter pixels are multiplied by
        // 16; at 72 dpi a point equals a pixel. The size is state of the face, hence the check
        // against the last one set.
        FT_Set_Char_Size(face, 0, FT_F26Dot6(px4) * 16, 72, 72);
        _cur_px4 = px4;
    }
    unsigned gi = glyph_index(cp);
    if (FT_Load_Glyph(face, gi, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0) return;
    FT_Glyph ftg = nullptr;
    if (FT_Get_Glyph(face->glyph, &ftg) != 0) return;
    if (outline4 > 0 && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Stroker_Set(_impl->stroker, FT_Fixed(outline4) * 16, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        // Replaces the glyph with its outer border and frees the old one. Filled, that border
        // covers the letter's body as well as the stroke around it.
        FT_Glyph_StrokeBorder(&ftg, _impl->stroker, 0, 1);
    }
    // On success ftg is swapped for the bitmap glyph and the old one is freed; on failure ftg is
    // still the original, which must be released here.
    if (FT_Glyph_To_Bitmap(&ftg, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
        FT_Done_Glyph(ftg);
        return;
    }
    auto* bg = reinterpret_cast<FT_BitmapGlyph>(ftg);
    const FT_Bitmap& bm = bg->bitmap;
    int w = int(bm.width), h = int(bm.rows);
    if (w > 0 && h > 0) {
        int x, y, page;
        if (pack(w, h, x, y, page)) {
            Texture* tex = _pages[page].get();
            Image& img = tex->image_mut();
            for (int row = 0; row < h; ++row) {
                // Rows are stepped by pitch, which can differ from the width because of padding.
                const unsigned char* src = bm.buffer + std::ptrdiff_t(row) * bm.pitch;
                std::uint8_t* dst = img.rgba.data() + (std::size_t(y + row) * PAGE_SIZE + x) * 4;
                for (int col = 0; col < w; ++col) dst[col * 4 + 3] = src[col];
            }
            tex->mark_dirty(x, y, w, h);
            g.page = page;
            g.uv = Rect2(float(x) / PAGE_SIZE, float(y) / PAGE_SIZE, float(w) / PAGE_SIZE, float(h) / PAGE_SIZE);
            g.width = w;
            g.height = h;
            g.left = bg->left;
            g.top = bg->top;
        }
    }
    FT_Done_Glyph(ftg);
}

// Returns a table of 128 glyph pointers for one size and outline; entries start as null and are
// not filled here.
const Glyph** Font::ascii_glyphs(int px4, int outline4) {
    std::uint64_t key = (std::uint64_t(px4) << 32) | std::uint32_t(outline4);
    auto& t = _ascii_tables[key];
    if (t.empty()) t.assign(128, nullptr);
    return t.data();
}

const Glyph& Font::glyph(std::uint32_t cp, int px4, int outline4) {
    // Packs the character into bits 0-23, the size from bit 24 and the outline from bit 44. Code
    // points need at most 21 bits and quantised sizes at most 12, so the fields do not overlap.
    std::uint64_t key = std::uint64_t(cp) | (std::uint64_t(px4) << 24) | (std::uint64_t(outline4) << 44);
    auto it = _glyphs.find(key);
    if (it != _glyphs.end()) return it->second;
    Glyph g;
    render(cp, px4, outline4, g);
    // Stored even when rendering produced nothing, so spaces and failed glyphs are not rendered
    // again on each request.
    return _glyphs.emplace(key, g).first->second;
}

} // namespace eng
