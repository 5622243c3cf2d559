// tol_fxgen <overlay-dir> <stamp-file>: the skill effects' pictures under
// art/fx/ (greyscale masks with alpha, the colour comes from the material;
// "explosion" is a full-colour 4 x 4 flipbook) and the effect meshes under
// art/fx/meshes/ as .glb. Everything is computed from closed forms and an
// integer hash, so the same bytes come out on every run.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "gltf_writer.hpp"
#include "paint.hpp"

namespace {

constexpr float PI = 3.14159265358979f;
constexpr float TAU = 2.0f * PI;

// Smooth step from 0 at e0 to 1 at e1, flat at both ends. The edges must differ, since their
// distance is the divisor. sstep(0.7, 1.0, 0.85) gives c = 0.5 and returns 0.5.
float sstep(float e0, float e1, float x) {
    const float c = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return c * c * (3.0f - 2.0f * c);
}

// ---- pictures ----

// Value noise that wraps every `period` cells, so the picture tiles.
float tile_noise(float x, float y, int period, int seed) {
    // floor, not a plain cast, because a cast rounds towards zero and would give the cells on both
    // sides of 0 the same index.
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = x - float(x0), fy = y - float(y0);
    auto at = [&](int i, int j) {
        // The remainder of a negative int is negative in C++, so the period is added and the
        // remainder taken again: with period 4, i = -1 becomes 3, the cell it must match for the
        // wrap.
        return paint::hash01(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    // Eased weights have zero slope at the lattice points, which hides the cell borders that plain
    // linear blending would show as creases.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

// Sums four octaves with 4, 8, 16 and 32 cells across the picture. Frequency and period are the
// same number in each octave, so all of them wrap at u = 1 and v = 1 together. One call uses the
// seeds from seed to seed + 3.
float fbm(float u, float v, int seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0, p = 4; o < 4; ++o, p *= 2) {
        sum += amp * tile_noise(u * float(p), v * float(p), p, seed + o);
        norm += amp;
        amp *= 0.5f;
    }
    // The weights 0.5, 0.25, 0.125 and 0.0625 add up to 0.9375; dividing by that sum makes the
    // result a true average, within the range of the hash values.
    return sum / norm;
}

// A mask picture: f(u, v) in [0, 1] per pixel centre, u and v in [0, 1);
// the mask goes into grey and alpha alike.
paint::Picture mask(int size, const std::function<float(float, float)>& f) {
    paint::Picture p(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The clamp is part of the contract with the painters below: many add up layers to
            // more than 1 and rely on being cut off here.
            const float m =
                std::clamp(f((float(x) + 0.5f) / float(size), (float(y) + 0.5f) / float(size)), 0.0f, 1.0f);
            float* px = &p.px[(std::size_t(y) * size + x) * 4];
            // Grey is the square root of the mask while alpha is the mask itself, so soft edges
            // stay brighter in grey than in alpha: m = 0.25 gives grey 0.5 and alpha 0.25.
            px[0] = px[1] = px[2] = std::sqrt(m);
            px[3] = m;
        }
    return p;
}

// Polar helpers around the picture's centre: r is 1 at the border's middle.
float rad(float u, float v) {
    // The corners lie at about 1.41, so a shape that has faded out by r = 1 leaves them empty.
    return std::hypot(u - 0.5f, v - 0.5f) * 2.0f;
}
float ang(float u, float v) {
    // The angle jumps from PI to -PI on the left half of the middle line. A pattern made from it
    // closes there without a seam only if it repeats a whole number of times per turn.
    return std::atan2(v - 0.5f, u - 0.5f);
}
// A stripe around centre: 1 up to half away from it, 0 from half + soft on. band(v, 0.5, 0.08,
// 0.25) is full within 0.08 of the middle and gone at 0.33. soft must be above 0, as it becomes
// the divisor in sstep.
float band(float x, float centre, float half, float soft) {
    return 1.0f - sstep(half, half + soft, std::fabs(x - centre));
}
// Inside a polygon (picture units), soft by a sixteenth of supersampling.
float inside(const std::vector<std::pair<float, float>>& pts, float u, float v) {
    // The shape test is built anew on each call, which mask makes once per pixel. Nine samples
    // 0.004 apart are then counted, so the result moves in ninths; they span about half a pixel at
    // size 64 and one pixel at size 128.
    auto shape = paint::poly(pts);
    int hits = 0;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            if (shape(u + (float(i) - 1.0f) * 0.004f, v + (float(j) - 1.0f) * 0.004f)) ++hits;
    return float(hits) / 9.0f;
}
std::vector<std::pair<float, float>> star_pts(int points, float r0, float r1, float rot = -PI / 2) {
    std::vector<std::pair<float, float>> pts;
    for (int i = 0; i < points * 2; ++i) {
        // Even points are the tips at r1, odd ones the notches at r0, both on the scale of rad.
        // With the default rot the first tip has the smallest v: star_pts(5, 0.4, 0.95) starts at
        // (0.5, 0.025).
        const float a = rot + float(i) * PI / float(points), r = i % 2 ? r0 : r1;
        pts.push_back({0.5f + 0.5f * r * std::cos(a), 0.5f + 0.5f * r * std::sin(a)});
    }
    return pts;
}

float glow(float u, float v) {
    const float r = rad(u, v);
    // The max must come before the square: at a corner 1 - r is about -0.41, and squaring that
    // would light the corner up again with 0.17.
    return std::pow(std::max(0.0f, 1.0f - r), 2.0f);
}
float rays(float u, float v, int n, float sharp) {
    const float r = rad(u, v);
    // Taking the absolute value gives n beams per turn, for odd n as well, and keeps pow away from
    // a negative base, which yields NaN for a fractional exponent. A larger sharp makes thinner
    // beams.
    const float a = std::pow(std::fabs(std::cos(ang(u, v) * float(n) * 0.5f)), sharp);
    // Reaches up to 1.6 in the centre, where beams and glow add up; mask cuts that to 1.
    return a * std::max(0.0f, 1.0f - r) + glow(u, v) * 0.6f;
}
float ring(float u, float v, float r, float half, float soft) {
    return band(rad(u, v), r, half, soft);
}
// A hexagon cell distance in a space that repeats over the picture (4 x 2 cells).
float hex_edge(float u, float v) {
    const float s3 = std::sqrt(3.0f);
    // Stretches the picture to 4 by 2 tiles of size r. Whole numbers of tiles are what make the
    // pattern repeat across the picture's borders.
    glm::vec2 p(u * 4.0f * s3, v * 2.0f * 3.0f);
    const glm::vec2 r(s3, 3.0f), h = r * 0.5f;
    // A remainder based on floor, so p - h, which is negative near the origin, still lands inside
    // a tile.
    auto m = [](glm::vec2 a, glm::vec2 b) { return a - b * glm::floor(a / b); };
    // Hexagon centres form two rectangular grids, shifted by half a tile against each other. a and
    // b are the offsets from the nearest centre of each grid, and the shorter one tells which
    // hexagon the point belongs to.
    const glm::vec2 a = m(p, r) - h, b = m(p - h, r) - h;
    const glm::vec2 g = glm::dot(a, a) < glm::dot(b, b) ? a : b;
    const glm::vec2 q = glm::abs(g);
    const float d = std::max(q.x, q.x * 0.5f + q.y * s3 * 0.5f); // 0 centre, s3/2 at the edge
    // Scaled so that 0 is a cell's centre and 1 its edge in every direction; the hex mask picks
    // its lines by thresholds near 1.
    return d / (s3 * 0.5f);
}

using Painter = std::function<paint::Picture()>;

// name becomes the .png file's stem, so two entries with the same name would overwrite each other.
// paint runs when main reaches the entry, not when the table is built.
struct Tex {
    const char* name;
    Painter paint;
};

// Fills its own pixels instead of going through mask, because the colour channels differ from each
// other and from alpha.
paint::Picture explosion() {
    // 16 frames of a fire ball that swells, brightens then breaks up into smoke.
    const int cell = 64, size = cell * 4;
    paint::Picture p(size, size);
    for (int f = 0; f < 16; ++f) {
        const float k = float(f) / 15.0f;
        // Frames run along the rows first: frame 6 sits in column 2, row 1, and starts at pixel
        // (128, 64).
        const int cx = (f % 4) * cell, cy = (f / 4) * cell;
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) {
                const float u = (float(x) + 0.5f) / float(cell), v = (float(y) + 0.5f) / float(cell);
                // Each frame looks at a window half the noise's width, moved on by 0.3 over the
                // whole run, so the billows drift from frame to frame instead of being redrawn at
                // random.
                const float n = fbm(u * 0.5f + k * 0.3f, v * 0.5f, 41);
                const float radius = 0.35f + 0.6f * std::sqrt(k);
                // Dividing by the growing radius (0.35 to 0.95) makes the ball swell, while the
                // noise pushes the outline in and out so that it is not a clean circle.
                const float r = rad(u, v) / radius + (n - 0.5f) * 0.6f;
                const float body = 1.0f - sstep(0.7f, 1.0f, r);
                // Clear at the cell's border, so filtering never bleeds a neighbour in.
                const float border =
                    1.0f - sstep(0.86f, 0.96f, std::max(std::fabs(u - 0.5f), std::fabs(v - 0.5f)) * 2.0f);
                // From k = 0.55 on the ball thins out, most where the noise is high, which tears
                // it into patches. In the last frame n = 0.5 leaves a factor of 0.3.
                const float alpha = body * border * (1.0f - sstep(0.55f, 1.0f, k) * (0.4f + 0.6f * n));
                // Hottest in the middle and cooling with time, as the factor falls from 1.3 to
                // 0.3. The noise can make r negative near the centre, hence the upper clamp too.
                const float heat = std::clamp((1.0f - r) * (1.3f - k), 0.0f, 1.0f);
                float* px = &p.px[(std::size_t(cy + y) * size + cx + x) * 4];
                // Red, green and blue follow heat to the first, second and third power, so cooling
                // parts turn from near white through orange to red: in frame 0, heat 0.5 gives
                // 0.805, 0.275 and 0.1. The k terms blend towards a dull smoke colour, and their
                // factors keep each sum at or below 1 without another clamp.
                px[0] = std::clamp(0.35f + 0.65f * heat * 1.4f, 0.0f, 1.0f) * (1.0f - 0.5f * k) + 0.25f * k;
                px[1] = std::clamp(heat * heat * 1.1f, 0.0f, 1.0f) * (1.0f - 0.6f * k) + 0.22f * k;
                px[2] = std::clamp(heat * heat * heat * 0.8f, 0.0f, 1.0f) + 0.2f * k;
                px[3] = std::clamp(alpha, 0.0f, 1.0f);
            }
    }
    return p;
}

const std::vector<Tex>& textures() {
    // Built once, on the first call; the returned reference stays valid until the program ends.
    static const std::vector<Tex> all = {
        {"bolt_line",
         [] {
             return mask(64, [](float u, float v) {
                 // Three whole waves along u, so the line's brightness joins up when the picture
                 // is repeated lengthwise.
                 return band(v, 0.5f, 0.08f, 0.25f) * (0.7f + 0.3f * std::sin(u * TAU * 3));
             });
         }},
        {"circle_fire",
         [] {
             return mask(128, [](float u, float v) {
                 return ring(u, v, 0.85f, 0.05f, 0.08f) +
                        ring(u, v, 0.6f, 0.02f, 0.05f) * (0.5f + 0.5f * std::cos(ang(u, v) * 9));
             });
         }},
        {"circle_holy",
         [] {
             return mask(128, [](float u, float v) {
                 // The comparison acts as a factor of 0 or 1 and cuts the rays at r = 0.7, right
                 // in the middle of the inner ring, which covers the hard edge.
                 return ring(u, v, 0.9f, 0.03f, 0.05f) + ring(u, v, 0.7f, 0.015f, 0.03f) +
                        rays(u, v, 8, 12.0f) * 0.5f * (rad(u, v) < 0.7f);
             });
         }},
        {"circle_holy_b",
         [] {
             return mask(128, [](float u, float v) {
                 return ring(u, v, 0.88f, 0.05f, 0.05f) + inside(star_pts(6, 0.45f, 0.7f), u, v) * 0.5f;
             });
         }},
        {"circle_rune",
         [] {
             return mask(128, [](float u, float v) {
                 const float r = rad(u, v), a = ang(u, v);
                 // Adding PI makes the angle run from 0 to TAU, as fmod keeps the sign of its
                 // argument. The turn is split into 16 sectors and the first half of each is lit,
                 // giving 16 blocks between the two rings.
                 const float marks =
                     band(r, 0.78f, 0.07f, 0.02f) * (std::fmod(a + PI, TAU / 16.0f) < TAU / 32.0f);
                 return ring(u, v, 0.92f, 0.02f, 0.03f) + ring(u, v, 0.64f, 0.02f, 0.03f) + marks;
             });
         }},
        {"circle_sky",
         [] {
             return mask(128, [](float u, float v) {
                 return ring(u, v, 0.8f, 0.15f, 0.15f) * (0.6f + 0.4f * fbm(u, v, 7));
             });
         }},
        {"comet",
         [] {
             // The half width grows from 0.05 to 0.35 along u. With the soft edge that makes 0.45
             // at most, so the wide end still fades out before the upper and lower borders.
             return mask(64, [](float u, float v) { return band(v, 0.5f, 0.05f + 0.3f * u, 0.1f) * u * u; });
         }},
        {"cracks",
         [] {
             return mask(128, [](float u, float v) {
                 const float n = fbm(u, v, 13);
                 // Lights the places where the noise is close to 0.5. These are contour lines of a
                 // smooth field, hence thin, winding and connected like cracks.
                 return band(n, 0.5f, 0.01f, 0.02f) * (1.0f - sstep(0.6f, 1.0f, rad(u, v)));
             });
         }},
        {"cross",
         [] {
             return mask(64, [](float u, float v) {
                 return std::max(band(u, 0.5f, 0.1f, 0.05f) * band(v, 0.5f, 0.38f, 0.05f),
                                 band(v, 0.5f, 0.1f, 0.05f) * band(u, 0.5f, 0.38f, 0.05f));
             });
         }},
        {"explosion", explosion},
        {"feather",
         [] {
             return mask(64, [](float u, float v) {
                 // The half width is 0 at both ends and 0.22 in the middle. In the next line the
                 // centre line leans slightly with v and the fast sine draws the barbs.
                 const float w = 0.22f * std::sin(std::clamp(v, 0.0f, 1.0f) * PI);
                 return band(u, 0.5f + 0.08f * (v - 0.5f), w, 0.04f) * (0.75f + 0.25f * std::sin(v * 60.0f));
             });
         }},
        {"flare",
         [] { return mask(64, [](float u, float v) { return glow(u, v) + rays(u, v, 4, 40.0f) * 0.8f; }); }},
        {"flash_rays", [] { return mask(128, [](float u, float v) { return rays(u, v, 12, 8.0f); }); }},
        {"glow", [] { return mask(64, glow); }},
        {"ground_cave",
         [] {
             return mask(128, [](float u, float v) {
                 return (1.0f - sstep(0.55f, 0.95f, rad(u, v))) * (0.5f + 0.5f * fbm(u, v, 17));
             });
         }},
        {"ground_fire",
         [] {
             return mask(128, [](float u, float v) {
                 return (1.0f - sstep(0.4f, 0.95f, rad(u, v))) * fbm(u, v, 19) * 1.4f;
             });
         }},
        {"hex",
         [] {
             // The constant gives the cells a faint fill of 0.15; the edges reach 1.15 and are
             // clamped.
             return mask(64, [](float u, float v) { return sstep(0.8f, 0.95f, hex_edge(u, v)) + 0.15f; });
         }},
        {"holy_blade",
         [] {
             return mask(64, [](float u, float v) {
                 return inside({{0.5f, 0.02f}, {0.62f, 0.3f}, {0.56f, 0.98f}, {0.44f, 0.98f}, {0.38f, 0.3f}},
                               u, v);
             });
         }},
        {"moon",
         [] {
             return mask(64, [](float u, float v) {
                 const float a = 1.0f - sstep(0.85f, 0.9f, rad(u, v));
                 const float b = 1.0f - sstep(0.7f, 0.75f, std::hypot(u - 0.65f, v - 0.42f) * 2.0f);
                 // A disc minus a second one shifted towards larger u, which leaves a crescent on
                 // the side of small u.
                 return a * (1.0f - b);
             });
         }},
        {"noise", [] { return mask(64, [](float u, float v) { return fbm(u, v, 3); }); }},
        {"ribbon", [] { return mask(64, [](float, float v) { return band(v, 0.5f, 0.15f, 0.3f); }); }},
        {"rift",
         [] {
             return mask(64, [](float u, float v) {
                 // The noise is read at a fixed u, so the offset depends on v alone: the line
                 // wanders up to 0.15 to either side, and the sine fades it out at both ends.
                 return band(u, 0.5f + 0.15f * (fbm(0.1f, v, 23) - 0.5f) * 2.0f, 0.03f, 0.12f) *
                        std::sin(v * PI);
             });
         }},
        {"ring_soft",
         [] { return mask(128, [](float u, float v) { return ring(u, v, 0.8f, 0.05f, 0.15f); }); }},
        {"ring_thin",
         [] { return mask(128, [](float u, float v) { return ring(u, v, 0.9f, 0.015f, 0.03f); }); }},
        {"rock",
         [] {
             return mask(64, [](float u, float v) {
                 return inside({{0.3f, 0.15f},
                                {0.7f, 0.1f},
                                {0.9f, 0.45f},
                                {0.75f, 0.85f},
                                {0.35f, 0.9f},
                                {0.1f, 0.55f}},
                               u, v) *
                        (0.6f + 0.4f * fbm(u, v, 29));
             });
         }},
        {"shield_icon",
         [] {
             return mask(64, [](float u, float v) {
                 return inside({{0.5f, 0.08f},
                                {0.88f, 0.2f},
                                {0.8f, 0.65f},
                                {0.5f, 0.93f},
                                {0.2f, 0.65f},
                                {0.12f, 0.2f}},
                               u, v);
             });
         }},
        {"shock",
         [] {
             return mask(128, [](float u, float v) {
                 return ring(u, v, 0.85f, 0.08f, 0.1f) * (0.7f + 0.3f * std::cos(ang(u, v) * 20));
             });
         }},
        {"shock_rect",
         [] {
             return mask(
                 64, [](float u, float v) { return band(v, 0.5f, 0.1f, 0.3f) * band(u, 0.5f, 0.4f, 0.08f); });
         }},
        {"slash_crescent",
         [] {
             return mask(128, [](float u, float v) {
                 const float a = 1.0f - sstep(0.9f, 0.95f, rad(u, v));
                 const float b = 1.0f - sstep(0.75f, 0.8f, std::hypot(u - 0.5f, v - 0.62f) * 2.0f);
                 // The cut-out disc is shifted towards larger v, leaving a crescent at small v;
                 // the comparison then cuts its horns off at v = 0.6.
                 return a * (1.0f - b) * (v < 0.6f);
             });
         }},
        {"smoke",
         [] {
             return mask(64, [](float u, float v) {
                 return (1.0f - sstep(0.4f, 1.0f, rad(u, v))) * (0.4f + 0.6f * fbm(u, v, 31));
             });
         }},
        {"snow",
         [] {
             // max rather than a sum, because rays already contains 0.6 of the same glow.
             return mask(64, [](float u, float v) { return std::max(rays(u, v, 6, 30.0f), glow(u, v)); });
         }},
        {"soul",
         [] {
             return mask(64, [](float u, float v) {
                 return (1.0f - sstep(0.5f, 0.9f, std::hypot((u - 0.5f) * 2.4f, (v - 0.62f) * 1.6f))) +
                        glow(u, v) * 0.3f;
             });
         }},
        {"spike",
         [] {
             return mask(64, [](float u, float v) {
                 return inside({{0.5f, 0.02f}, {0.66f, 0.98f}, {0.34f, 0.98f}}, u, v);
             });
         }},
        {"star",
         [] {
             return mask(64, [](float u, float v) {
                 return inside(star_pts(5, 0.4f, 0.95f), u, v) + glow(u, v) * 0.3f;
             });
         }},
        {"streaks",
         [] {
             return mask(64, [](float u, float v) {
                 const int col = int(u * 16.0f) % 16;
                 // Column number and seed alone decide a streak's width and phase, so all pixels
                 // of a column agree. The widest streak ends 0.35 from its column's middle, short
                 // of the neighbour at 0.5.
                 const float w = paint::hash01(col, 0, 37), phase = paint::hash01(col, 1, 37);
                 // One whole wave over v, so the streaks tile vertically whatever their phase.
                 const float along = 0.5f + 0.5f * std::sin((v + phase) * TAU);
                 return band(std::fmod(u * 16.0f, 1.0f), 0.5f, 0.15f * w + 0.05f, 0.15f) * along *
                        (0.4f + 0.6f * w);
             });
         }},
        {"swirl",
         [] {
             return mask(128, [](float u, float v) {
                 const float r = rad(u, v), a = ang(u, v);
                 // Three arms, bent into spirals by adding r to the angle. The last factor blanks
                 // out the centre, where the arms would run together into a hard point.
                 return (0.5f + 0.5f * std::cos(a * 3.0f + r * 9.0f)) * (1.0f - sstep(0.75f, 1.0f, r)) *
                        sstep(0.05f, 0.2f, r);
             });
         }},
        {"trail",
         [] {
             return mask(64, [](float u, float v) { return band(v, 0.5f, 0.1f, 0.35f) * (0.3f + 0.7f * u); });
         }},
        {"wing",
         [] {
             return mask(64, [](float u, float v) {
                 return inside({{0.1f, 0.85f},
                                {0.2f, 0.4f},
                                {0.55f, 0.1f},
                                {0.95f, 0.05f},
                                {0.7f, 0.35f},
                                {0.85f, 0.45f},
                                {0.55f, 0.6f},
                                {0.65f, 0.75f}},
                               u, v);
             });
         }},
    };
    return all;
}

// ---- meshes ----

struct MeshData {
    std::vector<float> pos, nrm, uv;
    std::vector<std::uint16_t> idx;

    int vertex(glm::vec3 p, glm::vec3 n, glm::vec2 t) {
        pos.insert(pos.end(), {p.x, p.y, p.z});
        // Where a surface shrinks to a point or a line, such as a cone's tip, the computed normal
        // is zero; normalizing that would put NaN into the file, so it points up instead.
        n = glm::length(n) > 1e-6f ? glm::normalize(n) : glm::vec3(0, 1, 0);
        nrm.insert(nrm.end(), {n.x, n.y, n.z});
        uv.insert(uv.end(), {t.x, t.y});
        return int(pos.size() / 3) - 1;
    }
    // A grid of (cols + 1) x (rows + 1) points; u runs over the columns.
    void grid(int cols, int rows, const std::function<glm::vec3(float, float)>& at) {
        // Indices count from the vertices already present, which lets one mesh be put together
        // from several grids.
        const int base = int(pos.size() / 3);
        const float e = 1e-3f;
        for (int j = 0; j <= rows; ++j)
            for (int i = 0; i <= cols; ++i) {
                const float u = float(i) / float(cols), v = float(j) / float(rows);
                const glm::vec3 p = at(u, v);
                // Slopes are measured from the surface function itself, so a shape needs no
                // normals of its own. At the borders the step is clamped and becomes one-sided;
                // its shorter length does not matter, since vertex normalizes the result.
                const glm::vec3 du = at(std::min(1.0f, u + e), v) - at(std::max(0.0f, u - e), v);
                const glm::vec3 dv = at(u, std::min(1.0f, v + e)) - at(u, std::max(0.0f, v - e));
                // The order of the cross product matches the winding of the triangles below. The
                // directions in which a shape lets u and v run therefore decide which way it
                // faces; swapping them turns normals and triangles over together.
                vertex(p, glm::cross(dv, du), {u, v});
            }
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < cols; ++i) {
                // a and b are neighbours in one row, c and d lie above them in the next. A grid of
                // 2 columns has 3 points per row, so its first cell is 0, 1, 3, 4 and gives the
                // triangles 0 3 1 and 1 3 4.
                const int a = base + j * (cols + 1) + i, b = a + 1, c = a + cols + 1, d = c + 1;
                idx.insert(idx.end(), {std::uint16_t(a), std::uint16_t(c), std::uint16_t(b), std::uint16_t(b),
                                       std::uint16_t(c), std::uint16_t(d)});
            }
    }
};

// Angle 0 points along +x and a quarter turn along +z; y is the height.
glm::vec3 polar(float a, float r, float y = 0.0f) {
    return {r * std::cos(a), y, r * std::sin(a)};
}
// A flat band on the ground along a curve: c(u) the centre, half width w(u).
void ground_band(MeshData& m, int segs, const std::function<glm::vec3(float)>& c,
                 const std::function<float(float)>& w) {
    m.grid(segs, 1, [&](float u, float v) {
        // The direction of travel comes from two nearby points on the curve, clamped at its ends
        // so that c is never asked for a value outside 0 to 1.
        const glm::vec3 a = c(std::max(0.0f, u - 1e-3f)), b = c(std::min(1.0f, u + 1e-3f));
        glm::vec3 side = glm::cross(glm::vec3(0, 1, 0), b - a);
        // A curve that stands still or goes straight up has no sideways direction, so the x axis
        // is used there rather than normalizing a zero vector.
        side = glm::length(side) > 1e-6f ? glm::normalize(side) : glm::vec3(1, 0, 0);
        // v runs from -1 to 1 across the band, so its full width is 2 * w(u).
        return c(u) + side * (v * 2.0f - 1.0f) * w(u);
    });
}
// An upright band along a curve: from c(u) up by h(u).
void wall_band(MeshData& m, int segs, const std::function<glm::vec3(float)>& c,
               const std::function<float(float)>& h) {
    m.grid(segs, 1, [&](float u, float v) { return c(u) + glm::vec3(0, h(u) * v, 0); });
}
// A tube along a curve; v runs around it.
void tube(MeshData& m, int segs, int around, const std::function<glm::vec3(float)>& c,
          const std::function<float(float)>& r) {
    m.grid(segs, around, [&](float u, float v) {
        const glm::vec3 a = c(std::max(0.0f, u - 1e-3f)), b = c(std::min(1.0f, u + 1e-3f));
        // There is no fallback here: the curve has to move at every u, otherwise a zero vector is
        // normalized and the ring turns into NaN.
        const glm::vec3 t = glm::normalize(b - a);
        glm::vec3 s = glm::cross(t, glm::vec3(0, 1, 0));
        // When the tube runs straight up or down, the first cross product vanishes and the x axis
        // takes over as reference.
        if (glm::length(s) < 1e-3f) s = glm::cross(t, glm::vec3(1, 0, 0));
        s = glm::normalize(s);
        // s and t are unit vectors at right angles, so q has unit length as well. The frame is
        // derived from fixed axes, not carried along the curve, so a closed curve ends with the
        // frame it began with and the torus shapes meet without a twist.
        const glm::vec3 q = glm::cross(s, t);
        const float an = v * TAU;
        return c(u) + (s * std::cos(an) + q * std::sin(an)) * r(u);
    });
}
// A surface of revolution: profile (radius, height) over v; u around.
void lathe(MeshData& m, int around, int rows, const std::function<glm::vec2(float)>& prof, glm::vec3 at = {},
           float a0 = 0.0f, float a1 = TAU) {
    // With a full turn the first and last columns lie in the same place but keep separate
    // vertices, so the texture can run from 0 to 1 without jumping back. A profile that rises with
    // v gives normals pointing outwards.
    m.grid(around, rows, [&](float u, float v) {
        const glm::vec2 p = prof(v);
        return at + polar(a0 + (a1 - a0) * u, p.x, p.y);
    });
}
void sphere(MeshData& m, glm::vec3 c, float r, const std::function<float(glm::vec3)>& bump = nullptr) {
    m.grid(24, 12, [&](float u, float v) {
        const float th = u * TAU, ph = v * PI;
        // Starts at the lower pole and rises with v, which makes the normals point outwards, as in
        // lathe.
        glm::vec3 d(std::sin(ph) * std::cos(th), -std::cos(ph), std::sin(ph) * std::sin(th));
        // bump scales the radius and gets the direction, not u and v, so both sides of the seam
        // receive the same value and the surface stays closed. An empty function leaves a plain
        // ball.
        return c + d * r * (bump ? bump(d) : 1.0f);
    });
}
void annulus(MeshData& m, float r0, float r1, float y = 0.0f) {
    m.grid(48, 1, [&](float u, float v) { return polar(u * TAU, r0 + (r1 - r0) * v, y); });
}

// stem serves as file name, mesh name and node name. build receives an empty MeshData and appends
// to it; yaw and scale go into the node, so the vertices stay as built.
struct FxMesh {
    const char* stem;
    std::function<void(MeshData&)> build;
    // A node rotation about y (degrees) and scale, baked in by the loader.
    float yaw = 0.0f, scale = 1.0f;
};

const std::vector<FxMesh>& meshes() {
    auto spiral = [](int arms) {
        // arms is captured by value because the returned function is kept in the table long after
        // spiral has returned; the same holds for the parameters of helix.
        return [arms](MeshData& m) {
            for (int a = 0; a < arms; ++a) {
                const float off = TAU * float(a) / float(arms);
                // Each arm makes 1.25 turns from radius 0.1 to 1 while its half width grows from
                // 0.04 to 0.14. The slight rise keeps the band from lying completely flat at the
                // outside.
                ground_band(
                    m, 48,
                    [off](float u) { return polar(off + u * TAU * 1.25f, 0.1f + 0.9f * u, 0.02f * u); },
                    [](float u) { return 0.04f + 0.1f * u; });
            }
        };
    };
    auto helix = [](float turns, float r0, float r1, float h, float w) {
        return [=](MeshData& m) {
            m.grid(96, 1, [=](float u, float v) {
                const float r = r0 + (r1 - r0) * u;
                // The strip stands upright, centred on the climbing line, so it reaches half its
                // width below 0 and above h: with h = 2 and w = 0.18 from -0.09 to 2.09.
                return polar(u * TAU * turns, r, u * h + (v - 0.5f) * w);
            });
        };
    };
    static const std::vector<FxMesh> all = {
        {"SM_Free_Spells_Spiral1", spiral(1)},
        {"SM_Free_Spells_Spiral2", spiral(2)},
        {"SM_Free_Spells_Spiral4", spiral(4)},
        {"SM_Helix_SkyOpen_01", helix(2.5f, 0.2f, 1.0f, 2.0f, 0.18f)},
        {"SM_Helix_Big", helix(3.0f, 1.0f, 1.0f, 3.0f, 0.3f), 0.0f, 2.0f},
        {"SM_Helix_01", helix(2.0f, 0.5f, 0.5f, 1.5f, 0.12f)},
        {"SM_Helix_HalfCircle_transform15",
         [](MeshData& m) {
             ground_band(
                 m, 32, [](float u) { return polar(PI * u, 1.0f); }, [](float) { return 0.08f; });
         },
         15.0f},
        {"SM_DiscMiddle", [](MeshData& m) { annulus(m, 0.5f, 1.0f); }},
        {"SM_DiscThin", [](MeshData& m) { annulus(m, 0.88f, 1.0f); }},
        {"SM_DiscFat", [](MeshData& m) { annulus(m, 0.15f, 1.0f); }},
        {"SM_Wave",
         [](MeshData& m) {
             m.grid(32, 8, [](float u, float v) {
                 const float a = -0.9f + 1.8f * u;
                 const float r = 1.0f + 0.25f * v;
                 // The height is a product: it rises towards the outer edge and drops to 0 at both
                 // ends of the arc, so the crest of 0.6 is in the middle of the outer edge.
                 return polar(a, r, 0.6f * std::sin(v * PI * 0.5f) * std::sin(u * PI));
             });
         }},
        {"SM_Rings01",
         [](MeshData& m) {
             for (int i = 0; i < 3; ++i)
                 annulus(m, 0.45f + 0.25f * float(i), 0.5f + 0.25f * float(i), 0.05f * float(i));
         }},
        {"SM_NocapCylinder_M_00",
         [](MeshData& m) { lathe(m, 32, 1, [](float v) { return glm::vec2(0.5f, v * 1.0f); }); }},
        {"SM_Spike",
         [](MeshData& m) {
             lathe(m, 12, 4, [](float v) { return glm::vec2(0.25f * (1.0f - v), v * 1.5f); });
         }},
        {"SM_Spikes",
         [](MeshData& m) {
             for (int i = 0; i < 5; ++i) {
                 const float h = 0.8f + 0.5f * paint::hash01(i, 0, 51);
                 // The first spike stands in the centre and the other four around it a quarter
                 // turn apart; dividing by 4 is right because i = 0 is not on the circle.
                 const glm::vec3 at = i == 0 ? glm::vec3(0) : polar(TAU * float(i) / 4.0f, 0.35f);
                 lathe(
                     m, 10, 3, [h](float v) { return glm::vec2(0.16f * (1.0f - v), v * h); }, at);
             }
         }},
        {"SM_IceCrystal",
         [](MeshData& m) {
             lathe(m, 6, 4, [](float v) {
                 // Both branches give 0.325 at v = 0.75, so shaft and tip meet without a step.
                 // With 4 rows, one row of points falls exactly on that v and keeps the edge
                 // sharp.
                 const float r = v < 0.75f ? 0.25f + 0.1f * v : 0.325f * (1.0f - (v - 0.75f) / 0.25f);
                 return glm::vec2(r, v * 1.6f);
             });
         }},
        {"SM_Meteor_Rock_04",
         [](MeshData& m) {
             sphere(m, {0, 0, 0}, 1.0f, [](glm::vec3 d) {
                 // The offset of 4 and the period of 64 keep the coordinates positive and far from
                 // the wrap, so no pattern repeats on the rock. The radius varies between 0.8 and
                 // 1.15.
                 return 0.8f + 0.35f * tile_noise(d.x * 2.0f + 4.0f, d.z * 2.0f + d.y * 1.3f + 4.0f, 64, 57);
             });
         },
         0.0f, 0.5f},
        {"SM_EnergyBall",
         [](MeshData& m) {
             sphere(m, {0, 0, 0}, 1.0f);
         }},
        {"SM_Curved_Shield_01",
         [](MeshData& m) {
             m.grid(16, 12, [](float u, float v) {
                 const float a = (u - 0.5f) * 1.6f, b = (v - 0.5f) * 1.4f;
                 return glm::vec3(std::sin(a), 0.8f + std::sin(b) * 0.8f, std::cos(a) * std::cos(b) - 0.7f);
             });
         }},
        {"SM_Curved_Shield_02",
         [](MeshData& m) {
             m.grid(16, 16, [](float u, float v) {
                 const float a = (u - 0.5f) * 2.2f, b = (v - 0.5f) * 2.0f;
                 return glm::vec3(std::sin(a), 1.0f + std::sin(b) * 1.0f, std::cos(a) * std::cos(b) - 0.5f);
             });
         }},
        {"SM_Splash_01",
         [](MeshData& m) {
             lathe(m, 48, 6,
                   [](float v) { return glm::vec2(0.2f + 0.8f * v, 0.9f * std::sin(v * PI * 0.6f)); });
         }},
        {"SM_Splash_02",
         [](MeshData& m) {
             for (int i = 0; i < 8; ++i) {
                 const float a = TAU * float(i) / 8.0f;
                 wall_band(
                     m, 8,
                     [a](float u) { return polar(a + (u - 0.5f) * 0.4f, 0.6f + 0.1f * std::sin(u * PI)); },
                     [](float u) { return 0.4f + 0.8f * std::sin(u * PI); });
             }
         }},
        {"SM_Wind_Lowpoly",
         [](MeshData& m) {
             tube(
                 m, 40, 6,
                 [](float u) {
                     // The coil circles in the x-y plane around height 0.6 while moving along z,
                     // and its radius shrinks from 1 to 0.3.
                     const float a = u * TAU * 1.5f, r = 1.0f - 0.7f * u;
                     return glm::vec3(r * std::cos(a), 0.6f + r * std::sin(a), u * 0.8f);
                 },
                 [](float u) { return 0.08f * (1.0f - u) + 0.02f; });
         }},
        {"SM_Wind_02",
         [](MeshData& m) {
             m.grid(48, 1, [](float u, float v) {
                 // The waving strip narrows to nothing at both ends; there the normal cannot be
                 // computed and the upward fallback in vertex applies.
                 return glm::vec3(-1.5f + 3.0f * u,
                                  0.4f + 0.15f * std::sin(u * TAU * 2) + (v - 0.5f) * 0.2f * std::sin(u * PI),
                                  0.0f);
             });
         }},
        {"SM_swiring",
         [](MeshData& m) {
             for (int a = 0; a < 3; ++a) {
                 const float off = TAU * float(a) / 3.0f;
                 ground_band(
                     m, 32, [off](float u) { return polar(off + u * PI, 0.3f + 0.7f * u); },
                     [](float u) { return 0.2f * std::sin(u * PI) + 0.02f; });
             }
         }},
        {"SM_torus",
         [](MeshData& m) {
             tube(
                 m, 48, 12, [](float u) { return polar(u * TAU, 1.0f); }, [](float) { return 0.25f; });
         }},
        {"SM_SplineThicken_Ring",
         [](MeshData& m) {
             tube(
                 m, 64, 6, [](float u) { return polar(u * TAU, 1.0f); }, [](float) { return 0.04f; });
         }},
        {"SM_HalfSphere",
         [](MeshData& m) {
             lathe(m, 32, 12,
                   [](float v) { return glm::vec2(std::cos(v * PI * 0.5f), std::sin(v * PI * 0.5f)); });
         }},
    };
    return all;
}

// Builds the geometry and then the glTF document from the inside out: each add returns an index
// that the next object refers to, so the order of materials, mesh and node matters.
bool write_mesh(const std::filesystem::path& path, const FxMesh& fx) {
    MeshData m;
    fx.build(m);
    gltf::GltfWriter w;
    w.doc["asset"]["generator"] = "tol_fxgen";
    gltf::GltfWriter::Json attrs = {{"POSITION", w.floats(m.pos, "VEC3", true, 34962)},
                                    {"NORMAL", w.floats(m.nrm, "VEC3", false, 34962)},
                                    {"TEXCOORD_0", w.floats(m.uv, "VEC2", false, 34962)}};
    // Bands, discs and open cylinders have no thickness; doubleSided keeps them visible from
    // behind.
    const int mat = w.add("materials", {{"name", "fx"}, {"doubleSided", true}});
    const int mesh = w.add(
        "meshes",
        {{"name", fx.stem},
         {"primitives",
          {{{"attributes", attrs}, {"indices", w.ushorts(m.idx, "SCALAR", 34963)}, {"material", mat}}}}});
    gltf::GltfWriter::Json node = {{"name", fx.stem}, {"mesh", mesh}};
    if (fx.yaw != 0.0f) {
        const glm::quat q = glm::angleAxis(glm::radians(fx.yaw), glm::vec3(0, 1, 0));
        // glTF stores a quaternion as x, y, z, w, whereas the glm constructor takes w first, so
        // the members are named one by one. A yaw of 15 degrees gives y = 0.131 and w = 0.991. At
        // the default of 0 the property is left out, which glTF reads as no rotation.
        node["rotation"] = {q.x, q.y, q.z, q.w};
    }
    if (fx.scale != 1.0f) node["scale"] = {fx.scale, fx.scale, fx.scale};
    w.add("nodes", node);
    // Index 0 is the single node added just above.
    w.add("scenes", {{"nodes", {0}}});
    return w.write(path, true);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: tol_fxgen <overlay-dir> <stamp-file>\n");
        return 2;
    }
    const std::filesystem::path fx = std::filesystem::path(argv[1]) / "art" / "fx";
    std::error_code ec;
    // The error_code overload does not throw, and directories that already exist are no error.
    // Whether the run succeeds is decided by the results of the writes below.
    std::filesystem::create_directories(fx / "meshes", ec);
    int made = 0;
    for (const Tex& t : textures()) {
        // The first failure ends the run with 1; files written before it stay in place and the
        // stamp is not touched.
        if (!paint::write(fx / (std::string(t.name) + ".png"), t.paint())) return 1;
        ++made;
    }
    for (const FxMesh& m : meshes()) {
        if (!write_mesh(fx / "meshes" / (std::string(m.stem) + ".glb"), m)) {
            std::fprintf(stderr, "cannot write mesh %s\n", m.stem);
            return 1;
        }
        ++made;
    }
    // The stamp comes last, so it is rewritten only after all pictures and meshes have been
    // written. A build step that depends on it will not mistake a broken run for a finished one.
    std::FILE* f = std::fopen(argv[2], "w");
    if (!f) return 1;
    std::fprintf(f, "%d effect files\n", made);
    std::fclose(f);
    return 0;
}
