/*
 * Builds the view and projection matrices of a camera node and converts between world points and
 * viewport pixels with them. The matrices are computed on every call, so changed settings or
 * transforms count at once. Which camera is current is held by the world; the node itself keeps
 * only a wish, which it hands over on entering the tree.
 */
#include "engine/scene3d/camera3d.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene3d/world3d.hpp"

namespace eng {

Camera3D::Camera3D(std::string name) : Node3D(std::move(name)) {}

void Camera3D::set_orthogonal(float size, float near, float far) {
    _projection = Projection::ORTHOGONAL;
    _size = size;
    _near = near;
    _far = far;
}

void Camera3D::set_perspective(float fov_degrees, float near, float far) {
    _projection = Projection::PERSPECTIVE;
    _fov = fov_degrees;
    _near = near;
    _far = far;
}

void Camera3D::make_current() {
    _want_current = true;
    if (world()) world()->set_camera(this);
}

void Camera3D::clear_current() {
    _want_current = false;
    if (world() && world()->camera() == this) world()->set_camera(nullptr);
}

bool Camera3D::is_current() const { return world() ? world()->camera() == this : _want_current; }

glm::mat4 Camera3D::view_matrix() const {
    // Scale is stripped here so that a scaled parent does not stretch the view.
    Transform3D g = global_transform().orthonormalized();
    return g.affine_inverse().to_mat4();
}

glm::mat4 Camera3D::projection_matrix(float aspect) const {
    if (aspect <= 0) aspect = 1.0f;
    if (_projection == Projection::ORTHOGONAL) {
        // _size is the full height: size 10 at aspect 2 gives h = 5 and w = 10, a view 20 wide and
        // 10 high.
        float h = _size * 0.5f, w = h * aspect;
        return glm::ortho(-w, w, -h, h, _near, _far);
    }
    return glm::perspective(glm::radians(_fov), aspect, _near, _far);
}

glm::vec3 Camera3D::project(const glm::vec3& world, const glm::vec2& viewport) const {
    glm::vec4 clip = projection_matrix(viewport.x / viewport.y) * view_matrix() * glm::vec4(world, 1.0f);
    // In perspective w is the distance in front of the eye; in orthographic projection it is 1, so
    // this exit is never taken there.
    if (clip.w <= 0) return {0, 0, -1};
    glm::vec3 ndc = glm::vec3(clip) / clip.w;
    return {(ndc.x * 0.5f + 0.5f) * viewport.x, (0.5f - ndc.y * 0.5f) * viewport.y, ndc.z * 0.5f + 0.5f};
}

void Camera3D::project_ray(const glm::vec2& pixel, const glm::vec2& viewport, glm::vec3& origin, glm::vec3& dir) const {
    glm::mat4 inv = glm::inverse(projection_matrix(viewport.x / viewport.y) * view_matrix());
    // Inverts the mapping of project(): in an 800x600 viewport, pixel (400, 150) becomes (0, 0.5).
    glm::vec2 ndc(pixel.x / viewport.x * 2.0f - 1.0f, 1.0f - pixel.y / viewport.y * 2.0f);
    glm::vec4 a = inv * glm::vec4(ndc, -1.0f, 1.0f), b = inv * glm::vec4(ndc, 1.0f, 1.0f);
    origin = glm::vec3(a) / a.w;
    dir = glm::normalize(glm::vec3(b) / b.w - origin);
}

bool Camera3D::is_position_behind(const glm::vec3& world) const {
    const Transform3D& g = global_transform();
    // The eye looks along -Z, so this is the distance along the view. Points between the eye and
    // the near plane count as behind too.
    return glm::dot(world - g.origin, -glm::normalize(g.basis[2])) < _near;
}

void Camera3D::_enter_tree() {
    Node3D::_enter_tree();
    if (World3D* w = world()) {
        w->camera_entered(this);
        if (_want_current) w->set_camera(this);
    }
}

void Camera3D::_exit_tree() {
    if (World3D* w = world()) w->camera_left(this);
    Node3D::_exit_tree();
}

} // namespace eng
