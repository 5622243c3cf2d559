// CPUParticles3D: a particle emitter simulated on the CPU and drawn as one
// multimesh (camera-facing quads by default, or any mesh). Emission shapes
// point, sphere, box and ring; direction with spread, velocity, gravity,
// damping and orbit about the emitter's up axis; scale and colour ramps
// over each particle's life; one-shot bursts, pre-simulation, and local or
// world space particles.
#pragma once
#include <vector>

#include "engine/core/rng.hpp"
#include "engine/core/signal.hpp"
#include "engine/scene3d/multi_mesh_instance3d.hpp"

namespace eng {

class CPUParticles3D : public MultiMeshInstance3D {
public:
    enum class Shape { POINT, SPHERE, SPHERE_SURFACE, BOX, RING };

    struct ColorStop {
        float offset;
        glm::vec4 color;
    };
    struct ScaleStop {
        float offset;
        float value;
    };

    explicit CPUParticles3D(std::string name = "CPUParticles3D");

    // All particle amounts are multiplied by this (effects quality); applied
    // when an emitter (re)starts.
    static void set_amount_multiplier(float m);
    static float amount_multiplier();

    int amount() const { return _amount; }
    void set_amount(int n);
    // The particle count in use: amount times the multiplier, at least 1.
    int effective_amount() const { return int(_p.size()); }
    double lifetime() const { return _lifetime; }
    void set_lifetime(double s) { _lifetime = s > 0.001 ? s : 0.001; }
    bool one_shot() const { return _one_shot; }
    void set_one_shot(bool on) { _one_shot = on; }
    // 0 spreads births over the lifetime, 1 emits all at once.
    void set_explosiveness(float e) { _explosiveness = glm::clamp(e, 0.0f, 1.0f); }
    float explosiveness() const { return _explosiveness; }
    // Seconds simulated at (re)start so the emitter starts full.
    void set_preprocess(double s) { _preprocess = s > 0 ? s : 0; }
    void set_speed_scale(double s) { _speed_scale = s; }
    // Local: particles move with the emitter; world: they stay where born.
    void set_local_coords(bool on) { _local = on; }
    bool local_coords() const { return _local; }

    bool is_emitting() const { return _emitting; }
    // Switching on (re)starts a one-shot emitter.
    void set_emitting(bool on);
    void restart();
    // Sent when a one-shot emitter's last particle died.
    Signal<> finished;

    void set_emission_shape(Shape s) { _shape = s; }
    void set_emission_sphere_radius(float r) { _sphere_radius = r; }
    void set_emission_box_extents(const glm::vec3& e) { _box_extents = e; }
    // A ring about the local up axis: radius, inner radius, height.
    void set_emission_ring(float radius, float inner_radius, float height);

    void set_direction(const glm::vec3& d);
    void set_spread(float degrees) { _spread = glm::clamp(degrees, 0.0f, 180.0f); }
    void set_initial_velocity(float min, float max) { _vel_min = min, _vel_max = max; }
    void set_gravity(const glm::vec3& g) { _gravity = g; }
    void set_damping(float min, float max) { _damp_min = min, _damp_max = max; }
    // Turns per second about the emitter's up axis.
    void set_orbit_velocity(float min, float max) { _orbit_min = min, _orbit_max = max; }
    void set_scale_amount(float min, float max) { _scale_min = min, _scale_max = max; }
    void set_scale_curve(std::vector<ScaleStop> stops) { _scale_curve = std::move(stops); }
    void set_color(const glm::vec4& c) { _color = c; }
    void set_color_ramp(std::vector<ColorStop> stops) { _color_ramp = std::move(stops); }

    // What each particle draws; null: a camera-facing quad of quad size
    // with a vertex-coloured additive material (when none is set).
    void set_draw_mesh(MeshRef m);
    void set_quad_size(const glm::vec2& s);
    void set_seed(std::uint64_t s) { _rng.seed(s); }

    // Advances the simulation (the process step calls this).
    void simulate(double delta);
    int alive_count() const;
    // A particle's position (emitter space when local, else world) for tests.
    glm::vec3 particle_position(int i) const { return _p.at(std::size_t(i)).pos; }
    bool particle_alive(int i) const { return _p.at(std::size_t(i)).alive; }

    void _enter_tree() override;
    void _process(double delta) override;

private:
    struct Particle {
        glm::vec3 pos{0.0f}, vel{0.0f};
        float age = 0, life = 1, scale = 1, damping = 0, orbit = 0;
        bool alive = false;
    };
    void resize();
    void spawn(Particle& p, const Transform3D& emitter);
    void step(double dt);
    void write_instances();
    glm::vec4 ramp_color(float t) const;
    float curve_scale(float t) const;

    std::vector<Particle> _p;
    int _amount = 8;
    double _lifetime = 1.0, _preprocess = 0.0, _speed_scale = 1.0;
    bool _one_shot = false, _local = true, _emitting = true, _started = false, _cycle_done = false;
    float _explosiveness = 0.0f;
    double _time = 0.0; // within the emission cycle
    Shape _shape = Shape::POINT;
    float _sphere_radius = 1.0f, _ring_radius = 1.0f, _ring_inner = 0.0f, _ring_height = 0.0f;
    glm::vec3 _box_extents{1.0f};
    glm::vec3 _direction{1, 0, 0};
    float _spread = 45.0f;
    float _vel_min = 0, _vel_max = 0, _damp_min = 0, _damp_max = 0, _orbit_min = 0, _orbit_max = 0;
    float _scale_min = 1, _scale_max = 1;
    glm::vec3 _gravity{0, -9.8f, 0};
    glm::vec4 _color{1.0f};
    std::vector<ColorStop> _color_ramp;
    std::vector<ScaleStop> _scale_curve;
    MeshRef _draw_mesh;
    glm::vec2 _quad_size{1.0f};
    Rng _rng;
};

} // namespace eng
