// CPU particle simulation: births on a per-particle phase within the cycle,
// Euler steps, and the multimesh written once per frame.
#include "engine/scene3d/cpu_particles3d.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene3d/primitive_meshes.hpp"
#include "engine/scene3d/standard_material3d.hpp"

namespace eng {

namespace {
// Shared by all emitters, but read only when one resizes or enters the tree, so running emitters
// keep their count.
float g_multiplier = 1.0f;
constexpr float TAU = 6.28318530718f;
constexpr double PRE_STEP = 1.0 / 30.0;

glm::vec3 any_perpendicular(const glm::vec3& d) {
    // A direction within about 8 degrees of vertical is crossed with X instead, since a nearly
    // parallel pair gives a cross product too short to normalize well.
    glm::vec3 a = std::abs(d.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    return glm::normalize(glm::cross(d, a));
}
} // namespace

// NaN, infinite and negative factors become 0, which still leaves each emitter one particle
// through the minimum in resize().
void CPUParticles3D::set_amount_multiplier(float m) { g_multiplier = std::isfinite(m) && m > 0 ? m : 0.0f; }
float CPUParticles3D::amount_multiplier() { return g_multiplier; }

CPUParticles3D::CPUParticles3D(std::string name) : MultiMeshInstance3D(std::move(name)) {
    // The multimesh has to be in place before set_draw_mesh() and resize(), as both write to it.
    auto mm = std::make_shared<MultiMesh>();
    mm->set_use_colors(true);
    set_multimesh(mm);
    set_draw_mesh(nullptr);
    resize();
}

void CPUParticles3D::set_amount(int n) {
    _amount = std::max(n, 1);
    resize();
}

// Discards all particles and begins a new cycle; clearing _started also makes the pre-simulation
// run again. An amount of 8 with multiplier 0.3 gives 2.4, rounded to 2.
void CPUParticles3D::resize() {
    int n = std::max(1, int(std::lround(double(_amount) * g_multiplier)));
    _p.assign(std::size_t(n), Particle());
    _time = 0.0;
    _started = false;
    _cycle_done = false;
    multimesh()->set_instance_count(n);
    write_instances();
}

void CPUParticles3D::set_emitting(bool on) {
    // Only a one-shot emitter restarts here, because its finished cycle blocks further births. A
    // looping one keeps its particles and its clock, which runs on while emission is off.
    if (on && !_emitting && _one_shot) restart();
    _emitting = on;
}

void CPUParticles3D::restart() {
    resize();
    _emitting = true;
}

void CPUParticles3D::set_emission_ring(float radius, float inner_radius, float height) {
    _ring_radius = radius;
    _ring_inner = std::clamp(inner_radius, 0.0f, radius);
    _ring_height = height;
}

void CPUParticles3D::set_direction(const glm::vec3& d) {
    float l = glm::length(d);
    _direction = l > 0 ? d / l : glm::vec3(1, 0, 0);
}

void CPUParticles3D::set_draw_mesh(MeshRef m) {
    _draw_mesh = m;
    // _draw_mesh stays null for the default quad, which is how set_quad_size() knows that it has
    // to rebuild it.
    if (!m) {
        auto mat = StandardMaterial3D::plain(glm::vec4(1.0f));
        mat->set_vertex_color_as_albedo(true);
        mat->set_billboard(StandardMaterial3D::Billboard::ENABLED);
        mat->set_transparency(StandardMaterial3D::Transparency::ADD);
        m = make_quad(_quad_size, false, mat);
    }
    multimesh()->set_mesh(m);
}

void CPUParticles3D::set_quad_size(const glm::vec2& s) {
    _quad_size = s;
    if (!_draw_mesh) set_draw_mesh(nullptr);
}

void CPUParticles3D::spawn(Particle& p, const Transform3D& emitter) {
    auto rf = [this](float a, float b) { return float(_rng.randf_range(a, b)); };
    glm::vec3 pos(0.0f);
    switch (_shape) {
    case Shape::POINT:
        break;
    case Shape::SPHERE:
    case Shape::SPHERE_SURFACE: {
        // An even z and an even angle spread points evenly over the sphere's surface.
        float z = rf(-1, 1), a = rf(0, TAU), r = std::sqrt(std::max(0.0f, 1 - z * z));
        glm::vec3 u(r * std::cos(a), r * std::sin(a), z);
        // The cube root makes the filling even by volume: a draw of 0.125 lands at half the
        // radius. Without it particles would crowd at the centre.
        float k = _shape == Shape::SPHERE ? std::cbrt(rf(0, 1)) : 1.0f;
        pos = u * _sphere_radius * k;
        break;
    }
    case Shape::BOX:
        pos = {rf(-1, 1) * _box_extents.x, rf(-1, 1) * _box_extents.y, rf(-1, 1) * _box_extents.z};
        break;
    case Shape::RING: {
        float a = rf(0, TAU);
        // Even over the ring's area.
        float r2 = rf(_ring_inner * _ring_inner, _ring_radius * _ring_radius);
        float r = std::sqrt(std::max(r2, 0.0f));
        pos = {r * std::cos(a), rf(-0.5f, 0.5f) * _ring_height, r * std::sin(a)};
        break;
    }
    }
    // A direction inside the spread cone, even over the cap.
    float cmax = std::cos(glm::radians(_spread));
    // c is the cosine of the angle to _direction. Spread 0 forces c = 1 and s = 0, exactly the
    // direction; 180 covers the whole sphere.
    float c = rf(cmax, 1.0f), s = std::sqrt(std::max(0.0f, 1 - c * c)), a = rf(0, TAU);
    glm::vec3 t1 = any_perpendicular(_direction), t2 = glm::cross(_direction, t1);
    glm::vec3 dir = _direction * c + (t1 * std::cos(a) + t2 * std::sin(a)) * s;
    glm::vec3 vel = dir * rf(_vel_min, _vel_max);
    // World space particles take the emitter's transform once, at birth, so later moves of the
    // emitter leave them alone.
    if (!_local) {
        pos = emitter.xform(pos);
        vel = emitter.xform_dir(vel);
    }
    p.pos = pos;
    p.vel = vel;
    p.age = 0;
    // Each particle keeps the lifetime it was born with; a later set_lifetime() does not change
    // its age limit.
    p.life = float(_lifetime);
    p.scale = rf(_scale_min, _scale_max);
    p.damping = rf(_damp_min, _damp_max);
    p.orbit = rf(_orbit_min, _orbit_max);
    p.alive = true;
}

void CPUParticles3D::step(double dt) {
    if (dt <= 0) return;
    const Transform3D emitter = is_inside_tree() ? global_transform() : transform();
    const double life = _lifetime;
    const double t0 = _time, t1 = _time + dt;
    const int n = int(_p.size());
    const glm::vec3 axis_origin = _local ? glm::vec3(0.0f) : emitter.origin;
    glm::vec3 up = _local ? glm::vec3(0, 1, 0) : glm::normalize(emitter.xform_dir({0, 1, 0}));
    // An emitter scaled to zero gives no usable axis (the normalized vector is NaN), so the
    // world's up stands in.
    if (!std::isfinite(up.x)) up = {0, 1, 0};
    // Local particles live in the emitter's space, so world gravity is turned into it; for a
    // rotation the transpose is the inverse.
    const glm::vec3 gravity = _local ? glm::transpose(emitter.basis) * _gravity : _gravity;
    for (int i = 0; i < n; ++i) {
        Particle& p = _p[std::size_t(i)];
        if (p.alive) {
            p.age += float(dt);
            // A particle that dies here can be born again further down in the same step.
            if (p.age >= p.life) p.alive = false;
        }
        if (p.alive) {
            p.vel += gravity * float(dt);
            if (p.damping > 0) {
                float sp = glm::length(p.vel);
                // Damping takes a fixed amount of speed per second and stops at zero, so it never
                // reverses the motion: speed 2, damping 5 and dt 0.1 give 1.5.
                float ns = std::max(0.0f, sp - p.damping * float(dt));
                p.vel = sp > 0 ? p.vel * (ns / sp) : p.vel;
            }
            p.pos += p.vel * float(dt);
            if (p.orbit != 0) {
                glm::vec3 rel = p.pos - axis_origin;
                // Orbit turns the position only; the velocity keeps its direction.
                glm::mat3 r = basis_from_axis_angle(up, p.orbit * TAU * float(dt));
                p.pos = axis_origin + r * rel;
            }
        }
        // Births: each particle's phase in the cycle, crossed in (t0, t1].
        if (!_emitting || _cycle_done) continue;
        double phase = double(i) / n * life * (1.0 - _explosiveness);
        // Finds the first birth at or after t0; one falling exactly on t1 is left to the next
        // step. With 4 particles, life 2 and explosiveness 0, particle 1 has phase 0.5. For a step
        // from 2.4 to 2.6, k = ceil(1.9 / 2) = 1 and the birth is at 2.5, leaving 0.1 s to
        // simulate.
        double k = std::max(0.0, std::ceil((t0 - phase) / life));
        double birth = phase + k * life;
        // k == 0 limits a one-shot emitter to its first cycle.
        if (birth < t1 && (!_one_shot || k == 0.0)) {
            spawn(p, emitter);
            // The part of the step after its birth.
            float rest = float(t1 - birth);
            p.age = rest;
            p.vel += gravity * rest;
            p.pos += p.vel * rest;
        }
    }
    _started = true;
    _time = t1;
    if (_one_shot && !_cycle_done && _time >= life) _cycle_done = true;
    // The cycle's end only stops births; the signal waits for the last particle to die. _emitting
    // is cleared first, so a handler that calls set_emitting(true) starts a new burst.
    if (_one_shot && _cycle_done && _emitting && alive_count() == 0) {
        _emitting = false;
        finished.emit();
    }
}

void CPUParticles3D::simulate(double delta) {
    if (!_started && _preprocess > 0) {
        // The last step is cut to fit: a preprocess of 0.05 s runs 1/30 s and then 1/60 s. The
        // speed scale does not apply here.
        for (double t = 0; t < _preprocess; t += PRE_STEP) step(std::min(PRE_STEP, _preprocess - t));
    }
    step(delta * _speed_scale);
    write_instances();
}

int CPUParticles3D::alive_count() const {
    int n = 0;
    for (auto& p : _p) n += p.alive;
    return n;
}

// Stops are searched in the order given, so they must be sorted by offset. Outside their range the
// end colours hold; between stops at 0 and 0.5, t = 0.25 mixes them half and half.
glm::vec4 CPUParticles3D::ramp_color(float t) const {
    if (_color_ramp.empty()) return _color;
    if (t <= _color_ramp.front().offset) return _color * _color_ramp.front().color;
    for (std::size_t i = 1; i < _color_ramp.size(); ++i) {
        const ColorStop &a = _color_ramp[i - 1], &b = _color_ramp[i];
        if (t <= b.offset) {
            float span = b.offset - a.offset;
            float w = span > 0 ? (t - a.offset) / span : 1.0f;
            return _color * glm::mix(a.color, b.color, w);
        }
    }
    return _color * _color_ramp.back().color;
}

float CPUParticles3D::curve_scale(float t) const {
    if (_scale_curve.empty()) return 1.0f;
    if (t <= _scale_curve.front().offset) return _scale_curve.front().value;
    for (std::size_t i = 1; i < _scale_curve.size(); ++i) {
        const ScaleStop &a = _scale_curve[i - 1], &b = _scale_curve[i];
        if (t <= b.offset) {
            float span = b.offset - a.offset;
            return glm::mix(a.value, b.value, span > 0 ? (t - a.offset) / span : 1.0f);
        }
    }
    return _scale_curve.back().value;
}

void CPUParticles3D::write_instances() {
    MultiMesh& mm = *multimesh();
    Transform3D to_local;
    // Instances are placed relative to the node, so world space particles are multiplied by its
    // inverse to cancel its transform.
    if (!_local) to_local = (is_inside_tree() ? global_transform() : transform()).affine_inverse();
    for (std::size_t i = 0; i < _p.size(); ++i) {
        const Particle& p = _p[i];
        if (!p.alive) {
            // Hidden instances draw nothing visible.
            mm.set_instance_transform(int(i), Transform3D(glm::mat3(0.0001f), glm::vec3(0.0f)));
            mm.set_instance_color(int(i), glm::vec4(0.0f));
            continue;
        }
        float t = p.life > 0 ? p.age / p.life : 1.0f;
        float s = p.scale * curve_scale(t);
        Transform3D x(glm::mat3(s), p.pos);
        mm.set_instance_transform(int(i), _local ? x : to_local * x);
        mm.set_instance_color(int(i), ramp_color(t));
    }
}

void CPUParticles3D::_enter_tree() {
    MultiMeshInstance3D::_enter_tree();
    // The multiplier may have changed since the last resize. If the count still matches, the
    // particles are kept.
    if (int(_p.size()) != std::max(1, int(std::lround(double(_amount) * g_multiplier)))) resize();
}

void CPUParticles3D::_process(double delta) { simulate(delta); }

} // namespace eng
