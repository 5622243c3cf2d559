// First pass of the hero outline seen through walls: marks the hero's
// silhouette at the nearest depth without drawing colour, so that the rim
// pass after it only shows outside the silhouette.
#pragma render unshaded cull_back depth_test_off blend_mix fog_off transparent

#ifdef VERTEX
void main() {
    gl_Position = to_clip((world_matrix() * vec4(POSITION, 1.0)).xyz);
}
#endif

#ifdef FRAGMENT
void main() {
    gl_FragDepth = 0.0;
    FRAG_COLOR = vec4(0.0);
}
#endif
