// The game's scenes as the tree knows them, and the one the program opens on.
#pragma once
#include <string>
#include <vector>

#include "engine/core/scene_tree.hpp"

namespace tol {

// Registers "front" and "main".
void register_scenes(eng::SceneTree& tree);
// The start decision: true when the arguments, less any --server=, are not
// empty and hold neither --front nor --front-create.
bool front_skipped(const std::vector<std::string>& args);
// "main" when front_skipped(Launch::args()), else "front".
std::string first_scene_name();

} // namespace tol
