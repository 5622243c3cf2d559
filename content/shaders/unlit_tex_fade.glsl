// Unlit textured model that turns see-through where it would hide the hero.
#pragma render unshaded cull_back blend_mix
#include "unlit_tex_common.glsli"
#ifdef FRAGMENT
void main() {
    vec4 c = shade();
    if (c.a < 0.5) discard;
    c.a = mix(1.0, 0.3, hero_fade());
    FRAG_COLOR = finish(c);
}
#endif
