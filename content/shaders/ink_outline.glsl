// Cartoon ink outline, drawn as a next pass after the base pass.
#pragma render unshaded cull_none
#include "ink_outline_common.glsli"
#ifdef FRAGMENT
void main() {
    FRAG_COLOR = finish(vec4(INK, 1.0));
}
#endif
