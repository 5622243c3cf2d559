// One-shot timers run by the tree (on game time or real time), and the Timer
// node for repeating or restartable waits.
#pragma once
#include <memory>

#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"

namespace eng {

class SceneTreeTimer {
  public:
    double time_left = 0.0;
    bool process_always = true;     // runs while the tree is paused
    bool ignore_time_scale = false; // counts real time
    Signal<> timeout;
    void cancel() { _cancelled = true; }
    bool is_cancelled() const { return _cancelled; }
    bool has_fired() const { return _fired; }

  private:
    friend class SceneTree;
    bool _cancelled = false;
    bool _fired = false;
};

using TimerRef = std::shared_ptr<SceneTreeTimer>;

class Timer : public Node {
  public:
    explicit Timer(std::string name = "Timer") : Node(std::move(name)) {}
    double wait_time = 1.0;
    bool one_shot = false;
    bool autostart = false;
    bool ignore_time_scale = false;
    Signal<> timeout;

    // Starts (or restarts) counting; a positive `time` also becomes wait_time.
    void start(double time = -1.0);
    void stop() {
        _running = false;
        _left = 0.0;
    }
    bool is_stopped() const { return !_running; }
    double time_left() const { return _running ? (_left > 0.0 ? _left : 0.0) : 0.0; }

    void _ready() override;
    void _process(double delta) override;

  private:
    double _left = 0.0;
    bool _running = false;
};

} // namespace eng
