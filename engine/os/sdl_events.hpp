// SdlEvents: turns SDL's event queue into engine input events and window
// happenings. Touches get stable finger indices; two fingers also give
// magnify (pinch) and pan gestures. Positions are in drawable pixels.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/input_event.hpp"

union SDL_Event;

namespace eng {

struct WindowEvents {
    bool close_requested = false;
    bool paused = false;  // minimised or sent to the background
    bool resumed = false;
    bool resized = false;
    bool focus_lost = false, focus_gained = false;
    bool go_back = false; // the system back button
};

class SdlEvents {
public:
    // Drains the queue. `scale` maps window coordinates to drawable pixels.
    void poll(std::vector<std::unique_ptr<InputEvent>>& out, WindowEvents& w, glm::vec2 scale = glm::vec2(1.0f));
    // One SDL event; `view` is the drawable size (touch coordinates are 0..1).
    void translate(const SDL_Event& e, std::vector<std::unique_ptr<InputEvent>>& out, WindowEvents& w,
                   glm::vec2 scale, glm::vec2 view);
    static void set_text_input(bool on);
    int fingers_down() const { return int(_fingers.size()); }

private:
    int finger_index(std::int64_t id, bool create);
    std::map<std::int64_t, int> _finger_ids; // SDL finger id -> index
    std::map<int, glm::vec2> _fingers;       // index -> position
    int _buttons = 0;
};

Key key_from_sdl(int sdl_keycode);

} // namespace eng
