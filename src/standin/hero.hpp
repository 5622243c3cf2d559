// Stand-in for the local hero: walks with the arrow keys or WASD, locks the
// nearest monster on attack, and carries the fields the scene root sets.
#pragma once
#include <optional>
#include <string>

#include "engine/canvas/node_2d.hpp"
#include "engine/canvas/rect2.hpp"
#include "engine/core/handle.hpp"

namespace tol {

class Game;
class MapBuilder;
class NetWorld;
class PaperDoll;

class Hero : public eng::Node2D {
public:
    static constexpr float SPEED = 150.0f;      // canvas px/s across
    static constexpr float LOCK_REACH = 420.0f; // nearest monster lock on attack

    explicit Hero(Game* g);

    Game* game;
    eng::Handle<PaperDoll> doll;
    MapBuilder* map = nullptr;
    eng::Handle<NetWorld> net;
    eng::Handle<eng::Node> joystick;
    std::optional<eng::Rect2> bounds;
    bool autopilot = false;
    bool walk_test = false;
    bool auto_hunt = false;
    std::string cls = "blade";
    int skill_page = 0;
    eng::Handle<eng::Node2D> target;

    // Counters the stand-in keeps in place of real combat.
    int attacks = 0;
    int last_skill = 0;

    void attack_press();
    void use_skill(int slot);
    void flip_page() { skill_page = 1 - skill_page; }
    void set_class(const std::string& c);
    void set_auto_hunt(bool on) { auto_hunt = on; }

    void _enter_tree() override;
    void _ready() override;
    void _process(double delta) override;
};

} // namespace tol
