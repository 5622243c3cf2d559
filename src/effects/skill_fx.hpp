// SkillFx: the one entry of every attack and skill effect. With the 3D world
// view it hands the effect to the 3D effect node; without it, it is the small
// canvas node that draws the effect for its life.
#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/canvas/node_2d.hpp"
#include "engine/core/color.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/json.hpp"

namespace tol {

class SkillFx : public eng::Node2D {
  public:
    // Draw layers: ground marks under the melee arcs (40), the rest over them.
    static constexpr int LAYER_UNDER = 39;
    static constexpr int LAYER_OVER = 41;

    // Canvas px by which callers raise the spawn point of a kind (0 for the
    // kinds given at ground level).
    static float lift(const std::string& kind);

    // The effect at a canvas point raised by lift(kind). Gives the new canvas
    // node, or null when the 3D view took it (then `parent` is untouched).
    // `follow` is the node a lasting effect stays on, else null.
    static SkillFx* spawn(eng::Node* parent, const std::string& kind, glm::vec2 pos,
                          const eng::Json& props = eng::Json::object(), eng::Node2D* follow = nullptr);

    // Fills the game's effect hooks (the hero's effects, the melee arcs in 3D)
    // and reads --fx-freeze=<k> from the arguments.
    static void install(const std::vector<std::string>& args);

    SkillFx() : eng::Node2D("SkillFx") {}

    std::string kind = "cone";
    eng::Color color{0.37f, 0.9f, 1.0f};
    // Seconds. Hides Node::life(): hold an effect through Handle<Node2D>.
    double life = 0.25;
    float radius = 40.0f;
    float angle = 0.0f;
    float dot = 0.3f;
    float length = 200.0f;
    float width = 14.0f;
    glm::vec2 to{0.0f};
    eng::Handle<eng::Node2D> follow;
    std::string skill;
    std::string cls;

    double t = 0.0; // age, s

    // Normalised time; a life of 0 or less counts as a thousandth of a second.
    float k() const;

    void _enter_tree() override;
    void _process(double delta) override;
    void _draw() override;
};

} // namespace tol
