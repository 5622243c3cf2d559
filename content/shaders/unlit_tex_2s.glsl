// Unlit textured model drawn from both sides (leaves, cloth, cards).
#pragma render unshaded cull_none
#include "unlit_tex_common.glsli"
#ifdef FRAGMENT
void main() {
    vec4 c = shade();
    if (c.a < 0.5) discard;
    FRAG_COLOR = finish(vec4(c.rgb, 1.0));
}
#endif
