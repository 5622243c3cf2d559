// Sprite3D: a textured quad in 3D (pixel_size metres per texture pixel),
// optionally turned to the camera and drawn without depth test (markers).
#pragma once
#include "engine/scene3d/geometry_instance3d.hpp"
#include "engine/scene3d/standard_material3d.hpp"

namespace eng {

class Sprite3D : public GeometryInstance3D {
public:
    explicit Sprite3D(std::string name = "Sprite3D");

    const TextureRef& texture() const { return _texture; }
    void set_texture(TextureRef t) { _texture = std::move(t); }
    float pixel_size() const { return _pixel_size; }
    void set_pixel_size(float s) { _pixel_size = s; }
    glm::vec4 modulate() const { return _modulate; }
    void set_modulate(const glm::vec4& c) { _modulate = c; }
    bool centered() const { return _centered; }
    void set_centered(bool c) { _centered = c; }
    glm::vec2 offset() const { return _offset; }
    void set_offset(const glm::vec2& o) { _offset = o; }
    StandardMaterial3D::Billboard billboard() const { return _billboard; }
    void set_billboard(StandardMaterial3D::Billboard b) { _billboard = b; }
    bool no_depth_test() const { return _no_depth_test; }
    void set_no_depth_test(bool on) { _no_depth_test = on; }
    bool additive() const { return _additive; }
    void set_additive(bool on) { _additive = on; }
    int render_priority() const { return _priority; }
    void set_render_priority(int p) { _priority = p; }

    // The size of the drawn quad in metres (texture size times pixel size).
    virtual glm::vec2 quad_size() const;
    // The quad's transform in local space (a unit quad facing +z scaled and moved).
    Transform3D quad_transform() const;
    // The material the renderer draws the quad with, kept in step with the settings.
    const std::shared_ptr<StandardMaterial3D>& draw_material();
    // What the quad shows (a label's picture for Label3D).
    virtual TextureRef draw_texture() { return _texture; }

    AABB content_aabb() const override;

private:
    TextureRef _texture;
    float _pixel_size = 0.01f;
    glm::vec4 _modulate{1.0f};
    bool _centered = true, _no_depth_test = false, _additive = false;
    glm::vec2 _offset{0.0f};
    StandardMaterial3D::Billboard _billboard = StandardMaterial3D::Billboard::OFF;
    int _priority = 0;
    std::shared_ptr<StandardMaterial3D> _mat;
};

} // namespace eng
