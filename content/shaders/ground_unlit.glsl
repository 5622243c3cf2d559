// Flat textured ground, repeated every 1/uv_scale of the plane.
#pragma render unshaded cull_back
uniform sampler2D tex;
uniform vec2 uv_scale = vec2(1.0, 1.0);
uniform int hq = 1;
uniform float detail_bias = 0.0;
uniform int water_q = 1;
uniform vec4 sky_col = vec4(0.62, 0.72, 0.82, 1.0);

#ifdef VERTEX
out vec2 v_uv;
void main() {
    vec3 wp = (world_matrix() * vec4(POSITION, 1.0)).xyz;
    v_uv = UV * uv_scale;
    gl_Position = to_clip(wp);
}
#endif

#ifdef FRAGMENT
in vec2 v_uv;
void main() {
    vec4 c = texture(tex, v_uv, detail_bias);
    FRAG_COLOR = finish(vec4(c.rgb, 1.0));
}
#endif
