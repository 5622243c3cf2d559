// Glow shell over a forged weapon: mode 0 a steady glow, 1 a travelling
// ring (ring_tex along the blade), rainbow 0..1 cycles the hue; grow widens
// the shell in metres.
#pragma render unshaded cull_back blend_add depth_write_off fog_off
uniform vec4 glow = vec4(0.37, 0.91, 1.0, 1.0);
uniform float intensity = 0.0;
uniform float grow = 0.0;
uniform float rainbow = 0.0;
uniform int mode = 0;
uniform sampler2D ring_tex;

#ifdef VERTEX
out vec2 v_uv;
out vec3 v_normal;
out vec3 v_world;
void main() {
    mat4 w = world_matrix();
    vec3 wp = (w * vec4(POSITION + NORMAL * (0.01 + grow), 1.0)).xyz;
    v_uv = UV;
    v_normal = mat3(w) * NORMAL;
    v_world = wp;
    gl_Position = to_clip(wp);
}
#endif

#ifdef FRAGMENT
in vec2 v_uv;
in vec3 v_normal;
in vec3 v_world;
void main() {
    vec3 view = normalize(CAMERA_POSITION - v_world);
    float rim = 1.0 - abs(dot(normalize(v_normal), view));
    vec3 c = glow.rgb;
    if (rainbow > 0.0) {
        vec3 rb = 0.5 + 0.5 * cos(6.28318 * (TIME * 0.4 + v_uv.y + vec3(0.0, 0.33, 0.67)));
        c = mix(c, rb, rainbow);
    }
    float a = intensity * (0.35 + 0.65 * rim);
    if (mode == 1) a *= texture(ring_tex, vec2(v_uv.x, fract(v_uv.y - TIME * 0.6))).r;
    FRAG_COLOR = finish(vec4(c * a, 1.0));
}
#endif
