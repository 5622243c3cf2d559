// The GL canvas backend: shader, buffers, texture uploads, batches, readback.
#include <epoxy/gl.h>

#include "engine/render/gl_program.hpp"
#include "engine/render/gl_renderer.hpp"

#include <chrono>
#include <cstring>

#include "engine/canvas/canvas_view.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/io/content.hpp"
#include "engine/os/window.hpp"

namespace eng {

namespace {
// Canvas positions are pixels with the origin at the top left, so y is flipped on the way to clip
// space. In a 1280x720 view (0, 0) becomes (-1, 1), (640, 360) becomes (0, 0) and (1280, 720)
// becomes (1, -1). Attribute locations 0, 1 and 2 must match the pointers set in init_gl.
const char* VS = R"(#version 330 core
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_view;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_pos.x / u_view.x * 2.0 - 1.0, 1.0 - a_pos.y / u_view.y * 2.0, 0.0, 1.0);
}
)";
// Colours above 1 brighten: the vertex colour is unclamped until the target.
const char* FS = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_tex;
out vec4 o_color;
void main() {
    vec4 c = texture(u_tex, v_uv) * v_color;
    o_color = vec4(c.rgb, clamp(c.a, 0.0, 1.0));
}
)";

// What a 2D shader file sees: its own uniforms and fragment stage after
// this; the vertex stage is the canvas one.
const char* FS_2D_HEAD = R"(#version 330 core
#define FRAGMENT
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_tex;
uniform float u_time;
out vec4 FRAG_COLOR;
#define TEXTURE u_tex
#define UV v_uv
#define COLOR v_color
#define TIME u_time
#define TEXTURE_PIXEL_SIZE (1.0 / vec2(textureSize(u_tex, 0)))
#line 1
)";

// The file without its render pragmas (those belong to the 3D form).
std::string fragment_2d(const std::string& file) {
    std::string out = FS_2D_HEAD;
    std::size_t at = 0;
    while (at < file.size()) {
        std::size_t end = file.find('\n', at);
        if (end == std::string::npos) end = file.size();
        const std::string line = file.substr(at, end - at);
        out += line.rfind("#pragma render", 0) == 0 ? "" : line;
        out += '\n';
        at = end + 1;
    }
    return out;
}

double now_s() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

// Counts from 1, which leaves 0 to mean a texture name that no renderer has claimed yet; see
// texture_id.
static std::uint64_t next_owner() {
    static std::uint64_t n = 0;
    return ++n;
}

GlRenderer::GlRenderer(Window* window) : _window(window), _owner(next_owner()) {
    init_gl();
}

// The GL context must still be current here. Textures that outlive the renderer keep their gpu_id
// and owner number, and since owner numbers are not reused, a later renderer sees the mismatch and
// uploads them afresh.
GlRenderer::~GlRenderer() {
    for (auto& [name, p] : _programs)
        if (p.id) glDeleteProgram(p.id);
    for (unsigned id : Texture::take_released_gpu_ids(_owner))
        glDeleteTextures(1, &id);
    if (_fbo) glDeleteFramebuffers(1, &_fbo);
    if (_fbo_color) glDeleteTextures(1, &_fbo_color);
    if (_fbo_depth) glDeleteRenderbuffers(1, &_fbo_depth);
    if (_white) glDeleteTextures(1, &_white);
    if (_vbo) glDeleteBuffers(1, &_vbo);
    if (_ibo) glDeleteBuffers(1, &_ibo);
    if (_vao) glDeleteVertexArrays(1, &_vao);
    if (_program) glDeleteProgram(_program);
}

// When the shader fails to build, _program stays 0 and no buffers are made. ok() then reports
// false and draw_canvas returns at once, while draw_root still clears and calls the world
// renderer.
void GlRenderer::init_gl() {
    std::string err;
    GLuint p = gl_build_program(VS, FS, err);
    if (!p) {
        warn("[render] canvas shader: ", err);
        return;
    }
    _program = p;
    _u_view = glGetUniformLocation(p, "u_view");
    _u_tex = glGetUniformLocation(p, "u_tex");
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
    // The vertex array records the index buffer binding and, with each glVertexAttribPointer call,
    // the buffer bound to GL_ARRAY_BUFFER at that moment. Both buffers are therefore bound while
    // it is, and binding it later brings the whole layout back.
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(CanvasVertex), (void*)offsetof(CanvasVertex, pos));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(CanvasVertex), (void*)offsetof(CanvasVertex, uv));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(CanvasVertex),
                          (void*)offsetof(CanvasVertex, color));
    glBindVertexArray(0);
    // One opaque white texel for batches without a texture: the shader multiplies by 1 and the
    // vertex colour comes through unchanged.
    glGenTextures(1, &_white);
    glBindTexture(GL_TEXTURE_2D, _white);
    const std::uint8_t px[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// Sizes of zero or less are ignored and the previous target stays. A new size reallocates the
// storage behind the same GL names, so a target_fbo() value held by a caller remains usable after
// a resize.
void GlRenderer::set_offscreen_target(int w, int h) {
    if (w <= 0 || h <= 0) return;
    if (_fbo && _fbo_size == glm::ivec2(w, h)) return;
    if (!_fbo) glGenFramebuffers(1, &_fbo);
    if (!_fbo_color) glGenTextures(1, &_fbo_color);
    if (!_fbo_depth) glGenRenderbuffers(1, &_fbo_depth);
    glBindTexture(GL_TEXTURE_2D, _fbo_color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindRenderbuffer(GL_RENDERBUFFER, _fbo_depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _fbo_color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _fbo_depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        warn("[render] off-screen target incomplete");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    _fbo_size = {w, h};
}

glm::ivec2 GlRenderer::view_size() const {
    if (_fbo) return _fbo_size;
    if (_window) return _window->drawable_size();
    GLint vp[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, vp);
    return {vp[2], vp[3]};
}

// Brings the GL copy up to date: the whole image when this renderer has no name for it yet,
// otherwise just the dirty rectangle. Sampling parameters are set again each time, so a change of
// filter or repeat needs no new pixels.
void GlRenderer::upload(Texture* t) {
    if (!t->gpu_id || t->gpu_owner != _owner) {
        // New here (a name from another, maybe gone, context is not ours to use).
        glGenTextures(1, &t->gpu_id);
        t->gpu_owner = _owner;
        glBindTexture(GL_TEXTURE_2D, t->gpu_id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t->image().rgba.data());
        int x, y, w, h;
        // The full upload already covers the dirty rectangle; taking it here keeps the next upload
        // from sending it again.
        t->take_dirty(x, y, w, h);
    } else {
        glBindTexture(GL_TEXTURE_2D, t->gpu_id);
        int x, y, w, h;
        bool params = t->gpu_params_changed();
        if (t->take_dirty(x, y, w, h)) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            // Rows in the source are a full texture width apart, although w pixels of each are
            // sent. For a texture 256 wide and a rectangle at x 10, y 2, the first byte is (2 *
            // 256 + 10) * 4 = 2088.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, t->width());
            glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
                            t->image().rgba.data() + (std::size_t(y) * t->width() + x) * 4);
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        }
        (void)params;
    }
    GLint f = t->filter() ? GL_LINEAR : GL_NEAREST, wrap = t->repeat() ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    t->gpu_version = t->version();
}

unsigned GlRenderer::texture_id(Texture* t) {
    if (!t || t->width() <= 0 || t->height() <= 0) return _white;
    // A name set by other code of this backend (the 3D renderer's viewport
    // targets) is taken as ours, in our context.
    if (t->gpu_id && t->gpu_owner == 0) t->gpu_owner = _owner;
    // A version that differs from the one last uploaded means the texture has changed since.
    // Sub-viewport textures have gpu_version set where they are rendered, so their picture is not
    // overwritten from the image.
    if (!t->gpu_id || t->gpu_owner != _owner || t->gpu_version != t->version()) upload(t);
    return t->gpu_id;
}

void GlRenderer::draw(SceneTree& tree) {
    draw_root(tree.root(), tree.real_time());
}

void GlRenderer::draw_root(Node* root, double now) {
    double t0 = now_s();
    _now = now;
    for (unsigned id : Texture::take_released_gpu_ids(_owner))
        glDeleteTextures(1, &id);
    glm::ivec2 size = view_size();
    if (size.x <= 0 || size.y <= 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glViewport(0, 0, size.x, size.y);
    // glClear honours the scissor box, so one left on would restrict the clear to a part of the
    // target.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(_clear.r, _clear.g, _clear.b, _clear.a);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    int calls = 0, objects = 0, prims = 0;
    if (_world) {
        _world->render_world(size.x, size.y, _fbo);
        _world->add_frame_counters(calls, objects, prims);
        // The world renderer binds its own framebuffers and viewports, so the canvas target is
        // bound again.
        glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
        glViewport(0, 0, size.x, size.y);
    }
    _batcher.build(root, glm::vec2(size), _frame);
    draw_canvas(size);
    _stats.draw_calls = calls + int(_frame.batches.size());
    _stats.objects = objects + _frame.objects;
    _stats.primitives = prims + _frame.primitives;
    _stats.cpu_ms = (now_s() - t0) * 1000.0;
    count_frame(now);
}

void GlRenderer::draw_canvas(glm::ivec2 size) {
    if (!_program || _frame.batches.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha gets its own factors so that the target's coverage stays right: 0.5 drawn over an
    // opaque 1.0 gives 0.5 + 1.0 * 0.5 = 1.0, where the colour factors would give 0.25 + 0.5 =
    // 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glUseProgram(_program);
    glUniform2f(_u_view, float(size.x), float(size.y));
    glUniform1i(_u_tex, 0);
    glActiveTexture(GL_TEXTURE0);
    // Textures first: uploads bind other textures.
    std::vector<unsigned> ids(_frame.batches.size());
    for (std::size_t i = 0; i < _frame.batches.size(); ++i)
        ids[i] = texture_id(_frame.batches[i].texture);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    std::size_t vbytes = _frame.vertices.size() * sizeof(CanvasVertex);
    // Buffers grow by half again and never shrink: a frame needing 1000 bytes allocates 1500, and
    // later frames up to that size reuse the storage.
    if (vbytes > _vbo_cap) {
        _vbo_cap = vbytes * 3 / 2;
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_vbo_cap), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vbytes), _frame.vertices.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    std::size_t ibytes = _frame.indices.size() * sizeof(std::uint32_t);
    if (ibytes > _ibo_cap) {
        _ibo_cap = ibytes * 3 / 2;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(_ibo_cap), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(ibytes), _frame.indices.data());
    // Null stands for the canvas program, which is already current, so leading batches without a
    // material cause no switch.
    const CanvasMaterial* bound = nullptr;
    for (std::size_t i = 0; i < _frame.batches.size(); ++i) {
        const CanvasBatch& b = _frame.batches[i];
        if (b.index_count == 0) continue;
        if (b.clip) {
            Rect2 r = b.clip_rect;
            glEnable(GL_SCISSOR_TEST);
            // The rectangle is widened to whole pixels and flipped, as GL counts scissor rows from
            // the bottom. In a view 720 high, y from 10.5 to 50.2 gives y = 10, h = 51 - 10 = 41
            // and a GL row of 720 - 51 = 669. A negative size would be a GL error, hence the max
            // with 0.
            int x = int(std::floor(r.position.x)), y = int(std::floor(r.position.y));
            int w = int(std::ceil(r.end().x)) - x, h = int(std::ceil(r.end().y)) - y;
            glScissor(x, size.y - (y + h), std::max(w, 0), std::max(h, 0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        if (b.material != bound) {
            use_material(b.material, size);
            bound = b.material;
        }
        glBindTexture(GL_TEXTURE_2D, ids[i]);
        glDrawElements(GL_TRIANGLES, GLsizei(b.index_count), GL_UNSIGNED_INT,
                       (void*)(std::uintptr_t(b.first_index) * sizeof(std::uint32_t)));
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glUseProgram(0);
    // The depth mask also gates glClear, so leaving it off would keep the next frame's depth
    // buffer from being cleared.
    glDepthMask(GL_TRUE);
}

GlRenderer::Program2D& GlRenderer::program_for(const std::string& shader) {
    auto it = _programs.find(shader);
    if (it != _programs.end()) return it->second;
    // The entry goes in before anything can fail, so a missing or broken file is remembered with
    // id 0 and is neither read nor warned about again. References into a std::map survive later
    // inserts, so the returned one stays valid.
    Program2D& p = _programs[shader];
    std::string text, err;
    if (!Content::read_text("shaders/" + shader + ".glsl", text)) {
        warn("[render] 2D shader '", shader, "' not found; drawing with the canvas shader");
        return p;
    }
    p.id = gl_build_program(VS, fragment_2d(text), err);
    if (!p.id) {
        warn("[render] 2D shader '", shader, "' failed; drawing with the canvas shader: ", err);
        return p;
    }
    p.u_view = glGetUniformLocation(p.id, "u_view");
    p.u_tex = glGetUniformLocation(p.id, "u_tex");
    p.u_time = glGetUniformLocation(p.id, "u_time");
    return p;
}

// Makes the program for a batch current. Without a material, or when its shader did not build,
// that is the canvas program, whose view and sampler uniforms draw_canvas has already set. A 2D
// program gets those, the time and its material's values at each switch.
void GlRenderer::use_material(const CanvasMaterial* m, glm::ivec2 size) {
    Program2D* p = m ? &program_for(m->shader()) : nullptr;
    if (!p || !p->id) {
        glUseProgram(_program);
        return;
    }
    glUseProgram(p->id);
    glUniform2f(p->u_view, float(size.x), float(size.y));
    glUniform1i(p->u_tex, 0);
    glUniform1f(p->u_time, float(_now));
    auto& locations = p->locations;
    for (const auto& [name, value] : m->values()) {
        auto loc = locations.find(name);
        // Locations are looked up once per name and cached, including the -1 of a name the shader
        // does not use, which is then skipped without a warning.
        if (loc == locations.end())
            loc = locations.emplace(name, glGetUniformLocation(p->id, name.c_str())).first;
        const int l = loc->second;
        if (l < 0) continue;
        if (const float* f = std::get_if<float>(&value))
            glUniform1f(l, *f);
        else if (const int* i = std::get_if<int>(&value))
            glUniform1i(l, *i);
        else if (const glm::vec2* v2 = std::get_if<glm::vec2>(&value))
            glUniform2f(l, v2->x, v2->y);
        else if (const glm::vec3* v3 = std::get_if<glm::vec3>(&value))
            glUniform3f(l, v3->x, v3->y, v3->z);
        else if (const glm::vec4* v4 = std::get_if<glm::vec4>(&value))
            glUniform4f(l, v4->x, v4->y, v4->z, v4->w);
    }
}

std::string GlRenderer::capture(Image& out) {
    glm::ivec2 size = view_size();
    if (size.x <= 0 || size.y <= 0) return "nothing to capture: the view has no size";
    out = Image(size.x, size.y);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _fbo);
    // Window frames are read from the back buffer, whose contents are undefined after a swap, so a
    // capture belongs between drawing and swapping.
    if (!_fbo) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Errors left over from earlier calls are drained first, so the check after glReadPixels
    // reports that read alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    GLenum err = glGetError();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    if (err != GL_NO_ERROR) {
        out = Image();
        return "reading the frame back failed (GL error " + std::to_string(err) + ")";
    }
    // GL returns the bottom row first, while the image is wanted top row first.
    out.flip_vertical();
    for (std::size_t i = 3; i < out.rgba.size(); i += 4)
        out.rgba[i] = 255;
    return "";
}

} // namespace eng
