// Screenshots: the renderer's last frame written to a PNG file.
#pragma once
#include <string>

#include "engine/render/renderer.hpp"

namespace eng {

// Error text, empty once the file is written.
std::string save_screenshot(Renderer& renderer, const std::string& path);
// How many screenshots this run has written (the app checks that an asked-for one was).
int screenshots_saved();

} // namespace eng
