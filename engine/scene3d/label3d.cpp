#include "engine/scene3d/label3d.hpp"

namespace eng {

namespace {
Label3D::Rasterizer& rasterizer() {
    static Label3D::Rasterizer r;
    return r;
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
        _dirty = false;
        _picture = (rasterizer() && !_text.empty()) ? rasterizer()(_text, _font_size, _outline, _outline_col) : nullptr;
    }
    return _picture;
}

glm::vec2 Label3D::quad_size() const {
    if (!_picture) return {0, 0};
    return glm::vec2(_picture->width(), _picture->height()) * pixel_size();
}

} // namespace eng
