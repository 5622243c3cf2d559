// Screenshots: the renderer's last frame written to a PNG file.
#pragma once
#include <string>

#include "engine/render/renderer.hpp"

namespace eng {

// Error text, empty once the file is written.
std::string save_screenshot(Renderer& renderer, const std::string& path);

} // namespace eng
