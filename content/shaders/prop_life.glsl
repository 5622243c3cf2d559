// Instanced living props. mode 0 still, 1 plants and cloth waving (wave),
// 2 spinning about the vertical axis through pivot at speed rad/s, 3 bobbing.
// Per instance custom x: the design (0..1) picking one of `designs` columns
// of tex; neighbours move out of step by ph = 0.37 x + 0.23 z.
#pragma render unshaded cull_none
uniform int mode = 0;
uniform float wave = 1.0;
uniform sampler2D tex;
uniform int designs = 1;
uniform vec3 pivot = vec3(0.0, 0.0, 0.0);
uniform float speed = 0.7;

#ifdef VERTEX
out vec2 v_uv;
void main() {
    mat4 w = world_matrix();
    vec3 o = w[3].xyz;
    float ph = 0.37 * o.x + 0.23 * o.z;
    vec3 p = POSITION;
    if (mode == 1) {
        float h = max(p.y, 0.0);
        p.x += sin(TIME * 1.9 + ph + h * 2.5) * 0.06 * wave * h;
        p.z += sin(TIME * 3.4 + ph + h * 4.5) * 0.08 * wave * h;
    } else if (mode == 2) {
        float a = speed * TIME + 3.0 * ph;
        vec3 q = p - pivot;
        p = pivot + vec3(q.x * cos(a) + q.z * sin(a), q.y, -q.x * sin(a) + q.z * cos(a));
    } else if (mode == 3) {
        p.y += sin(TIME * speed * 3.0 + ph) * 0.08;
    }
    float cols = float(max(designs, 1));
    float design = floor(INSTANCE_CUSTOM.x * cols + 0.01);
    v_uv = designs > 1 ? vec2((design + fract(UV.x)) / cols, UV.y) : UV;
    gl_Position = to_clip((w * vec4(p, 1.0)).xyz);
}
#endif

#ifdef FRAGMENT
in vec2 v_uv;
void main() {
    vec4 c = texture(tex, v_uv);
    if (c.a < 0.5) discard;
    FRAG_COLOR = finish(vec4(c.rgb, 1.0));
}
#endif
