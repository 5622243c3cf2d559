// Camera3D: the eye of a world, orthographic (vertical size in metres, the
// width follows the aspect ratio) or perspective (vertical field of view).
#pragma once
#include <glm/glm.hpp>

#include "engine/scene3d/node3d.hpp"

namespace eng {

class Camera3D : public Node3D {
public:
    enum class Projection { PERSPECTIVE, ORTHOGONAL };

    explicit Camera3D(std::string name = "Camera3D");

    Projection projection() const { return _projection; }
    void set_projection(Projection p) { _projection = p; }
    void set_orthogonal(float size, float near, float far);
    void set_perspective(float fov_degrees, float near, float far);

    float size() const { return _size; }
    void set_size(float s) { _size = s; }
    float fov() const { return _fov; }
    void set_fov(float degrees) { _fov = degrees; }
    float near() const { return _near; }
    void set_near(float n) { _near = n; }
    float far() const { return _far; }
    void set_far(float f) { _far = f; }

    // The world's current camera. A camera made current before it enters the
    // tree becomes current when it enters.
    void make_current();
    void clear_current();
    bool is_current() const;

    glm::mat4 view_matrix() const;
    glm::mat4 projection_matrix(float aspect) const;
    // World point to viewport pixels (origin at the top left, y down); z of the
    // result is the depth in [0, 1]. Points behind a perspective eye give z < 0.
    glm::vec3 project(const glm::vec3& world, const glm::vec2& viewport) const;
    // The ray through a viewport pixel: origin on the near plane and unit direction.
    void project_ray(const glm::vec2& pixel, const glm::vec2& viewport, glm::vec3& origin, glm::vec3& dir) const;
    bool is_position_behind(const glm::vec3& world) const;

    void _enter_tree() override;
    void _exit_tree() override;

private:
    Projection _projection = Projection::PERSPECTIVE;
    float _size = 1.0f;
    float _fov = 75.0f;
    float _near = 0.05f;
    float _far = 4000.0f;
    bool _want_current = false;
};

} // namespace eng
