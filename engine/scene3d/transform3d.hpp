// Transform3D: a basis (rotation and scale, columns are the axes) and an
// origin; the affine transform of every 3D node.
#pragma once
#include <glm/glm.hpp>

namespace eng {

struct Transform3D {
    glm::mat3 basis{1.0f};
    glm::vec3 origin{0.0f};

    Transform3D() = default;
    Transform3D(const glm::mat3& b, const glm::vec3& o) : basis(b), origin(o) {}
    explicit Transform3D(const glm::mat4& m);

    Transform3D operator*(const Transform3D& o) const { return {basis * o.basis, basis * o.origin + origin}; }
    glm::vec3 xform(const glm::vec3& p) const { return basis * p + origin; }
    glm::vec3 xform_dir(const glm::vec3& d) const { return basis * d; }
    Transform3D affine_inverse() const;
    glm::mat4 to_mat4() const;
    bool operator==(const Transform3D& o) const { return basis == o.basis && origin == o.origin; }

    static Transform3D translation(const glm::vec3& o) { return {glm::mat3(1.0f), o}; }
    static Transform3D from_axes(const glm::vec3& x, const glm::vec3& y, const glm::vec3& z, const glm::vec3& o = glm::vec3(0.0f)) {
        return {glm::mat3(x, y, z), o};
    }
    // The transform at `eye` whose -z axis looks at target with y toward up.
    static Transform3D looking_at(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up = {0, 1, 0});

    Transform3D translated(const glm::vec3& d) const { return {basis, origin + d}; }
    // Rotation about a world axis through the origin of the parent space.
    Transform3D rotated(const glm::vec3& axis, float angle) const;
    Transform3D scaled(const glm::vec3& s) const;
    Transform3D orthonormalized() const;
};

// Rotation from Euler angles in radians, composed R = Ry * Rx * Rz.
glm::mat3 basis_from_euler(const glm::vec3& euler);
// The inverse of basis_from_euler for an orthonormal basis.
glm::vec3 basis_to_euler(const glm::mat3& b);
glm::mat3 basis_from_axis_angle(const glm::vec3& axis, float angle);
glm::mat3 basis_orthonormalized(const glm::mat3& b);
glm::vec3 basis_scale(const glm::mat3& b);

} // namespace eng
