// Screenshot capture to PNG; a capture that cannot be made is an error, never a silent success.
#include "engine/render/screenshot.hpp"

namespace eng {

std::string save_screenshot(Renderer& renderer, const std::string& path) {
    if (path.empty()) return "no screenshot path given";
    Image img;
    std::string err = renderer.capture(img);
    if (!err.empty()) return err;
    if (img.empty()) return "the captured frame is empty";
    return save_png(path, img);
}

} // namespace eng
