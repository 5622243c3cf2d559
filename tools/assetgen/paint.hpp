// Painting helpers of the stand-in picture generators: straight-alpha RGBA
// pictures, shapes as point tests with 4 x 4 supersampling, and PNG output.
#pragma once
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace paint {

struct Rgba {
    float r, g, b, a;
};

// Takes 0xRRGGBB; bits above the low 24 are ignored and alpha comes separately. For example,
// 0xff8a3d gives r = 255/255, g = 138/255 and b = 61/255.
inline Rgba hex(unsigned v, float a = 1.0f) {
    return {float((v >> 16) & 255) / 255.0f, float((v >> 8) & 255) / 255.0f, float(v & 255) / 255.0f, a};
}
// An integer hash in [0, 1], so noise does not depend on the platform's random generator.
inline float hash01(int x, int y, int seed) {
    // The casts to unsigned make negative coordinates and overflowing products wrap modulo 2^32,
    // which is well defined, so the same inputs give the same value everywhere.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // A float holds 24-bit integers exactly, so both ends of the range, 0 and 1, can occur.
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}
inline Rgba mul(Rgba c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}
// Blends alpha along with the colour. t is not clamped here, so a value outside [0, 1]
// extrapolates; vgrad() clamps before it calls.
inline Rgba mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Shapes are tests of a point in picture pixels.
using Shape = std::function<bool(float, float)>;

struct Picture {
    int w, h;
    // Row by row from y = 0: the pixel at (x, y) starts at index (y * w + x) * 4. Values may leave
    // [0, 1] while painting; write() clamps them.
    std::vector<float> px; // straight RGBA floats
    Picture(int w_, int h_) : w(w_), h(h_), px(static_cast<std::size_t>(w_) * h_ * 4, 0.0f) {}

    // Paints a colour (optionally varying over the picture) over a shape,
    // 4 x 4 samples per pixel for soft edges, within the box [x0, x1) x [y0, y1).
    void fill(const Shape& in, const std::function<Rgba(float, float)>& col, int x0 = 0, int y0 = 0,
              int x1 = -1, int y1 = -1) {
        // Any negative end stands for the picture's edge, while an end of 0 gives an empty box.
        if (x1 < 0) x1 = w;
        if (y1 < 0) y1 = h;
        for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w, x1); ++x) {
                // The samples sit at 1/8, 3/8, 5/8 and 7/8 of the pixel in both directions.
                int hits = 0;
                for (int j = 0; j < 4; ++j)
                    for (int i = 0; i < 4; ++i)
                        if (in(float(x) + (float(i) + 0.5f) / 4.0f, float(y) + (float(j) + 0.5f) / 4.0f))
                            ++hits;
                if (!hits) continue;
                Rgba c = col(float(x) + 0.5f, float(y) + 0.5f);
                // Coverage scales alpha, not colour: an opaque colour with 8 of 16 hits paints at
                // a = 0.5.
                const float a = c.a * float(hits) / 16.0f;
                float* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
                // Source-over blending for straight alpha. With a = 0.5 over an opaque pixel, oa =
                // 0.5 and na = 1, so the colours average; over an empty pixel oa = 0 and na = 0.5,
                // so the new colour stays undarkened. The old alpha must be read before p[3] is
                // overwritten below.
                const float oa = p[3] * (1.0f - a), na = a + oa;
                for (int k = 0; k < 3; ++k) {
                    const float src = k == 0 ? c.r : k == 1 ? c.g : c.b;
                    // na is 0 when a fully transparent colour meets an empty pixel, and the test
                    // avoids dividing by it.
                    p[k] = na > 0 ? (src * a + p[k] * oa) / na : 0.0f;
                }
                p[3] = na;
            }
    }
    void fill(const Shape& in, Rgba c, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
        fill(
            in, [c](float, float) { return c; }, x0, y0, x1, y1);
    }
};

// ---- shapes ----

inline Shape circle(float cx, float cy, float r) {
    return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}
inline Shape ring(float cx, float cy, float r0, float r1) {
    return [=](float x, float y) {
        const float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return d >= r0 * r0 && d <= r1 * r1;
    };
}
inline Shape rrect(float x0, float y0, float x1, float y1, float r) {
    return [=](float x, float y) {
        if (x < x0 || x > x1 || y < y0 || y > y1) return false;
        // The nearest point of the rectangle shrunk by r; beyond a corner this is the centre of
        // the corner arc. r must not exceed half the shorter side, or std::clamp gets its bounds
        // reversed.
        const float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
    };
}
inline Shape rect(float x0, float y0, float x1, float y1) {
    // With r = 0 the clamp returns the point itself, so the distance is 0 and the bounds test
    // alone decides.
    return rrect(x0, y0, x1, y1, 0.0f);
}
inline Shape poly(std::vector<std::pair<float, float>> pts) {
    return [pts](float x, float y) {
        bool in = false;
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const auto [xi, yi] = pts[i];
            const auto [xj, yj] = pts[j];
            // Even-odd rule: each edge crossed by a ray towards +x flips the result. The first
            // test rules out horizontal edges, so yj - yi is never 0 in the division.
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
        }
        return in;
    };
}
// A thick segment.
inline Shape bar(float ax, float ay, float bx, float by, float half) {
    return [=](float x, float y) {
        const float dx = bx - ax, dy = by - ay, l2 = dx * dx + dy * dy;
        // Projects the point on the segment and stops at its ends, which makes them round. A
        // segment of zero length gives t = 0, hence a disc of radius half.
        const float t = l2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / l2, 0.0f, 1.0f) : 0.0f;
        const float px = ax + t * dx - x, py = ay + t * dy - y;
        return px * px + py * py <= half * half;
    };
}
inline Shape minus(Shape a, Shape b) {
    return [=](float x, float y) { return a(x, y) && !b(x, y); };
}
inline Shape either(Shape a, Shape b) {
    return [=](float x, float y) { return a(x, y) || b(x, y); };
}
// Vertical gradient from top to bottom colour over [y0, y1].
inline std::function<Rgba(float, float)> vgrad(Rgba top, Rgba bottom, float y0, float y1) {
    // y0 and y1 must differ. With y0 = 10 and y1 = 30, y = 15 gives t = 0.25, a quarter of the way
    // to bottom.
    return [=](float, float y) { return mix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f)); };
}

inline bool write(const std::filesystem::path& path, const Picture& p) {
    std::error_code ec;
    // With ec the call reports errors without throwing; a folder that could not be made then shows
    // up as a failed PNG write below.
    std::filesystem::create_directories(path.parent_path(), ec);
    std::vector<std::uint8_t> bytes(p.px.size());
    for (std::size_t i = 0; i < p.px.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(std::lround(std::clamp(p.px[i], 0.0f, 1.0f) * 255.0f));
    if (!stbi_write_png(path.string().c_str(), p.w, p.h, 4, bytes.data(), p.w * 4)) {
        std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

// The colour that marks each class on its portrait and card; white for others.
inline Rgba class_colour(const std::string& cls) {
    struct Look {
        const char* cls;
        unsigned colour;
    };
    const Look looks[6] = {{"blade", 0xff8a3d},     {"psiblade", 0xb06bff}, {"gunner", 0xffd166},
                           {"arccaster", 0x5ee7ff}, {"guardian", 0x7ea8ff}, {"medic", 0x7dffa8}};
    for (const Look& l : looks)
        if (cls == l.cls) return hex(l.colour);
    return hex(0xffffff);
}

} // namespace paint
