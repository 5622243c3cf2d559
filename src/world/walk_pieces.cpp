// WalkPieces: the walk file and the clear discs of its pieces.
#include "world/walk_pieces.hpp"

#include <map>

namespace tol {

const glm::vec2* WalkPieces::half_of(const std::string& kind) {
    static const std::map<std::string, glm::vec2> HALF = {{"bridge_stone", {6.3f, 2.0f}},
                                                          {"bridge_plank", {7.3f, 1.75f}},
                                                          {"stair", {4.5f, 4.0f}},
                                                          {"ramp", {5.0f, 4.0f}}};
    auto it = HALF.find(kind);
    return it == HALF.end() ? nullptr : &it->second;
}

eng::Json WalkPieces::load_pieces(const std::string& map_id) {
    if (!map_files::valid_id(map_id)) return eng::Json::array();
    eng::Json j = map_files::read("data/map_" + map_id + "_walk.json");
    const eng::Json& p = eng::jget(j, "pieces");
    return j.is_object() && p.is_array() ? p : eng::Json::array();
}

std::vector<ClearDisc> WalkPieces::clear_discs(const std::string& map_id) {
    std::vector<ClearDisc> out;
    for (const eng::Json& e : load_pieces(map_id))
        if (const glm::vec2* half = half_of(eng::jstr(e, "kind")))
            out.push_back({map_files::pair(eng::jget(e, "pos")), half->x + 1.0});
    return out;
}

} // namespace tol
