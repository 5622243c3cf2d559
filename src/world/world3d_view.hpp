// World3DView: the 3D world drawn behind the 2D canvas, its orthographic
// camera kept under the 2D camera, and the fixed canvas/metre mapping.
#pragma once
#include <memory>
#include <optional>

#include <glm/glm.hpp>

#include "engine/canvas/rect2.hpp"
#include "engine/scene3d/scene3d.hpp"

namespace tol {

class World3DView : public eng::Node3D {
public:
    static constexpr double PPU = 24.0;  // canvas pixels per metre across
    static constexpr double ELEV = 40.0; // camera elevation, degrees
    static const double SIN_ELEV;
    static const double COS_ELEV;
    // Distance of the camera from the focus; effects recover the focus from it.
    static constexpr double CAM_DISTANCE = 80.0;

    World3DView();
    ~World3DView() override;

    // The view of the current scene, or null.
    static World3DView* inst();
    // Canvas pixels to metres on the ground (height 0), and back (height dropped).
    static glm::vec3 to_3d(glm::vec2 p);
    static glm::vec2 to_2d(glm::vec3 v);
    // The node "Graphics" directly under the running tree's root, or null.
    static eng::Node* gfx();

    // Where the camera goes for a canvas transform (canvas to viewport pixels)
    // and a visible size in viewport pixels; nothing when the vertical scale
    // is not positive.
    struct CameraFit {
        glm::vec3 focus{0.0f};
        glm::vec3 position{0.0f};
        double size = 0.0; // orthographic height in metres
    };
    static std::optional<CameraFit> fit_camera(const glm::mat3& canvas_xform, glm::vec2 visible);

    // A flat ground under the canvas rectangle, the picture repeated every
    // `tile` metres.
    void set_ground(const eng::TextureRef& picture, const eng::Rect2& rect, float tile);

    eng::Camera3D* cam = nullptr;
    glm::vec3 focus{0.0f};
    eng::Node3D* actors = nullptr;
    eng::Node3D* props = nullptr;
    eng::MeshInstance3D* ground = nullptr;
    eng::Node3D* ambient = nullptr;

    void _enter_tree() override;
    void _ready() override;
    void _exit_tree() override;

    // Places the camera from the 2D view; runs once per frame before drawing.
    void _sync_camera();
};

} // namespace tol
