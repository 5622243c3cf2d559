// Stand-in for the hero figure: the worn loadout and the figure's fields,
// drawn as a flat 2D figure (body in the race colour, helmet, weapon glow).
#pragma once
#include <map>
#include <string>

#include "engine/canvas/canvas_item.hpp"
#include "engine/canvas/node_2d.hpp"
#include "engine/core/color.hpp"
#include "rules/item_records.hpp"

namespace tol {

class PaperDoll : public eng::Node2D, public GearLoadout {
public:
    static constexpr const char* SLOTS[6] = {"back", "legs", "boots", "chest", "gloves", "helmet"};
    static constexpr const char* RACES[3] = {"terran", "zyra", "solari"};
    static inline const std::map<std::string, std::string> SET_NAMES{
        {"recruit", "Recruit Plating"}, {"vanguard", "Vanguard Mech"}, {"nova", "Nova Weave"}};
    static constexpr const char* TIER_GLOW[5] = {"5ee7ff", "7ef9ff", "ffb04a", "fff6a0", "ff5edb"};

    PaperDoll() : eng::Node2D("Doll") {}

    std::string cls = "blade";
    std::string anim_set;
    bool unarmed = false;
    bool shared_world = false;
    float lift = 0.0f;
    // The figure's own sub-view; the flat figure has none.
    eng::Node* vp = nullptr;
    bool outline_on = true;
    void set_outline(bool on) { outline_on = on; }

    void refresh() override { queue_redraw(); }
    bool built() const { return true; }
    void face(glm::vec2 v);
    void flash() {}
    void swing(int /*step*/) {}
    eng::Color glow_color() const;
    int gear_power() const;

    void _draw() override;

private:
    bool _facing_left = false;
};

} // namespace tol
