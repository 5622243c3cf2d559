// CanvasView: the size of the view the canvas is drawn into (the window's
// drawable size, or the headless stand-in), read by cameras and layers.
#pragma once
#include <glm/glm.hpp>

namespace eng {

class CanvasView {
public:
    static glm::vec2 size() { return _size; }
    static void set_size(glm::vec2 s) { _size = s; }

private:
    static inline glm::vec2 _size{1280.0f, 720.0f};
};

} // namespace eng
