// CPUParticles2D: particles simulated on the CPU and drawn as tinted quads
// (or the texture): bursts (one-shot, all at once) and continuous emitters.
#pragma once
#include <memory>
#include <vector>

#include "engine/canvas/node_2d.hpp"
#include "engine/canvas/texture.hpp"
#include "engine/core/rng.hpp"

namespace eng {

class CPUParticles2D : public Node2D {
public:
    explicit CPUParticles2D(std::string name = "");

    bool emitting() const { return _emitting; }
    void set_emitting(bool on);
    // Starts a fresh cycle (a one-shot burst fires again).
    void restart();

    int amount = 8;
    double lifetime = 1.0;
    bool one_shot = false;
    float explosiveness = 0.0f; // 1 = every particle of a cycle at once
    glm::vec2 direction{1.0f, 0.0f};
    float spread = 45.0f; // degrees either side of the direction
    float initial_velocity_min = 0.0f, initial_velocity_max = 0.0f;
    glm::vec2 gravity{0.0f, 980.0f};
    float scale_amount_min = 1.0f, scale_amount_max = 1.0f;
    // Scale and colour over each particle's life (multiplying the start values).
    float scale_end = 1.0f;
    Color color;
    Color color_end{1, 1, 1, 1};
    bool fade_out = false; // alpha to 0 over the life
    glm::vec2 emission_rect_extents{0.0f}; // half extents; 0 = a point
    bool local_coords = false;
    std::shared_ptr<Texture> texture;
    float particle_size = 1.0f; // side of the untextured square
    Rng* random = nullptr; // the program's generator when null

    int active_count() const;
    Signal<> finished;

    struct Particle {
        glm::vec2 pos{0.0f}, vel{0.0f};
        float scale = 1.0f;
        double age = 0.0, life = 1.0;
        bool alive = false;
    };
    const std::vector<Particle>& particles() const { return _particles; }
    // Advances the simulation (called from _process).
    void step(double dt);

protected:
    void _process(double delta) override;
    void _draw() override;

private:
    void spawn(Particle& p);

    std::vector<Particle> _particles;
    bool _emitting = true;
    double _cycle_time = 0.0;
    int _emitted_in_cycle = 0;
    bool _was_active = false;
};

} // namespace eng
