// 2D: a sprite-sheet figure with a one-pixel ink outline around its
// silhouette, flashed toward white by `flash` (0..1) when it is hit.
uniform float flash = 0.0;

#ifdef FRAGMENT
const vec3 INK = vec3(0.04, 0.035, 0.05);
void main() {
    vec4 own = texture(TEXTURE, UV) * COLOR;
    vec2 px = TEXTURE_PIXEL_SIZE;
    float near = max(max(texture(TEXTURE, UV + vec2(px.x, 0.0)).a, texture(TEXTURE, UV - vec2(px.x, 0.0)).a),
                     max(texture(TEXTURE, UV + vec2(0.0, px.y)).a, texture(TEXTURE, UV - vec2(0.0, px.y)).a));
    vec3 rgb = mix(own.rgb, vec3(1.0), clamp(flash, 0.0, 1.0));
    float a = max(own.a, near * COLOR.a);
    FRAG_COLOR = vec4(mix(INK, rgb, own.a / max(a, 1e-4)), a);
}
#endif
