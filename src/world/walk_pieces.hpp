// WalkPieces: the walkable pieces of a map's walk file (bridges, stairs,
// ramps): the file's list and the discs kept clear of dressing around them.
#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/json.hpp"
#include "world/map_records.hpp"

namespace tol {

class WalkPieces {
  public:
    // Half extents (x, z) in metres of a piece kind, or none for an unknown kind.
    static const glm::vec2* half_of(const std::string& kind);
    // The "pieces" list of data/map_<id>_walk.json; empty when the file is
    // missing, does not parse or is not an object.
    static eng::Json load_pieces(const std::string& map_id);
    // One disc per piece of a known kind: [x, z, half x + 1].
    static std::vector<ClearDisc> clear_discs(const std::string& map_id);
};

} // namespace tol
