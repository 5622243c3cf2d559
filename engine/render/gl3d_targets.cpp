// HDR targets, MSAA resolve, glow levels and the final composite.
#include <epoxy/gl.h>

#include "engine/render/gl3d_targets.hpp"

#include <algorithm>
#include <string>

#include "engine/core/log.hpp"
#include "engine/render/gl3d_programs.hpp"

namespace eng {

namespace {
// Takes a 3D view from float render target to final picture. The caller runs begin, draws the
// scene into the bound framebuffer, then runs finish, which resolves multisampling, builds a chain
// of ever smaller blurred glow levels and composites them over the scene. Targets are rebuilt only
// when the size or requested sample count changes, while the post programs are compiled once and
// outlive them. The passes share one attribute-free triangle whose corners come from gl_VertexID.
const char* QUAD_VS = R"(#version 330 core
out vec2 v_uv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* BRIGHT_FS = R"(#version 330 core
in vec2 v_uv;
uniform sampler2D src;
uniform float threshold;
uniform float hdr_scale;
out vec4 o;
void main() {
    vec3 c = texture(src, v_uv).rgb;
    o = vec4(max(c - vec3(threshold), vec3(0.0)) * hdr_scale, 1.0);
}
)";

// When the source is exactly twice the target size, a target pixel's centre falls on the corner
// shared by four source texels. The half-texel offsets then hit their centres, giving a plain 2x2
// average.
const char* DOWN_FS = R"(#version 330 core
in vec2 v_uv;
uniform sampler2D src;
uniform vec2 texel;
out vec4 o;
void main() {
    vec3 c = texture(src, v_uv + texel * vec2(-0.5, -0.5)).rgb + texture(src, v_uv + texel * vec2(0.5, -0.5)).rgb +
             texture(src, v_uv + texel * vec2(-0.5, 0.5)).rgb + texture(src, v_uv + texel * vec2(0.5, 0.5)).rgb;
    o = vec4(c * 0.25, 1.0);
}
)";

// The weights sum to 1 (0.227 + 2 * 0.316 + 2 * 0.070), so blurring keeps overall brightness. The
// fractional offsets fall between two texels and rely on GL_LINEAR to mix them, so five fetches
// cover nine texels.
const char* BLUR_FS = R"(#version 330 core
in vec2 v_uv;
uniform sampler2D src;
uniform vec2 dir; // one texel along the blur axis
out vec4 o;
void main() {
    vec3 c = texture(src, v_uv).rgb * 0.2270270;
    c += (texture(src, v_uv + dir * 1.3846154).rgb + texture(src, v_uv - dir * 1.3846154).rgb) * 0.3162162;
    c += (texture(src, v_uv + dir * 3.2307692).rgb + texture(src, v_uv - dir * 3.2307692).rgb) * 0.0702703;
    o = vec4(c, 1.0);
}
)";

const char* COMPOSITE_FS = R"(#version 330 core
in vec2 v_uv;
uniform sampler2D scene;
uniform sampler2D glow[7];
uniform float weights[7];
uniform float glow_amount;
uniform float exposure;
uniform int flip_y;
uniform int unpremul;
out vec4 o;
void main() {
    vec2 uv = flip_y != 0 ? vec2(v_uv.x, 1.0 - v_uv.y) : v_uv;
    vec4 s = texture(scene, uv);
    vec3 c = clamp(s.rgb * exposure, 0.0, 1.0); // linear tone mapping
    if (glow_amount > 0.0) {
        vec3 g = vec3(0.0);
        if (weights[0] > 0.0) g += texture(glow[0], uv).rgb * weights[0];
        if (weights[1] > 0.0) g += texture(glow[1], uv).rgb * weights[1];
        if (weights[2] > 0.0) g += texture(glow[2], uv).rgb * weights[2];
        if (weights[3] > 0.0) g += texture(glow[3], uv).rgb * weights[3];
        if (weights[4] > 0.0) g += texture(glow[4], uv).rgb * weights[4];
        if (weights[5] > 0.0) g += texture(glow[5], uv).rgb * weights[5];
        if (weights[6] > 0.0) g += texture(glow[6], uv).rgb * weights[6];
        g = clamp(g * glow_amount, 0.0, 1.0);
        c = c + g - c * g; // screen
    }
    float a = clamp(s.a, 0.0, 1.0);
    if (unpremul != 0) c = a > 0.0 ? clamp(c / a, 0.0, 1.0) : vec3(0.0);
    o = vec4(c, a);
}
)";

// No pixels are supplied, so the contents are undefined until a pass draws into the texture. The
// default minifying filter expects mipmaps and would leave it incomplete, and edge clamping keeps
// blur taps from wrapping to the opposite border. The new texture stays bound on the active unit.
unsigned make_tex(glm::ivec2 size, GLenum fmt) {
    unsigned t;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(fmt), size.x, size.y, 0, GL_RGBA, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}
} // namespace

Gl3dTargets::~Gl3dTargets() {
    release();
    for (unsigned p : {_p_composite, _p_bright, _p_blur, _p_down})
        if (p) glDeleteProgram(p);
    if (_vao) glDeleteVertexArrays(1, &_vao);
}

// Works on a partly built set, so make can call it after a failure. Zeroing the names prevents a
// second delete, and the zero _size can never match a request because begin raises sizes to at
// least 1x1.
void Gl3dTargets::release() {
    if (_ms_fbo) glDeleteFramebuffers(1, &_ms_fbo);
    if (_ms_color) glDeleteRenderbuffers(1, &_ms_color);
    if (_ms_depth) glDeleteRenderbuffers(1, &_ms_depth);
    if (_fbo) glDeleteFramebuffers(1, &_fbo);
    if (_color) glDeleteTextures(1, &_color);
    if (_depth) glDeleteRenderbuffers(1, &_depth);
    _ms_fbo = _ms_color = _ms_depth = _fbo = _color = _depth = 0;
    for (Level& l : _levels) {
        glDeleteFramebuffers(2, l.fbo);
        glDeleteTextures(2, l.tex);
    }
    _levels.clear();
    _size = glm::ivec2(0);
    _samples = -1;
}

bool Gl3dTargets::make(glm::ivec2 size, int samples) {
    release();
    _size = size;
    // The single-sample target exists even with multisampling, since the post passes sample _color
    // as a texture and the multisampled renderbuffers cannot be sampled.
    _color = make_tex(size, GL_RGBA16F);
    glGenRenderbuffers(1, &_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, _depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.x, size.y);
    glGenFramebuffers(1, &_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        warn("[3d] the HDR target is incomplete");
        release();
        return false;
    }
    if (samples > 0) {
        GLint max_samples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
        // A request for 4 on a driver limited to 2 gives 2. If the limit brings it down to 1, the
        // multisampled target is skipped.
        samples = std::min(samples, int(max_samples));
    }
    _samples = 0;
    if (samples > 1) {
        glGenRenderbuffers(1, &_ms_color);
        glBindRenderbuffer(GL_RENDERBUFFER, _ms_color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA16F, size.x, size.y);
        glGenRenderbuffers(1, &_ms_depth);
        glBindRenderbuffer(GL_RENDERBUFFER, _ms_depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, size.x, size.y);
        glGenFramebuffers(1, &_ms_fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, _ms_fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _ms_color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _ms_depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            _samples = samples;
        } else {
            // No multisampling then, rather than no picture.
            glDeleteFramebuffers(1, &_ms_fbo);
            glDeleteRenderbuffers(1, &_ms_color);
            glDeleteRenderbuffers(1, &_ms_depth);
            _ms_fbo = _ms_color = _ms_depth = 0;
        }
    }
    // Each level halves the one before, rounding down: 1920x1080 gives 960x540, 480x270, 240x135
    // and so on to 15x8. The floor of 1 keeps small views from reaching a zero-sized texture. All
    // seven levels always exist, so finish can index them without checking.
    glm::ivec2 ls = size;
    for (int i = 0; i < 7; ++i) {
        ls = glm::max(ls / 2, glm::ivec2(1));
        Level l;
        l.size = ls;
        // The first texture of a level holds its result; the second is scratch space for the blur.
        for (int k = 0; k < 2; ++k) {
            l.tex[k] = make_tex(ls, GL_RGBA16F);
            glGenFramebuffers(1, &l.fbo[k]);
            glBindFramebuffer(GL_FRAMEBUFFER, l.fbo[k]);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, l.tex[k], 0);
        }
        _levels.push_back(l);
    }
    return true;
}

// Sample counts are rounded down to a supported step: 8 becomes 4, 3 becomes 2 and 1 becomes 0.
bool Gl3dTargets::begin(glm::ivec2 size, int samples) {
    size = glm::max(size, glm::ivec2(1));
    int want = samples >= 4 ? 4 : (samples >= 2 ? 2 : 0);
    // The comparison uses the requested count, not the one obtained; otherwise a driver that
    // grants fewer samples would force a rebuild every frame. After a failed make, _fbo is 0, so
    // the next call tries again.
    if (size != _size || want != _requested || !_fbo) {
        if (!make(size, want)) return false;
        _requested = want;
    }
    // Needed even after a rebuild, because make leaves a glow level's framebuffer bound.
    glBindFramebuffer(GL_FRAMEBUFFER, _ms_fbo ? _ms_fbo : _fbo);
    glViewport(0, 0, size.x, size.y);
    return true;
}

// Compiles once, and a failure is not retried. Only the composite program is essential; if one of
// the others is missing, finish just leaves out the glow.
bool Gl3dTargets::ensure_programs() {
    if (_programs_tried) return _p_composite != 0;
    _programs_tried = true;
    std::string err;
    _p_composite = Gl3dPrograms::build(QUAD_VS, COMPOSITE_FS, &err);
    _p_bright = Gl3dPrograms::build(QUAD_VS, BRIGHT_FS, &err);
    _p_down = Gl3dPrograms::build(QUAD_VS, DOWN_FS, &err);
    _p_blur = Gl3dPrograms::build(QUAD_VS, BLUR_FS, &err);
    if (!_p_composite || !_p_bright || !_p_down || !_p_blur) warn("[3d] post programs: ", err);
    glGenVertexArrays(1, &_vao);
    return _p_composite != 0;
}

// Vertex ids 0, 1 and 2 give the corners (-1,-1), (3,-1) and (-1,3), one triangle that covers the
// whole viewport. The VAO has no attributes, but a core profile refuses to draw without one bound.
void Gl3dTargets::draw_quad() {
    glBindVertexArray(_vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void Gl3dTargets::finish(const Environment3D& env, unsigned dest_fbo, glm::ivec2 dest_size, bool flip_y, bool unpremul,
                         int& draw_calls) {
    // With no target or no composite program, the destination is left untouched.
    if (!_fbo || !ensure_programs()) return;
    // Resolves the samples into _color, which the later passes read. Depth is not copied, since
    // none of them uses it.
    if (_ms_fbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _ms_fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _fbo);
        glBlitFramebuffer(0, 0, _size.x, _size.y, 0, 0, _size.x, _size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // The full-screen passes must overwrite every pixel regardless of what the scene left set.
    // These states are not restored, so later drawing has to set its own.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE0);

    float weights[7] = {0};
    bool glow = env.glow_enabled && _p_bright && _p_blur && _p_down;
    float wsum = 0;
    // Negative weights count as 0, and a sum of 0 turns glow off, saving the level passes.
    for (int i = 0; i < 7; ++i) wsum += (weights[i] = std::max(env.glow_levels[i], 0.0f));
    glow = glow && wsum > 0 && env.glow_intensity > 0;
    if (glow) {
        // Every level up to the last weighted one must be built, even those with zero weight,
        // because each is made from the one before. Weights 0, 0, 1, 0, 0.5, 0, 0 give last = 4,
        // so levels 0 to 4 are drawn and 5 and 6 skipped.
        int last = 0;
        for (int i = 0; i < 7; ++i)
            if (weights[i] > 0) last = i;
        for (int i = 0; i <= last; ++i) {
            Level& l = _levels[i];
            glBindFramebuffer(GL_FRAMEBUFFER, l.fbo[0]);
            glViewport(0, 0, l.size.x, l.size.y);
            // Only level 0 reads the scene and applies the threshold; deeper levels shrink the
            // already blurred result above them, so the glow widens at each step.
            if (i == 0) {
                glUseProgram(_p_bright);
                glBindTexture(GL_TEXTURE_2D, _color);
                glUniform1i(glGetUniformLocation(_p_bright, "src"), 0);
                glUniform1f(glGetUniformLocation(_p_bright, "threshold"), env.glow_hdr_threshold);
                glUniform1f(glGetUniformLocation(_p_bright, "hdr_scale"), env.glow_hdr_scale);
            } else {
                glUseProgram(_p_down);
                glBindTexture(GL_TEXTURE_2D, _levels[i - 1].tex[0]);
                glUniform1i(glGetUniformLocation(_p_down, "src"), 0);
                glm::ivec2 ps = _levels[i - 1].size;
                // The step is one texel of the source level, not of the level being drawn.
                glUniform2f(glGetUniformLocation(_p_down, "texel"), 1.0f / ps.x, 1.0f / ps.y);
            }
            draw_quad();
            ++draw_calls;
            // Separable blur: into the spare texture and back.
            glUseProgram(_p_blur);
            glUniform1i(glGetUniformLocation(_p_blur, "src"), 0);
            // Pass 0 blurs horizontally from tex[0] into tex[1], and pass 1 vertically back into
            // tex[0]. A texture is thus never read while being written, and the result ends where
            // the next level and the composite look for it.
            for (int pass = 0; pass < 2; ++pass) {
                glBindFramebuffer(GL_FRAMEBUFFER, l.fbo[1 - pass]);
                glBindTexture(GL_TEXTURE_2D, l.tex[pass]);
                glUniform2f(glGetUniformLocation(_p_blur, "dir"), pass == 0 ? 1.0f / l.size.x : 0.0f,
                            pass == 0 ? 0.0f : 1.0f / l.size.y);
                draw_quad();
                ++draw_calls;
            }
        }
    }

    // The destination may differ in size from the target; the linear filter on _color does the
    // scaling.
    glBindFramebuffer(GL_FRAMEBUFFER, dest_fbo);
    glViewport(0, 0, dest_size.x, dest_size.y);
    glUseProgram(_p_composite);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _color);
    glUniform1i(glGetUniformLocation(_p_composite, "scene"), 0);
    // The scene sits on unit 0 and glow level i on unit i + 1. All seven are bound even if not
    // drawn this frame; the shader ignores those with zero weight, and all of them when
    // glow_amount is 0.
    int units[7];
    for (int i = 0; i < 7; ++i) {
        units[i] = 1 + i;
        glActiveTexture(GL_TEXTURE1 + i);
        glBindTexture(GL_TEXTURE_2D, _levels[i].tex[0]);
    }
    glUniform1iv(glGetUniformLocation(_p_composite, "glow"), 7, units);
    glUniform1fv(glGetUniformLocation(_p_composite, "weights"), 7, weights);
    glUniform1f(glGetUniformLocation(_p_composite, "glow_amount"), glow ? env.glow_intensity * env.glow_strength : 0.0f);
    glUniform1f(glGetUniformLocation(_p_composite, "exposure"), env.exposure);
    glUniform1i(glGetUniformLocation(_p_composite, "flip_y"), flip_y ? 1 : 0);
    glUniform1i(glGetUniformLocation(_p_composite, "unpremul"), unpremul ? 1 : 0);
    draw_quad();
    ++draw_calls;
    // Leaves unit 0 active and no VAO or program bound, so later code does not change the post
    // passes' state by accident.
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    glUseProgram(0);
}

} // namespace eng
