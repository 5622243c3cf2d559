// CamZoom: how far the play camera is zoomed out, from the wheel, the
// magnify gesture and two-finger pinches, saved in the settings; test runs lock it.
#pragma once
#include <map>

#include <glm/glm.hpp>

#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"

namespace eng {
class Camera2D;
struct InputEvent;
} // namespace eng

namespace tol {

class Game;

class CamZoom : public eng::Node {
  public:
    static constexpr double MIN = 0.5;
    static constexpr double MAX = 2.2;
    static constexpr double STEP = 1.1;
    static constexpr double SMOOTH = 12.0;
    static constexpr double SAVE_DELAY = 0.8;

    explicit CamZoom(Game* g);

    eng::Camera2D* cam = nullptr;
    Game* game = nullptr;
    double factor = 1.0;
    double target = 1.0;
    bool locked = false;

    // The user changed the zoom; carries the new target.
    eng::Signal<double> changed;

    // The saved factor, whenever the window manager applies the settings.
    void from_settings(double f);

    // Internal state, read by tests.
    bool _applied = false;
    double _save_timer = -1.0;
    std::map<int, glm::vec2> _touches;
    double _pinch_dist = 0.0;
    double _pinch_factor = 1.0;

    void _enter_tree() override;
    void _exit_tree() override;
    void _process(double delta) override;
    void _input(eng::InputEvent& event) override;
    void _unhandled_input(eng::InputEvent& event) override;

  private:
    void apply();
    void scale_label(eng::Node* n) const;
    void user_change(double f);
    void restart_pinch();
    bool over_ui(glm::vec2 screen_point, bool mouse) const;
    int joystick_finger() const;
};

} // namespace tol
