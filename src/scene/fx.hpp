// Fx: the run-wide feedback service: floating messages (through the HUD),
// damage numbers, particle bursts, flying bolts, camera shake and hit-stop.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/canvas/camera_2d.hpp"
#include "engine/canvas/cpu_particles_2d.hpp"
#include "engine/canvas/node_2d.hpp"
#include "engine/core/color.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/node.hpp"

namespace tol {

class FxBolt;
class FxLabel;
class Hud;

class Fx : public eng::Node {
public:
    static constexpr float SHAKE_GENTLE = 0.7f;
    static constexpr float SHAKE_MAX = 5.0f;
    static constexpr double HITSTOP_SCALE = 0.05;

    Fx();
    // The service under the tree's root, made on first use; null without a tree.
    static Fx* get();

    // Handed over by the scene root at every assembly; a freed one counts as missing.
    eng::Handle<eng::Camera2D> camera;
    eng::Handle<eng::Node2D> world;
    eng::Handle<Hud> hud;

    bool shake_on = true;
    bool hitstop_on = true;
    bool numbers_on = true;

    void message(const std::string& text, eng::Color color = eng::Color(), bool big = false);
    // Each returns the node it added, or null when nothing was added.
    FxLabel* damage_number(glm::vec2 pos, double amount, eng::Color color, bool big = false);
    eng::CPUParticles2D* burst(glm::vec2 pos, eng::Color color, int count = 14, float speed = 90.0f);
    FxBolt* bolt(glm::vec2 from, eng::Node2D* target, double time, eng::Color color,
                 std::function<void()> on_hit = nullptr);
    void shake(float amount);
    void hitstop(double seconds);

    float shake_amount() const { return _shake; }
    // Milliseconds of the running clock when the slow motion ends; 0 for none.
    std::uint64_t hitstop_end() const { return _hitstop_end; }

    void _process(double delta) override;

private:
    float _shake = 0.0f;
    std::uint64_t _hitstop_end = 0;
};

} // namespace tol
