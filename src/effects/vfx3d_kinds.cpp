// Vfx3D: the shared composite pieces (flashes, impacts, ground marks,
// lightning, the cast burst) and the builders of the base kinds. A builder
// creates every piece once; its steps only place and fade them.
#include <algorithm>
#include <cmath>

#include "effects/vfx3d.hpp"
#include "engine/scene3d/primitive_meshes.hpp"

namespace tol {

namespace {

// Assembles effects from ground decals, camera-facing billboards, strips and generated meshes.
// install_kinds puts the builders into the table that _ready consults; each builder creates its
// pieces, often through the shared helpers, and adds steps to _anims. A step receives k, the share
// of the life passed, and t, the age in seconds, and sets transforms and alpha from them. Steps
// hold copies of the builder's locals and reach the effect through this, so later changes to
// fields such as life or radius do not reach the copies. Ground sizes and tube radii are in canvas
// px, heights and billboard sizes in metres.
constexpr double TAU = 6.283185307179586;

// Materials take colours as JSON, here as four numbers with alpha last.
eng::Json col_json(const eng::Color& c) {
    return eng::Json::array({c.r, c.g, c.b, c.a});
}

glm::vec2 unit2(double a) {
    return {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
}

// Narrows the double timing arithmetic to the float that vectors and shader values use.
float f(double v) {
    return static_cast<float>(v);
}

} // namespace

// Green weighs most, so equal numbers do not look equally bright: the default colour (0.37, 0.9,
// 1.0) gives about 0.79, while pure blue gives 0.07.
double Vfx3D::luminance(const eng::Color& c) {
    return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
}

// With no glow and only cover, the piece can darken but not add light. The lower render priority
// draws it before the bright pieces above it. The caller still has to place it.
eng::MeshInstance3D* Vfx3D::_dark_decal(const std::string& tex, double cover) {
    eng::MeshInstance3D* d = _decal(
        tex, {{"color", "black"}, {"color2", "black"}, {"intensity", 0.0}, {"core", 0.0}, {"cover", cover}});
    d->material_override()->set_render_priority(-1);
    return d;
}

// ---- shared pieces ----

void Vfx3D::_flash2(glm::vec3 p, double s, double delay, const eng::Json& L) {
    // A share of the life, not seconds; the floor keeps the division in the step from hitting
    // zero.
    const double dur = std::max(0.01, eng::jnum(L, "dur", 0.35));
    const eng::Json c1 = L.is_object() && L.contains("c1") ? L["c1"] : eng::Json("light");
    const eng::Json c2 = L.is_object() && L.contains("c2") ? L["c2"] : eng::Json("core");
    // The ring falls back to another colour than the rays, but a given c2 replaces both.
    const eng::Json c2ring = L.is_object() && L.contains("c2") ? L["c2"] : eng::Json("edge");
    auto* rays = _bill(eng::jstr(L, "tex", "flash_rays"),
                       {{"intensity", 3.2}, {"core", 1.6}, {"color", c1}, {"color2", c2}});
    auto* ring = _bill("shock", {{"intensity", 3.0}, {"core", 0.8}, {"color", c2ring}, {"color2", "edge"}});
    auto* glow = _bill("glow", {{"intensity", 2.0}, {"core", 1.2}});
    // Drawn once while building; a draw inside the step would make the rays jump every frame.
    const double roll = _rng.randf_range(0.0, TAU);
    _anims.push_back([=, this](double k, double) {
        // Local progress of the flash: with delay 0.2 and dur 0.35, a k of 0.375 gives 0.5.
        const double kk = std::clamp((k - delay) / dur, 0.0, 1.0);
        // Hidden before the delay and once finished, so the three pieces cost no drawing outside
        // their window.
        const bool on = k >= delay && kk < 1.0;
        rays->set_visible(on);
        ring->set_visible(on);
        glow->set_visible(on);
        if (!on) return;
        const double e = _ease_out(kk);
        // The rays grow from 0.6 to 1.4 times s and the ring from 0.3 to 1.6, so the ring
        // overtakes the rays while both fade.
        _place_bill(rays, p, s * (0.6 + 0.8 * e), -1.0, roll);
        _sp(rays, "alpha", f(1.0 - smoothstep(0.15, 0.9, kk)));
        _place_bill(ring, p, s * (0.3 + 1.3 * e));
        _sp(ring, "alpha", f(1.0 - smoothstep(0.2, 1.0, kk)));
        _place_bill(glow, p, 1.1 * s * (0.8 + 0.4 * e));
        _sp(glow, "alpha", f(0.8 * (1.0 - smoothstep(0.0, 0.7, kk))));
    });
}

// Like _flash2 but with two pieces and a fixed window of 0.35 of the life. The pieces stay visible
// throughout and are hidden by alpha alone.
void Vfx3D::_impact(glm::vec3 p, double s, double delay) {
    auto* rays = _bill("flash_rays", {{"intensity", 4.0}, {"core", 1.2}});
    auto* ring = _bill("shock", {{"intensity", 3.0}, {"core", 0.8}});
    _anims.push_back([=, this](double k, double) {
        const double kk = std::clamp((k - delay) / 0.35, 0.0, 1.0);
        const double e = _ease_out(kk);
        // Before the delay kk is clamped to 0, where the fade would still give full alpha, so the
        // wait needs its own test.
        const bool early = k < delay;
        // The roll comes from the delay, so a row of impacts with different delays looks varied
        // without random draws: 0.2 gives 1.4 radians.
        _place_bill(rays, p, s * (0.5 + 0.7 * e), -1.0, delay * 7.0);
        _sp(rays, "alpha", early ? 0.0f : f(1.0 - smoothstep(0.2, 1.0, kk)));
        _place_bill(ring, p, s * (0.4 + 1.1 * e));
        _sp(ring, "alpha", early ? 0.0f : f(0.9 * (1.0 - smoothstep(0.1, 0.8, kk))));
    });
}

// until is a length counted from the delay, not an end point: delay 0.2 with until 0.5 finishes at
// k = 0.7. The piece turns at 0.8 radians per second, whatever the life.
void Vfx3D::_flash(const std::string& tex, double h, double s, double until, double delay) {
    auto* b = _bill(tex, {{"intensity", 2.4}, {"core", 0.8}});
    _anims.push_back([=, this](double k, double t) {
        const double kk = std::clamp((k - delay) / std::max(0.01, until), 0.0, 1.0);
        _place_bill(b, {0.0f, f(h), 0.0f}, s * (0.55 + 0.6 * _ease_out(kk)), -1.0, 0.8 * t);
        _sp(b, "alpha", k < delay ? 0.0f : f(1.0 - smoothstep(0.35, 1.0, kk)));
    });
}

// A spinning decal at the effect's origin, d px across. It uses the whole life after the delay;
// fout is passed on to _fade, and amt scales the alpha.
void Vfx3D::_ground_mark(const std::string& tex, double d, double amt, double delay, double spin, double fout,
                         bool dark) {
    auto* mark = _decal(tex, {{"intensity", 1.9}, {"core", 0.4}});
    eng::MeshInstance3D* under = nullptr;
    // Bright colours barely show on light ground, so above 0.55 luminance the mark gets a dark
    // copy even when the caller does not ask for one.
    if (dark || luminance(color) > UNDER_LUM) {
        under = _dark_copy(mark, UNDER_COVER);
        // A child of the mark: 1.04 times its size, 0.045 m above the ground.
        under->set_transform({glm::mat3(glm::vec3(1.04f, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1.04f)),
                              glm::vec3(0.0f, -0.005f, 0.0f)});
    }
    _anims.push_back([=, this](double k, double t) {
        // Stretches what is left after the delay to 0..1: with delay 0.2, k = 0.6 gives 0.5. The
        // floor covers a delay of 1.
        const double kk = std::clamp((k - delay) / std::max(0.01, 1.0 - delay), 0.0, 1.0);
        // Grows from 0.85 to 1.05 times d; the factor 3 brings the easing input to 1 after a third
        // of the time.
        const double sz = d * (0.85 + 0.2 * _ease_out(3.0 * kk));
        _place_decal(mark, {0, 0}, t * spin, sz, sz, 0.05);
        const float a = k < delay ? 0.0f : f(amt * _fade(kk, 0.06, fout));
        // Both pieces share one alpha, so the dark copy never outlasts its mark.
        _sp(mark, "alpha", a);
        if (under) _sp(under, "alpha", a);
    });
}

// Darkens the ground beneath an expanding ring. R is a radius and decals take full widths, hence
// the 2: the width goes from 0.6 R to 2.5 R. At 0.03 m it lies below the marks at 0.05 m.
void Vfx3D::_under_ring(double R, double delay) {
    auto* d = _dark_decal("ring_soft", 0.5);
    _anims.push_back([=, this](double k, double) {
        const double kk = std::clamp((k - delay) / 0.55, 0.0, 1.0);
        const double sz = 2.0 * R * (0.3 + 0.95 * _ease_out(kk));
        _place_decal(d, {0, 0}, 0.0, sz, sz, 0.03);
        _sp(d, "alpha", k < delay ? 0.0f : f(0.85 * (1.0 - smoothstep(0.35, 1.0, kk))));
    });
}

// Placed once with a random turn, as it neither moves nor grows; the step changes only its alpha.
void Vfx3D::_scorch(double d) {
    auto* s = _dark_decal("ground_cave", 0.6);
    _place_decal(s, {0, 0}, _rng.randf_range(0.0, TAU), d, d, 0.045);
    _anims.push_back([=, this](double k, double) { _sp(s, "alpha", f(_fade(k, 0.1, 0.6))); });
}

// Builds a jagged line from a to b in metres, with jag as the largest sideways offset. A glow of 0
// or less leaves out the wider halo.
void Vfx3D::_bolt_line(glm::vec3 a, glm::vec3 b, double jag, double w, double delay, double glow) {
    // About one segment per 0.7 m, within 6 to 16: a 5 m line gets 7, and anything under 4.9 m
    // gets 6.
    const int segs = std::clamp(static_cast<int>(glm::length(b - a) / 0.7f), 6, 16);
    // One list for both pieces, so the glow zigzags with the core.
    std::vector<double> offs(static_cast<std::size_t>(segs + 1), 0.0);
    // The first and last offsets stay 0, so the line meets a and b exactly.
    for (int i = 1; i < segs; ++i)
        offs[std::size_t(i)] = _rng.randf_range(-jag, jag);
    // Scale 0 with offset 0.5 holds u at the middle of the texture, so the brightness varies only
    // across the line and not along it.
    const eng::Json uv = {{"uv_scale", {0.0, 1.0}}, {"uv_offset", {0.5, 0.0}}};
    eng::Json core_p = uv;
    core_p["intensity"] = 2.6;
    core_p["core"] = 1.6;
    // The core is mixed halfway to white, so it reads as hotter than the halo around it.
    core_p["color"] = col_json(color.lerp(eng::Color(1, 1, 1, color.a), 0.5f));
    core_p["color2"] = col_json(color);
    auto* core = _mi(_bolt_mesh(a, b, jag, w, segs, offs), _mat("glow", core_p));
    eng::MeshInstance3D* halo = nullptr;
    if (glow > 0.0) {
        eng::Json glow_p = uv;
        glow_p["intensity"] = 2.2;
        glow_p["core"] = 0.3;
        // glow multiplies the core's width; only the width differs between the two meshes.
        halo = _mi(_bolt_mesh(a, b, jag, w * glow, segs, offs), _mat("glow", glow_p));
        halo->set_sorting_offset(0.1f);
    }
    _anims.push_back([=, this](double k, double t) {
        // Flickers between 0.3 and 1.0 about 11 times a second. It holds until 0.25 of the life
        // after the delay and is gone at 0.6 after it.
        const double fl =
            k < delay ? 0.0
                      : (0.65 + 0.35 * std::sin(70.0 * t)) * (1.0 - smoothstep(delay + 0.25, delay + 0.6, k));
        _sp(core, "alpha", f(fl));
        if (halo) _sp(halo, "alpha", f(0.75 * fl));
    });
}

// The opening burst of a lasting effect. The ring, its shadow and the column run on t in seconds,
// so they take the same 0.75 s for a short and a long buff. dur only serves to convert times for
// the helpers that work in k. A look can switch the burst off with "no_burst".
void Vfx3D::_cast_burst(double dur) {
    if (eng::jbool(look, "no_burst")) return;
    auto* ring = _decal("ring_thin", {{"intensity", 3.2}, {"core", 1.0}});
    auto* dark = _dark_decal("ring_soft", 0.5);
    // A tapering column, 16 px in radius at the foot, 12 at the top and 3.2 m high.
    auto* col = _mi(_tube_mesh(16.0, 12.0, 3.2), _mat("streaks", {{"intensity", 2.8},
                                                                  {"core", 1.0},
                                                                  {"edge", {0.0, 0.0, 0.05, 0.6}},
                                                                  {"uv_scale", {3.0, 1.0}},
                                                                  {"scroll", {0.0, -3.0}}}));
    _anims.push_back([=, this](double, double t) {
        ring->set_visible(t < 0.75);
        dark->set_visible(t < 0.75);
        col->set_visible(t < 0.7);
        // The pieces have just been hidden, so the rest of a long life skips the work below.
        if (t >= 0.75) return;
        // The ring spreads from 30 to 190 px across in about half a second; its shadow stays 5%
        // wider, so a dark rim shows around it.
        const double rr = 30.0 + 160.0 * _ease_out(t / 0.55);
        _place_decal(ring, {0, 0}, 0.0, rr, rr, 0.07);
        _sp(ring, "alpha", f(1.0 - smoothstep(0.3, 0.7, t)));
        _place_decal(dark, {0, 0}, 0.0, 1.05 * rr, 1.05 * rr, 0.03);
        _sp(dark, "alpha", f(0.8 * (1.0 - smoothstep(0.25, 0.65, t))));
        const float c = f(0.6 + 0.65 * _ease_out(t / 0.3));
        // The column widens from 0.6 to 1.25 times its radius and rises from 0.3 to full height,
        // both from its foot on the ground.
        col->set_transform({glm::mat3(glm::vec3(c, 0, 0), glm::vec3(0, f(0.3 + 0.7 * _ease_out(t / 0.25)), 0),
                                      glm::vec3(0, 0, c)),
                            glm::vec3(0.0f)});
        _sp(col, "t", f(t));
        // The short ramp over 0.06 s keeps the column from popping in; it has faded out when it is
        // hidden at 0.7 s.
        _sp(col, "alpha", f(std::min(1.0, t / 0.06) * (1.0 - smoothstep(0.3, 0.7, t))));
    });
    // Spreads and lives in k over a life of dur: about 0.4 s and 0.7 s for any dur.
    const double per = 1.0 / std::max(0.5, dur);
    _flash2({0.0f, 1.1f, 0.0f}, 2.6, 0.0, {{"dur", 0.4 * per}});
    _parts_look({{"n", 18},
                 {"from", "ring"},
                 {"r", 14},
                 {"out", {3, 6}},
                 {"up", {2, 5}},
                 {"h", {0.3, 1.2}},
                 {"spread", 0.05 * per},
                 {"plife", 0.7 * per},
                 {"size", 0.55},
                 {"stretch", 0.08}});
}

// Draws up to n copies of one mesh through a single node. The node stays in the effect; the caller
// keeps the returned multimesh and moves the copies through it in a step. An n of 0 or less gives
// an empty set.
eng::MultiMeshRef Vfx3D::_mm(eng::MeshRef mesh, eng::MaterialRef material, int n) {
    auto mm = std::make_shared<eng::MultiMesh>();
    mm->set_mesh(std::move(mesh));
    mm->set_use_colors(true);
    mm->set_instance_count(std::max(0, n));
    for (int i = 0; i < n; ++i) {
        // Copies start tiny and transparent, so none shows at the origin before a step places it.
        // The scale is not quite 0, which keeps the matrix invertible.
        mm->set_instance_transform(i, {glm::mat3(0.0001f), glm::vec3(0.0f)});
        mm->set_instance_color(i, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
    }
    auto* node = add<eng::MultiMeshInstance3D>("Copies", mm);
    node->set_material_override(std::move(material));
    node->set_cast_shadow(false);
    return mm;
}

// Scale -1 with offset 1 turns both texture axes around, so 0.2 reads 0.8. slen sets the length of
// the sweep whose head position the caller's step moves.
eng::Json Vfx3D::_arc_params(double inten, double slen) {
    return {{"intensity", inten},
            {"core", 1.2},
            {"uv_scale", {-1.0, -1.0}},
            {"uv_offset", {1.0, 1.0}},
            {"edge", {0.0, 0.0, 0.25, 0.04}},
            {"sweep_len", slen}};
}

// ---- kinds ----

void Vfx3D::_build_slash() {
    // A floor of 18 px keeps slashes of tiny radius readable: a radius of 10 gives 32.4 px, one of
    // 40 gives 72.
    const double r = std::max(double(radius), 18.0) * 1.8, h = _h;
    // A punch has no arc, only an impact at 0.6 of the reach in the aimed direction, at the
    // effect's height.
    if (_style("") == "punch") {
        _impact(_g(unit2(angle) * f(0.6 * r)) + glm::vec3(0.0f, f(h), 0.0f), 1.7, 0.0);
        return;
    }
    // The arc spans 1.3 radians to each side of the aim, about 149 degrees in all, and reaches
    // slightly past r.
    auto* arc = _mi(_arc_mesh(0.35 * r, 1.05 * r, angle - 1.3, angle + 1.3, h + 0.45, h - 0.25, 20),
                    _mat(eng::jstr(look, "slash_tex", "ribbon"), _arc_params(2.8, 1.5)));
    _anims.push_back([=, this](double k, double) {
        // The easing input reaches 1 at k = 0.4, and the head runs on to 1.12, past the end of the
        // arc. The fade starts only at 0.55, after the sweep.
        _sp(arc, "sweep_head", f(_ease_out(2.5 * k) * 1.12));
        _sp(arc, "alpha", f(1.0 - smoothstep(0.55, 1.0, k)));
    });
}

void Vfx3D::_build_ring() {
    auto* ring = _decal("ring_thin", {{"intensity", 3.0}, {"core", 0.8}});
    const double R = radius;
    _anims.push_back([=, this](double k, double) {
        // The width grows from 0.7 R to 2.4 R, so the ring ends a little outside the effect's
        // radius.
        const double sz = 2.0 * R * (0.35 + 0.85 * _ease_out(k));
        _place_decal(ring, {0, 0}, 0.0, sz, sz, 0.06);
        _sp(ring, "alpha", f(1.0 - smoothstep(0.35, 1.0, k)));
    });
}

// Warns of a coming hit: a steady rim shows the area, a filling disc the time left, and a turning
// circle gives the style. It relies on the life being equal to the wait before the hit.
void Vfx3D::_build_telegraph() {
    const std::string style = _style("");
    const bool gravity = style == "gravity";
    const double R = radius;
    // A circle named in the look goes before the style's own texture.
    const std::string circle_tex = eng::jstr(look, "circle", gravity ? "swirl" : "circle_rune");
    auto* rim = _decal("ring_thin", {{"intensity", 2.2}, {"core", 0.4}});
    // Set once because it never changes size; at 2.1 R it frames the disc, which stops at 2 R.
    _place_decal(rim, {0, 0}, 0.0, 2.1 * R, 2.1 * R, 0.05);
    auto* fill = _decal("ring_soft", {{"intensity", 1.6}, {"core", 0.2}});
    auto* circle = _decal(circle_tex, {{"intensity", 1.8}, {"core", 0.3}});
    eng::MeshInstance3D* sky = nullptr;
    // Only the orbital style has this thin column, 14 m high, which brightens as the hit comes
    // nearer.
    if (style == "orbital")
        sky = _mi(_tube_mesh(0.12 * R, 0.12 * R, 14.0), _mat("streaks", {{"intensity", 2.0},
                                                                         {"core", 0.6},
                                                                         {"edge", {0.0, 0.0, 0.0, 0.4}},
                                                                         {"uv_scale", {2.0, 1.0}},
                                                                         {"scroll", {0.0, -2.0}}}));
    const double turn = gravity ? 5.0 : 1.2;
    _anims.push_back([=, this](double k, double t) {
        _sp(rim, "alpha", f(0.75 + 0.25 * std::sin(18.0 * t)));
        // Reaches the whole circle exactly when the skill lands.
        const double fs = 2.0 * R * std::max(0.05, k);
        // The three decals lie at 0.05, 0.055 and 0.06 m, so that they do not flicker against each
        // other in the depth test.
        _place_decal(fill, {0, 0}, 0.0, fs, fs, 0.055);
        _sp(fill, "alpha", 0.7f);
        _place_decal(circle, {0, 0}, t * turn, 1.9 * R, 1.9 * R, 0.06);
        _sp(circle, "alpha", f(0.45 + 0.45 * k));
        if (sky) {
            _sp(sky, "t", f(t));
            _sp(sky, "alpha", f(0.25 + 0.5 * k));
        }
    });
    // Looping sparks are drawn from the rim towards the centre for as long as the warning lasts.
    if (gravity)
        _parts({{"preset", "sparks"},
                {"n", 16},
                {"from", "ring"},
                {"r", R},
                {"inward", true},
                {"h", {0.1, 0.8}},
                {"spread", 0.7},
                {"plife", 0.35},
                {"stretch", 0.08},
                {"loop", true}});
}

// Flies a head from the effect's height to the target, then shows a hit there. For lightning a
// full-length line takes the place of the tail.
void Vfx3D::_build_bolt() {
    const std::string style = _style("tracer");
    const bool orb = style == "orb", lightning = style == "lightning";
    const glm::vec3 a(0.0f, f(_h), 0.0f);
    const glm::vec3 b = _g(to) + glm::vec3(0.0f, f(0.9 * _h), 0.0f);
    // The flight's share of the life. With 0.25 s of travel in 0.39 s it is 0.64; a life
    // lengthened by the look lowers the share, but the flight still takes 0.25 s.
    const double trav = _travel / std::max(life, 0.001);
    auto* head = _bill(orb ? "glow" : "flare", {{"intensity", 2.6}, {"core", 1.0}});
    auto* hit = _bill(orb ? "ring_soft" : "shock", {{"intensity", 2.4}, {"core", 0.6}});
    eng::MeshInstance3D* tail = nullptr;
    if (lightning)
        _bolt_line(a, b, 0.25, 0.08);
    else
        tail = _strip("comet", {{"intensity", 2.4}, {"core", 0.6}});
    const float dist = glm::length(b - a);
    // A target on top of the start has no direction; any unit vector will do and avoids dividing
    // by zero.
    const glm::vec3 dir = dist > 1e-5f ? (b - a) / dist : glm::vec3(1, 0, 0);
    _anims.push_back([=, this](double k, double t) {
        const double fr = std::clamp(k / std::max(0.01, trav), 0.0, 1.0);
        const glm::vec3 p = a + (b - a) * f(fr);
        // Turns false on arrival: head and tail vanish in the same step in which the hit appears.
        const bool flying = fr < 1.0;
        _place_bill(head, p, orb ? 0.9 : 0.7, -1.0, 6.0 * t);
        _sp(head, "alpha", flying ? 1.0f : 0.0f);
        if (tail) {
            // The tail is at most 1.8 m and never longer than the path flown, so it does not stick
            // out behind the start.
            const float back = std::min(1.8f, dist * f(fr));
            _place_strip(tail, p - dir * back, p, orb ? 0.16 : 0.1);
            _sp(tail, "alpha", flying ? 1.0f : 0.0f);
        }
        // Progress of the hit over what remains of the life: with a share of 0.64, k = 0.82 gives
        // 0.5.
        const double hk = std::clamp((k - trav) / std::max(0.01, 1.0 - trav), 0.0, 1.0);
        _place_bill(hit, b, 0.6 + hk);
        _sp(hit, "alpha", flying ? 0.0f : f(1.0 - hk));
    });
}

// All styles share a turning ground mark and a rising column of light; the style then adds its own
// pieces. Any style not named below, or none, gets the rising crosses.
void Vfx3D::_build_heal() {
    const std::string style = _style("");
    const double R = std::max(double(radius), 24.0);
    _ground_mark(eng::jstr(look, "circle", "circle_holy_b"), 2.0 * R, 0.9, 0.0, 1.2);
    auto* col = _mi(_tube_mesh(0.45 * R, 0.4 * R, 2.4), _mat("streaks", {{"intensity", 2.0},
                                                                         {"core", 0.5},
                                                                         {"edge", {0.0, 0.0, 0.05, 0.6}},
                                                                         {"uv_scale", {2.0, 1.0}},
                                                                         {"scroll", {0.0, -1.5}}}));
    _anims.push_back([=, this](double k, double t) {
        _sp(col, "t", f(t));
        _sp(col, "alpha", f(_fade(k, 0.12, 0.5)));
    });
    if (style == "sanctuary") {
        // One wing for each side, 1.05 m from the centre; s is copied into the step, so each keeps
        // its own side.
        for (int s : {-1, 1}) {
            auto* wing = _bill("wing", {{"intensity", 3.6}, {"core", 1.0}});
            _anims.push_back([=, this](double k, double) {
                const double e = _ease_out(2.0 * k);
                const float ws = f(2.4 * (0.6 + 0.4 * e));
                // The axes are read in every step, not copied at build time, so the wings keep
                // facing a camera that moves. Subtracting back puts them 0.3 m behind the figure
                // as seen from it.
                const glm::vec3 cr = _cb[0], cu = _cb[1], back = _cb[2];
                const glm::vec3 c = cr * f(1.05 * s) + glm::vec3(0.0f, f(1.7 + 0.25 * e), 0.0f) - back * 0.3f;
                // The right wing is the left one mirrored.
                wing->set_transform({glm::mat3(cr * f(-s) * ws, cu * ws, back), c});
                _sp(wing, "alpha", f(0.9 * _fade(k, 0.1, 0.6)));
            });
        }
        _parts_look({{"n", 12},
                     {"from", "disc"},
                     {"r", 0.9 * R},
                     {"out", {0, 0.4}},
                     {"up", {-0.2, 0.3}},
                     {"h", {1.5, 3.2}},
                     {"spread", 0.5}},
                    "feathers");
    } else if (style == "rally") {
        // Dividing by PPU turns the radius in px into a billboard size in metres: R = 40 gives
        // about 3.7 m.
        _flash("spike", 1.0, 2.2 * R / PPU, 0.5);
        _parts_look({{"n", 14},
                     {"from", "ring"},
                     {"r", 0.5 * R},
                     {"out", {0.5, 1.5}},
                     {"up", {2, 4}},
                     {"h", {0, 0.4}},
                     {"spread", 0.3}});
    } else if (style == "nanites") {
        _parts({{"preset", "nanites"},
                {"n", 30},
                {"from", "disc"},
                {"r", 0.8 * R},
                {"r0", 0.2 * R},
                {"orbit", 5},
                {"h", {0.2, 1.8}},
                {"spread", 0.2},
                {"plife", 0.8}});
        _parts_look({{"n", 8},
                     {"from", "disc"},
                     {"r", 0.6 * R},
                     {"out", {0, 0.3}},
                     {"up", {1.5, 2.5}},
                     {"h", {0.3, 1.0}},
                     {"spread", 0.5}},
                    "crosses");
    } else {
        _parts_look({{"n", 10},
                     {"from", "disc"},
                     {"r", 0.7 * R},
                     {"out", {0, 0.3}},
                     {"up", {1.5, 2.5}},
                     {"h", {0.2, 0.9}},
                     {"spread", 0.5}},
                    "crosses");
    }
}

// A capsule around the body that lasts as long as the shield. Any style other than psi and holy is
// tiled like hex; holy keeps the hex texture with a wider tiling, and psi uses noise.
void Vfx3D::_build_shield() {
    const std::string style = _style("hex");
    const bool psi = style == "psi", hex = !psi && style != "holy";
    // The step works in seconds, so the pop at the start and the fade at the end take equally long
    // for every duration.
    const double dur = life;
    auto* cap =
        _mi(eng::make_capsule(0.62f, 2.25f, 24, 8),
            _mat(psi ? "noise" : "hex", {{"intensity", 3.2},
                                         {"core", 0.6},
                                         {"rim", 1.0},
                                         {"uv_scale", hex ? eng::Json{4.0, 2.0} : eng::Json{2.0, 1.5}},
                                         {"scroll", {0.0, 0.25}},
                                         {"noise_amt", psi ? 0.5 : 0.0},
                                         {"uv2_scale", {2.0, 2.0}},
                                         {"scroll2", {0.1, 0.4}}}));
    _anims.push_back([=, this](double, double t) {
        const double intro = std::clamp(t / 0.18, 0.0, 1.0);
        // The shell snaps inwards from 1.35 to its true size within 0.18 s.
        const float s = f(1.35 - 0.35 * _ease_out(intro));
        cap->set_transform({glm::mat3(s), glm::vec3(0.0f, 1.05f, 0.0f)});
        const double pulse = 0.85 + 0.15 * std::sin(9.0 * t);
        // Starts at 2.5 times the normal strength and settles to 1 as the shell closes.
        const double flash = 1.0 + 1.5 * (1.0 - intro);
        _sp(cap, "t", f(t));
        // The last factor fades the shell over its final 0.25 s, so it is gone when the effect is
        // freed.
        _sp(cap, "alpha", f(0.9 * pulse * flash * std::clamp((dur - t) / 0.25, 0.0, 1.0)));
    });
    if (style == "holy") _ground_mark("circle_holy", 70.0, 0.85, 0.0, 1.0);
    if (psi)
        _parts({{"preset", "wisps"},
                {"n", 8},
                {"from", "body"},
                {"r", 14},
                {"out", {0, 0.2}},
                {"up", {0.6, 1.2}},
                {"h", {0.2, 1.5}},
                {"spread", 1.0},
                {"plife", 0.25},
                {"loop", true},
                {"size", 0.55}});
}

// Keeps a circle under the bearer for the whole duration and opens with the cast burst. The
// particles take their times as shares of the life, so their lifetime is worked out from dur.
void Vfx3D::_build_buff() {
    const double dur = life;
    auto* circle = _decal(eng::jstr(look, "circle", "circle_rune"), {{"intensity", 1.9}, {"core", 0.3}});
    _anims.push_back([=, this](double, double t) {
        const double intro = _ease_out(std::clamp(t / 0.3, 0.0, 1.0));
        // Closes in from 112 to 70 px over the first 0.3 s, while the alpha falls from its opening
        // peak to 0.95.
        const double sz = 70.0 * (1.6 - 0.6 * intro);
        _place_decal(circle, {0, 0}, 1.5 * t, sz, sz, 0.05);
        _sp(circle, "alpha", f((0.95 + 0.8 * (1.0 - intro)) * std::clamp((dur - t) / 0.3, 0.0, 1.0)));
    });
    // The aura tube pulses between 0.33 and 0.55 and ends with the same 0.3 s fade as the circle.
    if (_style("") == "aura") {
        auto* aura = _mi(_tube_mesh(20.0, 16.0, 2.3), _mat("streaks", {{"intensity", 2.0},
                                                                       {"core", 0.4},
                                                                       {"edge", {0.0, 0.0, 0.1, 0.6}},
                                                                       {"uv_scale", {3.0, 1.0}},
                                                                       {"scroll", {0.0, -2.0}}}));
        _anims.push_back([=, this](double, double t) {
            _sp(aura, "t", f(t));
            _sp(aura, "alpha",
                f(0.55 * (0.8 + 0.2 * std::sin(8.0 * t)) * std::clamp((dur - t) / 0.3, 0.0, 1.0)));
        });
    }
    _cast_burst(dur);
    // Each mote lives about 0.9 s for any buff between 1.5 and 18 s.
    const double pl = std::clamp(0.9 / std::max(0.5, dur), 0.05, 0.6);
    _parts_look({{"n", 14},
                 {"from", "body"},
                 {"r", 20},
                 {"out", {0, 0.2}},
                 {"up", {1.4, 2.4}},
                 {"h", {0, 0.4}},
                 {"spread", 1.0},
                 {"plife", pl},
                 {"loop", true},
                 {"grav", 0},
                 {"fade_out", 0.92},
                 {"size", 0.45},
                 {"size_end", 0.15},
                 {"intensity", 2.4}});
}

// Must run before effects are spawned, because _ready looks its builder up once and never again.
// Calling it twice only replaces the same entries. A kind without an entry still gets its data
// layers.
void Vfx3D::install_kinds() {
    builders["slash"] = [](Vfx3D& fx) { fx._build_slash(); };
    builders["ring"] = [](Vfx3D& fx) { fx._build_ring(); };
    builders["telegraph"] = [](Vfx3D& fx) { fx._build_telegraph(); };
    builders["bolt"] = [](Vfx3D& fx) { fx._build_bolt(); };
    builders["heal"] = [](Vfx3D& fx) { fx._build_heal(); };
    builders["shield"] = [](Vfx3D& fx) { fx._build_shield(); };
    builders["buff"] = [](Vfx3D& fx) { fx._build_buff(); };
    layer_builder = [](Vfx3D& fx, const eng::Json& entry) {
        // The entry goes through _preset first; a result that is empty or no object adds nothing
        // to the effect.
        const eng::Json L = fx._preset(entry);
        if (L.is_object() && !L.empty()) fx._layer(L);
    };
}

} // namespace tol
