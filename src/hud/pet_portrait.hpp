// PetPortrait: the round HUD button next to the hero bar with the hero's
// active pet, its stars, the cooldown of its first active skill and a "P"
// while it is passive. A tap switches assist and passive online; a hold
// opens the pet window while the finger is still down.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/ui/control.hpp"
#include "net/server_records.hpp"

namespace tol {

class Game;
class Hud;
class NetWorld;

class PetPortrait : public eng::Control {
  public:
    static constexpr float SIZE = 28.0f;
    static constexpr double LONG_PRESS = 0.5;
    static constexpr double DEFAULT_CD = 10.0;
    static constexpr double NEVER = -1000.0;

    PetPortrait();

    Hud* hud = nullptr;
    Game* game = nullptr;
    // The last pet roster the online world sent, and when the own pet last
    // used each skill (seconds on the millisecond clock).
    PetRoster roster;
    std::map<std::string, double> skill_used_at;
    // What is shown: empty `sp` when nothing.
    PetEntry entry;
    double press_t = -1.0;
    bool fired = false;
    std::string preview_sp;
    int preview_star = 1;
    int mode_requests = 0;
    std::string last_request;

    // "--pet=" value: species before the first ':', the star after it clamped to 1..5.
    static std::pair<std::string, int> parse_preview(const std::string& value);
    // The mode a tap asks for.
    static std::string next_mode(const PetRoster& r);
    static const PetEntry* active_pet(const PetRoster& r);
    // The dark arc's share of the ring for a pet at time `now`.
    double cooldown_frac(double now) const;
    bool passive() const;

    void on_roster(const eng::Json& record);
    void on_pet_fx(const std::string& skill, double at);
    void press(bool down);

    void _ready() override;
    void _process(double delta) override;
    void _gui_input(eng::InputEvent& e) override;

  protected:
    void _draw() override;

  private:
    NetWorld* online() const;
    void tap();
    NetWorld* _watched = nullptr;
};

} // namespace tol
