// Screenshot capture to PNG; a capture that cannot be made is an error, never a silent success.
#include "engine/render/screenshot.hpp"

namespace eng {

static int g_saved = 0;

int screenshots_saved() { return g_saved; }

std::string save_screenshot(Renderer& renderer, const std::string& path) {
    if (path.empty()) return "no screenshot path given";
    Image img;
    std::string err = renderer.capture(img);
    if (!err.empty()) return err;
    if (img.empty()) return "the captured frame is empty";
    err = save_png(path, img);
    if (err.empty()) ++g_saved;
    return err;
}

} // namespace eng
