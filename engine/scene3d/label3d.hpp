// Label3D: text in 3D, drawn as a picture on a quad (usually a billboard
// over a figure): white text in the default font with an outline, tinted by
// modulate. A rasterizer hook may draw the picture instead.
#pragma once
#include <functional>
#include <string>

#include "engine/scene3d/sprite3d.hpp"

namespace eng {

class Label3D : public Sprite3D {
public:
    explicit Label3D(std::string name = "Label3D");

    const std::string& text() const { return _text; }
    void set_text(const std::string& t);
    int font_size() const { return _font_size; }
    void set_font_size(int px);
    int outline_size() const { return _outline; }
    void set_outline_size(int px);
    glm::vec4 outline_modulate() const { return _outline_col; }
    void set_outline_modulate(const glm::vec4& c);

    // (text, font size px, outline px, outline colour) -> RGBA picture of white text.
    using Rasterizer = std::function<TextureRef(const std::string&, int, int, const glm::vec4&)>;
    static void set_rasterizer(Rasterizer r);
    static bool has_rasterizer();

    TextureRef draw_texture() override;
    glm::vec2 quad_size() const override;

private:
    std::string _text;
    int _font_size = 32, _outline = 8;
    glm::vec4 _outline_col{0, 0, 0, 1};
    TextureRef _picture;
    bool _dirty = true;
};

} // namespace eng
