// CamZoom: smoothing towards the target, input, settings and the "zoom_text" labels.
#include "scene/cam_zoom.hpp"

#include <algorithm>
#include <cmath>

#include "engine/canvas/camera_2d.hpp"
#include "engine/canvas/node_2d.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/text.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/control.hpp"
#include "engine/ui/gui.hpp"
#include "hud/hud.hpp"
#include "hud/joystick.hpp"
#include "scene/arg_list.hpp"
#include "scene/game.hpp"
#include "scene/launch.hpp"
#include "ui/ui_manager.hpp"

namespace tol {

namespace {

double clamp_zoom(double f) {
    return std::clamp(f, CamZoom::MIN, CamZoom::MAX);
}
// Tolerant compare, since the factors come out of pow() and exp() and rarely match exactly.
bool about_equal(double a, double b) {
    return std::abs(a - b) < 1e-4;
}

// A number option's value; false when it is not a whole number text.
bool parse_number(const std::string& s, double& out) {
    // strtod() stops at the first character it can't use, so "1.5x" is refused because end isn't
    // at the terminator. "inf" and "nan" do parse and are caught by isfinite(). On false, out
    // keeps its value.
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (s.empty() || end == s.c_str() || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

} // namespace

CamZoom::CamZoom(Game* g) : eng::Node("CamZoom"), game(g) {}

void CamZoom::_enter_tree() {
    // The controller must be a child of the camera it drives. Under any other parent cam is null,
    // and apply() then scales only the labels.
    cam = dynamic_cast<eng::Camera2D*>(parent());
    const std::vector<std::string> args = Launch::args();
    // These runs need a fixed view: once locked, from_settings(), user_change() and
    // _unhandled_input() all return early.
    for (const std::string& a : args)
        if (eng::starts_with(a, "--shot=") || eng::starts_with(a, "--open=") || a == "--demo" ||
            a == "--autopilot" || a == "--walktest")
            locked = true;
    if (has_arg(Launch::user_args(), "--write-movie")) locked = true;

    for (const std::string& a : args) {
        double v = 0;
        if (eng::starts_with(a, "--cam-zoom=")) {
            if (!parse_number(a.substr(11), v)) {
                eng::warn("Ignoring ", a, ": not a number");
                // A refused value skips the lock below, so the option has no effect at all.
                continue;
            }
            // Setting both together leaves no gap for _process() to smooth, so the view starts at
            // this factor.
            factor = target = clamp_zoom(v);
        } else if (eng::starts_with(a, "--zoom=")) {
            if (!parse_number(a.substr(7), v) || v <= 0) {
                eng::warn("Ignoring ", a, ": not a positive number");
                continue;
            }
            // This option gives the camera's own zoom, the inverse of factor: "--zoom=2" makes
            // factor 0.5. Unlike "--cam-zoom=", the result is not held to MIN..MAX.
            factor = target = 1.0 / v;
        } else {
            continue;
        }
        locked = true;
        _applied = true;
    }

    // Labels that join "zoom_text" before they enter are scaled at once.
    tree()->node_added.connect(this, [this](eng::Node* n) {
        if (n->is_in_group("zoom_text")) scale_label(n);
    });
    apply();
}

void CamZoom::_exit_tree() {
    cam = nullptr;
}

void CamZoom::scale_label(eng::Node* n) const {
    // apply() sets the camera zoom to 1 / factor, so scaling a label by factor cancels it out and
    // the text keeps its size on screen.
    const glm::vec2 s(static_cast<float>(factor));
    if (auto* n2 = dynamic_cast<eng::Node2D*>(n))
        n2->set_scale(s);
    else if (auto* c = dynamic_cast<eng::Control*>(n))
        c->set_scale(s);
}

void CamZoom::apply() {
    if (cam) cam->set_zoom(glm::vec2(static_cast<float>(1.0 / factor)));
    if (eng::SceneTree* t = tree())
        for (eng::Node* n : t->get_nodes_in_group("zoom_text"))
            scale_label(n);
}

void CamZoom::from_settings(double f) {
    if (locked || !std::isfinite(f)) return;
    target = clamp_zoom(f);
    // The first saved value is applied at once, so a run doesn't open with a zoom glide. Later
    // ones only move target, and _process() glides there.
    if (!_applied) {
        _applied = true;
        factor = target;
        apply();
    }
}

void CamZoom::user_change(double f) {
    if (locked || !std::isfinite(f)) return;
    f = clamp_zoom(f);
    // Compared after clamping, so turning the wheel further at a limit neither emits changed nor
    // schedules a save.
    if (about_equal(f, target)) return;
    target = f;
    if (UIManager* wm = (game && game->hud) ? game->hud->ui : nullptr) {
        // Stored with two decimals, 1.2345 as 1.23. Each change restarts the timer, so a run of
        // wheel steps ends in one save, SAVE_DELAY after the last step.
        wm->settings["cam_zoom"] = std::round(target * 100.0) / 100.0;
        _save_timer = SAVE_DELAY;
    }
    changed.emit(target);
}

void CamZoom::_process(double delta) {
    // Real seconds: hit-stop must not slow the zoom.
    const double r = delta / std::max(0.001, tree()->time_scale());
    if (!about_equal(factor, target)) {
        // Closes a share of the gap that depends on elapsed time, so the glide looks alike at any
        // frame rate: at 1/60 s it is 1 - exp(-0.2), about 18 percent.
        factor += (target - factor) * (1.0 - std::exp(-SMOOTH * r));
        // The exponential never quite arrives. Snapping ends the glide, and with it the
        // relabelling in apply() each frame.
        if (std::abs(target - factor) < 0.002) factor = target;
        apply();
    }
    // A negative timer means no save is pending.
    if (_save_timer >= 0.0) {
        _save_timer -= r;
        if (_save_timer < 0.0) {
            _save_timer = -1.0;
            if (UIManager* wm = (game && game->hud) ? game->hud->ui : nullptr) wm->save_settings();
        }
    }
}

// Gives -1 when there is no joystick, so the caller can compare without a check of its own.
int CamZoom::joystick_finger() const {
    const Joystick* stick = (game && game->hud) ? game->hud->joystick : nullptr;
    return stick ? stick->_finger : -1;
}

bool CamZoom::over_ui(glm::vec2 p, bool mouse) const {
    for (eng::Node* n : tree()->get_nodes_in_group("ui_block"))
        if (auto* c = dynamic_cast<eng::Control*>(n); c && c->is_visible_in_tree() && c->has_screen_point(p))
            return true;
    // Hovering is asked only for mouse events; touches and gestures rely on the "ui_block" group
    // alone.
    if (mouse)
        if (eng::Gui* gui = eng::Gui::find(tree()); gui && gui->hovered()) return true;
    return false;
}

// Takes a new baseline whenever the set of fingers changes. Starting from the current target keeps
// the zoom from jumping when a finger joins or lifts; with any count but two, the zero distance
// turns pinching off.
void CamZoom::restart_pinch() {
    _pinch_dist = 0.0;
    if (_touches.size() == 2) {
        _pinch_dist = glm::distance(_touches.begin()->second, std::next(_touches.begin())->second);
        _pinch_factor = target;
    }
}

void CamZoom::_unhandled_input(eng::InputEvent& event) {
    if (locked) return;
    if (auto* b = dynamic_cast<eng::InputEventMouseButton*>(&event)) {
        if (!b->pressed || (b->button != eng::MOUSE_WHEEL_UP && b->button != eng::MOUSE_WHEEL_DOWN)) return;
        if (over_ui(b->position, true)) return;
        const double steps = b->factor > 0 ? b->factor : 1.0;
        // Wheel up zooms in, which means a smaller factor: from 1.0 one step up gives 1 / 1.1,
        // about 0.91, and one step down gives 1.1.
        const double sign = b->button == eng::MOUSE_WHEEL_UP ? -1.0 : 1.0;
        user_change(target * std::pow(STEP, sign * steps));
        event.handled = true;
    } else if (auto* m = dynamic_cast<eng::InputEventMagnifyGesture*>(&event)) {
        // Ignored while two fingers are tracked, or one movement could zoom twice, as a gesture
        // and as a pinch.
        if (_touches.size() < 2 && m->factor > 0 && !over_ui(m->position, false))
            user_change(target / m->factor);
    } else if (auto* t = dynamic_cast<eng::InputEventScreenTouch*>(&event)) {
        // Only a press that is off the UI and not on the joystick starts tracking. Drags and
        // releases go through _input(), which acts only on fingers found in _touches.
        if (!t->pressed || t->index == joystick_finger() || over_ui(t->position, false)) return;
        _touches[t->index] = t->position;
        restart_pinch();
    }
}

void CamZoom::_input(eng::InputEvent& event) {
    if (auto* t = dynamic_cast<eng::InputEventScreenTouch*>(&event)) {
        // erase() returns how many entries it removed, so lifting an untracked finger doesn't
        // disturb the baseline.
        if (!t->pressed && _touches.erase(t->index)) restart_pinch();
    } else if (auto* d = dynamic_cast<eng::InputEventScreenDrag*>(&event)) {
        auto it = _touches.find(d->index);
        if (it == _touches.end()) return;
        it->second = d->position;
        // Fingers that began 8 units apart or closer are ignored, as tiny movements would give
        // huge ratios.
        if (_touches.size() == 2 && _pinch_dist > 8.0) {
            const double now = glm::distance(_touches.begin()->second, std::next(_touches.begin())->second);
            // Measured from the start of the pinch, not from the last event, so errors don't add
            // up. Spreading from 100 to 200 at factor 1.0 gives 0.5, which is zoomed in.
            if (now > 1.0) user_change(_pinch_factor * _pinch_dist / now);
        }
    }
}

} // namespace tol
