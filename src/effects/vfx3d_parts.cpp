// Vfx3D: the particle emitter. Every random value is drawn when the emitter
// is built; each frame only evaluates closed-form motion into one multimesh.
#include <algorithm>
#include <cmath>

#include "effects/vfx3d.hpp"

namespace tol {

namespace {

constexpr double TAU = 6.283185307179586;

// The tint is stored only when given, because _parts takes the key's presence as the sign to mix
// colours differently.
eng::Json preset_row(const char* tex, double size, double size_end, double grav, double stretch, double spin,
                     double plife, const char* tint2 = nullptr) {
    eng::Json r = {{"tex", tex},         {"size", size}, {"size_end", size_end}, {"grav", grav},
                   {"stretch", stretch}, {"spin", spin}, {"plife", plife}};
    if (tint2) r["tint2"] = tint2;
    return r;
}

} // namespace

// These rows are defaults: _parts lays the caller's keys over the chosen row, so any value here
// can be overridden for one emission.
const eng::Json Vfx3D::PRESETS = {
    {"sparks", preset_row("flare", 0.42, 0.12, -7.0, 0.09, 0.0, 0.75)},
    {"embers", preset_row("glow", 0.26, 0.08, 2.5, 0.0, 0.0, 0.9, "#ffb347")},
    {"wind", preset_row("flare", 0.34, 0.2, 0.0, 0.3, 0.0, 0.6)},
    {"wisps", preset_row("soul", 0.75, 0.35, 2.0, 0.0, 1.5, 0.9)},
    {"snow", preset_row("snow", 0.42, 0.2, -1.5, 0.0, 3.0, 0.9)},
    {"stars", preset_row("star", 0.6, 0.15, -2.0, 0.0, 2.0, 0.85)},
    {"crosses", preset_row("cross", 0.4, 0.28, 1.0, 0.0, 0.0, 0.9)},
    {"feathers", preset_row("feather", 0.6, 0.45, -0.6, 0.0, 1.6, 1.0)},
    {"debris", preset_row("rock", 0.34, 0.24, -14.0, 0.0, 7.0, 0.8, "#e8d8b8")},
    {"dust", preset_row("smoke", 0.9, 1.8, 0.4, 0.0, 0.6, 0.9, "#e8dcc0")},
    {"shards", preset_row("star", 0.45, 0.1, -9.0, 0.05, 6.0, 0.75)},
    {"bubbles", preset_row("glow", 0.3, 0.12, 1.2, 0.0, 0.0, 0.8)},
    {"nanites", preset_row("glow", 0.2, 0.12, 0.0, 0.0, 0.0, 0.95)},
};

// Holds what the build drew at random and turns it into instance transforms and colours. Particles
// are not changed after the build, and step works only from k, so a skipped or repeated frame
// cannot make the motion drift. Slot i of the multimesh belongs to ps[i], so both must have the
// same count.
struct Vfx3D::Emitter {
    struct Particle {
        glm::vec3 start{0.0f}, vel{0.0f};
        // Birth and life are measured in k; step multiplies by the effect's life to get elapsed
        // time.
        double birth = 0.0, life = 1.0, size = 1.0, roll = 0.0;
        double orbit_r = 0.0, angle0 = 0.0, bob = 0.0;
        glm::vec4 color{1.0f};
    };
    eng::MultiMeshRef mm;
    std::vector<Particle> ps;
    double grav = 0.0, size = 0.4, size_end = 0.1, stretch = 0.0, spin = 0.0;
    double fade_out = 0.85, orbit = 0.0;
    bool inward = false, loop = false;

    void step(const Vfx3D& fx, double k) {
        // Fades the whole emitter towards k = 1, on top of each particle's own fade, so a looping
        // emitter does not cut off abruptly.
        const double gf = 1.0 - smoothstep(fade_out, 1.0, k);
        const glm::vec3 right = fx._cb[0], up = fx._cb[1], back = fx._cb[2];
        const glm::vec3 sink(0.0f, 0.6f, 0.0f);
        for (std::size_t i = 0; i < ps.size(); ++i) {
            const Particle& p = ps[i];
            double a = (k - p.birth) / std::max(0.01, p.life);
            // Age wraps only after birth, so a looping particle still waits for its first start.
            // Birth 0.1 and life 0.4 at k = 0.7 give age 1.5, which wraps to 0.5; without loop the
            // particle is hidden.
            if (loop && k >= p.birth) a = a - std::floor(a);
            if (a < 0.0 || a > 1.0) {
                mm->set_instance_transform(int(i), {glm::mat3(0.0001f), glm::vec3(0.0f)});
                mm->set_instance_color(int(i), glm::vec4(p.color.r, p.color.g, p.color.b, 0.0f));
                continue;
            }
            const double tt = a * p.life * fx.life;
            glm::vec3 pos, vel;
            // Orbit takes precedence over inward. The radius shrinks by 30% over the particle's
            // life, and zero velocity keeps the quad out of the stretched branch.
            if (orbit != 0.0) {
                const double an = p.angle0 + orbit * tt;
                const glm::vec2 d(static_cast<float>(std::cos(an)), static_cast<float>(std::sin(an)));
                pos = _g(d * static_cast<float>(p.orbit_r * (1.0 - 0.3 * a)));
                pos.y = p.start.y + static_cast<float>(0.25 * std::sin(p.bob + 6.0 * tt));
                vel = glm::vec3(0.0f);
            } else if (inward) {
                // Starts at the spawn point and eases to the sink. The velocity is the whole
                // remaining path, used below only for the direction and length of the streak.
                pos = p.start + (sink - p.start) * static_cast<float>(_ease_out(a));
                vel = sink - p.start;
            } else {
                const float t = static_cast<float>(tt);
                // Constant acceleration in closed form: with grav = -7 and tt = 0.5, gravity adds
                // -0.875 to the height and -3.5 to the upward speed.
                pos = p.start + p.vel * t + glm::vec3(0.0f, static_cast<float>(0.5 * grav * tt * tt), 0.0f);
                vel = p.vel + glm::vec3(0.0f, static_cast<float>(grav * tt), 0.0f);
            }
            // Rises over the first 12% of age, then falls with the rest of it. The 1.3 with the
            // clamp holds full opacity until about age 0.23; at 0.5 it is 0.65, before the
            // emitter's fade.
            const double opacity = std::clamp(std::min(1.0, a / 0.12) * (1.0 - a) * 1.3 * gf, 0.0, 1.0);
            const float sz = static_cast<float>((size + (size_end - size) * a) * p.size);
            const float sx = glm::dot(vel, right), sy = glm::dot(vel, up);
            const float speed = std::sqrt(sx * sx + sy * sy);
            glm::mat3 basis;
            // Speed counts only the motion along the first two _cb axes. The threshold avoids
            // dividing by almost zero; slower particles use the roll instead.
            if (stretch > 0.0 && speed > 0.05f) {
                const glm::vec3 ud = (right * sx + up * sy) / speed;
                const glm::vec3 rd = glm::normalize(glm::cross(ud, back));
                // Narrowed across the motion and lengthened along it: stretch 0.09 at speed 5
                // gives 1.45 times the size.
                basis = glm::mat3(rd * sz * 0.55f, ud * sz * static_cast<float>(1.0 + stretch * speed), back);
            } else {
                const double r = p.roll + spin * tt;
                const float c = static_cast<float>(std::cos(r)), s = static_cast<float>(std::sin(r));
                basis = glm::mat3((right * c + up * s) * sz, (-right * s + up * c) * sz, back);
            }
            mm->set_instance_transform(int(i), {basis, pos});
            mm->set_instance_color(int(i),
                                   glm::vec4(p.color.r, p.color.g, p.color.b, static_cast<float>(opacity)));
        }
    }
};

// Here, where the emitter is a complete type.
Vfx3D::Vfx3D() : eng::Node3D("Vfx3D") {}
// Destroying the owned emitters needs their full definition, so this cannot be defaulted where
// Emitter is only declared.
Vfx3D::~Vfx3D() = default;

void Vfx3D::_parts_look(const eng::Json& spec, const std::string& def) {
    eng::Json s = spec.is_object() ? spec : eng::Json::object();
    if (!s.contains("preset")) {
        // Used only when the spec names no preset: the look's "parts" string comes first, then the
        // caller's default.
        const eng::Json& p = eng::jget(look, "parts");
        s["preset"] = p.is_string() ? p.get<std::string>() : def;
    }
    _parts(s);
}

void Vfx3D::_parts(const eng::Json& spec) {
    const eng::Json& sp = spec.is_object() ? spec : eng::Json::object();
    const std::string preset = eng::jstr(sp, "preset", "sparks");
    // An unknown preset name falls back to sparks; the caller's keys still apply on top.
    eng::Json s = PRESETS.contains(preset) ? PRESETS[preset] : PRESETS["sparks"];
    for (auto it = sp.begin(); it != sp.end(); ++it)
        s[it.key()] = it.value();

    int n = static_cast<int>(eng::jnum(s, "n", 12));
    // Tested before the density is applied: a count of zero means no emitter, while a low density
    // still leaves one particle. With n = 12 and density 0.5, six remain.
    if (n <= 0) return;
    const double density = particle_mult ? particle_mult() : 1.0;
    n = std::max(1, static_cast<int>(std::lround(n * (std::isfinite(density) ? density : 1.0))));

    // Colours.
    const bool tinted = s.contains("tint2") && s["tint2"].is_string();
    const eng::Color white(1, 1, 1, 1);
    eng::Color main = color, second = color2.lerp(white, 0.15f);
    // A preset tint is pulled 35% towards the effect's colour, so it still matches the rest.
    // Explicit "c1" and "c2" replace the mixed results afterwards.
    if (tinted) {
        main = _col(s["tint2"]).lerp(color, 0.35f);
        second = main.lerp(color2, 0.5f);
    }
    if (s.contains("c1")) main = _col(s["c1"]);
    if (s.contains("c2")) second = _col(s["c2"]);

    // The material stays white because the tint comes from the instance colours that step writes.
    const eng::Json params = {
        {"intensity", eng::jnum(s, "intensity", 1.8)}, {"core", 0.5}, {"color", "white"}};
    auto mm = std::make_shared<eng::MultiMesh>();
    mm->set_mesh(unit_quad());
    mm->set_use_colors(true);
    mm->set_instance_count(n);
    auto* node = add<eng::MultiMeshInstance3D>("Particles", mm);
    node->set_material_override(_mat(eng::jstr(s, "tex", "flare"), params));
    node->set_cast_shadow(false);

    auto em = std::make_unique<Emitter>();
    em->mm = mm;
    em->grav = eng::jnum(s, "grav", 0.0);
    const double scale = eng::jnum(s, "scale", 1.0);
    em->size = eng::jnum(s, "size", 0.4) * scale;
    em->size_end = eng::jnum(s, "size_end", 0.1) * scale;
    em->stretch = eng::jnum(s, "stretch", 0.0);
    em->spin = eng::jnum(s, "spin", 0.0);
    em->fade_out = eng::jnum(s, "fade_out", 0.85);
    em->orbit = eng::jnum(s, "orbit", 0.0);
    em->inward = eng::jbool(s, "inward");
    em->loop = eng::jbool(s, "loop");

    const double two = eng::jnum(s, "two", 0.4), t0 = eng::jnum(s, "t0", 0.0),
                 spread = eng::jnum(s, "spread", 0.15);
    const double plife = eng::jnum(s, "plife", 0.8);
    const std::string from = eng::jstr(s, "from", "disc");
    // The radii, len and w pass through _g with the ground position; "h" and "at3" are added after
    // it, so they are not in the same units.
    const double r = eng::jnum(s, "r", 30.0), r0 = eng::jnum(s, "r0", 0.0);
    const double ang = eng::jnum(s, "ang", angle), half = eng::jnum(s, "half", 3.141592653589793);
    const double len = eng::jnum(s, "len", length), w = eng::jnum(s, "w", 10.0);
    const glm::vec2 h = _v2(eng::jget(s, "h"), {0.2f, 1.0f});
    const glm::vec2 out = _v2(eng::jget(s, "out"), {1.0f, 3.0f});
    const glm::vec2 upr = _v2(eng::jget(s, "up"), {0.5f, 2.0f});
    const double tan = eng::jnum(s, "tan", 0.0);
    const glm::vec3 at3 = _vec(eng::jget(s, "at3"), glm::vec3(0.0f));
    auto unit = [](double a) {
        return glm::vec2(static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)));
    };

    em->ps.resize(static_cast<std::size_t>(n));
    // Picks a ground point and a direction d for each particle. An unrecognised "from" leaves the
    // point at the centre, with d still random.
    for (Emitter::Particle& p : em->ps) {
        p.color = (_rng.randf() < two ? second : main).to_vec4();
        glm::vec2 d = unit(_rng.randf_range(0.0, TAU));
        glm::vec2 ground(0.0f);
        double dist = 0.0;
        if (from == "disc" || from == "sky") {
            // With r0 = 0 the square root spreads particles evenly over the disc.
            dist = r0 + (r - r0) * std::sqrt(_rng.randf());
            ground = d * float(dist);
        } else if (from == "ring") {
            dist = r * _rng.randf_range(0.85, 1.05);
            ground = d * float(dist);
        } else if (from == "cone") {
            // Replaces the random direction, so the particle also flies along the ray it starts
            // on. The default half of pi covers the full circle.
            d = unit(ang + _rng.randf_range(-half, half));
            dist = _rng.randf_range(r0, r);
            ground = d * float(dist);
        } else if (from == "line") {
            const glm::vec2 dd = unit(ang), pp(-dd.y, dd.x);
            const double side = _rng.randf_range(-w, w);
            ground = dd * float(_rng.randf_range(0.0, len)) + pp * float(side);
            // Particles drift away from the line on the side where they started.
            d = side < 0.0 ? -pp : pp;
        } else if (from == "body") {
            dist = r * _rng.randf_range(0.6, 1.0);
            ground = d * float(dist);
        }
        p.orbit_r = dist;
        p.start = _g(ground) + glm::vec3(0.0f, static_cast<float>(_rng.randf_range(h.x, h.y)), 0.0f) + at3;
        // Outward speed, upward speed and a sideways part at right angles to d, with its z divided
        // by SIN_E as in _frame_pos.
        p.vel = _dir3(d) * static_cast<float>(_rng.randf_range(out.x, out.y)) +
                glm::vec3(0.0f, static_cast<float>(_rng.randf_range(upr.x, upr.y)), 0.0f) +
                glm::vec3(-d.y, 0.0f, static_cast<float>(d.x / SIN_E)) * static_cast<float>(tan);
        p.birth = t0 + _rng.randf() * spread;
        p.life = plife * _rng.randf_range(0.7, 1.0);
        p.size = _rng.randf_range(0.7, 1.25);
        p.roll = _rng.randf_range(0.0, TAU);
        // Taken from d, so an orbit begins in the direction of the spawn point.
        p.angle0 = std::atan2(d.y, d.x);
        p.bob = _rng.randf_range(0.0, TAU);
    }
    // The raw pointer stays valid after the move, since only ownership changes hands. _emitters
    // must keep the emitter for as long as the closure can run.
    Emitter* e = em.get();
    _emitters.push_back(std::move(em));
    _anims.push_back([this, e](double k, double) { e->step(*this, k); });
}

} // namespace tol
