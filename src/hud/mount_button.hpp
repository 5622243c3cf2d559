// MountButton: a short press summons or dismounts, a 0.5 s hold or a right
// click opens the mounts window.
#pragma once
#include "hud/touch_button.hpp"

namespace tol {

class UIManager;

class MountButton : public TouchButton {
  public:
    static constexpr double HOLD = 0.5;

    MountButton();

    UIManager* ui = nullptr;
    double hold = 0.0;
    bool long_press = false;
    // Short presses that reached the mount controller.
    int toggles = 0;

  protected:
    void _gui_input(eng::InputEvent& e) override;
    void _process(double delta) override;
    void _pressed() override;
    void _draw() override {}
};

} // namespace tol
