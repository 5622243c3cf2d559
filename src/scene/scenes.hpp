// The game's scenes as the tree knows them, and the one the program opens on.
#pragma once
#include <string>

#include "engine/core/scene_tree.hpp"

namespace eng {
class Renderer;
}

namespace tol {

// Registers "front" and "main". The renderer (null when headless) gives the
// main scene its frame counters and screenshots.
void register_scenes(eng::SceneTree& tree, eng::Renderer* renderer = nullptr);
// The renderer given to register_scenes, or null.
eng::Renderer* main_renderer();
// "main" when the arguments, less any --server=, are not empty and hold
// neither --front nor --front-create; else "front".
std::string first_scene_name();

} // namespace tol
