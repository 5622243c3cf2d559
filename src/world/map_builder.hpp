// MapBuilder: turns one map's files into the 3D world of the world view
// (ground, props, dressing batches, portal rings, beacon lights) and stays
// as the scene's map, answering its queries: blocker circles, spawn groups,
// start position, bounds and monster lookups.
#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/canvas/rect2.hpp"
#include "engine/core/color.hpp"
#include "engine/core/json.hpp"
#include "engine/model/model_scene.hpp"
#include "engine/scene3d/scene3d.hpp"
#include "world/map_records.hpp"

namespace tol {

class World3DView;

class MapBuilder {
  public:
    static constexpr const char* PROP_DIR = "models/props/terran_home/";
    static constexpr const char* KITS2_DIR = "models/props/kits2/";
    static constexpr const char* FAB_DIR = "models/props/fab/";
    static constexpr double FADE_H = 3.2;
    static constexpr double HEIGHT_SLACK = 1.6;
    static constexpr double FAB_SATURATION = 1.4;
    static constexpr double BATCH_CELL = 32.0;
    static constexpr double CELL = 16.0;
    static constexpr const char* BEACON_ID = "crucible_prop_capture_beacon";
    static const eng::Color PLACEHOLDER;

    struct SpawnGroup {
        std::string id, monster, zone;
        glm::vec2 pos{0.0f}; // canvas
        float radius = 0.0f; // canvas units
        int count = 6;
    };
    struct BlockerCircle {
        glm::vec2 c{0.0f}; // metres
        double r = 0.0;
    };
    struct BeaconLight {
        glm::vec2 pos{0.0f}; // metres
        eng::Handle<eng::Node3D> root;
        eng::MaterialRef mat;
    };
    struct MeshPart {
        eng::MeshRef mesh;
        eng::Transform3D xform; // inside the model
    };

    MapBuilder();
    ~MapBuilder();

    // Builds map `id` into the view (which may be null: queries only); false
    // with the warning "map %s: no %s" when it has no layout file.
    bool build(World3DView* w3, const std::string& id);

    std::string map_id;
    eng::Json layout = eng::Json::object();
    MapLayout records;
    std::vector<SpawnGroup> spawns;
    std::vector<glm::vec2> respawn;
    glm::vec2 town_center{0.0f};
    float town_radius = 0.0f;
    std::vector<BeaconLight> beacons;
    std::map<std::pair<int, int>, std::vector<BlockerCircle>> _grid;

    // Map queries (canvas pixels unless named otherwise).
    static glm::vec2 m2c(glm::vec2 metres);
    static glm::vec2 m2c(const eng::Json& pair);
    glm::vec2 start_position() const;
    eng::Rect2 bounds() const;
    std::vector<SpawnGroup> spawns_near(glm::vec2 p, float reach) const;
    std::string monster_attack(const std::string& id) const;
    std::string monster_rank(const std::string& id) const;
    glm::vec2 push_out(glm::vec2 p, double body = 0.4) const;
    std::vector<BlockerCircle> circles() const;
    // pos in metres, or both components +infinity for every beacon.
    void set_beacon_owner(glm::vec2 pos, const std::string& faction);

    // The model file of a prop id at a position [x, z], or empty.
    std::string model_path(const std::string& id, glm::vec2 pos);
    static const map_files::FabIndex& fab_index();
    static void reset_fab_index();
    static double _hash01(glm::vec2 pos);
    static std::int64_t _hash(glm::vec2 pos);

    std::vector<MeshPart> _batch_parts(const std::string& path, const eng::Color& tint, bool fade = false);
    double _fit_scale(const std::string& path, glm::vec3 size);
    std::unique_ptr<eng::Node3D> _prop_model(const std::string& path, glm::vec3 size, const eng::Color& tint,
                                             double node_scale);
    eng::MaterialRef _unlit_for(const std::string& path, int part, int surface, const eng::MaterialRef& src,
                                const eng::Color& tint, bool vertex_colours, bool fade);
    eng::Color _tint_for(const std::string& id) const;
    eng::Color _kit_tint(const std::string& path) const;
    // Whether a content file exists, asked once per path and build.
    bool _exists(const std::string& path);
    // The model of a path, or null (warned once per path) when it does not load.
    eng::ModelSceneRef _load(const std::string& path);

    void _add_blocker(const std::string& model, glm::vec2 c, double yaw, glm::vec2 half);
    void _add_circle(glm::vec2 c, double r);

    glm::vec2 _last_half{0.0f};
    // How many instanced dressing meshes the last build made.
    int batch_meshes = 0;

  private:
    void place_layout_props();
    void place_dressing(const std::vector<ClearDisc>& discs, const eng::Json& detail);
    void add_owner_light(eng::Node3D* holder, eng::Node3D* model);
    void place_portals();
    void fill_spawns();

    World3DView* _view = nullptr;
    std::map<std::string, eng::AABB> _box_cache;
    std::map<std::tuple<std::string, float, float, float>, double> _fit_cache;
    std::map<std::string, std::vector<MeshPart>> _parts_cache;
    std::map<std::string, bool> _fade_cache;
    std::map<std::string, eng::MaterialRef> _mat_cache;
    std::unordered_map<std::string, bool> _exists_cache;
    std::vector<std::pair<int, int>> _cell_order;
};

} // namespace tol
