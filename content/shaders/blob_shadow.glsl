// Soft disc shadow on a flat quad (the disc touches the quad's edges).
#pragma render unshaded cull_none blend_mix depth_write_off
uniform float strength = 0.6;
uniform float softness = 0.5;

#ifdef VERTEX
out vec2 v_uv;
void main() {
    v_uv = UV;
    gl_Position = to_clip((world_matrix() * vec4(POSITION, 1.0)).xyz);
}
#endif

#ifdef FRAGMENT
in vec2 v_uv;
void main() {
    float d = length(v_uv * 2.0 - 1.0);
    float a = strength * (1.0 - smoothstep(1.0 - clamp(softness, 0.001, 1.0), 1.0, d));
    FRAG_COLOR = finish(vec4(0.0, 0.0, 0.0, a));
}
#endif
