// 3D shader programs: prelude, compile, link, uniform lookup.
#include <epoxy/gl.h>

#include "engine/render/gl3d_programs.hpp"
#include "engine/render/gl_program.hpp"

#include <sstream>

#include "engine/core/log.hpp"
#include "engine/scene3d/standard_material3d.hpp"

namespace eng {

namespace {
// Goes into both stages, so that the uniforms they share are declared alike, as linking requires.
const char* COMMON = R"(
uniform mat4 MODEL_MATRIX;
uniform mat4 VIEW_MATRIX;
uniform mat4 PROJECTION_MATRIX;
uniform vec3 CAMERA_POSITION;
uniform float TIME;
uniform vec2 VIEWPORT_SIZE;
uniform float TRANSPARENCY;
)";

// The locations must match the attribute numbers set up in Gl3dMeshes; the mat4 at 4 takes up 4 to
// 7. View space looks down negative z, so -v.z grows with distance. A shader has to go through
// to_clip(), or set tol_fog_depth itself, for fog to work.
const char* VERTEX_PRELUDE = R"(
layout(location = 0) in vec3 POSITION;
layout(location = 1) in vec3 NORMAL;
layout(location = 2) in vec2 UV;
layout(location = 3) in vec4 COLOR;
layout(location = 4) in mat4 INSTANCE_XFORM;
layout(location = 8) in vec4 INSTANCE_COLOR;
layout(location = 9) in vec4 INSTANCE_CUSTOM;
layout(location = 12) in vec3 SMOOTH_NORMAL; // 10 and 11 carry skinning joints and weights
layout(location = 13) in vec2 UV2;
out float tol_fog_depth;
mat4 world_matrix() { return MODEL_MATRIX * INSTANCE_XFORM; }
// The mean normal of all vertices at this position, so that split vertices
// (hard edges) move together when a shell is pushed out. A macro, so that
// redefinitions of SMOOTH_NORMAL and NORMAL (skinning) apply at the use.
vec3 tol_outline_direction(vec3 smooth_n, vec3 n) {
    return dot(smooth_n, smooth_n) > 1e-10 ? normalize(smooth_n) : n;
}
#define outline_direction() tol_outline_direction(SMOOTH_NORMAL, NORMAL)
vec4 to_clip(vec3 wp) {
    vec4 v = VIEW_MATRIX * vec4(wp, 1.0);
    tol_fog_depth = -v.z;
    return PROJECTION_MATRIX * v;
}
)";

// finish() is for the shader body to call on its final colour. With fog from 10 to 50, largest
// amount 0.8 and curve 1, a depth of 30 gives 0.5 * 0.8 = 0.4, so the colour moves 40% towards the
// fog. With PREMUL_OUT it is scaled by 0.6 instead, since adding fog colour would brighten what
// lies behind. The 0.001 floor prevents a division by zero when begin equals end.
const char* FRAGMENT_PRELUDE = R"(
uniform vec4 FOG_COLOR;
uniform vec4 FOG_PARAMS; // begin, end, largest amount (0 = off), curve
uniform int PREMUL_OUT;  // additive-style output: fog and transparency scale the colour
in float tol_fog_depth;
layout(location = 0) out vec4 FRAG_COLOR;
vec4 finish(vec4 c) {
    if (FOG_PARAMS.z > 0.0) {
        float f = clamp((tol_fog_depth - FOG_PARAMS.x) / max(FOG_PARAMS.y - FOG_PARAMS.x, 0.001), 0.0, 1.0);
        f = pow(f, max(FOG_PARAMS.w, 0.001)) * FOG_PARAMS.z;
        if (PREMUL_OUT != 0) c.rgb *= 1.0 - f;
        else c.rgb = mix(c.rgb, FOG_COLOR.rgb, f);
    }
    float k = 1.0 - TRANSPARENCY;
    c.a *= k;
    if (PREMUL_OUT != 0) c.rgb *= k;
    return c;
}
)";

std::string strip_pragmas(const std::string& src) {
    std::istringstream in(src);
    std::ostringstream out;
    std::string line;
    while (std::getline(in, line)) {
        std::size_t a = line.find_first_not_of(" \t");
        if (a != std::string::npos && line.compare(a, 14, "#pragma render") == 0) line.clear();
        out << line << "\n";
    }
    return out.str();
}

// A uniform the linker dropped gets -1, which glUniform calls ignore. p.locations runs parallel to
// shader.uniforms(), so the same index serves both, and unused uniforms must keep their place.
void fill_locations(Gl3dProgram& p, const Shader& shader) {
    GLuint id = p.id;
    p.model = glGetUniformLocation(id, "MODEL_MATRIX");
    p.view = glGetUniformLocation(id, "VIEW_MATRIX");
    p.projection = glGetUniformLocation(id, "PROJECTION_MATRIX");
    p.camera = glGetUniformLocation(id, "CAMERA_POSITION");
    p.time = glGetUniformLocation(id, "TIME");
    p.viewport = glGetUniformLocation(id, "VIEWPORT_SIZE");
    p.transparency = glGetUniformLocation(id, "TRANSPARENCY");
    p.fog_color = glGetUniformLocation(id, "FOG_COLOR");
    p.fog_params = glGetUniformLocation(id, "FOG_PARAMS");
    p.premul = glGetUniformLocation(id, "PREMUL_OUT");
    p.locations.clear();
    for (const UniformInfo& u : shader.uniforms()) p.locations.push_back(glGetUniformLocation(id, u.name.c_str()));
}
} // namespace

Gl3dPrograms::~Gl3dPrograms() {
    for (auto& [k, p] : _programs)
        if (p.id) glDeleteProgram(p.id);
    if (_fallback.id) glDeleteProgram(_fallback.id);
}

// The error text is written only on failure, and a null pointer discards it.
unsigned Gl3dPrograms::build(const std::string& vs, const std::string& fs, std::string* error) {
    std::string err;
    unsigned prog = gl_build_program(vs, fs, err);
    if (!prog && error) *error = err;
    return prog;
}

const Gl3dProgram* Gl3dPrograms::compile(const Shader& shader, std::string& err) {
    std::string body = strip_pragmas(shader.source());
    std::string vs = std::string("#version 330 core\n#define VERTEX 1\n") + COMMON + VERTEX_PRELUDE + "#line 1\n" + body;
    std::string fs = std::string("#version 330 core\n#define FRAGMENT 1\n") + COMMON + FRAGMENT_PRELUDE + "#line 1\n" + body;
    unsigned id = build(vs, fs, &err);
    if (!id) return nullptr;
    Gl3dProgram p;
    p.id = id;
    fill_locations(p, shader);
    auto [it, ok] = _programs.emplace(shader.id(), std::move(p));
    (void)ok;
    return &it->second;
}

const Gl3dProgram* Gl3dPrograms::fallback() {
    if (!_fallback_tried) {
        // Set before the build, so a failure is warned about once and not retried. From then on
        // this returns null, which callers of get() have to handle as well.
        _fallback_tried = true;
        const Shader& s = *StandardMaterial3D::builtin_shader();
        std::string body = strip_pragmas(s.source());
        std::string err;
        _fallback.id = build(std::string("#version 330 core\n#define VERTEX 1\n") + COMMON + VERTEX_PRELUDE + "#line 1\n" + body,
                             std::string("#version 330 core\n#define FRAGMENT 1\n") + COMMON + FRAGMENT_PRELUDE + "#line 1\n" + body,
                             &err);
        if (_fallback.id) fill_locations(_fallback, s);
        else warn("[3d] the fallback material does not compile: ", err);
    }
    return _fallback.id ? &_fallback : nullptr;
}

// Tries the cheap answers first: the fallback for a null or invalid shader, then a cached program,
// then the fallback again for an id that failed before. Only an unknown id is compiled, and that
// needs a current context.
const Gl3dProgram* Gl3dPrograms::get(const Shader* shader) {
    if (!shader || !shader->is_valid()) return fallback();
    auto it = _programs.find(shader->id());
    if (it != _programs.end()) return &it->second;
    if (_failed.count(shader->id())) return fallback();
    std::string err;
    const Gl3dProgram* p = compile(*shader, err);
    if (!p) {
        // Remembering the failure keeps a broken shader from being compiled again on each request.
        _failed[shader->id()] = true;
        // Recorded on the shader, which logs it once.
        const_cast<Shader*>(shader)->report_error(err);
        return fallback();
    }
    return p;
}

} // namespace eng
