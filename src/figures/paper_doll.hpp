// PaperDoll: the base of the hero figures. It holds the worn loadout and look
// switches, the gear vocabulary the whole game reads, the gear power and glow
// colour, and the operations owners call. A bare PaperDoll draws itself as a
// flat figure of stacked sprites over a ground shadow.
#pragma once
#include <map>
#include <string>

#include "engine/canvas/canvas_material.hpp"
#include "engine/canvas/cpu_particles_2d.hpp"
#include "engine/canvas/node_2d.hpp"
#include "engine/canvas/sprite.hpp"
#include "engine/core/color.hpp"
#include "engine/core/handle.hpp"
#include "rules/item_records.hpp"

namespace tol {

class PaperDoll : public eng::Node2D, public GearLoadout {
  public:
    static constexpr const char* SLOTS[6] = {"back", "legs", "boots", "chest", "gloves", "helmet"};
    static constexpr const char* SETS[3] = {"recruit", "vanguard", "nova"};
    static inline const std::map<std::string, std::string> SET_NAMES{
        {"recruit", "Recruit Plating"}, {"vanguard", "Vanguard Mech"}, {"nova", "Nova Weave"}};
    static constexpr const char* RACES[3] = {"terran", "zyra", "solari"};
    static constexpr const char* TIER_GLOW[5] = {"5ee7ff", "7ef9ff", "ffb04a", "fff6a0", "ff5edb"};
    static constexpr glm::vec2 HAND{-6.5f, 11.0f};
    static constexpr float FEET_Y = -22.0f;

    PaperDoll() : eng::Node2D("Doll") {}

    // What a figure can do beyond the base: owners ask before calling.
    virtual bool has_action() const { return false; }
    virtual bool has_face() const { return false; }

    // The tier's colour; a tier outside 1..5 takes the nearest end.
    eng::Color glow_color() const;
    // Weapon tier twice plus the tier of every worn armour slot, drawn or not.
    int gear_power() const;

    void refresh() override;
    virtual void animate(bool moving, double delta, double ground_speed = -1.0);
    virtual void swing(int step = 0);
    virtual void flash();
    virtual void face(glm::vec2 /*v*/) {}
    virtual void action(const std::string& /*name*/, double /*max_time*/ = 0.6) {}
    virtual bool built() const { return true; }
    virtual void set_outline(bool /*on*/, eng::Color /*color*/ = eng::Color(0.04f, 0.03f, 0.06f)) {}

    // The layer paths of the last refresh, slot -> texture ("" = hidden);
    // "body" and "weapon" included.
    const std::map<std::string, std::string>& layer_paths() const { return _paths; }
    float weapon_angle() const { return _pivot ? _pivot->rotation() : 0.0f; }
    eng::Color flash_color() const { return _rig ? _rig->modulate() : eng::Color(); }
    // The flat weapon's glow shader, once the layers exist.
    eng::CanvasMaterialRef weapon_material() const { return _weapon ? _weapon->material() : nullptr; }

  protected:
    void _ready() override;
    void _process(double delta) override;
    void _draw() override;

  private:
    eng::Handle<eng::Node2D> _rig, _pivot;
    eng::Handle<eng::Sprite> _body, _weapon;
    std::map<std::string, eng::Handle<eng::Sprite>> _layers;
    eng::Handle<eng::CPUParticles2D> _sparks, _aura;
    std::map<std::string, std::string> _paths;
    double _phase = 0.0;
    double _swing_t = -1.0; // time into the running swing, < 0 = none
    double _flash_t = -1.0;
};

} // namespace tol
