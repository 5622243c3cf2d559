// The game's scenes as the tree knows them, and the one the program opens on.
#pragma once
#include <string>

#include "engine/core/scene_tree.hpp"

namespace tol {

// Registers "front" and "main".
void register_scenes(eng::SceneTree& tree);
// "main" when the arguments, less any --server=, are not empty and hold
// neither --front nor --front-create; else "front".
std::string first_scene_name();

} // namespace tol
