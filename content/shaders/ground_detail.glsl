// Painted map ground with splat-mapped detail layers: splat_a weighs grass,
// sand, dirt and rock, splat_b snow, metal, organic and paving; each layer
// tiles by its entry of tile_a / tile_b (metres). A plaza picture lies over
// the town square. hq 0 skips the detail layers.
#pragma render unshaded cull_back
uniform sampler2D tex;
uniform sampler2D splat_a; // hint: black
uniform sampler2D splat_b; // hint: black
uniform vec2 map_size = vec2(100.0, 100.0);
uniform sampler2D d_grass;
uniform sampler2D d_sand;
uniform sampler2D d_dirt;
uniform sampler2D d_rock;
uniform sampler2D d_snow;
uniform sampler2D d_metal;
uniform sampler2D d_organic;
uniform sampler2D d_paving;
uniform sampler2D d_water;
uniform vec4 tile_a = vec4(4.5, 5.0, 5.0, 7.0);
uniform vec4 tile_b = vec4(6.0, 6.0, 8.0, 3.5);
uniform sampler2D plaza_tex; // hint: transparent
uniform vec2 plaza_center = vec2(0.0, 0.0);
uniform float plaza_half = 0.0;
uniform int hq = 1;
uniform float detail_bias = 0.0;
uniform int water_q = 1;
uniform vec4 sky_col = vec4(0.62, 0.72, 0.82, 1.0);

#ifdef VERTEX
out vec2 v_uv;
out vec2 v_xz;
void main() {
    vec3 wp = (world_matrix() * vec4(POSITION, 1.0)).xyz;
    v_uv = UV;
    v_xz = wp.xz;
    gl_Position = to_clip(wp);
}
#endif

#ifdef FRAGMENT
in vec2 v_uv;
in vec2 v_xz;

vec3 layer(sampler2D t, float tile) {
    return texture(t, v_xz / max(tile, 0.01), detail_bias).rgb;
}

void main() {
    vec3 base = texture(tex, v_uv).rgb;
    vec3 c = base;
    if (hq > 0) {
        vec4 a = texture(splat_a, v_uv);
        vec4 b = texture(splat_b, v_uv);
        float wsum = dot(a, vec4(1.0)) + dot(b, vec4(1.0));
        if (wsum > 0.001) {
            vec3 d = layer(d_grass, tile_a.x) * a.r + layer(d_sand, tile_a.y) * a.g +
                     layer(d_dirt, tile_a.z) * a.b + layer(d_rock, tile_a.w) * a.a +
                     layer(d_snow, tile_b.x) * b.r + layer(d_metal, tile_b.y) * b.g +
                     layer(d_organic, tile_b.z) * b.b + layer(d_paving, tile_b.w) * b.a;
            d /= wsum;
            float dl = dot(d, vec3(0.2126, 0.7152, 0.0722));
            // The painted colour stays; the detail adds its light and dark grain.
            c = base * mix(vec3(1.0), vec3(dl * 2.0), 0.55 * clamp(wsum, 0.0, 1.0));
        }
        float water = clamp((base.b - max(base.r, base.g)) * 4.0, 0.0, 1.0);
        if (water_q > 0 && water > 0.0) {
            vec2 flow = vec2(TIME * 0.03, TIME * 0.02);
            vec3 w = texture(d_water, v_xz / 6.0 + flow).rgb;
            vec3 wet = mix(base, w * base * 2.0, 0.5);
            wet = mix(wet, sky_col.rgb, 0.15 * float(water_q));
            c = mix(c, wet, water);
        }
    }
    if (plaza_half > 0.0) {
        vec2 puv = (v_xz - plaza_center) / (2.0 * plaza_half) + 0.5;
        if (all(greaterThanEqual(puv, vec2(0.0))) && all(lessThanEqual(puv, vec2(1.0)))) {
            vec4 p = texture(plaza_tex, puv);
            c = mix(c, p.rgb, p.a);
        }
    }
    FRAG_COLOR = finish(vec4(c, 1.0));
}
#endif
