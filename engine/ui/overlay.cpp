// Overlay: full-area placement and swallowed input.
#include "engine/ui/overlay.hpp"

#include "engine/input/input_event.hpp"

namespace eng {

Overlay::Overlay(Color veil, std::string name) : Control(std::move(name)), _veil(veil) {
    set_mouse_filter(MouseFilter::STOP);
    set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
}

void Overlay::_gui_input(InputEvent& e) {
    // A press on the veil itself (not on the overlay's own children).
    if (auto* mb = dynamic_cast<InputEventMouseButton*>(&e); mb && mb->pressed && mb->button == MOUSE_LEFT)
        pressed_outside_content.emit();
    e.handled = true;
}

} // namespace eng
