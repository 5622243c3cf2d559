// The window manager's factory of the game windows: the built windows by
// registry id, the stand-ins for the others.
#pragma once
#include <memory>
#include <string>

namespace tol {

class UiWindow;

// The window of a registry id; null for any other id.
std::unique_ptr<UiWindow> make_game_window(const std::string& id);

} // namespace tol
