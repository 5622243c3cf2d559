// Stand-in for the map builder: reads the map layout and lays a flat ground;
// no props, blockers, portals or spawn groups yet.
#pragma once
#include <string>
#include <vector>

#include <limits>

#include <glm/glm.hpp>

#include "engine/canvas/rect2.hpp"
#include "engine/core/json.hpp"

namespace tol {

class World3DView;

class MapBuilder {
public:
    struct SpawnGroup {
        std::string id, monster, zone;
        glm::vec2 pos{0.0f};
        float radius = 0.0f;
        int count = 6;
    };

    // Loads data/map_<id>.json; false with a warning when it is missing.
    bool build(World3DView* view, const std::string& id);

    std::string map_id;
    eng::Json layout = eng::Json::object();
    std::vector<SpawnGroup> spawns;

    // The map's size as a canvas rectangle, 10 m inside each edge.
    eng::Rect2 bounds() const;
    glm::vec2 start_position() const;
    std::vector<SpawnGroup> spawns_near(glm::vec2 p, float reach) const;
    // The point moved out of the collision circles; the stand-in has none.
    glm::vec2 push_out(glm::vec2 p, float /*body*/ = 0.4f) const { return p; }
    // The position that stands for every capture beacon.
    static inline const glm::vec2 EVERY_BEACON{std::numeric_limits<float>::infinity(),
                                               std::numeric_limits<float>::infinity()};
    // Shows the beacons near pos in the faction's colour, or hides them for an
    // empty faction. The stand-in has no beacons; it keeps the last call.
    void set_beacon_owner(glm::vec2 pos, const std::string& faction) {
        last_beacon_pos = pos;
        last_beacon_owner = faction;
        ++beacon_calls;
    }
    glm::vec2 last_beacon_pos{0.0f};
    std::string last_beacon_owner;
    int beacon_calls = 0;

    // A pair [x, z] in metres to a canvas point.
    static glm::vec2 m2c(const eng::Json& pair);
};

} // namespace tol
