// Camera2D: the current-camera registry, smoothing, limits and the canvas transform.
#include "engine/canvas/camera_2d.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/canvas/canvas_view.hpp"
#include "engine/core/scene_tree.hpp"

namespace eng {

namespace {
// The list is built on first use, so a camera constructed during static initialisation still finds
// it. It owns nothing: constructors add and destructors remove.
std::vector<Camera2D*>& cameras() {
    static std::vector<Camera2D*> list;
    return list;
}
} // namespace

Camera2D::Camera2D(std::string name) : Node2D(std::move(name)) { cameras().push_back(this); }

Camera2D::~Camera2D() {
    auto& l = cameras();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

// Without a camera marked current, the earliest constructed one that is enabled and in the tree
// wins, since the list keeps construction order.
Camera2D* Camera2D::current(const SceneTree* tree) {
    if (!tree) tree = SceneTree::instance();
    Camera2D* first = nullptr;
    for (Camera2D* c : cameras()) {
        if (!c->is_inside_tree() || (tree && c->tree() != tree) || !c->_enabled) continue;
        if (c->_current) return c;
        if (!first) first = c;
    }
    return first;
}

// Clearing every flag first leaves one holder; enabling is needed because current() skips disabled
// cameras.
void Camera2D::make_current() {
    for (Camera2D* c : cameras()) c->_current = false;
    _current = true;
    _enabled = true;
}

bool Camera2D::is_current() const { return current(tree()) == this; }

void Camera2D::set_zoom(glm::vec2 z) {
    // The sign is dropped and zero is kept out because the view size is divided by the zoom.
    _zoom = glm::max(glm::abs(z), glm::vec2(1e-4f));
}

void Camera2D::reset_smoothing() {
    _smoothed = get_target_position();
    _has_smoothed = true;
}

glm::vec2 Camera2D::get_target_position() const { return global_position(); }

void Camera2D::update_scroll(double dt) {
    glm::vec2 target = get_target_position();
    // The first update snaps to the target, so the view doesn't glide in from the origin.
    if (!_has_smoothed || !_smoothing) {
        _smoothed = target;
        _has_smoothed = true;
        return;
    }
    // The exponential makes the result independent of frame rate: at speed 5, one step of 0.1 s
    // covers about 39% of the gap, and so do two of 0.05 s.
    float k = 1.0f - std::exp(-_speed * float(dt));
    _smoothed += (target - _smoothed) * k;
}

void Camera2D::_process(double delta) { update_scroll(delta); }

glm::vec2 Camera2D::clamp_center(glm::vec2 c) const {
    // Half the view in canvas units: 1280 pixels at zoom 2 give 320.
    glm::vec2 half = CanvasView::size() / (2.0f * _zoom);
    float lo[2] = {float(_limits[SIDE_LEFT]), float(_limits[SIDE_TOP])};
    float hi[2] = {float(_limits[SIDE_RIGHT]), float(_limits[SIDE_BOTTOM])};
    for (int a = 0; a < 2; ++a) {
        // Limits narrower than the view centre it between them, which also keeps the clamp below
        // from getting a low bound above its high one. Limits 0 to 1000 with half 320 allow 320 to
        // 680.
        if (hi[a] - lo[a] <= 2.0f * half[a]) c[a] = 0.5f * (lo[a] + hi[a]);
        else c[a] = std::clamp(c[a], lo[a] + half[a], hi[a] - half[a]);
    }
    return c;
}

glm::vec2 Camera2D::get_screen_center_position() const {
    glm::vec2 base = (_smoothing && _has_smoothed) ? _smoothed : get_target_position();
    return clamp_center(base) + _offset;
}

Rect2 Camera2D::get_visible_rect() const {
    glm::vec2 sz = CanvasView::size() / _zoom;
    return Rect2(get_screen_center_position() - sz * 0.5f, sz);
}

glm::mat3 Camera2D::get_canvas_transform() const {
    glm::vec2 c = get_screen_center_position();
    return xform_translate(CanvasView::size() * 0.5f) * xform_scale(_zoom) * xform_translate(-c);
}

} // namespace eng
