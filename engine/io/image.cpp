#include "engine/io/image.hpp"

#include <cstring>
#include <mutex>
#include <set>

#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/core/file_util.hpp"
#include "engine/core/log.hpp"
#include "engine/io/content.hpp"

namespace eng {

void Image::flip_vertical() {
    if (empty()) return;
    std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> tmp(row);
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = rgba.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = rgba.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

namespace {

// stb 2.27 reads the numbers of a PNM header into an int without an overflow
// check; none of a picture we take has more than 9 digits.
bool pnm_numbers_fit(const std::uint8_t* d, std::size_t n) {
    auto space = [](std::uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::size_t i = 2;
    for (int number = 0; number < 3; ++number) {
        while (i < n && (space(d[i]) || d[i] == '#')) {
            if (d[i] == '#')
                while (i < n && d[i] != '\n' && d[i] != '\r')
                    ++i;
            else
                ++i;
        }
        std::size_t start = i;
        while (i < n && d[i] >= '0' && d[i] <= '9')
            ++i;
        if (i - start > 9) return false;
        if (i == start) break; // stb reads no further numbers
    }
    return true;
}

// stb reserves room for what a PNG chunk claims (up to 4 GB) before it finds
// the bytes missing and fails; refuse such a file first. Past IEND nothing
// is read, so its own length does not matter.
bool png_chunks_fit(const std::uint8_t* d, std::size_t n) {
    auto be32 = [&](std::size_t at) {
        return std::uint32_t(d[at]) << 24 | std::uint32_t(d[at + 1]) << 16 | std::uint32_t(d[at + 2]) << 8 |
               d[at + 3];
    };
    for (std::size_t at = 8; at + 8 <= n;) {
        std::uint64_t len = be32(at);
        if (std::memcmp(d + at + 4, "IEND", 4) == 0) break;
        if (len > n - at - 8) return false;
        at += 12 + len;
    }
    return true;
}

// stb 2.27 takes a JPEG Huffman table whose sixteen counts add up past 256
// and writes past its arrays. Walks the markers as stb meets them (fill
// bytes, stuffed and restart bytes in the scans skipped) and refuses such a
// table; a DHT segment is read table by table for as long as its length lasts.
bool jpeg_tables_fit(const std::uint8_t* d, std::size_t n) {
    std::size_t i = 0;
    while (i < n && d[i] == 0xFF)
        ++i;
    if (i == 0 || i >= n || d[i] != 0xD8) return true; // no JPEG
    ++i;
    while (i + 1 < n) {
        const std::uint8_t m = d[i + 1];
        if (d[i] != 0xFF || m == 0xFF) {
            ++i;
            continue;
        }
        if (m == 0x00 || m == 0x01 || (m >= 0xD0 && m <= 0xD8)) {
            i += 2;
            continue;
        }
        if (m == 0xD9 || i + 4 > n) break;
        const std::size_t len = std::size_t(d[i + 2]) << 8 | d[i + 3];
        if (m == 0xC4) {
            long left = long(len) - 2;
            for (std::size_t t = i + 4; left > 0 && t + 17 <= n;) {
                unsigned total = 0;
                for (std::size_t k = 1; k <= 16; ++k)
                    total += d[t + k];
                if (total > 256) return false;
                left -= 17 + long(total);
                t += 17 + total;
            }
        }
        i += 2 + len;
    }
    return true;
}

} // namespace

Image load_png_memory(const std::uint8_t* data, std::size_t size) {
    Image img;
    if (!data || size == 0 || size > 0x7FFFFFFF) return img;
    const bool pnm = size >= 2 && data[0] == 'P' && (data[1] == '5' || data[1] == '6');
    if (pnm && !pnm_numbers_fit(data, size)) return img;
    const bool png = size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0;
    if (png && !png_chunks_fit(data, size)) return img;
    if (!jpeg_tables_fit(data, size)) return img;
    int w = 0, h = 0, n = 0;
    // A few header bytes can claim a huge picture (a run-length TGA of 107
    // bytes decodes to 2056x65535), and stb fills missing data in rather than
    // failing; refuse what no texture could hold, and more pixels than the
    // bytes could carry, before decoding.
    if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &n) || w > MAX_IMAGE_SIDE ||
        h > MAX_IMAGE_SIDE ||
        static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) > size * MAX_PIXELS_PER_BYTE)
        return img;
    // stb 2.27 converts a 16-bit PNM's channels as if 8-bit and then reads
    // twice the bytes it made: refuse those.
    if (pnm && stbi_is_16_bit_from_memory(data, static_cast<int>(size))) return img;
    stbi_uc* px = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
    if (!px) return img;
    if (w > 0 && h > 0) {
        img.width = w;
        img.height = h;
        img.rgba.assign(px, px + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    }
    stbi_image_free(px);
    return img;
}

Image load_png_file(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (!read_file_bytes(path, bytes)) return {};
    return load_png_memory(bytes.data(), bytes.size());
}

Image load_image_content(const std::string& rel) {
    std::vector<std::uint8_t> bytes;
    Image img;
    if (Content::read_bytes(rel, bytes)) img = load_png_memory(bytes.data(), bytes.size());
    if (img.empty()) {
        static std::mutex m;
        static std::set<std::string> warned;
        std::lock_guard<std::mutex> lock(m);
        if (warned.insert(rel).second) warn("[io] cannot load the image ", rel);
    }
    return img;
}

namespace {
void append(void* ctx, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(ctx);
    auto* p = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}
} // namespace

std::vector<std::uint8_t> encode_png(const Image& img) {
    std::vector<std::uint8_t> out;
    if (img.empty() || img.rgba.size() < static_cast<std::size_t>(img.width) * img.height * 4) return out;
    if (!stbi_write_png_to_func(append, &out, img.width, img.height, 4, img.rgba.data(), img.width * 4))
        out.clear();
    return out;
}

std::string save_png(const std::string& path, const Image& img) {
    if (img.empty()) return "empty image";
    auto bytes = encode_png(img);
    if (bytes.empty()) return "cannot encode PNG";
    return write_file_atomic(path,
                             std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace eng
