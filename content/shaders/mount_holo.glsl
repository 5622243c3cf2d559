// Hologram of a mount being summoned: scan lines in `color`, shown from
// height h0 up to h0 + (h1 - h0) * progress (metres above the model origin).
#pragma render unshaded cull_back blend_add depth_write_off
uniform vec4 color = vec4(0.37, 0.91, 1.0, 1.0);
uniform float h0 = 0.0;
uniform float h1 = 2.0;
uniform float progress = 1.0;

#ifdef VERTEX
out float v_h;
out vec3 v_world;
out vec3 v_normal;
void main() {
    mat4 w = world_matrix();
    vec3 wp = (w * vec4(POSITION, 1.0)).xyz;
    v_h = wp.y - w[3].y;
    v_world = wp;
    v_normal = mat3(w) * NORMAL;
    gl_Position = to_clip(wp);
}
#endif

#ifdef FRAGMENT
in float v_h;
in vec3 v_world;
in vec3 v_normal;
void main() {
    float top = h0 + (h1 - h0) * clamp(progress, 0.0, 1.0);
    if (v_h < h0 || v_h > top) discard;
    float lines = 0.55 + 0.45 * step(0.5, fract(v_h * 12.0 - TIME * 2.0));
    float rim = 1.0 - abs(dot(normalize(v_normal), normalize(CAMERA_POSITION - v_world)));
    float edge = 1.0 - smoothstep(0.0, 0.08, top - v_h);
    float a = color.a * (0.25 + 0.75 * rim) * lines + edge;
    FRAG_COLOR = finish(vec4(color.rgb * a, 1.0));
}
#endif
