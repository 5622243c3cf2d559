/*
 * Converts colours between float channels and their text or 8-bit forms. Text input ends up in one
 * hex parser, which reports failure without touching its output; callers then return a fallback or
 * pass the failure on. Output goes through one rounding helper, so hex strings and packed integers
 * agree on every channel. Values outside 0..1 survive in the floats but are clamped on the way
 * out.
 */
#include "engine/core/color.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/text.hpp"

namespace eng {

namespace {
int hexval(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
// Rounds to the nearest step, so 0.5 gives 127.5 and then 128.
int to8(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Accepts 3, 4, 6 or 8 digits after an optional '#'.
bool parse_hex(std::string_view h, Color& out) {
    if (!h.empty() && h[0] == '#') h.remove_prefix(1);
    if (h.size() != 3 && h.size() != 4 && h.size() != 6 && h.size() != 8) return false;
    int v[8];
    for (std::size_t i = 0; i < h.size(); ++i)
        if ((v[i] = hexval(h[i])) < 0) return false;
    // Alpha stays at 255 when the text has no alpha digits.
    int c[4] = {255, 255, 255, 255};
    // A short digit is doubled by multiplying by 17, as 15 * 17 = 255: "#f80" gives 255, 136, 0,
    // the same as "#ff8800".
    if (h.size() <= 4)
        for (std::size_t i = 0; i < h.size(); ++i)
            c[i] = v[i] * 17;
    else
        for (std::size_t i = 0; i < h.size() / 2; ++i)
            c[i] = v[2 * i] * 16 + v[2 * i + 1];
    out = Color::from_rgba8(c[0], c[1], c[2], c[3]);
    return true;
}
} // namespace

// Does not clamp: arguments outside 0..255 give channels outside 0..1.
Color Color::from_rgba8(int r, int g, int b, int a) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f};
}

// Unlike parse(), this neither trims the text nor knows colour names, so "red" gives the fallback.
Color Color::from_hex(std::string_view hex, Color fallback) {
    Color c;
    return parse_hex(hex, c) ? c : fallback;
}

Color Color::from_hex(std::string_view hex) {
    return from_hex(hex, Color(1, 1, 1, 1));
}

bool Color::parse(std::string_view text, Color& out) {
    // The table is compared exactly and holds lower-case names, so the text is normalised first.
    std::string t = to_lower(trim(text));
    struct Named {
        const char* name;
        Color c;
    };
    static const Named names[] = {
        {"white", {1, 1, 1, 1}},
        {"black", {0, 0, 0, 1}},
        {"red", {1, 0, 0, 1}},
        {"green", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}},
        {"yellow", {1, 1, 0, 1}},
        {"cyan", {0, 1, 1, 1}},
        {"magenta", {1, 0, 1, 1}},
        {"gray", {0.745f, 0.745f, 0.745f, 1}},
        {"grey", {0.745f, 0.745f, 0.745f, 1}},
        {"orange", {1, 0.647f, 0, 1}},
        {"transparent", {1, 1, 1, 0}},
    };
    for (auto& n : names)
        if (t == n.name) {
            out = n.c;
            return true;
        }
    return parse_hex(t, out);
}

std::string Color::to_hex(bool with_alpha) const {
    char buf[16];
    if (with_alpha)
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", to8(r), to8(g), to8(b), to8(a));
    else
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x", to8(r), to8(g), to8(b));
    return buf;
}

// Red is in the highest byte whatever the machine's byte order: (1, 0.5, 0, 1) gives 0xFF8000FF.
std::uint32_t Color::to_rgba32() const {
    return (std::uint32_t(to8(r)) << 24) | (std::uint32_t(to8(g)) << 16) | (std::uint32_t(to8(b)) << 8) |
           std::uint32_t(to8(a));
}

// The tolerance applies to each channel separately, alpha included, and a difference of exactly
// eps still counts as equal.
bool Color::is_equal_approx(const Color& o, float eps) const {
    return std::fabs(r - o.r) <= eps && std::fabs(g - o.g) <= eps && std::fabs(b - o.b) <= eps &&
           std::fabs(a - o.a) <= eps;
}

} // namespace eng
