// RGBA8 images and PNG read/write (stb, through libstb).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba; // width*height*4 bytes, rows top to bottom
    bool empty() const { return width <= 0 || height <= 0 || rgba.empty(); }
    Image() = default;
    Image(int w, int h)
        : width(w), height(h), rgba(static_cast<std::size_t>(w > 0 && h > 0 ? w * h * 4 : 0), 0) {}
    std::uint8_t* pixel(int x, int y) { return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
    const std::uint8_t* pixel(int x, int y) const {
        return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
    void flip_vertical();
};

// Wider or taller images are refused when loading.
constexpr int MAX_IMAGE_SIDE = 16384;
// So are images claiming more pixels than this per byte of the file: no format
// packs that tightly (a one-colour 1-bit PNG comes closest, near 8300).
constexpr std::uint64_t MAX_PIXELS_PER_BYTE = 16384;

// Any format stb_image reads (PNG, JPEG, ...), converted to RGBA8; empty on
// failure, when a side exceeds MAX_IMAGE_SIDE or the pixels MAX_PIXELS_PER_BYTE
// times the size, or for a 16-bit PNM.
Image load_png_file(const std::string& path);
Image load_png_memory(const std::uint8_t* data, std::size_t size);
// Through Content; a missing or unreadable file gives an empty image and one warning per path.
Image load_image_content(const std::string& rel);
// Written atomically; error text, empty on success.
std::string save_png(const std::string& path, const Image& img);
// PNG bytes in memory (empty on failure).
std::vector<std::uint8_t> encode_png(const Image& img);
// A copy at another size through a Lanczos (a = 3) filter, colours weighted
// by opacity so transparent pixels leave no dark fringe; empty for an empty
// source or a side below 1.
Image resize_lanczos(const Image& src, int width, int height);

} // namespace eng
