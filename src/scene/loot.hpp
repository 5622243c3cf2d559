// Loot: a dropped coin or gear chip on the actor layer. Offline it is tossed,
// lands and flies into the hero; as a puppet of server loot it only hops and bobs.
#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/canvas/node_2d.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/signal.hpp"

namespace eng {
class Sprite;
}

namespace tol {

class Loot : public eng::Node2D {
  public:
    static constexpr double GRAVITY = 320.0;   // px/s² on the hop
    static constexpr double MAGNET_AGE = 0.35; // s before the magnet pulls
    static constexpr float MAGNET_REACH = 56.0f;
    static constexpr float MAGNET_SPEED = 240.0f;
    static constexpr float COLLECT_AT = 6.0f;
    static constexpr float FLY_TO_REACH = 60.0f; // vanish: fly to a collector this close

    Loot() : eng::Node2D("Loot") {}

    std::string kind = "coin"; // "coin" or "chip"
    eng::Handle<eng::Node2D> target;
    bool puppet = false;
    std::string net_id;
    // Offline chips: tier, the dead monster's rank, and "" (armour or weapon), "acc" or "stone".
    int tier = 1;
    std::string rank = "regular";
    std::string what;

    // Emitted once, when offline loot reaches its target.
    eng::Signal<Loot*> collected;

    // Server loot left the snapshot: fly to a near collector, or fade out; then freed.
    void vanish(eng::Node2D* collector = nullptr);

    // Internal state, read by tests.
    glm::vec2 _vel{0.0f};
    double _height = 0.0, _vspeed = 0.0;
    double age = 0.0;
    bool done = false;
    eng::Sprite* _sprite = nullptr;

    void _enter_tree() override;
    void _process(double delta) override;
    // Without a picture for the kind: a coin disc or a chip diamond.
    void _draw() override;

  private:
    float lift() const;
};

} // namespace tol
