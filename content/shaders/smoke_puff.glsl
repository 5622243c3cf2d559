// Instanced rising smoke puffs on upright quads turned to the camera. Per
// instance custom (phase 0..1, scale): each puff rises by up to `rise` metres
// over `period` seconds, growing and fading, with a hot core at its start.
#pragma render unshaded cull_none blend_mix depth_write_off
uniform vec4 color = vec4(0.45, 0.45, 0.48, 0.55);
uniform vec4 core = vec4(1.0, 0.55, 0.2, 1.0);
uniform float rise = 2.5;
uniform float period = 3.0;
uniform float size = 1.0;

#ifdef VERTEX
out vec2 v_uv;
out float v_life;
void main() {
    mat4 w = world_matrix();
    float life = fract(TIME / max(period, 0.01) + INSTANCE_CUSTOM.x);
    float s = size * max(INSTANCE_CUSTOM.y, 0.01) * (0.5 + life);
    vec3 right = vec3(VIEW_MATRIX[0][0], VIEW_MATRIX[1][0], VIEW_MATRIX[2][0]);
    vec3 up = vec3(VIEW_MATRIX[0][1], VIEW_MATRIX[1][1], VIEW_MATRIX[2][1]);
    vec3 centre = w[3].xyz + vec3(0.0, life * rise, 0.0);
    vec3 wp = centre + (right * POSITION.x + up * POSITION.y) * s;
    v_uv = UV;
    v_life = life;
    gl_Position = to_clip(wp);
}
#endif

#ifdef FRAGMENT
in vec2 v_uv;
in float v_life;
void main() {
    float d = length(v_uv * 2.0 - 1.0);
    float disc = 1.0 - smoothstep(0.4, 1.0, d);
    vec4 c = mix(core, color, smoothstep(0.0, 0.25, v_life));
    c.a *= disc * (1.0 - v_life) * smoothstep(0.0, 0.08, v_life);
    FRAG_COLOR = finish(c);
}
#endif
