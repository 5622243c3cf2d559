// Slash: the short arc of a melee swing or the ring of an area attack. With
// the 3D world view it hands itself to the 3D effects; else it draws in 2D.
#pragma once
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/canvas/node_2d.hpp"
#include "engine/core/color.hpp"
#include "engine/core/json.hpp"

namespace tol {

class Slash : public eng::Node2D {
  public:
    static constexpr int DRAW_ORDER = 40;
    static constexpr float SPAN = 2.4f; // rad, the arc

    Slash() : eng::Node2D("Slash") {}

    eng::Color color{0.37f, 0.9f, 1.0f};
    float radius = 20.0f;
    float angle = 0.0f;
    // Seconds on screen. Hides Node::life(): hold a slash through Handle<Node2D>.
    double life = 0.14;
    bool ring = false;
    std::string skill;
    std::string cls;

    // The 3D effect builder: kind ("slash" or "ring"), canvas point and effect
    // props. Set by the 3D effects when they exist; empty until then.
    using Spawn3D = std::function<void(const std::string& kind, glm::vec2 pos, const eng::Json& props)>;
    static Spawn3D spawn_3d;

    // The members as one value, for make().
    struct Look {
        eng::Color color{0.37f, 0.9f, 1.0f};
        float radius = 20.0f;
        float angle = 0.0f;
        double life = 0.14;
        bool ring = false;
        std::string skill, cls;
    };
    // A slash with that look at a canvas point, added under parent.
    static Slash* make(eng::Node* parent, glm::vec2 pos, const Look& look);

    double _clock = 0.0;
    bool _handed_over = false;

    void _enter_tree() override;
    void _process(double delta) override;
    void _draw() override;
};

} // namespace tol
