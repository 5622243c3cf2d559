// 3D render test helpers: one off-screen GL context for the program and an
// RGBA8 target to draw a view into; pixel reads come from the shared helpers.
#pragma once
#include <epoxy/gl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/scene_tree.hpp"
#include "engine/io/image.hpp"
#include "engine/os/window.hpp"
#include "engine/render/world_renderer_gl.hpp"
#include "engine/scene3d/scene3d.hpp"
#include "support/color_target.hpp"
#include "support/render_fixture.hpp"

namespace eng::test {

inline Window* gl_window() {
    static std::unique_ptr<Window> w = Window::offscreen(64, 64);
    return w.get();
}

inline std::shared_ptr<StandardMaterial3D> flat(glm::vec4 c) { return StandardMaterial3D::plain(c); }

} // namespace eng::test

#define REQUIRE_GL()                                                        \
    do {                                                                    \
        if (!eng::test::gl_window()) GTEST_SKIP() << "no GL context here"; \
    } while (0)

#define EXPECT_RGB_NEAR(pixel, R, G, B, TOL)   \
    do {                                       \
        eng::test::Px _p = (pixel);           \
        EXPECT_NEAR(_p.r, (R), (TOL));         \
        EXPECT_NEAR(_p.g, (G), (TOL));         \
        EXPECT_NEAR(_p.b, (B), (TOL));         \
    } while (0)
