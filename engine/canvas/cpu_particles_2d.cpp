// CPUParticles2D simulation and drawing.
#include "engine/canvas/cpu_particles_2d.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

CPUParticles2D::CPUParticles2D(std::string name) : Node2D(std::move(name)) {}

// Only the change from off to on starts a new cycle, so setting it again while emitting keeps the
// current timing. Particles in flight live on, unlike in restart().
void CPUParticles2D::set_emitting(bool on) {
    if (on && !_emitting) {
        _cycle_time = 0.0;
        _emitted_in_cycle = 0;
    }
    _emitting = on;
}

void CPUParticles2D::restart() {
    for (auto& p : _particles) p.alive = false;
    _cycle_time = 0.0;
    _emitted_in_cycle = 0;
    _emitting = true;
    queue_redraw();
}

int CPUParticles2D::active_count() const {
    int n = 0;
    for (auto& p : _particles) n += p.alive ? 1 : 0;
    return n;
}

void CPUParticles2D::spawn(Particle& p) {
    Rng& r = random ? *random : rng();
    float base = std::atan2(direction.y, direction.x);
    float sp = spread * 3.14159265f / 180.0f;
    float ang = base + float(r.randf_range(-sp, sp));
    float speed = float(r.randf_range(initial_velocity_min, initial_velocity_max));
    glm::vec2 off(float(r.randf_range(-emission_rect_extents.x, emission_rect_extents.x)),
                  float(r.randf_range(-emission_rect_extents.y, emission_rect_extents.y)));
    glm::vec2 dir(std::cos(ang), std::sin(ang));
    // Global particles are placed in canvas space at birth, so moving the node later leaves them
    // behind. Normalizing the turned direction keeps the node's scale out of the speed.
    if (!local_coords) {
        glm::mat3 g = get_global_transform();
        p.pos = xform_point(g, off);
        dir = glm::normalize(xform_vector(g, dir));
    } else {
        p.pos = off;
    }
    p.vel = dir * speed;
    p.scale = float(r.randf_range(scale_amount_min, scale_amount_max));
    p.age = 0.0;
    // The floor keeps age / life in _draw() from dividing by zero.
    p.life = std::max(lifetime, 1e-3);
    p.alive = true;
}

void CPUParticles2D::step(double dt) {
    if (int(_particles.size()) != std::max(amount, 0)) _particles.resize(std::size_t(std::max(amount, 0)));
    // Ageing runs before emission, so a slot freed in this step can be reused at once.
    for (auto& p : _particles) {
        if (!p.alive) continue;
        p.age += dt;
        if (p.age >= p.life) {
            p.alive = false;
            continue;
        }
        p.vel += gravity * float(dt);
        p.pos += p.vel * float(dt);
    }
    if (_emitting && amount > 0) {
        double life = std::max(lifetime, 1e-3);
        // Emission times within a cycle: spread over the lifetime, squeezed to
        // the start by explosiveness.
        double window = life * (1.0 - std::clamp(double(explosiveness), 0.0, 1.0));
        _cycle_time += dt;
        // The + 1 lets the first particle out in the first step. With amount 8 and a window of 1
        // s, a cycle time of 0.25 gives floor(2) + 1 = 3 due.
        int due = window <= 0.0 ? amount : std::min(amount, int(std::floor(_cycle_time / window * amount)) + 1);
        for (; _emitted_in_cycle < due; ++_emitted_in_cycle) {
            auto it = std::find_if(_particles.begin(), _particles.end(), [](const Particle& q) { return !q.alive; });
            // With no free slot the count stays behind, and the next step of this cycle tries
            // again.
            if (it == _particles.end()) break;
            spawn(*it);
        }
        if (_cycle_time >= life) {
            if (one_shot) {
                _emitting = false;
            } else {
                _cycle_time = std::fmod(_cycle_time, life);
                _emitted_in_cycle = 0;
            }
        }
    }
    bool active = active_count() > 0;
    // Fires once, when emission is off and the last live particle has gone.
    if (_was_active && !active && !_emitting) finished.emit();
    _was_active = active || _emitting;
    queue_redraw();
}

void CPUParticles2D::_process(double delta) { step(delta); }

void CPUParticles2D::_draw() {
    // Global positions go through the inverse here, which cancels the node transform applied when
    // the list is drawn.
    glm::mat3 inv = local_coords ? glm::mat3(1.0f) : xform_inverse(get_global_transform());
    glm::vec2 tsize = texture ? texture->size() : glm::vec2(particle_size);
    for (auto& p : _particles) {
        if (!p.alive) continue;
        float t = float(p.age / p.life);
        float s = p.scale * (1.0f + (scale_end - 1.0f) * t);
        Color c = color.lerp(color * color_end, t);
        if (fade_out) c.a *= 1.0f - t;
        glm::vec2 at = xform_point(inv, p.pos);
        glm::vec2 half = tsize * s * 0.5f;
        Rect2 r(at - half, half * 2.0f);
        if (texture) draw_texture_rect(texture, r, false, c);
        else draw_rect(r, c);
    }
}

} // namespace eng
