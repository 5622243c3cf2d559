// Stand-in for a monster: a blob in the group "enemies" that creeps toward
// its target. No health, combat or loot yet.
#pragma once
#include <string>

#include "engine/canvas/node_2d.hpp"
#include "engine/core/handle.hpp"

namespace tol {

class Monster : public eng::Node2D {
public:
    static constexpr float SPEED = 45.0f;
    static constexpr float STOP_AT = 36.0f;

    Monster() : eng::Node2D("Monster") {}

    // "gloop" or "skitter".
    void setup(eng::Node2D* target, const std::string& kind, double hp_mult);

    eng::Handle<eng::Node2D> target;
    std::string kind = "skitter";
    std::string model_id, attack_style, group_id, rank = "regular";
    double hp_mult = 1.0;
    int level = 1;

    void _enter_tree() override;
    void _process(double delta) override;
    void _draw() override;
};

} // namespace tol
