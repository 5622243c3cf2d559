// The --shot= capture of the whole window, shared by the scenes' roots.
#pragma once
#include <string>

namespace eng {
class SceneTree;
}

namespace tol {

// Logs "[shot] saving <path>", then, once this frame's work is done, draws
// the tree, writes the PNG and quits: 0 when written, 1 otherwise.
void save_window_shot(eng::SceneTree* tree, const std::string& path);

} // namespace tol
