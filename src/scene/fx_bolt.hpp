// FxBolt: a glowing ball with a short trail, flown by Fx from a point to a
// node that may move (or vanish) during the flight.
#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/canvas/node_2d.hpp"
#include "engine/core/color.hpp"
#include "engine/core/handle.hpp"

namespace tol {

class FxBolt : public eng::Node2D {
public:
    static constexpr int TRAIL = 6;
    static constexpr float LIFT = 10.0f;
    static constexpr float AIM_UP = 14.0f;

    FxBolt(glm::vec2 start, eng::Node2D* target, eng::Color color);

    // One step of the flight at v in 0..1.
    void fly(double v);
    glm::vec2 start() const { return _start; }
    const std::vector<glm::vec2>& trail() const { return _trail; }
    eng::Color color() const { return _color; }

protected:
    void _draw() override;

private:
    glm::vec2 _start;
    eng::Handle<eng::Node2D> _target;
    eng::Color _color;
    std::vector<glm::vec2> _trail;
};

} // namespace tol
