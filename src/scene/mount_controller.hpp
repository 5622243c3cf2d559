// MountController: the hero's child "Mount" that decides when the hero rides:
// the mounts it owns, the chosen one, the summon cast (standing still), the
// lock after combat and dismounting. Offline it owns every mount of the
// hero's race and rides after the cast by itself; online it asks the server
// (op 30) and takes its mounts state (op 122) as the truth.
#pragma once
#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/core/node.hpp"

namespace tol {

class Hero;

class MountController : public eng::Node {
  public:
    static constexpr double WAIT_EXTRA = 2.0; // s past the cast an online summon waits for the server
    static constexpr double START_MOUNT_AFTER = 0.6;
    static constexpr double START_CAST_AFTER = 1.0;
    static constexpr float STILL_INPUT = 0.1f;
    static constexpr float STILL_SPEED = 6.0f; // px/s

    MountController();

    Hero* player = nullptr;
    std::vector<std::string> owned;
    std::string active;
    bool on = false;
    bool casting = false;
    int free_level = 10;
    double cast_t = 0.0;
    double _combat_t = -100.0; // s on the millisecond clock
    double wait_t = 0.0;

    // Summons, or dismisses the mount or the running summon (Z, the mount button).
    void toggle();
    void pick(const std::string& id);
    void claim();
    void on_combat();
    // A mounts state (op 122) from the server.
    void on_mounts(const eng::Json& state);
    bool riding() const;
    double speed_factor(double walk) const;
    double combat_wait() const;
    double cast_progress() const;

    bool is_owned(const std::string& id) const;
    // The summon time, the free level, the riding speed and the combat lock of
    // the mount table, with their defaults where a key is absent.
    static double rule_cast();
    static double rule_speed();
    static double rule_lock();
    static int rule_free_level();

    void _ready() override;
    void _exit_tree() override;
    void _process(double delta) override;
    void _unhandled_input(eng::InputEvent& event) override;

  private:
    bool online() const;
    bool moving() const;
    void send(const eng::Json& request);
    void set_state(bool ride, bool cast);
    void offline_mounts();
    void read_options();
    static double now();
};

} // namespace tol
