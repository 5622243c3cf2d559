// Vfx3D: the data layers of the look file. Shakes, particles, flashes,
// lightning and mesh layers added to any kind, each over its own window of k.
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "effects/vfx3d.hpp"

namespace tol {

namespace {

constexpr double TAU = 6.283185307179586;
constexpr double DEG = 3.141592653589793 / 180.0;

float f(double v) {
    return static_cast<float>(v);
}

// A rotation by a about y sends +x to (cos a, 0, -sin a), so callers negate an angle measured from
// x towards z. With -90 degrees, +x lands on +z.
glm::mat3 turn_y(double a) {
    return glm::mat3(glm::rotate(glm::mat4(1.0f), f(a), glm::vec3(0, 1, 0)));
}

// Takes degrees. The product works right to left: a vector is turned about z first, then x, then
// y.
glm::mat3 euler_yxz(glm::vec3 deg) {
    const glm::mat4 one(1.0f);
    return glm::mat3(glm::rotate(one, f(deg.y * DEG), {0, 1, 0}) *
                     glm::rotate(one, f(deg.x * DEG), {1, 0, 0}) *
                     glm::rotate(one, f(deg.z * DEG), {0, 0, 1}));
}

eng::Json vec_json(glm::vec3 v) {
    return eng::Json::array({v.x, v.y, v.z});
}

// One copy of a mesh layer: its place on the arrangement, turn, delay and size.
struct Copy {
    glm::vec3 o{0.0f};
    // The turn is in radians, the delay is a share of the layer's window (not of k), and jit
    // multiplies the scale.
    double turn = 0.0, delay = 0.0, jit = 1.0;
};

} // namespace

double Vfx3D::xlen_of(const eng::Json& L) const {
    return eng::jbool(L, "len") ? length / PPU : 1.0;
}

// The turn comes before the division, so the stretch acts on scene z whatever the aim. The mesh
// part of _layer builds the same two steps into its frame matrix; if they drift apart, one "at"
// lands in different places for a flash and a mesh.
glm::vec3 Vfx3D::_frame_pos(glm::vec3 p, const eng::Json& L) const {
    if (eng::jbool(L, "aim", true)) p = turn_y(-_aim()) * p;
    if (eng::jbool(L, "gz", true)) p.z /= f(SIN_E);
    return p;
}

// Resolves an entry to a plain object: a string is looked up by name, and an object with "use" is
// laid over that preset. An unknown name or an entry of another type gives an empty object, so
// callers need no null check.
eng::Json Vfx3D::_preset(const eng::Json& entry) const {
    const eng::Json& presets = eng::jget(looks(), "presets");
    if (entry.is_string()) {
        const eng::Json& p = eng::jget(presets, entry.get<std::string>());
        return p.is_object() ? p : eng::Json::object();
    }
    if (!entry.is_object()) return eng::Json::object();
    if (!entry.contains("use")) return entry;
    const eng::Json& base =
        entry["use"].is_string() ? eng::jget(presets, entry["use"].get<std::string>()) : eng::Json::object();
    // A "use" inside the preset is not followed.
    eng::Json out = base.is_object() ? base : eng::Json::object();
    // Keys are replaced whole, so nested arrays and objects are not merged. A preset {n: 4, ar: 1}
    // under an entry with n = 8 gives n = 8 and ar = 1.
    for (auto it = entry.begin(); it != entry.end(); ++it)
        out[it.key()] = it.value();
    out.erase("use");
    return out;
}

// The kinds are tested in a fixed order and the first key found decides: a layer with both "shake"
// and "flash" only shakes. Setup and random draws happen here once; what changes over time is left
// to the closures pushed to _anims.
void Vfx3D::_layer(const eng::Json& L) {
    if (!L.is_object()) return;
    const double U = eng::jbool(L, "abs") ? 1.0 : _unit();
    if (eng::jbool(L, "need_aim") && !_aimed) return;
    const double t0 = eng::jnum(L, "t0", 0.0);
    // Holds L and U by reference, so it must not be captured by an _anims closure. The length
    // stretch comes before the aim turn, which keeps it along the layer's own x.
    auto at_of = [&](glm::vec3 def) {
        glm::vec3 p = _vec(eng::jget(L, "at"), def) * f(U);
        p.x *= f(xlen_of(L));
        return _frame_pos(p, L);
    };

    if (L.contains("shake")) {
        const double amount = eng::jnum(L, "shake", 0.0) * (remote ? 0.5 : 1.0);
        bool done = false;
        // The flag lives in the closure, so the shake fires on the first call with k at or past t0
        // and then stays quiet. The position is read at that moment, not when the layer is built.
        _anims.push_back([this, t0, amount, done](double k, double) mutable {
            if (done || k < t0) return;
            done = true;
            shake_at(global_position(), amount);
        });
        return;
    }
    if (L.contains("parts")) {
        eng::Json s = L;
        s["preset"] = L["parts"];
        // Radii given as multiples of U override plain "r" and "r0". With U = 2 and rk = 0.5, r
        // becomes PPU.
        if (L.contains("rk")) s["r"] = eng::jnum(L, "rk") * U * PPU;
        if (L.contains("r0k")) s["r0"] = eng::jnum(L, "r0k") * U * PPU;
        // Without an angle here, _parts would fall back to the angle member instead of _aim().
        if (!L.contains("ang")) s["ang"] = _aim();
        if (L.contains("at")) s["at3"] = vec_json(at_of(glm::vec3(0.0f)));
        // "len" here is the layer's flag; a line emission keeps the effect's length.
        s.erase("len");
        _parts(s);
        return;
    }
    if (L.contains("flash")) {
        // The default height goes through at_of as well, so it grows with U: at U = 2 the flash
        // sits at y = 1.
        _flash2(at_of({0.0f, 0.5f, 0.0f}), eng::jnum(L, "flash", 1.0) * U, t0, L);
        return;
    }
    if (L.contains("bolts")) {
        const int n = static_cast<int>(eng::jnum(L, "bolts", 0.0));
        const double r = eng::jnum(L, "r", 0.4) * U;
        const bool around = eng::jstr(L, "from", "sky") == "around";
        // The height is not multiplied by U, unlike the radius above.
        const double h = eng::jnum(L, "h", around ? 1.2 : 11.0);
        const double jag = eng::jnum(L, "jag", 0.5), w = eng::jnum(L, "w", 0.16);
        const double stagger = eng::jnum(L, "stagger", 0.08);
        for (int i = 0; i < n; ++i) {
            const double a = _rng.randf_range(0.0, TAU);
            const glm::vec2 d(f(std::cos(a)), f(std::sin(a)));
            glm::vec3 top, foot;
            // "around" runs bolts from one point above the centre out to a ring of radius r.
            // Otherwise each foot lies at a random distance up to r, with its top h above it and
            // shifted a little sideways.
            if (around) {
                top = {0.0f, f(h), 0.0f};
                foot = _g(d * f(r * PPU)) + glm::vec3(0.0f, f(_rng.randf_range(0.2, 1.6)), 0.0f);
            } else {
                foot = _g(d * f(_rng.randf_range(0.0, r * PPU)));
                top = foot + glm::vec3(f(_rng.randf_range(-1.2, 1.2)), f(h), -1.0f);
            }
            // Bolts follow one another: with t0 = 0.1 and the default stagger, the third gets 0.1
            // + 2 * 0.08 = 0.26.
            _bolt_line(top, foot, jag, w, t0 + i * stagger);
        }
        return;
    }

    // ---- mesh layer ----
    const bool quad = L.contains("bill") && L["bill"].is_string();
    eng::MeshRef mesh = quad ? unit_quad() : _fx_mesh(eng::jstr(L, "mesh", "plane"));
    if (!mesh) return;
    // A "bill" string is itself the texture name, so "tex" is not read for such a layer.
    const std::string tex = quad ? L["bill"].get<std::string>() : eng::jstr(L, "tex", "glow");
    const glm::vec2 uv = _v2(eng::jget(L, "uv"), glm::vec2(1.0f)),
                    off = _v2(eng::jget(L, "off"), glm::vec2(0.0f));
    eng::Json params = {
        {"intensity", eng::jnum(L, "inten", 2.4)},
        {"core", eng::jnum(L, "core", 0.8)},
        {"color", L.contains("c1") ? L["c1"] : eng::Json("core")},
        {"color2", L.contains("c2") ? L["c2"] : eng::Json("edge")},
        {"uv_scale", {uv.x, uv.y}},
        {"uv_offset", {off.x, off.y}},
        {"noise_amt", eng::jnum(L, "noise", 0.0)},
        {"rim", eng::jnum(L, "rim", 0.0)},
        {"rim_glow", eng::jnum(L, "rimg", 0.0)},
        {"uv_rim", eng::jnum(L, "uvrim", 0.0)},
        {"erode_soft", eng::jnum(L, "soft", 0.18)},
        {"erode_glow", eng::jnum(L, "eglow", 0.0)},
        {"polar", eng::jnum(L, "polar", 0.0)},
    };
    const glm::vec2 scroll = _v2(eng::jget(L, "scroll"), glm::vec2(0.0f));
    const glm::vec2 nuv = _v2(eng::jget(L, "nuv"), glm::vec2(1.0f));
    const glm::vec2 nscroll = _v2(eng::jget(L, "nscroll"), glm::vec2(0.0f));
    params["scroll"] = {scroll.x, scroll.y};
    params["uv2_scale"] = {nuv.x, nuv.y};
    params["scroll2"] = {nscroll.x, nscroll.y};
    const eng::Json& edge = eng::jget(L, "edge");
    // Optional keys enter params only when well formed; a malformed one is ignored rather than
    // passed on to _mat.
    if (edge.is_array() && edge.size() == 4) params["edge"] = edge;
    if (L.contains("cover") && L["cover"].is_number()) params["cover"] = L["cover"];
    const eng::Json& sweep = eng::jget(L, "sweep");
    // The three numbers are the head's start, its end and the sweep length. The per-frame code
    // relies on this check before it moves the head.
    const bool sweeps = sweep.is_array() && sweep.size() >= 3 && sweep[0].is_number() &&
                        sweep[1].is_number() && sweep[2].is_number();
    if (sweeps) params["sweep_len"] = sweep[2];
    if (L.contains("ntex") && L["ntex"].is_string()) params["tex2"] = L["ntex"];
    eng::MaterialRef mat = _mat(tex, params);
    if (L.contains("prio") && L["prio"].is_number()) mat->set_render_priority(L["prio"].get<int>());
    // The pop below writes the uniform directly, so this base value carries GLOW_GAIN itself,
    // while params hold the plain number.
    const float i0 = f(eng::jnum(L, "inten", 2.4) * GLOW_GAIN);
    const eng::Json& erode = eng::jget(L, "erode");
    const bool erodes = erode.is_array() && erode.size() == 2 && erode[0].is_number() && erode[1].is_number();
    const double e0 = erodes ? erode[0].get<double>() : 0.0, e1 = erodes ? erode[1].get<double>() : 0.0;
    const double sw0 = sweeps ? sweep[0].get<double>() : 0.0, sw1 = sweeps ? sweep[1].get<double>() : 0.0;
    if (erodes) mat->set_uniform("erode", f(std::clamp(e0, 0.0, 1.0)));
    if (sweeps) mat->set_uniform("sweep_head", f(sw0));

    // A missing, zero or negative count still gives one copy. One copy gets its own mesh instance;
    // more share a multimesh.
    const int n = std::max(1, static_cast<int>(eng::jnum(L, "n", 1.0)));
    eng::MeshInstance3D* single = nullptr;
    eng::MeshInstance3D* under = nullptr;
    eng::MultiMeshRef mm;
    eng::Node3D* node = nullptr;
    if (n > 1) {
        mm = _mm(mesh, mat, n);
        // Only the multimesh reference comes back from the call above, so its node is picked up as
        // the newest child. Adding another child between the two lines would pick the wrong node.
        node = dynamic_cast<eng::Node3D*>(get_children().back());
    } else {
        single = _mi(mesh, mat);
        node = single;
        // Only a single, non-billboard mesh in a bright enough colour gets the black backing,
        // which reuses the layer's texture, uv placement and polar setting.
        if (!quad && eng::jbool(L, "under") && luminance(color) > 0.8 * UNDER_LUM) {
            eng::MaterialRef dm = _mat(tex, {{"color", "black"},
                                             {"color2", "black"},
                                             {"intensity", 0.0},
                                             {"core", 0.0},
                                             {"cover", UNDER_COVER},
                                             {"uv_scale", params["uv_scale"]},
                                             {"uv_offset", params["uv_offset"]},
                                             {"polar", params["polar"]}});
            dm->set_render_priority(-1);
            under = _mi(mesh, dm);
        }
    }

    // Copies: place, turn, delay and size drawn once.
    const std::string arr = eng::jstr(L, "arr", "ring");
    const double ar = eng::jnum(L, "ar", 0.0), side = eng::jnum(L, "side", 0.0), yj = eng::jnum(L, "yj", 0.0);
    const double ring_off = eng::jnum(L, "ring_off", 0.0) * DEG;
    const bool face = eng::jbool(L, "face", true), rnd_yaw = eng::jbool(L, "rnd_yaw");
    const double stagger = eng::jnum(L, "stagger", 0.0), rnd_t = eng::jnum(L, "rnd_t", 0.0);
    const double jit = eng::jnum(L, "jit", 0.0);
    std::vector<Copy> copies(static_cast<std::size_t>(n));
    // Each draw advances _rng, so adding, dropping or reordering one changes all later random
    // looks for the same generator state.
    for (int i = 0; i < n; ++i) {
        Copy& c = copies[std::size_t(i)];
        c.turn = eng::jnum(L, "yaw", 0.0) * DEG;
        if (n > 1) {
            if (arr == "line") {
                // Copies sit at the middle of equal slots: ar = 4 and n = 4 give x = 0.5, 1.5, 2.5
                // and 3.5.
                c.o = {f(ar * (i + 0.5) / n), 0.0f, f(_rng.randf_range(-1.0, 1.0) * side)};
            } else if (arr == "rand") {
                const double a = _rng.randf_range(0.0, TAU);
                // The square root spreads copies evenly over the disc's area; a plain random
                // radius would crowd the centre.
                c.o = glm::vec3(f(std::cos(a)), 0.0f, f(std::sin(a))) * f(ar * std::sqrt(_rng.randf()));
            } else {
                const double a = TAU * i / n + ring_off;
                c.o = glm::vec3(f(std::cos(a)), 0.0f, f(std::sin(a))) * f(ar);
                // Turning by -a points a copy's own +x outwards. With n = 4 and no ring_off, copy
                // 1 sits at (0, 0, ar) and its +x faces +z.
                if (face) c.turn -= a;
            }
            c.o.y += f(_rng.randf_range(-1.0, 1.0) * yj);
        }
        if (rnd_yaw) c.turn += _rng.randf_range(0.0, TAU);
        c.delay = i * stagger + _rng.randf() * rnd_t;
        c.jit = 1.0 + _rng.randf_range(-jit, jit);
    }

    const glm::vec3 at0 = _vec(eng::jget(L, "at"), glm::vec3(0.0f));
    // An absent end value takes the start value, so the layer then holds its place; s1 does the
    // same for size.
    const glm::vec3 at1 = _vec(eng::jget(L, "at1"), at0);
    const glm::vec3 s0 = _vec(eng::jget(L, "s0"), glm::vec3(1.0f));
    const glm::vec3 s1 = _vec(eng::jget(L, "s1"), s0);
    const glm::mat3 rot = euler_yxz(_vec(eng::jget(L, "rot"), glm::vec3(0.0f)));
    const float xlen = f(xlen_of(L));
    const float xslen = eng::jbool(L, "slen") ? f(length / PPU) : 1.0f;
    // The floor keeps the division by win finite when t1 is at or before t0.
    const double win = std::max(0.001, eng::jnum(L, "t1", 1.0) - t0);
    const double spin = eng::jnum(L, "spin", 0.0) * DEG, grow = eng::jnum(L, "grow", 1.0);
    const double alpha = eng::jnum(L, "alpha", 1.0), fin = std::max(0.001, eng::jnum(L, "fin", 0.08));
    const double fout = eng::jnum(L, "fout", 0.5), pop = eng::jnum(L, "pop", 0.0);
    const std::string ease = eng::jstr(L, "ease", "out"), mease = eng::jstr(L, "mease", "out");
    // The frame as a matrix: the aim turn, then the stretch along z.
    glm::mat3 frame = eng::jbool(L, "aim", true) ? turn_y(-_aim()) : glm::mat3(1.0f);
    // Mesh axes are multiplied by this frame too, so the stretch affects shape as well as place.
    if (eng::jbool(L, "gz", true))
        frame = glm::mat3(glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1.0f / f(SIN_E))) * frame;
    const float uu = f(U);
    // The multimesh takes the overall alpha once here; each copy's fade is written to its instance
    // colour every frame.
    if (n > 1) _sp(static_cast<eng::GeometryInstance3D*>(node), "alpha", f(alpha));

    // The closure copies the values read from L and keeps no reference to the layer, so the Json
    // need not outlive this call. It does use this, through life, _cb and the helpers.
    _anims.push_back([=, this](double k, double t) {
        // Maps k to the layer's own 0 to 1: with t0 = 0.2 and t1 = 0.7, k = 0.45 gives 0.5.
        // Outside that range the node is hidden and the rest is skipped.
        const double kl = (k - t0) / win;
        const bool on = kl >= 0.0 && kl <= 1.0;
        node->set_visible(on);
        if (under) under->set_visible(on);
        if (!on) return;
        // Elapsed time in the units of life, so spin is a rate: 90 degrees over win = 0.5 and life
        // = 2 makes a quarter turn in all.
        const double tl = kl * win * life;
        mat->set_uniform("t", f(t));
        // Starts at (1 + pop) times the base and settles by 15% of the window.
        if (pop > 0.0) mat->set_uniform("intensity", f(i0 * (1.0 + pop * (1.0 - smoothstep(0.0, 0.15, kl)))));
        // The square makes erosion start slowly: halfway through, only a quarter of the change is
        // done.
        if (erodes) mat->set_uniform("erode", f(std::clamp(e0 + (e1 - e0) * kl * kl, 0.0, 1.0)));
        // The factor runs the ease ahead of the window; its argument reaches 1 at kl of about
        // 0.71.
        if (sweeps) mat->set_uniform("sweep_head", f(sw0 + (sw1 - sw0) * _ease_out(1.4 * kl)));
        const glm::vec3 p0 = at0 + (at1 - at0) * f(_ease(kl, mease));
        auto place = [&](glm::vec3 o) {
            glm::vec3 p = (p0 + o) * uu;
            p.x *= xlen;
            return frame * p;
        };
        if (single) {
            const Copy& c = copies[0];
            glm::vec3 sc = (s0 + (s1 - s0) * f(_ease(kl, ease))) * uu * f(c.jit);
            sc.x *= xslen;
            // Fades in over fin and out from fout to the end. With the defaults, kl = 0.04 gives
            // half of alpha, and so does kl = 0.75.
            const float a = f(alpha * std::min(1.0, kl / fin) * (1.0 - smoothstep(fout, 1.0, kl)));
            _sp(single, "alpha", a);
            const glm::vec3 pos = place(c.o);
            const double r = c.turn + spin * tl;
            if (quad) {
                _place_bill(single, pos, sc.x, sc.y, r);
                return;
            }
            // Right to left: scale, spin about the mesh's own y, tilt by rot, turn, then frame.
            // Spinning before the tilt keeps a tilted mesh turning about its own axis.
            const glm::mat3 axes =
                frame * turn_y(c.turn) * rot * turn_y(spin * tl) *
                glm::mat3(glm::vec3(sc.x, 0, 0), glm::vec3(0, sc.y, 0), glm::vec3(0, 0, sc.z));
            single->set_transform({axes, pos});
            if (under) {
                // Multiplying on the left widens along scene x and z, whatever the mesh's turn, so
                // the backing shows past the edges.
                const glm::mat3 wide(glm::vec3(1.04f, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1.04f));
                under->set_transform({wide * axes, pos - glm::vec3(0.0f, 0.01f, 0.0f)});
                _sp(under, "alpha", a);
            }
            return;
        }
        for (int i = 0; i < n; ++i) {
            const Copy& c = copies[std::size_t(i)];
            // Squeezes the copy's life into what remains after its delay: delay 0.4 and kl 0.7
            // give 0.3 / 0.6 = 0.5. The floor guards against a delay near or above 1.
            const double ki = std::clamp((kl - c.delay) / std::max(0.05, 1.0 - c.delay), 0.0, 1.0);
            if (kl < c.delay) {
                // A waiting copy still owns its slot in the multimesh, so it is shrunk to almost
                // nothing and made transparent.
                mm->set_instance_transform(i, {glm::mat3(0.0001f), glm::vec3(0.0f)});
                mm->set_instance_color(i, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
                continue;
            }
            const double ek = _ease(ki, ease);
            const glm::vec3 sc = (s0 + (s1 - s0) * f(ek)) * uu * f(c.jit);
            const float g = f(1.0 + (grow - 1.0) * ek);
            // Growth widens the arrangement in x and z only; heights stay. With grow = 2 and ek =
            // 0.5, offsets are 1.5 times as wide.
            const glm::vec3 pos = place(c.o * glm::vec3(g, 1.0f, g));
            const double r = c.turn + spin * tl;
            glm::mat3 axes;
            if (quad) {
                const glm::vec3 cr = _cb[0], cu = _cb[1];
                const float cs = f(std::cos(r)), sn = f(std::sin(r));
                // The roll mixes the first two _cb axes, so the quad stays in their plane however
                // far it turns.
                axes = glm::mat3((cr * cs + cu * sn) * sc.x, (-cr * sn + cu * cs) * sc.y, _cb[2]);
            } else {
                axes = frame * turn_y(c.turn) * rot * turn_y(spin * tl) *
                       glm::mat3(glm::vec3(sc.x, 0, 0), glm::vec3(0, sc.y, 0), glm::vec3(0, 0, sc.z));
            }
            mm->set_instance_transform(i, {axes, pos});
            mm->set_instance_color(
                i,
                glm::vec4(1.0f, 1.0f, 1.0f, f(std::min(1.0, ki / fin) * (1.0 - smoothstep(fout, 1.0, ki)))));
        }
    });
}

} // namespace tol
