// AutoHuntButton: turns the hero's auto-hunt on and off and shows its state.
#pragma once
#include "hud/touch_button.hpp"

namespace tol {

class AutoHuntButton : public TouchButton {
  public:
    AutoHuntButton();

  protected:
    void _pressed() override;
    void _draw() override;
};

} // namespace tol
