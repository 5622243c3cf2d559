// The held state a left-button or touch event sets on a press-and-hold
// button; none for other events. The first finger arrives as the mouse while
// touches are emulated, so its own touch event is not counted twice.
#pragma once
#include <optional>

#include "engine/input/input.hpp"

namespace tol {

std::optional<bool> press_state(const eng::InputEvent& e);

} // namespace tol
