// AmbientLife: the air of a map around the screen's centre: drifting motes
// in the map's colours, fireflies on two maps, and cloud shadows gliding
// with the wind. Follows the view's focus; its density follows the
// graphics options' ambient level and particle multiplier.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/handle.hpp"
#include "engine/core/rng.hpp"
#include "engine/scene3d/scene3d.hpp"

namespace tol {

class AmbientLife : public eng::Node3D {
  public:
    struct Look {
        const char* a;
        const char* b;
        const char* motes;
        bool fireflies;
        glm::vec2 wind;
    };
    static const std::map<std::string, Look> LOOK;
    static const Look DEFAULT;
    static constexpr glm::vec3 FIREFLY{1.6f, 1.9f, 0.9f};
    static constexpr glm::vec2 HALF{30.0f, 22.0f};

    AmbientLife();

    // Rebuilds for this map, level (1 to 3) and multiplier unless they are
    // the last set-up's.
    void setup(const std::string& map_id, int level, double parts);
    // The particle counts and clouds of the last set-up.
    int mote_count() const;
    int firefly_count() const;
    int cloud_count() const { return static_cast<int>(_clouds.size()); }
    const std::string& key() const { return _key; }
    glm::vec3 wind() const { return _wind; }
    // Moves the layer to the focus and the clouds with the wind.
    void step(glm::vec3 focus, double delta);
    glm::vec3 cloud_position(int i) const;
    void set_cloud_position(int i, glm::vec3 p);

    void _process(double delta) override;

  private:
    eng::CPUParticles3D* emitter(int count, double lifetime, bool additive);
    void add_cloud(glm::vec2 size, double strength, double speed, glm::vec3 focus);

    eng::Handle<eng::CPUParticles3D> _motes, _fireflies;
    std::vector<std::pair<eng::Handle<eng::MeshInstance3D>, double>> _clouds;
    glm::vec3 _wind{1.0f, 0.0f, 0.0f};
    std::string _key;
    eng::Rng _rng;
};

} // namespace tol
