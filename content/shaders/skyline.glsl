// Distant skyline band: a picture repeated along u, drawn behind the fog.
#pragma render unshaded cull_none fog_off
uniform sampler2D tex;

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
    vec4 c = texture(tex, v_uv);
    if (c.a < 0.5) discard;
    FRAG_COLOR = finish(vec4(c.rgb, 1.0));
}
#endif
