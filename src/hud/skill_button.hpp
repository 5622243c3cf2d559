// SkillButton: one round skill button of the bar. Shows the skill of its
// slot on the hero's page with its cooldown, auto-cast marks and key hint;
// a swipe up (or a right click) asks for auto-cast instead of casting.
#pragma once
#include <optional>
#include <string>

#include "engine/core/signal.hpp"
#include "hud/touch_button.hpp"

namespace tol {

class SkillButton : public TouchButton {
  public:
    static constexpr float SWIPE = 12.0f;

    SkillButton();

    int index = 0;
    std::string key_hint;
    eng::Signal<> swiped_up;

    // True once, when the press that just ended was a swipe up.
    bool take_swipe();
    // An offset from the press point that counts as a swipe up.
    static bool is_swipe(glm::vec2 d);
    // "%.1f" under a second, else whole seconds rounded up.
    static std::string cooldown_text(double left);

  protected:
    void _gui_input(eng::InputEvent& e) override;
    void _draw() override;

  private:
    void pointer_move(glm::vec2 p);

    std::optional<glm::vec2> _press_at;
    bool _swiped = false;
};

} // namespace tol
