// Game: the main scene's root. Builds the play scene from the launch
// arguments, runs the per-frame loop and the play hotkeys, and switches
// between online and offline play.
#pragma once
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/canvas/canvas.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input.hpp"

namespace tol {

class CamZoom;
class Hero;
class Hud;
class Inventory;
class MapBuilder;
class RoutePlanner;
class NetWorld;
class Loot;
class Enemy;
class World3DView;

class Game : public eng::Node2D {
public:
    // The offline spawner adds no monster while this many are in "enemies".
    static constexpr int MAX_ENEMIES = 16;
    static constexpr double SPAWN_EVERY = 0.45;
    // Seconds from a final connection failure to offline play, unattended.
    static constexpr double FALLBACK_DELAY = 5.0;
    static constexpr double SHOT_DELAY_ONLINE = 20.0;
    static constexpr double SHOT_DELAY_OFFLINE = 6.0;
    static constexpr double STATS_EVERY = 2.0;
    // The flat ground without a map: a square of this side centred on the origin.
    static constexpr float FLAT_GROUND = 2400.0f;
    // Decoration without a map.
    static constexpr int DECOR_SEED = 42;
    static constexpr int DECOR_CANDIDATES = 160;
    static constexpr float DECOR_RANGE = 1000.0f;
    static constexpr float DECOR_CLEAR = 70.0f;

    Game();
    ~Game() override;

    // The actor layer (y-sorted).
    eng::Handle<eng::Node2D> world;
    eng::Handle<Hero> player;
    eng::Handle<Hud> hud;
    std::unique_ptr<Inventory> inventory;
    long long credits = 0;
    long long kills = 0;
    bool online = false;
    eng::Handle<NetWorld> net_world;
    std::unique_ptr<MapBuilder> map;
    // Made on the first auto-travel request of this scene load.
    std::unique_ptr<RoutePlanner> route;
    eng::Handle<CamZoom> cam_zoom;
    eng::Handle<World3DView> view;

    // The online world reports a final failure; unattended runs then fall
    // back to offline play.
    void on_net_failed();
    void retry_online();
    void go_offline();

    // One decoration prop of the scatter without a map.
    struct Decor {
        glm::vec2 pos{0.0f};
        bool crystal = false;
        bool flip = false;
    };
    // The scatter is seeded, so the same props stand in the same places at every start.
    static std::vector<Decor> decoration_scatter();

    // Internal state, read by tests.
    double _spawn_timer = 0.0;
    std::string _shot_path;
    double _shot_clock = 0.0;
    double _shot_delay = -1.0;
    bool _unattended = false;
    double _fallback = -1.0;
    bool _stats = false;
    double _stats_clock = 0.0;
    bool _offline_arg = false;
    std::string _test_monster, _test_style;
    eng::Json _group_waits = eng::Json::object();
    bool _travelling = false;
    std::string _portal_hint;

    // ---- Offline world rules (game_offline.cpp) ----
    static constexpr std::array<const char*, 6> SLOTS{"back", "legs", "boots", "chest", "gloves", "helmet"};
    static constexpr std::array<const char*, 3> SETS{"recruit", "vanguard", "nova"};
    static inline const std::map<std::string, std::string> SET_NAMES{
        {"recruit", "Recruit Plating"}, {"vanguard", "Vanguard Mech"}, {"nova", "Nova Weave"}};
    // Success chance of a forge step by the current level +0 to +11.
    static constexpr std::array<double, 12> FORGE_CHANCE{1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2};
    struct RankRule {
        double hp = 1.0;
        int dmg = 1;
        double wait = 0.0; // s before the group spawns again after this rank died
    };
    static inline const std::map<std::string, RankRule> RANKS{{"elite", {6.0, 2, 90.0}}, {"boss", {20.0, 3, 300.0}}};
    static inline const std::map<std::string, std::string> TEST_OPTIONS{
        {"ring", "phys_atk:2,crit:1,crit_dmg:3"},
        {"necklace", "hp:1,all_def:2"},
        {"implant", "cdr:3,atk_speed:1,xp:1,item_find:5"}};
    static constexpr double SALVAGE_PER_TIER = 10.0;

    // Forge level of the weapon or of the piece worn in a slot; -1 when nothing is worn there.
    int forge_of(const std::string& slot = "weapon") const;
    long long forge_cost(const std::string& slot = "weapon") const;
    void forge_item(const std::string& slot = "weapon");
    void forge_weapon() { forge_item("weapon"); }
    void default_loadout();
    void offline_accessories(int tier);
    void demo_loadout();
    // One try of the offline spawner.
    void spawn_attempt();
    void on_monster_died(Enemy* m);
    Loot* drop_loot(const std::string& kind, glm::vec2 pos, int tier = 1, const std::string& rank = "regular",
                    const std::string& what = "");
    void on_loot_collected(Loot* loot);
    // Level of the monsters of a spawn group: the first level of its zone, 1 when unknown.
    int spawn_level(const std::string& group_id) const;

    // ---- Looks, portals and travel (game_travel.cpp) ----
    static constexpr double PORTAL_REACH = 4.0; // m
    static constexpr double ARRIVE_SOUTH = 8.0; // m
    static inline const std::map<std::string, int> MIN_LEVEL{
        {"ferrune", 15}, {"nivora", 25}, {"thalassa", 35}, {"umbrael", 40}, {"crucible", 40}};
    static inline const std::vector<std::string> WAR_MAPS{"crucible"};
    static constexpr double TRAVEL_WAIT = 0.8, CHANNEL_WAIT = 0.5, FRONT_WAIT = 0.3;

    void toggle_helmet();
    void cycle_race();
    void cycle_class();
    // Auto-travel to a point in map metres (x, z).
    void route_to(glm::vec2 goal);
    // Leaves for another map (and channel when ch > 0) by reloading the scene.
    void travel(const std::string& to, int ch = 0);
    void switch_channel(int ch);
    void enter_arena(const std::string& match_id);
    void leave_arena();
    void back_to_front();
    std::optional<glm::vec2> arrival_point() const;
    std::optional<glm::vec2> war_start_point() const;
    void check_portals();
    // A map id that may reach a file path: lower-case letters, digits and
    // underscores, with its packaged data/map_<id>.json.
    static bool is_known_map(const std::string& id);
    // The quest tracker's hero level online; -1 while there is no tracker.
    int _quest_level = -1;

    void _ready() override;
    void _process(double delta) override;
    void _input(eng::InputEvent& event) override;

private:
    void assemble();
    void add_flat_2d_ground(const eng::Image& picture);
    void scatter_decoration();
    void run_options(const std::vector<std::string>& args);
    void start_online(const std::vector<std::string>& args);
    void start_offline(const std::vector<std::string>& args);
    void take_screenshot();
    bool hotkey(eng::Key key);

    eng::Image _ground_picture;
    std::uint64_t _assembly_ms = 0;
};

} // namespace tol
