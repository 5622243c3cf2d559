// Press-and-hold input.
#include "hud/press_state.hpp"

namespace tol {

// Yields the pressed flag inside an optional, so callers must test for presence first: a release
// is a present false, not an absent value.
std::optional<bool> press_state(const eng::InputEvent& e) {
    if (auto* t = dynamic_cast<const eng::InputEventScreenTouch*>(&e)) {
        if (t->index == 0 && eng::Input::is_emulating_mouse_from_touch()) return std::nullopt;
        return t->pressed;
    }
    auto* mb = dynamic_cast<const eng::InputEventMouseButton*>(&e);
    if (!mb || mb->button != eng::MOUSE_LEFT) return std::nullopt;
    return mb->pressed;
}

} // namespace tol
