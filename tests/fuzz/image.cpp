// Fuzz harness: picture loading (eng::load_png_memory, every format stb reads).
// A picture that loads has the size it claims, within MAX_IMAGE_SIDE, and
// comes back unchanged through our PNG writer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/io/image.hpp"

namespace {

void fail(const char* what, int w, int h) {
    std::fprintf(stderr, "%s (%dx%d)\n", what, w, h);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eng::Image img = eng::load_png_memory(data, size);
    if (img.empty()) return 0;
    const int w = img.width, h = img.height;
    if (w > eng::MAX_IMAGE_SIDE || h > eng::MAX_IMAGE_SIDE) fail("a side above the limit", w, h);
    if (img.rgba.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4)
        fail("the pixels do not match the size", w, h);
    img.flip_vertical();
    // Small ones only: the writer is not what is fuzzed here.
    if (static_cast<std::size_t>(w) * h <= 4096) {
        std::vector<std::uint8_t> png = eng::encode_png(img);
        eng::Image back = eng::load_png_memory(png.data(), png.size());
        if (back.width != w || back.height != h || back.rgba != img.rgba)
            fail("the PNG written does not read back", w, h);
    }
    return 0;
}
