// TauntButton: while online and just after the hero defeated a rival, sends
// the taunt to that rival; hidden otherwise.
#pragma once
#include "hud/touch_button.hpp"

namespace tol {

class NetWorld;

class TauntButton : public TouchButton {
  public:
    static constexpr double WINDOW = 15.0;

    TauntButton();

    // Seconds left to taunt; 0 unless online.
    double time_left() const;
    void press();

  protected:
    void _pressed() override { press(); }
    void _process(double delta) override;
    void _draw() override;

  private:
    NetWorld* online_world() const;
};

} // namespace tol
