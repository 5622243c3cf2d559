// Ink outline of props that fade near the hero: fades with them.
#pragma render unshaded cull_none blend_mix depth_write_off
#include "ink_outline_common.glsli"
#ifdef FRAGMENT
void main() {
    vec2 d = v_world.xz - hero_pos.xz;
    float near = 1.0 - smoothstep(2.0, 4.0, length(d));
    float above = smoothstep(hero_pos.y - 0.5, hero_pos.y + 0.5, v_world.y);
    FRAG_COLOR = finish(vec4(INK, mix(1.0, 0.2, near * above)));
}
#endif
