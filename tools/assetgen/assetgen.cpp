// Writes the stand-in pictures (ground tile, crystal, rock, the two monsters, loot) into
// a content overlay folder. Deterministic: the same bytes on every run.
#include <stb_image_write.h>

#include "paint.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using paint::hash01;

// An RGBA picture of 4 bytes per pixel, rows from top to bottom, that starts fully transparent.
// Pixels a painter skips therefore stay see-through.
struct Picture {
    int w, h;
    std::vector<std::uint8_t> px;
    Picture(int w_, int h_) : w(w_), h(h_), px(static_cast<std::size_t>(w_) * h_ * 4, 0) {}
    // Replaces the pixel, alpha included, without blending, so of two strokes on one pixel the
    // later wins. There is no range check: x and y must lie inside the picture.
    void set(int x, int y, float r, float g, float b, float a) {
        std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
        // Clamping comes before the cast because painters pass light values above 1, and a byte
        // would wrap. Adding 0.5 rounds: 0.5 becomes 128.
        auto c = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        p[0] = c(r);
        p[1] = c(g);
        p[2] = c(b);
        p[3] = c(a);
    }
};

// Value noise on a lattice of `period` cells that wraps, so the tile repeats seamlessly.
float tiled_noise(float x, float y, int period, int seed) {
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    auto at = [&](int i, int j) {
        // The remainder is taken twice because C++ keeps the sign: with period 4, column -1 gives
        // (-1 + 4) % 4 = 3. Column 4 becomes column 0, which joins the right edge to the left.
        return hash01(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    // This curve is flat at 0 and 1, so no creases show along the lattice lines.
    auto s = [](float t) { return t * t * (3 - 2 * t); };
    float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    float u = s(fx), v = s(fy);
    return (a * (1 - u) + b * u) * (1 - v) + (c * (1 - u) + d * u) * v;
}

// Adds five layers of noise with 4, 8, 16, 32 and 64 cells across the picture, each at half the
// strength of the one before. All of them fit a whole number of cells into `size`, so the sum
// wraps as each layer does.
float fbm(float x, float y, int size, int seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int oct = 0, cells = 4; oct < 5; ++oct, cells *= 2) {
        sum += amp * tiled_noise(x * cells / size, y * cells / size, cells, seed + oct);
        norm += amp;
        amp *= 0.5f;
    }
    // The weights add up to 0.96875; dividing by them brings the sum back to the range of a single
    // layer.
    return sum / norm;
}

Picture ground() {
    const int n = 256;
    Picture p(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Each call uses five seeds in a row, 11 to 15 here and 37 to 41 below, so the two
            // fields share no seed and vary on their own.
            float base = fbm(static_cast<float>(x), static_cast<float>(y), n, 11);
            float patch = fbm(static_cast<float>(x), static_cast<float>(y), n, 37);
            float grit = hash01(x, y, 5) * 0.06f;
            // Dusty violet-brown soil with greener patches: an alien steppe.
            float g = std::clamp((patch - 0.45f) * 3.0f, 0.0f, 1.0f);
            // A patch value of 1 takes 0.10 from red and adds 0.10 to green. With base 0.5 and no
            // grit, red and green go from 0.47 and 0.39 to 0.37 and 0.49.
            float r = 0.36f + 0.22f * base - 0.10f * g + grit;
            float gg = 0.30f + 0.18f * base + 0.10f * g + grit;
            float b = 0.30f + 0.12f * base - 0.02f * g + grit;
            p.set(x, y, r, gg, b, 1.0f);
        }
    return p;
}

// A cluster of three faceted shards with a soft glow edge.
Picture crystal() {
    const int w = 40, h = 56;
    Picture p(w, h);
    struct Shard {
        float cx, base, half, top;
    };
    // y grows downwards, so `top` is smaller than `base`. The tall middle shard comes first and
    // the side ones after it, which decides the overlap below.
    const Shard shards[] = {{20, 55, 7, 4}, {11, 55, 5, 22}, {29, 55, 5, 18}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float best = 0, shade = 0;
            for (const Shard& s : shards) {
                float t = (s.base - (y + 0.5f)) / (s.base - s.top); // 0 at the base, 1 at the tip
                if (t < 0 || t > 1) continue;
                // Full width up to three quarters of the height, then straight down to a point: at
                // t = 0.875 half of the width is left.
                float half = s.half * (t < 0.75f ? 1.0f : (1 - t) / 0.25f);
                float dx = (x + 0.5f) - s.cx;
                if (std::fabs(dx) > half) continue;
                // The last pixel towards the edge fades out, which smooths the outline.
                float cover = std::clamp(half - std::fabs(dx), 0.0f, 1.0f);
                // On equal cover the later shard wins, so the side shards stand in front of the
                // middle one where both are solid.
                if (cover >= best) {
                    best = cover;
                    shade = dx < 0 ? 1.0f : 0.7f; // lit facet on the left
                    shade *= 0.75f + 0.25f * t;
                }
            }
            if (best > 0) p.set(x, y, 0.35f * shade, 0.85f * shade, 1.0f * shade, best);
        }
    return p;
}

// A squat boulder: an ellipse with a lumpy rim, lit from the upper left.
Picture rock() {
    const int w = 48, h = 34;
    Picture p(w, h);
    const float cx = 24, cy = 19, rx = 22, ry = 14;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            float ang = std::atan2(dy, dx);
            // The angle is multiplied by whole numbers, so the rim closes without a step where
            // atan2 jumps from pi to -pi. The radius stays between 0.87 and 1.13.
            float rim = 1.0f - 0.08f * std::sin(ang * 5 + 1) - 0.05f * std::sin(ang * 9 + 2);
            float d = std::sqrt(dx * dx + dy * dy);
            if (d > rim || y >= h - 1) continue;
            // dx and dy are negative towards the upper left, where both terms add light.
            float light = std::clamp(0.75f - 0.35f * dx - 0.45f * dy, 0.25f, 1.0f);
            float grit = hash01(x, y, 3) * 0.08f;
            // The distance to the rim is a share of the radius; times rx it is roughly in pixels,
            // so the edge fades over about one pixel.
            float a = std::clamp((rim - d) * rx, 0.0f, 1.0f);
            float v = 0.42f * light + grit;
            p.set(x, y, v, v * 0.97f, v * 1.02f, a);
        }
    return p;
}

// Monster stand-ins, feet at the bottom edge. A skitter: a crimson beetle
// body on six thin legs with two pale eyes.
Picture skitter() {
    const int w = 30, h = 22;
    Picture p(w, h);
    const float cx = 15, cy = 11, rx = 10, ry = 7;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float fx = x + 0.5f, fy = y + 0.5f;
            // Legs: three slanted strokes on each side, down to the feet.
            for (int i = 0; i < 3; ++i) {
                const float lx = cx + (i - 1) * 5.0f;
                for (int side = -1; side <= 1; side += 2) {
                    // t is 0 at the body's centre line and 1 at y = 21, while the legs spread from
                    // 4 to 10 px sideways. The lowest row has t = 1.05 and stays empty.
                    const float t = (fy - cy) / (h - 1 - cy);
                    if (t < 0.0f || t > 1.0f) continue;
                    const float px = lx + side * (4.0f + 6.0f * t);
                    if (std::abs(fx - px) < 0.8f) p.set(x, y, 0.35f, 0.1f, 0.16f, 1.0f);
                }
            }
            const float dx = (fx - cx) / rx, dy = (fy - cy) / ry;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Leaves the leg pixels outside the body as they are; inside it the body is painted
            // over them, and the eyes over the body.
            if (d > 1.0f) continue;
            const float light = std::clamp(0.9f - 0.4f * dx - 0.6f * dy, 0.3f, 1.2f);
            const float a = std::clamp((1.0f - d) * rx, 0.0f, 1.0f);
            p.set(x, y, 0.82f * light, 0.29f * light, 0.42f * light, a);
            // Eyes.
            for (int side = -1; side <= 1; side += 2) {
                const float ex = fx - (cx + side * 3.5f), ey = fy - (cy - 2.5f);
                if (ex * ex + ey * ey < 2.2f) p.set(x, y, 1.0f, 1.0f, 0.8f, 1.0f);
            }
        }
    return p;
}

// A gloop: a teal slime dome, flat at the base, with a glossy highlight.
Picture gloop() {
    const int w = 32, h = 26;
    Picture p(w, h);
    const float cx = 16, base = 24, rx = 14, ry = 20;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float fx = x + 0.5f, fy = y + 0.5f;
            if (fy > base + 1.0f) continue;
            const float dx = (fx - cx) / rx, dy = (fy - base) / ry;
            // A sine along x moves the outline in and out by 5 %, so the dome is not a plain
            // ellipse.
            const float wobble = 1.0f + 0.05f * std::sin(fx * 0.9f);
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d > wobble) continue;
            // dy is 0 at the base and -1 at the top, so along the middle the light falls from 1 to
            // 0.5 on the way up.
            const float light = std::clamp(1.0f - 0.35f * dx + 0.5f * dy, 0.35f, 1.2f);
            const float a = std::clamp((wobble - d) * rx, 0.0f, 1.0f) * 0.95f;
            float r = 0.25f * light, g = 0.78f * light, b = 0.72f * light;
            const float hx = fx - (cx - 5.0f), hy = fy - (base - 14.0f);
            // The factor 0.6 makes the highlight wider than tall: about 3.2 px to each side and
            // 2.4 px up and down.
            if (hx * hx * 0.6f + hy * hy < 6.0f) r = g = b = 0.95f;
            p.set(x, y, r, g, b, a);
        }
    return p;
}

// Loot: a gold coin with a darker rim and a highlight.
Picture coin() {
    const int n = 14;
    Picture p(n, n);
    const float c = n / 2.0f, r = n / 2.0f - 0.5f;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = x + 0.5f - c, dy = y + 0.5f - c, d = std::sqrt(dx * dx + dy * dy);
            if (d > r + 0.5f) continue;
            // With r = 6.5 the coin is solid up to 6 px from its centre and fades to nothing at 7
            // px.
            const float a = std::clamp(r + 0.5f - d, 0.0f, 1.0f);
            const float light = std::clamp(1.05f - 0.05f * (dx + dy), 0.6f, 1.2f);
            const bool rim = d > r - 1.6f;
            float red = (rim ? 0.78f : 1.0f) * light, green = (rim ? 0.55f : 0.8f) * light,
                  blue = (rim ? 0.1f : 0.22f) * light;
            if ((dx + 2.0f) * (dx + 2.0f) + (dy + 2.0f) * (dy + 2.0f) < 2.5f)
                red = green = 1.0f, blue = 0.85f;
            p.set(x, y, red, green, blue, a);
        }
    return p;
}

// Loot: an option-stone chip, a faceted cyan diamond.
Picture chip() {
    const int w = 12, h = 16;
    Picture p(w, h);
    const float cx = w / 2.0f, cy = h / 2.0f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = (x + 0.5f - cx) / (w / 2.0f), dy = (y + 0.5f - cy) / (h / 2.0f);
            // The sum of the two absolute values is 1 along a diamond that touches the middle of
            // all four picture edges.
            const float d = std::abs(dx) + std::abs(dy);
            if (d > 1.0f) continue;
            const float a = std::clamp((1.0f - d) * 6.0f, 0.0f, 1.0f);
            // Four facets, lit from the upper left.
            const float light = (dx < 0 ? 1.1f : 0.8f) * (dy < 0 ? 1.1f : 0.75f);
            p.set(x, y, 0.35f * light, 0.9f * light, 1.0f * light, a);
        }
    return p;
}

bool write(const std::filesystem::path& path, const Picture& p) {
    std::error_code ec;
    // An error here is left in `ec` on purpose of the next call: without the folder the PNG cannot
    // be opened, and that failure is reported.
    std::filesystem::create_directories(path.parent_path(), ec);
    if (!stbi_write_png(path.string().c_str(), p.w, p.h, 4, p.px.data(), p.w * 4)) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tol_assetgen <overlay-dir>\n");
        return 2;
    }
    const std::filesystem::path env = std::filesystem::path(argv[1]) / "art" / "env";
    // The && stops at the first failure, so later pictures are not written and the exit code is 1.
    // A wrong argument count gives 2.
    bool ok = write(env / "ground.png", ground()) && write(env / "crystal.png", crystal()) &&
              write(env / "rock.png", rock());
    const std::filesystem::path enemies = std::filesystem::path(argv[1]) / "art" / "enemies";
    ok = ok && write(enemies / "skitter.png", skitter()) && write(enemies / "gloop.png", gloop());
    const std::filesystem::path items = std::filesystem::path(argv[1]) / "art" / "items";
    ok = ok && write(items / "coin.png", coin()) && write(items / "chip.png", chip());
    return ok ? 0 : 1;
}
