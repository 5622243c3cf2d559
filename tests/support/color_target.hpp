// An RGBA8 texture behind a framebuffer, for drawing a view off-screen under
// the current GL context and reading it back, rows top first.
#pragma once
#include <epoxy/gl.h>

#include <glm/glm.hpp>

#include "engine/io/image.hpp"

namespace eng::test {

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

} // namespace eng::test
