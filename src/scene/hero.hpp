// Hero: the local player's hero on the actor layer: class and HP, the action
// bar, movement by keys, stick and routes on the ground, the target lock,
// auto-hunt and the per-frame order of its own game loop. Its fighting half
// (attacks, skills, damage taken) works on the same object.
#pragma once
#include <array>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/canvas/node_2d.hpp"
#include "engine/canvas/rect2.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/json.hpp"
#include "engine/core/task.hpp"

namespace tol {

class Game;
class Joystick;
class MapBuilder;
class MountController;
class MountSeat;
class NetWorld;
class PaperDoll;

class Hero : public eng::Node2D {
public:
    static constexpr float BOUNDS = 900.0f;
    static constexpr float SEEK = 420.0f;       // attack press and attack skills
    static constexpr float LOCK_DROP = 900.0f;  // a lock farther than this is dropped
    static constexpr float HUNT_SEEK = 520.0f;  // auto-hunt search radius
    static constexpr float HUNT_LEASH = 900.0f; // auto-hunt keeps to monsters this close to home
    static constexpr float HUNT_HOME = 60.0f;   // farther than this from home walks back
    static constexpr double HUNT_EVERY = 0.3;
    static constexpr double ACCEL_TIME = 0.1;
    static constexpr double STOP_TIME = 0.07;
    static constexpr double BASE_REGEN = 8.0;  // HP per second
    static constexpr float REAL_INPUT = 0.25f; // shorter stick outputs stop neither a route nor a chase
    static constexpr float WAYPOINT_REACHED = 14.0f;
    static constexpr float ROUTE_PROGRESS = 2.0f;
    static constexpr double ROUTE_STALL = 1.5;
    static const float SY; // ground squash of the canvas, sine of the camera elevation

    explicit Hero(Game* g = nullptr);

    Game* game;
    eng::Rect2 bounds{-BOUNDS, -BOUNDS, 2.0f * BOUNDS, 2.0f * BOUNDS};
    MapBuilder* map = nullptr;
    eng::Handle<Joystick> joystick;
    eng::Handle<PaperDoll> doll;
    eng::Handle<NetWorld> net;
    // The mount model under the hero and the controller that decides when it rides.
    eng::Handle<MountSeat> mount;
    eng::Handle<MountController> mount_ctl;

    std::string cls = "blade";
    eng::Json cdef = eng::Json::object();
    double max_hp = 650.0, hp = 650.0;
    double speed = 128.0;
    double speed_mult = 1.0;
    double attack_range = 34.0;
    std::vector<std::string> bar;
    int page = 0;
    std::map<std::string, double> cd;
    eng::Json known;                  // null offline: every skill counts as known
    std::map<std::string, int> ranks; // online skill ranks
    std::set<std::string> auto_cast;  // "class:skill" keys

    eng::Handle<eng::Node2D> locked;
    bool chase = false;
    bool auto_hunt = false;
    glm::vec2 _hunt_home{0.0f};
    double _hunt_t = 0.0;

    std::vector<glm::vec2> route;
    double _route_best = std::numeric_limits<double>::infinity();
    double _route_stall = 0.0;

    eng::Json buff = eng::Json::object();
    double buff_t = 0.0;

    bool auto_pilot = false;
    bool walk_test = false;

    glm::vec2 _vel{0.0f};
    int _facing = 1;
    glm::vec2 _face_vec{0.0f, 1.0f};
    double _dash_t = 0.0;
    glm::vec2 _dash_dir{0.0f};
    double _dash_speed = 430.0;
    double _invuln_t = 0.0;
    double _atk_t = 0.0;
    // The attack skill waiting until the lock is in its reach ("" for none).
    std::string _wait_skill;
    double _wait_t = 0.0;

    // State, class and bar.
    void set_class(const std::string& c);
    std::string class_color() const;
    void refresh_max_hp();
    eng::Json bar_skill(int i) const;
    void flip_page();
    double cd_left(const std::string& id) const;
    double buff_value(const std::string& key) const;
    // A stat summed over the worn gear; 0 without a figure.
    double gear_stat(const std::string& key) const;

    // Targeting.
    void lock_target(eng::Node2D* n);
    bool locked_ok();
    void attack_press();
    void set_auto_hunt(bool on);
    eng::Node2D* nearest_enemy(float max_dist);
    eng::Node2D* nearest_enemy(float max_dist, glm::vec2 from);
    static bool is_dead(const eng::Node* n);

    // Movement. move_input() only reads: the route and chase state advance once
    // per hero frame, so readers elsewhere (the online world's moving flag, the
    // mount controller) may call it as often as they like.
    glm::vec2 move_input() const;
    void set_route(const std::vector<glm::vec2>& points);

    // Fighting (the hero's combat half).
    void use_skill(int slot = 1);
    void use_skill_id(const std::string& id);
    void take_damage(double amount);
    double current_attack_interval() const;
    double skill_reach(const eng::Json& sk) const;

    // The lock ring on the actor layer (null until the first valid lock).
    eng::Node2D* lock_mark() const { return _mark.get(); }

    // ---- Combat (hero_combat.cpp) ----
    static constexpr double BASE_CRIT = 0.22;
    static constexpr std::array<double, 3> COMBO_MULT{0.9, 0.9, 1.2};
    static constexpr int MAX_SKILL_RANK = 5;
    static inline const std::map<int, int> RANK_COST{{2, 250}, {3, 500}, {4, 1000}, {5, 2000}};
    static constexpr double COMBO_PAUSE = 1.2;      // s; at least this long a pause restarts the combo
    static constexpr double SKILL_WAIT = 4.0;       // s a skill waits for its target to come in reach
    static constexpr double AUTO_CAST_GAP = 0.45;   // s between auto-cast skills
    static constexpr double BOOK_MSG_GAP_MS = 2000; // the "read its Skill Book" message repeats no sooner
    static constexpr float AIM_REACH = 160.0f;
    static constexpr float PILOT_REACH = 90.0f;

    bool knows_skill(const eng::Json& sk) const;
    int skill_rank(const std::string& id) const;
    static long long rank_cost(const eng::Json& sk, int to);
    // Integer damage and whether it is critical.
    std::pair<int, bool> damage_roll(double mult = 1.0) const;
    static bool is_attack_skill(const eng::Json& sk);
    glm::vec2 aim_dir();
    bool toggle_auto_cast(const std::string& id);
    bool is_auto_cast(const std::string& id) const;
    // The clip a skill plays on the figure.
    std::string skill_action(const eng::Json& sk) const;
    // Takes the next combo step, 1 to 3.
    int combo_step();

    // Skill effects ("bolt", "buff", "shield", "beam", "telegraph", "blast",
    // "cone", "heal") at a canvas point with their props; set by the effects
    // module, empty until then.
    // `follow` is the node a lasting effect stays on (the hero for buffs), else null.
    using EffectSpawn = std::function<void(eng::Node* parent, const std::string& kind, glm::vec2 pos,
                                           const eng::Json& props, eng::Node2D* follow)>;
    static EffectSpawn spawn_effect;

    int _combo = 0;
    double _combo_time = -100.0; // s on the millisecond clock
    double _cast_gap = 0.0;
    double _book_msg_ms = -1e9;  // when the skill book message last showed

    void _enter_tree() override;
    void _ready() override;
    void _exit_tree() override;
    void _process(double delta) override;

private:
    bool unarmed() const;
    glm::vec2 key_vector() const;
    glm::vec2 test_mode_input(glm::vec2 v) const;
    glm::vec2 chase_step() const;
    glm::vec2 route_direction() const;
    // The frame's input with its effects: a real input ends routes, chases and
    // auto-hunt; a route advances and drops reached or blocked waypoints.
    glm::vec2 steer(double delta);
    void hunt_step(double delta);
    eng::Node2D* hunt_pick() const;
    void update_lock_mark();
    // Combat steps of the frame.
    void auto_attack(eng::Node2D* target);
    void wait_step(double delta);
    void auto_cast_step(double delta, eng::Node2D* target);
    void pilot_step();
    // A skill run: waits on the scene's timers, ends with the hero.
    eng::Task run_skill(eng::Json sk, glm::vec2 aim, bool apply);
    void skill_hit(const eng::Json& sk, glm::vec2 centre, glm::vec2 aim, bool apply, bool first);
    void effect(const std::string& kind, glm::vec2 pos, eng::Json props, eng::Node2D* follow = nullptr);

    eng::Handle<eng::Node2D> _mark;
};

} // namespace tol
