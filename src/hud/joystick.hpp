// Joystick: the floating on-screen stick for touch screens. A thumb landing in
// the left part of the HUD picks it up there; it hands out a direction of
// length at most 1 and tells which touch it holds.
#pragma once
#include <glm/glm.hpp>

#include "engine/ui/control.hpp"

namespace tol {

class Joystick : public eng::Control {
  public:
    static constexpr float RADIUS = 26.0f;
    // Presses left of this share of the width pick the stick up.
    static constexpr float ZONE = 0.45f;

    Joystick();

    // The knob's offset from the centre over RADIUS; zero while free.
    glm::vec2 output{0.0f};
    // The touch holding the stick, -1 while free.
    int _finger = -1;

    glm::vec2 center() const { return _center; }
    glm::vec2 knob() const { return _knob; }
    glm::vec2 rest() const { return _rest; }
    // A view point in the stick's own coordinates.
    glm::vec2 to_stick(glm::vec2 view_point) const;

    void _input(eng::InputEvent& event) override;

  protected:
    void _enter_tree() override;
    void _draw() override;
    void _resized() override;
    void _viewport_resized() override;

  private:
    void place_rest();
    bool on_ui_block(glm::vec2 view_point) const;

    glm::vec2 _center{0.0f}, _knob{0.0f}, _rest{0.0f};
};

} // namespace tol
