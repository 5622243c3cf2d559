/*
 * Turns a texture and its pixel settings into a scaled, moved quad and the material it is drawn
 * with. The size feeds the transform and both feed the bounds, so an override of quad_size changes
 * all three. The material is created on first use and refilled from the settings on each call.
 */
#include "engine/scene3d/sprite3d.hpp"

namespace eng {

Sprite3D::Sprite3D(std::string name) : GeometryInstance3D(std::move(name)) {}

glm::vec2 Sprite3D::quad_size() const {
    if (!_texture) return {0, 0};
    return glm::vec2(_texture->width(), _texture->height()) * _pixel_size;
}

Transform3D Sprite3D::quad_transform() const {
    glm::vec2 s = quad_size();
    glm::vec2 o = _offset * _pixel_size;
    // A 100 by 50 texture at 0.01 gives a 1 by 0.5 quad; uncentred with no offset its origin
    // becomes (0.5, -0.25, 0), which puts the top left corner on the node.
    if (!_centered) o += glm::vec2(s.x * 0.5f, s.y * 0.5f);
    // Offsets are in picture pixels with y down.
    return Transform3D(glm::mat3(glm::vec3(s.x, 0, 0), glm::vec3(0, s.y, 0), glm::vec3(0, 0, 1)), glm::vec3(o.x, -o.y, 0));
}

const std::shared_ptr<StandardMaterial3D>& Sprite3D::draw_material() {
    if (!_mat) _mat = std::make_shared<StandardMaterial3D>();
    _mat->set_albedo(_modulate);
    _mat->set_albedo_texture(draw_texture());
    _mat->set_billboard(_billboard);
    _mat->set_transparency(_additive ? StandardMaterial3D::Transparency::ADD : StandardMaterial3D::Transparency::ALPHA);
    _mat->set_cull_mode(CullMode::NONE);
    _mat->set_depth_test(!_no_depth_test);
    _mat->set_render_priority(_priority);
    return _mat;
}

AABB Sprite3D::content_aabb() const {
    glm::vec2 s = quad_size();
    float r = std::max(s.x, s.y); // a billboard may turn any way
    Transform3D q = quad_transform();
    return AABB(q.origin - glm::vec3(r * 0.5f), glm::vec3(r));
}

} // namespace eng
