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
#include "support/render_fixture.hpp"

namespace eng::test {

inline Window* gl_window() {
    static std::unique_ptr<Window> w = Window::offscreen(64, 64);
    return w.get();
}

class ColorTarget {
public:
    ColorTarget(int w, int h) : _w(w), _h(h) {
        glGenTextures(1, &_tex);
        glBindTexture(GL_TEXTURE_2D, _tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &_fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _tex, 0);
    }
    ~ColorTarget() {
        glDeleteFramebuffers(1, &_fbo);
        glDeleteTextures(1, &_tex);
    }
    unsigned fbo() const { return _fbo; }
    glm::ivec2 size() const { return {_w, _h}; }
    Image read() const {
        Image img(_w, _h);
        glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, _w, _h, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
        img.flip_vertical();
        return img;
    }

private:
    int _w, _h;
    unsigned _tex = 0, _fbo = 0;
};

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
