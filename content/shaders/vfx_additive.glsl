// Skill effect pieces: glowing colour added over the scene, while `cover`
// darkens what lies behind (premultiplied blend: rgb adds, alpha covers).
// tex is the shape, tex2 a noise that distorts it; colour runs from `color`
// in the body to `color2` at the edges, with a hot core; erode dissolves,
// sweep reveals along u, edge fades the borders, frames is a flipbook
// (columns, rows, frame, -), polar maps the texture around the centre.
#pragma render unshaded cull_none blend_premul depth_write_off fog_off
uniform sampler2D tex;
uniform sampler2D tex2;
uniform vec4 color = vec4(1.0, 1.0, 1.0, 1.0);
uniform vec4 color2 = vec4(1.0, 1.0, 1.0, 1.0);
uniform float grad = 1.0;
uniform float body = 2.3;
uniform float cover = 0.85;
uniform float intensity = 1.6;
uniform float core = 0.6;
uniform float alpha = 1.0;
uniform float t = 0.0;
uniform float noise_amt = 0.0;
uniform float rim = 0.0;
uniform float rim_glow = 0.0;
uniform float uv_rim = 0.0;
uniform float polar = 0.0;
uniform float erode = 0.0;
uniform float erode_soft = 0.1;
uniform float erode_glow = 0.0;
uniform float sweep_head = 2.0;
uniform float sweep_len = 10.0;
uniform float rgba = 0.0;
uniform vec2 uv_scale = vec2(1.0, 1.0);
uniform vec2 uv_offset = vec2(0.0, 0.0);
uniform vec2 scroll = vec2(0.0, 0.0);
uniform vec2 uv2_scale = vec2(1.0, 1.0);
uniform vec2 scroll2 = vec2(0.0, 0.0);
uniform vec4 edge = vec4(0.0, 0.0, 0.0, 0.0);
uniform vec4 frames = vec4(1.0, 1.0, 0.0, 0.0);

#ifdef VERTEX
out vec2 v_uv;
out vec3 v_normal;
out vec3 v_world;
out vec4 v_color;
void main() {
    mat4 w = world_matrix();
    vec3 wp = (w * vec4(POSITION, 1.0)).xyz;
    v_uv = UV;
    v_normal = mat3(w) * NORMAL;
    v_world = wp;
    v_color = COLOR * INSTANCE_COLOR;
    gl_Position = to_clip(wp);
}
#endif

#ifdef FRAGMENT
in vec2 v_uv;
in vec3 v_normal;
in vec3 v_world;
in vec4 v_color;
void main() {
    vec2 uv = v_uv;
    if (polar > 0.5) {
        vec2 d = uv - 0.5;
        uv = vec2(atan(d.y, d.x) / 6.28318 + 0.5, length(d) * 2.0);
    }
    vec2 base_uv = uv;
    uv = uv * uv_scale + uv_offset + scroll * t;
    vec2 n = texture(tex2, base_uv * uv2_scale + scroll2 * t).rg - 0.5;
    uv += n * noise_amt;
    if (frames.x * frames.y > 1.0) {
        float f = floor(mod(frames.z, frames.x * frames.y));
        vec2 cell = vec2(mod(f, frames.x), floor(f / frames.x));
        uv = (cell + fract(uv)) / frames.xy;
    }
    vec4 s = texture(tex, uv);
    float shape = rgba > 0.5 ? s.a : s.r * s.a;
    // Border fades in texture space: u start, u end, v start, v end.
    if (edge.x > 0.0) shape *= smoothstep(0.0, edge.x, base_uv.x);
    if (edge.y > 0.0) shape *= smoothstep(0.0, edge.y, 1.0 - base_uv.x);
    if (edge.z > 0.0) shape *= smoothstep(0.0, edge.z, base_uv.y);
    if (edge.w > 0.0) shape *= smoothstep(0.0, edge.w, 1.0 - base_uv.y);
    // Reveal along u: visible between head - len and head.
    float sweep = smoothstep(sweep_head - sweep_len - 0.05, sweep_head - sweep_len, base_uv.x) *
                  (1.0 - smoothstep(sweep_head - 0.02, sweep_head, base_uv.x));
    shape *= sweep;
    float glow_edge = 0.0;
    if (erode > 0.0) {
        float nv = texture(tex2, base_uv * 1.7).r;
        float cut = smoothstep(erode - erode_soft, erode, nv);
        glow_edge = (1.0 - cut) * step(erode - erode_soft * 2.0, nv) * erode_glow;
        shape *= cut;
    }
    float r = 0.0;
    if (rim > 0.0) {
        vec3 view = normalize(CAMERA_POSITION - v_world);
        r = pow(1.0 - abs(dot(normalize(v_normal), view)), 2.0) * rim;
        shape = max(shape * (1.0 - rim * 0.6), r);
    }
    if (uv_rim > 0.0) shape *= mix(1.0, smoothstep(0.0, 0.5, abs(base_uv.y - 0.5) * 2.0), uv_rim);
    vec3 col = rgba > 0.5 ? s.rgb * color.rgb : mix(color2.rgb, color.rgb, mix(1.0, clamp(shape * body, 0.0, 1.0), grad));
    col *= v_color.rgb;
    float hot = smoothstep(0.55, 1.0, shape) * core;
    vec3 light = col * shape * intensity + vec3(hot) + col * (r * rim_glow + glow_edge);
    float a = clamp(alpha * color.a, 0.0, 1.0);
    float coverage = clamp(shape * cover, 0.0, 1.0) * a;
    FRAG_COLOR = finish(vec4(light * a, coverage));
}
#endif
