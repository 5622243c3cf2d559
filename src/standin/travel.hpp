// Stand-in for looks, portals and travel: no portals, arrival points or war
// maps yet; travel hands the new map over and reloads the main scene; the
// look hotkeys change the figure directly.
#pragma once
#include <optional>
#include <string>

#include <glm/glm.hpp>

namespace tol {

class Game;

class Travel {
public:
    explicit Travel(Game* g) : game(g) {}

    // The arrival point for Launch::from_map, when the map has one.
    std::optional<glm::vec2> arrival_point() const { return std::nullopt; }
    // The war start point of the hero's race, on a war map.
    std::optional<glm::vec2> war_start_point() const { return std::nullopt; }
    void check_portals() {}
    // Leaves for another map: the online world shuts down and the main scene
    // reloads 0.8 s later with the new --map=.
    void travel(const std::string& map_id);

    void toggle_helmet();
    void cycle_race();
    void cycle_class();

    Game* game;
};

} // namespace tol
