// World3DView: set-up, camera synchronisation and the coordinate mapping.
#include "world/world3d_view.hpp"

#include <cmath>

#include "engine/canvas/canvas.hpp"
#include "engine/core/scene_tree.hpp"
#include "world/ambient_life.hpp"
#include "world/graphics.hpp"

namespace tol {

// Holds the orthographic 3D camera on the ground spot that the 2D camera shows, so both layers
// line up. The view last entered into the tree is reachable through one shared handle. _ready
// builds the camera and the parent nodes, then hooks three steps to run before each render: the
// camera sync goes first, because it stores the focus that the fade step may fall back on.
const double World3DView::SIN_ELEV = std::sin(World3DView::ELEV * M_PI / 180.0);
const double World3DView::COS_ELEV = std::cos(World3DView::ELEV * M_PI / 180.0);

namespace {
eng::Handle<World3DView> g_inst;
}

World3DView::World3DView() : eng::Node3D("World3DView") {}

World3DView::~World3DView() = default;

World3DView* World3DView::inst() {
    return g_inst.get();
}

// At 40 degrees elevation, depth on the ground is foreshortened by sin 40, about 0.643: a metre
// covers 24 px across but only about 15.4 px down. So (240, 154) maps to about (10, 0, 10).
glm::vec3 World3DView::to_3d(glm::vec2 p) {
    return glm::vec3(static_cast<float>(p.x / PPU), 0.0f, static_cast<float>(p.y / (PPU * SIN_ELEV)));
}

glm::vec2 World3DView::to_2d(glm::vec3 v) {
    return glm::vec2(static_cast<float>(v.x * PPU), static_cast<float>(v.z * PPU * SIN_ELEV));
}

eng::Node* World3DView::gfx() {
    eng::SceneTree* tree = eng::SceneTree::instance();
    if (!tree || !tree->root()) return nullptr;
    return tree->root()->find_child("Graphics", false);
}

// At scale 1 a visible height of 720 px gives 720 / 24 = 30 m; at scale 2 it gives 15 m.
std::optional<World3DView::CameraFit> World3DView::fit_camera(const glm::mat3& t, glm::vec2 visible) {
    // The game's 2D camera only moves and zooms uniformly, so the y axis's own
    // y component is the vertical scale.
    const double s = t[1][1];
    // The negated test also turns away NaN, and keeps zero out of the division below.
    if (!(s > 0.0)) return std::nullopt;
    CameraFit fit;
    glm::vec2 c = eng::xform_point(eng::xform_inverse(t), visible * 0.5f);
    fit.focus = to_3d(c);
    fit.size = visible.y / s / PPU;
    fit.position = fit.focus + glm::vec3(0.0f, static_cast<float>(CAM_DISTANCE * SIN_ELEV),
                                         static_cast<float>(CAM_DISTANCE * COS_ELEV));
    return fit;
}

void World3DView::_enter_tree() {
    eng::Node3D::_enter_tree();
    g_inst = this;
}

void World3DView::_exit_tree() {
    // A newer view that entered meanwhile keeps its place.
    if (g_inst.get() == this) g_inst.reset();
    eng::Node3D::_exit_tree();
}

void World3DView::_ready() {
    cam = add<eng::Camera3D>("Camera3D");
    cam->set_orthogonal(1.0f, 0.1f, 400.0f);
    cam->make_current();
    actors = add<eng::Node3D>("Actors");
    props = add<eng::Node3D>("Props");
    if (eng::World3D* w = eng::World3D::of(this))
        w->before_render.connect(this, [this] {
            _sync_camera();
            _update_blobs();
            _update_fade();
        });
    if (Graphics* g = Graphics::get()) {
        // Once the scene is built.
        eng::Handle<Graphics> h(g);
        tree()->call_deferred(this, [h] {
            if (Graphics* gg = h.get()) gg->apply_world();
        });
    }
}

void World3DView::set_ambient(const std::string& map_id, int level, double parts) {
    if (level <= 0) {
        // The pointer is cleared at once because the node lives on until the frame ends, and a
        // later call must make a fresh one.
        if (ambient) ambient->queue_free();
        ambient = nullptr;
        return;
    }
    if (!ambient) ambient = add<AmbientLife>();
    ambient->setup(map_id, level, parts);
}

void World3DView::_sync_camera() {
    if (!is_inside_tree() || !cam) return;
    // Without a 2D camera the canvas is drawn untransformed.
    eng::Camera2D* cam2d = eng::Camera2D::current(tree());
    const glm::mat3 t = cam2d ? cam2d->get_canvas_transform() : glm::mat3(1.0f);
    auto fit = fit_camera(t, eng::CanvasView::size());
    // With no fit, the camera and focus keep their last values.
    if (!fit) return;
    cam->set_size(static_cast<float>(fit->size));
    cam->look_at_from_position(fit->position, fit->focus, glm::vec3(0, 1, 0));
    focus = fit->focus;
}

} // namespace tol
