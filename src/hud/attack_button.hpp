// AttackButton: the big round attack button; flashes on a press and shows
// spinning marks while the hero holds a live lock.
#pragma once
#include "hud/touch_button.hpp"

namespace tol {

class AttackButton : public TouchButton {
  public:
    static constexpr double FLASH_FALL = 5.0; // per second

    AttackButton();
    double flash = 0.0;

  protected:
    void _pressed() override { flash = 1.0; }
    void _process(double delta) override;
    void _draw() override;
};

} // namespace tol
