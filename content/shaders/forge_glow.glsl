// 2D: a soft glow of glow_color around a sprite's silhouette, reaching out
// `width` pixels and breathing with time; the sprite itself drawn over it.
uniform vec4 glow_color = vec4(1.0, 0.8, 0.3, 1.0);
uniform float intensity = 1.0;
uniform float width = 3.0;

#ifdef FRAGMENT
void main() {
    vec4 own = texture(TEXTURE, UV) * COLOR;
    vec2 px = TEXTURE_PIXEL_SIZE * max(width, 0.0);
    float near = 0.0;
    for (int i = 0; i < 8; ++i) {
        float a = 0.785398 * float(i);
        vec2 d = vec2(cos(a), sin(a));
        near = max(near, texture(TEXTURE, UV + d * px).a);
        near = max(near, texture(TEXTURE, UV + d * px * 0.5).a * 0.8);
    }
    float breathe = 0.8 + 0.2 * sin(TIME * 3.0);
    float glow = clamp(near * intensity * breathe, 0.0, 1.0) * glow_color.a * COLOR.a;
    vec3 rgb = mix(glow_color.rgb, own.rgb, own.a);
    FRAG_COLOR = vec4(rgb, max(own.a, glow));
}
#endif
