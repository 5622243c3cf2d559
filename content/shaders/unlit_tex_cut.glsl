// Unlit textured model that stays opaque but is cut away by a screen-door
// pattern where it would hide the hero.
#pragma render unshaded cull_none
#include "unlit_tex_common.glsli"
#ifdef FRAGMENT
void main() {
    vec4 c = shade();
    if (c.a < 0.5) discard;
    float f = hero_fade();
    vec2 cell = mod(floor(gl_FragCoord.xy), 2.0);
    if (f > 0.5 && cell.x == cell.y) discard;
    FRAG_COLOR = finish(vec4(c.rgb, 1.0));
}
#endif
