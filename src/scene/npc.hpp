// Npc: one fixed character of a map, standing on its layout spot in the actor
// layer with a name and role label. It shows its own animated model when the
// map has one for it, else a hero figure whose race and armour follow from
// its id, so it looks the same on every run.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/canvas/node_2d.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/json.hpp"

namespace tol {

class MonsterView;
class PaperDoll;

class Npc : public eng::Node2D {
  public:
    static constexpr const char* SETS[3] = {"recruit", "vanguard", "nova"};
    static inline const std::map<std::string, std::string> MAP_FACTION{
        {"asterra", "terran"}, {"virelia", "zyra"}, {"aurelia", "solari"}};
    static constexpr double NPC_HEIGHT = 1.95;
    // "map id:npc id" -> the NPC's own model.
    static const std::map<std::string, std::string> MODELS;

    static constexpr float LABEL_FONT = 7.0f;
    static constexpr float LABEL_OUTLINE = 3.0f;
    // The label box: 120 x 20, its top-left 60 px left of and 72 px above the feet.
    static constexpr float LABEL_TOP = -72.0f;
    static constexpr float LABEL_HEIGHT = 20.0f;
    static const eng::Color LABEL_COLOR;
    static const eng::Color LABEL_OUTLINE_COLOR;

    Npc();
    ~Npc() override;

    // The layout entry (NpcSpot) it was made from.
    eng::Json info = eng::Json::object();
    eng::Handle<PaperDoll> doll;
    std::unique_ptr<MonsterView> view;

    // Builds it on map `map_id`; called once it stands in the actor layer.
    void setup(const eng::Json& spot, const std::string& map_id);
    // The model's greeting; a figure has none.
    void greet();

    // The model file of an NPC of a map, empty when the table has none.
    static std::string model_for(const std::string& map_id, const std::string& npc_id);
    // The race of a figure NPC: its own faction, the map's people, else one
    // picked by its id.
    static std::string race_for(const eng::Json& spot, const std::string& map_id);
    // The armour every slot of a figure NPC wears.
    static eng::Json gear_for(const std::string& npc_id);
    // "relay_keeper" -> "Relay Keeper".
    static std::string role_title(const std::string& role);
    // The spot's name, its id when it has none.
    static std::string shown_name(const eng::Json& spot);

    eng::Node2D* label() const { return _label.get(); }

    void _exit_tree() override;
    void _process(double delta) override;

  private:
    void add_label();

    eng::Handle<eng::Node2D> _label;
};

} // namespace tol
