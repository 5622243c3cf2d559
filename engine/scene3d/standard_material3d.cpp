/*
 * Holds the shader source the standard materials share and the setters that write its uniforms.
 * Values reach the shader by uniform name, so a name has to match on both sides. Transparency and
 * shading also set state on the base Material, and the two have to change together.
 */
#include "engine/scene3d/standard_material3d.hpp"

namespace eng {

namespace {
// A billboard takes only the position and axis lengths from the world matrix, so the node's
// rotation has no effect; the 2 tested here is Billboard::FIXED_Y, so the enum's order matters.
// Lighting scales colour from 0.45 facing away to 1.0 facing the fixed direction, and emission is
// added afterwards, so shading never darkens it.
const char* STANDARD_CODE = R"(// Built-in standard material.
uniform vec4 albedo = vec4(1.0, 1.0, 1.0, 1.0);
uniform sampler2D albedo_tex; // hint white
uniform int use_vertex_color = 0;
uniform vec4 emission = vec4(0.0, 0.0, 0.0, 0.0);
uniform sampler2D emission_tex; // hint white
uniform int emission_uv = 0; // which UV set the emission map reads
uniform int lit = 0;
uniform int billboard = 0;
uniform float alpha_cut = 0.0;

#ifdef VERTEX
out vec2 v_uv;
out vec2 v_uv2;
out vec4 v_color;
out vec3 v_normal;
void main() {
    mat4 w = world_matrix();
    vec3 wp;
    if (billboard != 0) {
        vec3 right = vec3(VIEW_MATRIX[0][0], VIEW_MATRIX[1][0], VIEW_MATRIX[2][0]);
        vec3 up = billboard == 2 ? vec3(0.0, 1.0, 0.0) : vec3(VIEW_MATRIX[0][1], VIEW_MATRIX[1][1], VIEW_MATRIX[2][1]);
        vec3 sc = vec3(length(w[0].xyz), length(w[1].xyz), length(w[2].xyz));
        wp = w[3].xyz + right * POSITION.x * sc.x + up * POSITION.y * sc.y;
    } else {
        wp = (w * vec4(POSITION, 1.0)).xyz;
    }
    v_uv = UV;
    v_uv2 = UV2;
    v_color = COLOR * INSTANCE_COLOR;
    v_normal = mat3(w) * NORMAL;
    gl_Position = to_clip(wp);
}
#endif

#ifdef FRAGMENT
in vec2 v_uv;
in vec2 v_uv2;
in vec4 v_color;
in vec3 v_normal;
void main() {
    vec4 c = albedo * texture(albedo_tex, v_uv);
    if (use_vertex_color != 0) c *= v_color;
    if (alpha_cut > 0.0 && c.a < alpha_cut) discard;
    if (lit != 0) {
        vec3 n = normalize(v_normal);
        float d = max(dot(n, normalize(vec3(0.4, 1.0, 0.6))), 0.0);
        c.rgb *= 0.45 + 0.55 * d;
    }
    c.rgb += emission.rgb * texture(emission_tex, emission_uv != 0 ? v_uv2 : v_uv).rgb;
    FRAG_COLOR = finish(c);
}
#endif
)";
} // namespace

// Built on the first call and then shared, so materials differ only in their uniforms and state.
const ShaderRef& StandardMaterial3D::builtin_shader() {
    static ShaderRef s = Shader::from_source(STANDARD_CODE, "builtin_standard");
    return s;
}

StandardMaterial3D::StandardMaterial3D() : Material(builtin_shader()) {}

void StandardMaterial3D::set_albedo_texture(const TextureRef& t) { set_uniform("albedo_tex", t); }

void StandardMaterial3D::set_emission_texture(const TextureRef& t, int uv_set) {
    set_uniform("emission_tex", t);
    set_uniform("emission_uv", uv_set);
}

void StandardMaterial3D::set_shaded(bool lit) {
    set_uniform("lit", lit);
    set_unshaded(!lit);
}

void StandardMaterial3D::set_transparency(Transparency t) {
    _transparency = t;
    switch (t) {
    case Transparency::OPAQUE:
        set_blend_mode(BlendMode::NONE);
        set_depth_write(true);
        set_alpha_scissor(0.0f);
        break;
    case Transparency::ALPHA:
        set_blend_mode(BlendMode::MIX);
        set_depth_write(false);
        set_alpha_scissor(0.0f);
        break;
    case Transparency::ALPHA_SCISSOR:
        set_blend_mode(BlendMode::NONE);
        set_depth_write(true);
        set_alpha_scissor(0.5f);
        break;
    case Transparency::ADD:
        set_blend_mode(BlendMode::ADD);
        set_depth_write(false);
        set_alpha_scissor(0.0f);
        break;
    }
}

std::shared_ptr<StandardMaterial3D> StandardMaterial3D::plain(const glm::vec4& colour) {
    auto m = std::make_shared<StandardMaterial3D>();
    m->set_albedo(colour);
    if (colour.a < 1.0f) m->set_transparency(Transparency::ALPHA);
    return m;
}

} // namespace eng
