// MountButton: a short press summons or dismounts, a 0.5 s hold or a right
// click opens the mounts window.
#pragma once
#include <memory>
#include <string>

#include "hud/touch_button.hpp"

namespace eng {
class Texture;
}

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

    // The mount the button shows: the chosen one, else the race's level
    // hoverbike, else none.
    std::string shown_mount() const;

  protected:
    void _gui_input(eng::InputEvent& e) override;
    void _process(double delta) override;
    void _pressed() override;
    void _draw() override;

  private:
    std::string _icon_id;
    bool _icon_read = false;
    std::shared_ptr<eng::Texture> _icon;
};

} // namespace tol
