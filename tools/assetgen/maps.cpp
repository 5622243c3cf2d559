// Writes the map art into a content overlay folder: per map (every packaged
// layout) the ground picture painted from the layout over exactly the map
// rectangle, its two splat maps and the plaza; the shared ground detail set;
// and the prop models with the fab index. Deterministic: the same bytes on
// every run.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "paint.hpp"
#include "prop_kit.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using paint::hash01;

// Value noise; with period > 0 it wraps so a tile repeats seamlessly.
float noise(float x, float y, int period, int seed) {
    // Floor, not a plain cast, so that negative coordinates work: x = -0.25 falls in cell -1 with
    // fraction 0.75. A cast would give cell 0 and a negative fraction.
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    auto at = [&](int i, int j) {
        // The remainder is taken twice because % keeps the sign in C++: with period 8, index -1
        // becomes 7, not -1.
        if (period > 0) i = ((i % period) + period) % period, j = ((j % period) + period) % period;
        return hash01(i, j, seed);
    };
    // This easing has zero slope at 0 and 1, so neighbouring cells meet without a visible crease.
    auto s = [](float t) { return t * t * (3 - 2 * t); };
    const float u = s(fx), v = s(fy);
    return (at(x0, y0) * (1 - u) + at(x0 + 1, y0) * u) * (1 - v) +
           (at(x0, y0 + 1) * (1 - u) + at(x0 + 1, y0 + 1) * u) * v;
}

// Four octaves of noise, each twice as fine and half as strong. The weights sum to 0.9375, and
// dividing by them restores the range of a single octave. The period doubles along with the
// frequency, so every octave closes at the same tile edge.
float fbm(float x, float y, int period, int seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0, f = 1; o < 4; ++o, f *= 2) {
        sum += amp * noise(x * f, y * f, period > 0 ? period * f : 0, seed + o);
        norm += amp;
        amp *= 0.5f;
    }
    return sum / norm;
}

// The look of a map's painted ground. Splat weights index the detail layers:
// 0 grass, 1 sand, 2 dirt, 3 rock, 4 snow, 5 metal, 6 organic, 7 paving.
struct GroundLook {
    unsigned base_a, base_b, road, zone;
    int layer_a, layer_b;
    // Zero switches the cracks off, so pure black cannot be chosen as a crack colour.
    unsigned hot = 0; // cracks of glowing rock (lava maps)
};

// Keyed by the id taken from the layout's file name. An id without an entry is painted with
// FALLBACK.
const std::map<std::string, GroundLook> LOOKS = {
    {"asterra", {0x8d9a52, 0xa8975e, 0x9b8262, 0x7f9448, 0, 2}},
    {"virelia", {0x3f6e3a, 0x5b4d70, 0x6b5a48, 0x4c7d3c, 6, 0}},
    {"aurelia", {0xd6c07a, 0xb5bf86, 0xe6dcc0, 0xc8cf8a, 1, 0}},
    {"ferrune", {0x6b4a3a, 0x4a3b36, 0x8a7462, 0x5c4038, 2, 3, 0xff6a1a}},
    {"nivora", {0xe2eaf0, 0xb9c9d8, 0xa8b0b8, 0xcad8e4, 4, 3}},
    {"thalassa", {0xd8c79a, 0x9fae7a, 0xc2ad86, 0xb8b27e, 1, 0}},
    {"umbrael", {0x4e4568, 0x3a3552, 0x6e6484, 0x574a78, 3, 2}},
    {"crucible", {0x5f5853, 0x45403d, 0x7a7068, 0x4f4844, 3, 2, 0xd24a16}},
};
const GroundLook FALLBACK{0x8a7a66, 0x9a8a72, 0xb0a490, 0x8a7a66, 7, 1};

// Distances are in metres with the origin at the map centre, x to the east and z to the south. The
// shapes are called as inside tests for a point. A town_r of 0 means there is no town.
struct Layout {
    std::string id;
    float w = 600, h = 600;
    float town_x = 0, town_z = 0, town_r = 0;
    std::vector<std::vector<std::pair<float, float>>> roads;
    std::vector<paint::Shape> zones, waters, fields;
};

// Anything but an array that starts with two numbers becomes (0, 0) instead of throwing; points()
// keeps such an entry as a point at the map centre.
std::pair<float, float> xz(const json& v) {
    if (!v.is_array() || v.size() < 2 || !v[0].is_number() || !v[1].is_number()) return {0.0f, 0.0f};
    return {v[0].get<float>(), v[1].get<float>()};
}

std::vector<std::pair<float, float>> points(const json& v) {
    std::vector<std::pair<float, float>> out;
    if (v.is_array())
        for (const json& p : v)
            out.push_back(xz(p));
    return out;
}

// Expects j to be an object, which main checks first. Missing keys leave the defaults: a 600 by
// 600 map with no town, roads or zones.
Layout read_layout(const std::string& id, const json& j) {
    Layout l;
    l.id = id;
    if (j.contains("size")) std::tie(l.w, l.h) = xz(j["size"]);
    if (j.contains("town") && j["town"].is_object()) {
        std::tie(l.town_x, l.town_z) = xz(j["town"].value("center", json::array()));
        l.town_r = j["town"].value("radius", 0.0f);
    }
    for (const json& r : j.value("roads", json::array()))
        if (r.is_object()) l.roads.push_back(points(r.value("points", json::array())));
    for (const json& z : j.value("zones", json::array())) {
        if (!z.is_object()) continue;
        const std::string zid = z.value("id", "");
        // The kind of a zone is read from substrings of its id, and water is tested before field:
        // an id such as "field_water" is painted as water.
        const bool water = zid.find("water") != std::string::npos ||
                           zid.find("lagoon") != std::string::npos || zid.find("sea") != std::string::npos;
        const auto outline = points(z.value("poly", json::array()));
        const bool field = zid.find("field") != std::string::npos;
        // Fewer than three points enclose no area, so such a zone is dropped.
        if (outline.size() >= 3)
            (water ? l.waters : field ? l.fields : l.zones).push_back(paint::poly(outline));
    }
    return l;
}

// Projects the point onto the segment's line and clamps the foot to the ends. From (13, 4) to the
// segment (0, 0)-(10, 0), t = 1.3 becomes 1 and the distance is 5. A segment of zero length counts
// as its first point, which avoids a division by zero.
float seg_dist(float px, float pz, std::pair<float, float> a, std::pair<float, float> b) {
    const float dx = b.first - a.first, dz = b.second - a.second;
    const float l2 = dx * dx + dz * dz;
    float t = l2 > 0 ? ((px - a.first) * dx + (pz - a.second) * dz) / l2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = a.first + t * dx - px, ez = a.second + t * dz - pz;
    return std::sqrt(ex * ex + ez * ez);
}

paint::Rgba over(paint::Rgba a, unsigned b, float t) {
    return paint::mix(a, paint::hex(b), std::clamp(t, 0.0f, 1.0f));
}

// No bounds check: x and y must lie inside the picture. The cast widens the index before the
// multiplication.
void set(paint::Picture& p, int x, int y, paint::Rgba c) {
    float* d = &p.px[(static_cast<std::size_t>(y) * p.w + x) * 4];
    d[0] = c.r, d[1] = c.g, d[2] = c.b, d[3] = c.a;
}

void add_weight(float* w, int layer, float v) {
    w[layer] += v;
}

// Each pixel is painted in layers, and a later layer covers the earlier ones: base, zone tint,
// cracks, fields, water, roads, town. Splat weights are gathered alongside and scaled at the end,
// so a change of order alters both the colour and the detail.
bool paint_map(const fs::path& out, const Layout& l) {
    auto it = LOOKS.find(l.id);
    const GroundLook& look = it == LOOKS.end() ? FALLBACK : it->second;
    // Two pixels per metre, but no more than 1024 on the longer side: a 400 m map gets 800 pixels,
    // a 600 m map about 1.71 per metre and so 1024.
    const float ppm = std::min(2.0f, 1024.0f / std::max(l.w, l.h));
    const int W = std::max(16, static_cast<int>(std::lround(l.w * ppm)));
    const int H = std::max(16, static_cast<int>(std::lround(l.h * ppm)));
    paint::Picture ground(W, H), splat_a(W, H), splat_b(W, H);
    const float road_half = 3.0f;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Row 0 is the north edge (z = -h/2), column 0 the west edge.
            const float mx = (x + 0.5f) / W * l.w - l.w / 2, mz = (y + 0.5f) / H * l.h - l.h / 2;
            // The noise is sampled in metres, not pixels, so the patches keep their size on the
            // ground whatever the resolution. Period 0, because this picture is not tiled.
            const float n = fbm(mx / 40.0f, mz / 40.0f, 0, 7), m = fbm(mx / 15.0f, mz / 15.0f, 0, 19);
            paint::Rgba c = paint::mix(paint::hex(look.base_a), paint::hex(look.base_b),
                                       std::clamp((n - 0.35f) * 2.2f, 0.0f, 1.0f));
            // Shifts the brightness by up to 10% either way.
            c = paint::mul(c, 0.9f + 0.2f * m);
            float w[8] = {0, 0, 0, 0, 0, 0, 0, 0};
            // The two base layers share a weight of 1, so the amounts added below are relative to
            // that.
            add_weight(w, look.layer_a, 1.0f - n);
            add_weight(w, look.layer_b, n);
            for (const auto& z : l.zones)
                if (z(mx, mz)) c = over(c, look.zone, 0.25f);
            if (look.hot) {
                // Cracks run where the noise passes through 0.5, which gives thin winding lines.
                // The glow is 0.85 on the line and fades out at 0.012: a value of 0.006 blends at
                // 0.425.
                const float crack = std::fabs(fbm(mx / 25.0f, mz / 25.0f, 0, 41) - 0.5f);
                if (crack < 0.012f) c = over(c, look.hot, 0.85f * (1.0f - crack / 0.012f));
            }
            // Farmed fields: furrows of tilled soil between green rows.
            for (const auto& f : l.fields)
                if (f(mx, mz)) {
                    // Stripes 1.2 m wide along z: at mx = 3 the remainder is 0.6, a furrow; at mx
                    // = 4 it is 1.6, a green row. The absolute value is needed because fmod keeps
                    // the sign.
                    const bool furrow = std::fmod(std::fabs(mx), 2.4f) < 1.2f;
                    c = over(c, furrow ? 0x6e5535 : 0x8fa848, 0.8f);
                    add_weight(w, furrow ? 2 : 0, 2.0f);
                }
            bool wet = false;
            for (const auto& z : l.waters)
                if (z(mx, mz)) wet = true;
            if (wet) {
                // Water replaces the colour and clears the weights, so zones and fields beneath it
                // leave no trace. Roads and the town come later and can still add to it.
                c = paint::mix(paint::hex(0x2a6c9e), paint::hex(0x3f8fb8), m);
                std::fill(w, w + 8, 0.0f);
            }
            // Stays this large when there are no roads, so the test below fails. A road of one
            // point has no segment and is not painted.
            float road = 1e9f;
            for (const auto& r : l.roads)
                for (std::size_t i = 1; i < r.size(); ++i)
                    road = std::min(road, seg_dist(mx, mz, r[i - 1], r[i]));
            if (road < road_half + 1.0f) {
                // Full strength up to 3 m from the centre line, then a fade over the next metre:
                // 0.75 at 3.25 m.
                const float t = std::clamp(road_half + 1.0f - road, 0.0f, 1.0f);
                c = over(c, look.road, t);
                add_weight(w, 2, 1.5f * t);
                if (wet) c = over(c, 0x8a7050, t); // a causeway over the water
            }
            if (l.town_r > 0) {
                const float d = std::hypot(mx - l.town_x, mz - l.town_z);
                if (d < l.town_r + 1.0f) {
                    // The same one metre fade as for roads, here outside the town radius.
                    const float t = std::clamp(l.town_r + 1.0f - d, 0.0f, 1.0f);
                    c = over(c, look.road, t);
                    add_weight(w, 7, 2.0f * t);
                }
            }
            c.a = 1.0f;
            set(ground, x, y, c);
            float sum = 0;
            for (float v : w)
                sum += v;
            // Scales the eight weights to sum to 1 over both pictures. With n = 0.4 on grass and
            // dirt, a furrow has 0.6 grass and 2.4 dirt, stored as 0.2 and 0.8. Open water has no
            // weight and stays all zero.
            const float k = sum > 0 ? 1.0f / sum : 0.0f;
            set(splat_a, x, y, {w[0] * k, w[1] * k, w[2] * k, w[3] * k});
            set(splat_b, x, y, {w[4] * k, w[5] * k, w[6] * k, w[7] * k});
        }
    const fs::path dir = out / "art/maps";
    // Stops at the first picture that fails to write.
    bool ok = paint::write(dir / (l.id + "_ground.png"), ground) &&
              paint::write(dir / (l.id + "_splat_a.png"), splat_a) &&
              paint::write(dir / (l.id + "_splat_b.png"), splat_b);
    // The plaza spans the town radius plus 1 m each way: stone flags inside the town disc.
    const int P = 256;
    paint::Picture plaza(P, P);
    // Without a town this is 1 m, and the alpha below is 0 everywhere: the plaza is still written,
    // but fully transparent.
    const float half = l.town_r + 1.0f;
    for (int y = 0; y < P; ++y)
        for (int x = 0; x < P; ++x) {
            const float mx = ((x + 0.5f) / P * 2 - 1) * half, mz = ((y + 0.5f) / P * 2 - 1) * half;
            const float d = std::hypot(mx, mz);
            // Opaque up to 1 m inside the town radius, then fading to nothing at the radius
            // itself.
            const float a = std::clamp(l.town_r - d, 0.0f, 1.0f);
            const int cx = static_cast<int>(std::floor(mx / 1.6f)),
                      cz = static_cast<int>(std::floor(mz / 1.6f));
            // Distance to the nearest line of a 2.5 m grid, as a fraction of the spacing. The
            // limit of 0.04 is 0.1 m, so a joint is 0.2 m wide.
            const float joint = std::min(std::fabs(mx / 2.5f - std::round(mx / 2.5f)),
                                         std::fabs(mz / 2.5f - std::round(mz / 2.5f)));
            paint::Rgba c = paint::mul(paint::hex(look.road), 0.95f + 0.1f * hash01(cx, cz, 3));
            if (joint < 0.04f) c = paint::mul(c, 0.86f);
            // A darker ring, 0.8 m wide, at 30% of the town radius.
            if (std::fabs(d - l.town_r * 0.3f) < 0.4f) c = paint::mul(c, 0.88f);
            c.a = a;
            set(plaza, x, y, c);
        }
    return ok && paint::write(dir / (l.id + "_plaza.png"), plaza);
}

// The shared detail layers: grey grain around the middle, since the ground
// shader keeps the painted colour and takes only the light and dark of these.
bool paint_details(const fs::path& out) {
    struct Detail {
        const char* name;
        float scale, contrast;
        int seed;
    };
    const Detail set_of[] = {{"grass", 8, 0.35f, 1},   {"sand", 16, 0.15f, 2}, {"dirt", 6, 0.3f, 3},
                             {"rock", 4, 0.4f, 4},     {"snow", 5, 0.12f, 5},  {"metal", 2, 0.25f, 6},
                             {"organic", 6, 0.35f, 7}, {"paving", 2, 0.3f, 8}, {"water", 3, 0.3f, 9}};
    const int N = 128;
    bool ok = true;
    for (const Detail& d : set_of) {
        paint::Picture p(N, N);
        // The scale is the number of noise cells across the tile and must be whole: only then does
        // the right edge wrap onto the left one.
        const int period = static_cast<int>(d.scale);
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                // fbm uses four seeds in a row, so steps of 13 keep the layers from sharing an
                // octave.
                const float v = fbm(x * d.scale / N, y * d.scale / N, period, d.seed * 13);
                // The contrast is the largest swing around 0.5, with up to 0.03 of per-pixel grain
                // on top: grass at 0.35 spans 0.15 to 0.85 before the grain.
                const float g =
                    std::clamp(0.5f + (v - 0.5f) * 2.0f * d.contrast + (hash01(x, y, d.seed) - 0.5f) * 0.06f,
                               0.0f, 1.0f);
                const bool blue = std::string(d.name) == "water";
                set(p, x, y, {g, g, blue ? std::min(1.0f, g * 1.15f) : g, 1.0f});
            }
        // The write stands before "&& ok", so one failure does not keep the other layers from
        // being written.
        ok = paint::write(out / "art/ground" / (std::string("detail_") + d.name + ".png"), p) && ok;
    }
    return ok;
}

bool write_models(const fs::path& out) {
    json index = json::object();
    bool ok = true;
    const std::string fab = "models/props/fab/";
    for (const assetgen::ModelFile& f : assetgen::prop_models()) {
        ok = f.model.write((out / f.path).string()) && ok;
        // rfind at position 0 is a prefix test. Only models that are on disk enter the index.
        if (f.path.rfind(fab, 0) == 0 && fs::exists(out / f.path)) {
            const std::string rest = f.path.substr(fab.size());
            // Groups by the first folder below fab: "a/b.gltf" is listed whole under "a". The
            // first push_back turns the new null entry into an array.
            index[rest.substr(0, rest.find('/'))].push_back(rest);
        }
    }
    std::ofstream(out / fab / "index.json") << index.dump(1) << "\n";
    return ok;
}

} // namespace

// Returns 2 for wrong usage and 1 when anything failed, in which case no stamp file is written.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <content dir> <overlay dir> <stamp file>\n", argv[0]);
        return 2;
    }
    const fs::path content = argv[1], out = argv[2];
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(content / "data"))
        files.push_back(e.path().filename().string());
    // Directory order is unspecified; sorting makes the order of work and messages repeatable.
    std::sort(files.begin(), files.end());
    static const std::regex layout(R"(^map_([a-z0-9_]+)\.json$)");
    // Companion files match the layout pattern too: "map_asterra_walk.json" gives the id
    // "asterra_walk" and is skipped here by its ending.
    static const std::regex extra(R"(_(dressing|kit|detail|walk)$)");
    bool ok = true;
    for (const std::string& name : files) {
        std::smatch m;
        if (!std::regex_match(name, m, layout)) continue;
        const std::string id = m[1];
        if (std::regex_search(id, extra)) continue;
        std::ifstream f(content / "data" / name);
        // With exceptions off, a parse error gives a discarded value, which the object test below
        // rejects. The remaining maps are still painted.
        const json j = json::parse(f, nullptr, false);
        if (!j.is_object()) {
            std::fprintf(stderr, "%s: not a JSON object\n", name.c_str());
            ok = false;
            continue;
        }
        ok = paint_map(out, read_layout(id, j)) && ok;
    }
    ok = paint_details(out) && ok;
    ok = write_models(out) && ok;
    if (!ok) return 1;
    std::ofstream(argv[3]) << "map art\n";
    return 0;
}
