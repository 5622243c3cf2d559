// Second pass of the hero outline: a shell a few pixels wider than the hero,
// drawn over everything except the silhouette the mask pass marked.
#pragma render unshaded cull_none blend_mix depth_write_off fog_off
uniform vec4 color = vec4(0.37, 0.91, 1.0, 1.0);
uniform float width_px = 2.5;

#ifdef VERTEX
void main() {
    mat4 w = world_matrix();
    vec4 clip = to_clip((w * vec4(POSITION, 1.0)).xyz);
    vec2 dir = (PROJECTION_MATRIX * VIEW_MATRIX * vec4(mat3(w) * outline_direction(), 0.0)).xy;
    float len = length(dir);
    if (len > 1e-5) clip.xy += dir / len * width_px * 2.0 / VIEWPORT_SIZE * clip.w;
    // Just in front of the near plane: the silhouette's depth of 0 still wins.
    clip.z = -clip.w * 0.9999;
    gl_Position = clip;
}
#endif

#ifdef FRAGMENT
void main() {
    FRAG_COLOR = finish(color);
}
#endif
