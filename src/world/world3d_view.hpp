// World3DView: the 3D world drawn behind the 2D canvas, its orthographic
// camera kept under the 2D camera, the fixed canvas/metre mapping, and the
// shared look: ground, outlines, blob shadows, sway and fade.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/canvas/rect2.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/json.hpp"
#include "engine/scene3d/scene3d.hpp"

namespace tol {

class AmbientLife;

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

    // The look, shared by every view and kept over scene reloads.
    static constexpr const char* GROUND_SHADER = "ground_unlit";
    static constexpr const char* DETAIL_SHADER = "ground_detail";
    static constexpr const char* INK_SHADER = "ink_outline";
    static constexpr const char* INK_FADE_SHADER = "ink_outline_fade";
    static constexpr const char* BLOB_SHADER = "blob_shadow";
    static const std::vector<std::string> DETAIL_TYPES;
    static bool ink_on;
    static int ink_level;    // 0 none, 1 heroes only, 2 all
    static int shadow_level; // 0 none, 1 figures, 2 also props
    static double hit_white;
    static double wind;
    // The run was started with --flat-ground (the scene root sets it).
    static bool flat_ground;

    // A flat ground under the canvas rectangle, the picture repeated every
    // `tile_m` metres, or stretched once over it when tile_m is 0.
    void set_ground(const eng::TextureRef& tex, const eng::Rect2& rect, float tile_m = 4.0f);
    // The map's ground centred on the origin; the detail ground where the map
    // has its pictures. `town` is the layout's town record.
    void set_ground_metres(const eng::TextureRef& tex, glm::vec2 size_m,
                           const eng::Json& town = eng::Json::object());
    static eng::TextureRef _mipmapped(const eng::TextureRef& tex);

    // Chains an outline pass of `kind` ("actor", "prop", "armour",
    // "prop_fade") behind m and registers m; gives the outline material.
    static eng::MaterialRef chain_ink(const eng::MaterialRef& m, const std::string& kind = "actor",
                                      bool own = false, const eng::MaterialRef& after = nullptr);
    static void set_ink_level(int level);
    static void set_ink(bool on) { set_ink_level(on ? 2 : 0); }

    // A blob shadow under `follow` (freed with it); null for a null follow.
    static eng::MeshInstance3D* add_blob(eng::Node3D* follow, double radius);
    static void set_shadow_level(int level);
    // Queues a shadow under a blocking prop: centre (x, z), yaw as applied to
    // the prop, half extents (x, z), all in metres.
    static void add_prop_blob(glm::vec2 c, double yaw, glm::vec2 half);
    // The transform of one prop shadow on the 2 x 2 m blob quad.
    static eng::Transform3D prop_blob_xform(glm::vec2 c, double yaw, glm::vec2 half);

    // Sway for a material of a plant's model file; the amount, 0 for none.
    static double register_sway(const eng::MaterialRef& m, const std::string& path);
    static void set_wind(double w);
    // m receives the hero position (uniform hero_pos) every time it moves.
    static void register_fade(const eng::MaterialRef& m);

    // How many live materials each registry holds (for tests and counters).
    static int fade_count();
    static int sway_count();

    std::vector<eng::Node3D*> prop_blob_batches;

    eng::Camera3D* cam = nullptr;
    glm::vec3 focus{0.0f};
    eng::Node3D* actors = nullptr;
    eng::Node3D* props = nullptr;
    eng::MeshInstance3D* ground = nullptr;
    AmbientLife* ambient = nullptr;

    // The ambient layer "AmbientLife": made and set up for a level above 0,
    // removed at the end of the frame for 0 or less.
    void set_ambient(const std::string& map_id, int level, double parts);

    void _enter_tree() override;
    void _ready() override;
    void _exit_tree() override;

    // Places the camera from the 2D view; runs once per frame before drawing.
    void _sync_camera();
    // After the camera: figure blobs follow their figures, fading materials
    // get the hero position.
    void _update_blobs();
    void _update_fade();
    void _build_prop_blobs();

  private:
    struct BlobSpot {
        glm::vec2 c;
        double yaw;
        glm::vec2 half;
    };
    std::vector<BlobSpot> _blob_queue;
    eng::Handle<eng::Node> _fade_hero;
    glm::vec3 _last_hero{1e30f};
};

} // namespace tol
