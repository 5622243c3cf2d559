// Instanced ground decals from a 4 x 4 atlas: per instance a colour and
// custom (cell, strength, -, -).
#pragma render unshaded cull_none blend_mix depth_write_off
uniform sampler2D atlas;

#ifdef VERTEX
out vec2 v_uv;
out vec4 v_color;
out float v_strength;
void main() {
    vec3 wp = (world_matrix() * vec4(POSITION, 1.0)).xyz;
    float cell = floor(INSTANCE_CUSTOM.x + 0.01);
    vec2 origin = vec2(mod(cell, 4.0), floor(cell / 4.0)) * 0.25;
    v_uv = origin + UV * 0.25;
    v_color = INSTANCE_COLOR;
    v_strength = INSTANCE_CUSTOM.y;
    gl_Position = to_clip(wp + vec3(0.0, 0.01, 0.0));
}
#endif

#ifdef FRAGMENT
in vec2 v_uv;
in vec4 v_color;
in float v_strength;
void main() {
    vec4 c = texture(atlas, v_uv) * v_color;
    c.a *= clamp(v_strength, 0.0, 1.0);
    FRAG_COLOR = finish(c);
}
#endif
