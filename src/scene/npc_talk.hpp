// NpcTalk: talking to the map's NPCs. It shows a talk button for the nearest
// NPC in reach, answers E and clicks on NPC figures (a far one is walked to
// and talked to on arrival), and on a talk shows the NPC's line and opens the
// window its role serves. Nothing goes to the server.
#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/core/handle.hpp"
#include "engine/core/json.hpp"
#include "engine/core/node.hpp"

namespace eng {
class Button;
}

namespace tol {

class Game;
class Npc;

class NpcTalk : public eng::Node {
  public:
    static constexpr double REACH_M = 3.5;  // on the ground, hero to the NPC's spot
    static constexpr float CLICK_R = 16.0f; // px from the NPC's upright body
    static constexpr float BODY_PX = 40.0f; // the body reaches this far above the feet
    static constexpr double PENDING_TIME = 30.0;
    static constexpr float BUTTON_UP = 60.0f; // HUD units above the HUD's bottom edge
    static constexpr int PETS_SKILL_TAB = 3;

    explicit NpcTalk(Game* g);

    Game* game;
    eng::Handle<eng::Button> button;
    // NpcSpot records; null for none.
    eng::Json near;
    eng::Json pending;
    double pending_t = 0.0;

    // The window a role opens, empty for none.
    static std::string window_for(const std::string& role);
    // The NPC's line: "Name: line", the line alone without a name.
    static std::string greeting(const eng::Json& spot);
    // The nearest layout NPC within REACH_M of a point in map metres (ties go
    // to the later one), null when none.
    static eng::Json nearest(const eng::Json& npcs, glm::vec2 at_m);

    // The NPC figure under a canvas point, null when none is within CLICK_R
    // (ties keep the first found).
    Npc* npc_at(glm::vec2 canvas) const;
    void talk(const eng::Json& spot);

    void _ready() override;
    void _process(double delta) override;
    void _unhandled_input(eng::InputEvent& event) override;

  private:
    // The hero's place in map metres; false without a map or a hero.
    bool hero_metres(glm::vec2& out) const;
    bool in_reach(const eng::Json& spot, glm::vec2 hero_m) const;
    void show_button();
    void place_button();
    void click(Npc* npc);
};

} // namespace tol
