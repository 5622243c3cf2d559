// PotionButton: the round potion button. A tap drinks the chosen potion, a
// 0.45 s hold or a right click opens the potions window, and online it drinks
// by itself below the player's health threshold, never during the cooldown
// and at most once per 1200 ms.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/handle.hpp"
#include "engine/ui/control.hpp"

namespace tol {

class Game;
class Hero;
class NetWorld;
class UIManager;

class PotionButton : public eng::Control {
  public:
    static constexpr double HOLD = 0.45;
    static constexpr std::uint64_t AUTO_GAP_MS = 1200;
    static constexpr int DEFAULT_PCT = 50;

    PotionButton();

    eng::Handle<Hero> player;
    Game* game = nullptr;
    UIManager* ui = nullptr;

    std::string pick_id() const;
    void drink(bool manual);
    // The auto-use threshold in percent; 0 is off.
    int threshold() const;
    // The online world while it is online.
    NetWorld* online() const;

    double _press_t = -1.0;
    bool _held = false;
    std::uint64_t _next_auto = 0;

    void _process(double delta) override;

  protected:
    void _gui_input(eng::InputEvent& e) override;
    void _draw() override;

  private:
    void auto_use();
    // A left press or a finger going down (true) or up (false).
    void press(bool down);
};

} // namespace tol
