// Component-wise closeness of 3D vectors, each axis reported on its own.
#pragma once
#include <gtest/gtest.h>

#include <glm/glm.hpp>

namespace eng::test {

inline void expect_vec(const glm::vec3& got, const glm::vec3& want, float eps = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

} // namespace eng::test
