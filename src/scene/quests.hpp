// Quests: the client side of the server's quest chain for one online scene,
// made by the online world. It keeps the current quest record and the hero's
// level and experience, draws the tracker panel and the 3D quest markers,
// reports talk and collect steps while the hero stands in reach, and shows
// the PvP switch on PvP maps. Its statics (goals, target names, the race's
// chain) are shared with the quest window.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/handle.hpp"
#include "engine/core/json.hpp"
#include "engine/core/node.hpp"

namespace eng {
class Button;
class MeshInstance3D;
class Node3D;
class PanelContainer;
class RichTextLabel;
} // namespace eng

namespace tol {

class Game;
class NetWorld;

class Quests : public eng::Node {
  public:
    static constexpr float TALK_M = 5.0f;
    static constexpr float COLLECT_M = 3.0f;
    static constexpr double SEND_EVERY = 0.6;
    static inline const std::vector<std::string> PVP_MAPS{"ferrune", "nivora", "thalassa", "umbrael"};
    static inline const std::vector<std::string> FACTIONS{"terran", "zyra", "solari"};
    static inline const std::string LINK_HEX = "5ee7ff";
    static inline const std::string LEVEL_HEX = "ffd45e";
    static constexpr float MARK_H = 4.6f;
    static constexpr float ORB_H = 1.0f;
    static inline const std::string HINT = "Tap: auto-path to the quest target   (J: quest window)";

    Quests();
    ~Quests() override;

    // Set by the online world before the tracker enters the tree.
    NetWorld* net_world = nullptr;
    eng::Json quest = eng::Json::object();
    std::int64_t level = 1;
    std::int64_t xp = 0;
    std::int64_t xp_need = 100;

    // Handlers of the online world's dispatch.
    void on_quest(const eng::Json& q);
    void on_level(const eng::Json& d);
    void on_state(const eng::Json& hero);

    // Shared with the quest window.
    static bool go(Game* game, const eng::Json& q);
    // Map metres; both coordinates infinite when the quest has no goal.
    static glm::vec2 goal_m(const eng::Json& q, const eng::Json& layout, glm::vec2 me);
    static bool has_goal(glm::vec2 goal);
    static std::string target_name(const eng::Json& q, const eng::Json& layout);
    // Markup: the objective with the target shown as a link.
    static std::string link_line(const eng::Json& q, const eng::Json& layout);
    // Markup that shows the text as typed.
    static std::string esc(const std::string& text);
    static eng::Json npc(const eng::Json& layout, const std::string& id);
    static eng::Json monster(const eng::Json& layout, const std::string& id);
    static eng::Json design(const eng::Json& q, const eng::Json& layout);
    static std::vector<eng::Json> chain(const eng::Json& layout, const std::string& race);
    static std::string _short(const std::string& text);

    // The tracker's markup ("" while it is hidden).
    std::string tracker_text() const;

    // Outside the node (the HUD and the 3D view), freed when it leaves.
    eng::Handle<eng::PanelContainer> panel;
    eng::Handle<eng::RichTextLabel> label;
    eng::Handle<eng::Button> pvp_button;
    eng::Handle<eng::Node3D> markers;
    std::map<std::int64_t, eng::Handle<eng::MeshInstance3D>> orbs;

    // Internal state, read by tests.
    double _report_t = 0.0;
    bool _pvp_shown = false;
    double _clock = 0.0;

    void _ready() override;
    void _exit_tree() override;
    void _process(double delta) override;

  private:
    Game* game() const;
    const eng::Json& layout() const;
    void build_panel();
    void build_pvp_switch();
    void show_pvp(bool on);
    void redraw();
    void rebuild_markers();
    void report_step(double delta);
    void sync_level();
};

} // namespace tol
