// The base every input event derives from (the kinds live in engine/input).
#pragma once

namespace eng {

struct InputEvent {
    virtual ~InputEvent() = default;
    bool handled = false;
};

} // namespace eng
