// Game: the main scene's root. Builds the play scene from the launch
// arguments, runs the per-frame loop and the play hotkeys, and switches
// between online and offline play.
#pragma once
#include <memory>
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
class NetWorld;
class OfflineRules;
class Travel;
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
    std::unique_ptr<OfflineRules> _rules;
    std::unique_ptr<Travel> _travel;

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
