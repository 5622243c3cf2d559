// Camera2D: the view of the default canvas. The current camera's canvas
// transform maps canvas points to the screen; the 3D view follows it too.
#pragma once
#include <climits>

#include <glm/glm.hpp>

#include "engine/canvas/node_2d.hpp"

namespace eng {

class SceneTree;

class Camera2D : public Node2D {
public:
    explicit Camera2D(std::string name = "");
    ~Camera2D() override;

    // The tree's current camera: the last made current, else the first enabled one.
    static Camera2D* current(const SceneTree* tree = nullptr);
    void make_current();
    bool is_current() const;
    bool is_enabled() const { return _enabled; }
    void set_enabled(bool on) { _enabled = on; }

    // Zoom above 1 magnifies.
    glm::vec2 zoom() const { return _zoom; }
    void set_zoom(glm::vec2 z);
    // Shake and the like: added after smoothing and limits.
    glm::vec2 offset() const { return _offset; }
    void set_offset(glm::vec2 o) { _offset = o; }

    // Exponential follow: pos += (target - pos) * (1 - e^(-speed * dt)).
    bool position_smoothing_enabled() const { return _smoothing; }
    void set_position_smoothing_enabled(bool on) { _smoothing = on; }
    float position_smoothing_speed() const { return _speed; }
    void set_position_smoothing_speed(float s) { _speed = s; }
    void reset_smoothing();

    // The visible rectangle stays inside these canvas bounds.
    enum Side { SIDE_LEFT, SIDE_TOP, SIDE_RIGHT, SIDE_BOTTOM };
    int limit(Side s) const { return _limits[s]; }
    void set_limit(Side s, int v) { _limits[s] = v; }

    // Where the camera wants to be (its global position) and where it looks now.
    glm::vec2 get_target_position() const;
    glm::vec2 get_screen_center_position() const;
    // Canvas rectangle on screen at the view size.
    Rect2 get_visible_rect() const;
    // Canvas to screen: translate(view/2) * scale(zoom) * translate(-centre).
    glm::mat3 get_canvas_transform() const;

    // Advances smoothing by dt (called from _process).
    void update_scroll(double dt);

protected:
    void _process(double delta) override;

private:
    glm::vec2 clamp_center(glm::vec2 c) const;

    bool _enabled = true;
    bool _current = false;
    glm::vec2 _zoom{1.0f};
    glm::vec2 _offset{0.0f};
    bool _smoothing = false;
    float _speed = 5.0f;
    int _limits[4] = {-10000000, -10000000, 10000000, 10000000};
    glm::vec2 _smoothed{0.0f};
    bool _has_smoothed = false;
    const SceneTree* _tree_seen = nullptr;
};

} // namespace eng
