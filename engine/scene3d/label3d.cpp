/*
 * Turns a label's text into a texture and sizes the quad that shows it. Setters only mark the
 * label dirty; draw_texture rebuilds the picture on its next call, through the shared rasterizer
 * hook if one is set, else through draw_text. quad_size reads the picture last built, so
 * draw_texture has to run first after a change.
 */
#include "engine/scene3d/label3d.hpp"

#include <algorithm>
#include <cmath>

#include "engine/canvas/font.hpp"

namespace eng {

namespace {
Label3D::Rasterizer& rasterizer() {
    static Label3D::Rasterizer r;
    return r;
}

// White text with a coloured outline through the default font's glyphs.
TextureRef draw_text(const std::string& text, int size, int outline, const glm::vec4& outline_col) {
    std::shared_ptr<Font> font = Font::default_font();
    if (!font || size <= 0) return nullptr;
    std::vector<PlacedChar> chars;
    float width = font->layout(text, float(size), chars);
    // Room for the outline on every side plus two spare pixels: outline 8 gives pad 10, so the
    // picture grows by 20 each way.
    const int pad = std::max(outline, 0) + 2;
    const int w = int(std::ceil(width)) + 2 * pad, h = int(std::ceil(font->height(float(size)))) + 2 * pad;
    const int baseline = pad + int(std::round(font->ascent(float(size))));
    std::vector<float> px(std::size_t(w) * h * 4, 0.0f);
    const int px4 = Font::quantize(float(size));
    // Pass 0 lays down all outlines and pass 1 the white fill, so a letter's outline never covers
    // its neighbour's fill. Without an outline only pass 1 runs.
    for (int pass = outline > 0 ? 0 : 1; pass < 2; ++pass) {
        glm::vec4 col = pass == 0 ? outline_col : glm::vec4(1.0f);
        int o4 = pass == 0 ? Font::quantize(float(outline)) : 0;
        for (const PlacedChar& pc : chars) {
            const Glyph& g = font->glyph(pc.codepoint, px4, o4);
            Texture* page = font->page(g.page);
            if (g.page < 0 || !page) continue;
            const Image& pi = page->image();
            int sx = int(std::round(g.uv.position.x * pi.width)), sy = int(std::round(g.uv.position.y * pi.height));
            int dx = pad + int(std::round(pc.x)) + g.left, dy = baseline - g.top;
            for (int y = 0; y < g.height; ++y)
                for (int x = 0; x < g.width; ++x) {
                    int tx = dx + x, ty = dy + y;
                    if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
                    float a = pi.rgba[(std::size_t(sy + y) * pi.width + (sx + x)) * 4 + 3] / 255.0f * col.a;
                    float* d = &px[(std::size_t(ty) * w + tx) * 4];
                    // Straight-alpha "over".
                    float out_a = a + d[3] * (1.0f - a);
                    // Colour is divided by the new alpha because it is stored unmultiplied:
                    // half-covered white over opaque black gives alpha 1 and grey 0.5. The zero
                    // test avoids dividing by zero where both are clear.
                    for (int k = 0; k < 3; ++k)
                        d[k] = out_a > 0 ? (col[k] * a + d[k] * d[3] * (1.0f - a)) / out_a : 0.0f;
                    d[3] = out_a;
                }
        }
    }
    std::vector<std::uint8_t> rgba(px.size());
    for (std::size_t i = 0; i < px.size(); ++i)
        rgba[i] = std::uint8_t(std::lround(std::clamp(px[i], 0.0f, 1.0f) * 255.0f));
    auto t = Texture3D::from_rgba(w, h, std::move(rgba));
    t->set_repeat(false);
    return t;
}
} // namespace

Label3D::Label3D(std::string name) : Sprite3D(std::move(name)) {
    set_pixel_size(0.005f);
    set_billboard(StandardMaterial3D::Billboard::ENABLED);
}

void Label3D::set_text(const std::string& t) {
    if (t == _text) return;
    _text = t;
    _dirty = true;
}
void Label3D::set_font_size(int px) {
    _font_size = px;
    _dirty = true;
}
void Label3D::set_outline_size(int px) {
    _outline = px;
    _dirty = true;
}
void Label3D::set_outline_modulate(const glm::vec4& c) {
    _outline_col = c;
    _dirty = true;
}

void Label3D::set_rasterizer(Rasterizer r) { rasterizer() = std::move(r); }
bool Label3D::has_rasterizer() { return bool(rasterizer()); }

TextureRef Label3D::draw_texture() {
    if (_dirty) {
        // Cleared before drawing, so a null result is kept and not retried until a setter marks
        // the label again.
        _dirty = false;
        if (_text.empty()) _picture = nullptr;
        else if (rasterizer()) _picture = rasterizer()(_text, _font_size, _outline, _outline_col);
        else _picture = draw_text(_text, _font_size, _outline, _outline_col);
    }
    return _picture;
}

glm::vec2 Label3D::quad_size() const {
    // No picture gives an empty quad. At the constructor's pixel size of 0.005, 200 pixels make 1
    // unit.
    if (!_picture) return {0, 0};
    return glm::vec2(_picture->width(), _picture->height()) * pixel_size();
}

} // namespace eng
