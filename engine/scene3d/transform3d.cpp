/*
 * Does the affine maths of the scene: inverses, look-at, rotation, scale and Euler angles. Points
 * map as basis * p + origin, and new rotations and scales multiply from the left, so they act in
 * the parent's space and move the origin too. The Euler functions are a pair and must keep the
 * same order of axes.
 */
#include "engine/scene3d/transform3d.hpp"

#include <cmath>

namespace eng {

Transform3D::Transform3D(const glm::mat4& m) : basis(m), origin(m[3]) {}

Transform3D Transform3D::affine_inverse() const {
    glm::mat3 bi = glm::inverse(basis);
    // Solves q = B * p + o for p. A scale of 2 with origin (4, 0, 0) inverts to a scale of 0.5
    // with origin (-2, 0, 0). The basis must not be singular.
    return {bi, -(bi * origin)};
}

glm::mat4 Transform3D::to_mat4() const {
    glm::mat4 m(basis);
    m[3] = glm::vec4(origin, 1.0f);
    return m;
}

Transform3D Transform3D::looking_at(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up) {
    glm::vec3 z = eye - target;
    // With eye on target there is no direction to normalize, so the result is left unrotated.
    if (glm::dot(z, z) < 1e-12f) return translation(eye);
    z = glm::normalize(z);
    glm::vec3 x = glm::cross(up, z);
    if (glm::dot(x, x) < 1e-12f) x = glm::cross(glm::vec3(0, 0, 1), z); // looking along up
    x = glm::normalize(x);
    // Already unit length, because z and x are unit and perpendicular.
    glm::vec3 y = glm::cross(z, x);
    return {glm::mat3(x, y, z), eye};
}

Transform3D Transform3D::rotated(const glm::vec3& axis, float angle) const {
    glm::mat3 r = basis_from_axis_angle(axis, angle);
    return {r * basis, r * origin};
}

Transform3D Transform3D::scaled(const glm::vec3& s) const {
    glm::mat3 m(glm::vec3(s.x, 0, 0), glm::vec3(0, s.y, 0), glm::vec3(0, 0, s.z));
    return {m * basis, m * origin};
}

Transform3D Transform3D::orthonormalized() const { return {basis_orthonormalized(basis), origin}; }

glm::mat3 basis_from_axis_angle(const glm::vec3& axis, float angle) {
    // The axis may have any length but zero.
    glm::vec3 a = glm::normalize(axis);
    float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    return glm::mat3(glm::vec3(t * a.x * a.x + c, t * a.x * a.y + s * a.z, t * a.x * a.z - s * a.y),
                     glm::vec3(t * a.x * a.y - s * a.z, t * a.y * a.y + c, t * a.y * a.z + s * a.x),
                     glm::vec3(t * a.x * a.z + s * a.y, t * a.y * a.z - s * a.x, t * a.z * a.z + c));
}

glm::mat3 basis_from_euler(const glm::vec3& e) {
    glm::mat3 rx = basis_from_axis_angle({1, 0, 0}, e.x);
    glm::mat3 ry = basis_from_axis_angle({0, 1, 0}, e.y);
    glm::mat3 rz = basis_from_axis_angle({0, 0, 1}, e.z);
    return ry * rx * rz;
}

glm::vec3 basis_to_euler(const glm::mat3& b) {
    // R = Ry Rx Rz; element (row 1, col 2) = -sin(x).
    float m12 = b[2][1];
    glm::vec3 e;
    // Near a pitch of 90 degrees both atan2 calls would get arguments close to zero, and y and z
    // turn about the same line. The other branch puts the whole turn in y: (90, 30, 10) degrees
    // comes back as (90, 20, 0), the same rotation.
    if (m12 < 0.99999f && m12 > -0.99999f) {
        e.x = std::asin(-m12);
        e.y = std::atan2(b[2][0], b[2][2]);
        e.z = std::atan2(b[0][1], b[1][1]);
    } else {
        e.x = m12 < 0 ? 1.5707963f : -1.5707963f;
        e.y = std::atan2(-b[0][2], b[0][0]);
        e.z = 0.0f;
    }
    return e;
}

glm::mat3 basis_orthonormalized(const glm::mat3& b) {
    glm::vec3 x = b[0], y = b[1], z = b[2];
    x = glm::normalize(x);
    // Gram-Schmidt: x keeps its direction, y loses its part along x, and z its parts along both. A
    // mirrored basis stays mirrored.
    y = glm::normalize(y - x * glm::dot(x, y));
    z = glm::normalize(z - x * glm::dot(x, z) - y * glm::dot(y, z));
    return glm::mat3(x, y, z);
}

glm::vec3 basis_scale(const glm::mat3& b) {
    // Lengths can't tell which axis is mirrored, so a negative determinant flips all three:
    // diag(2, -3, 4) gives (-2, -3, -4).
    float sign = glm::determinant(b) < 0 ? -1.0f : 1.0f;
    return glm::vec3(glm::length(b[0]), glm::length(b[1]), glm::length(b[2])) * sign;
}

} // namespace eng
