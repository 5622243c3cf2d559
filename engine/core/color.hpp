// Colour: linear RGBA floats (values above 1 are allowed, e.g. a flash of x4).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

namespace eng {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static Color from_rgba8(int r, int g, int b, int a = 255);
    // "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" (the '#' is optional); else `fallback`.
    static Color from_hex(std::string_view hex, Color fallback);
    static Color from_hex(std::string_view hex); // white when not a colour
    // Hex as above, or a few names ("white", "black", "red", "green", "blue",
    // "yellow", "cyan", "magenta", "gray"/"grey", "orange", "transparent").
    static bool parse(std::string_view text, Color& out);
    // "#rrggbbaa" (or "#rrggbb" without alpha); channels clamped to 0..1.
    std::string to_hex(bool with_alpha = true) const;
    std::uint32_t to_rgba32() const; // 0xRRGGBBAA

    // Towards white / black by the fraction f (alpha unchanged).
    Color lightened(float f) const { return {r + (1.0f - r) * f, g + (1.0f - g) * f, b + (1.0f - b) * f, a}; }
    Color darkened(float f) const { return {r * (1.0f - f), g * (1.0f - f), b * (1.0f - f), a}; }
    Color lerp(const Color& to, float t) const {
        return {r + (to.r - r) * t, g + (to.g - g) * t, b + (to.b - b) * t, a + (to.a - a) * t};
    }
    static Color mix(const Color& a, const Color& b, float t) { return a.lerp(b, t); }
    Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
    Color inverted() const { return {1.0f - r, 1.0f - g, 1.0f - b, a}; }
    float luminance() const { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }

    glm::vec4 to_vec4() const { return {r, g, b, a}; }
    static Color from_vec4(const glm::vec4& v) { return {v.x, v.y, v.z, v.w}; }

    Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    Color operator/(float s) const { return {r / s, g / s, b / s, a / s}; }
    Color& operator+=(const Color& o) { return *this = *this + o; }
    Color& operator-=(const Color& o) { return *this = *this - o; }
    Color& operator*=(const Color& o) { return *this = *this * o; }
    Color& operator*=(float s) { return *this = *this * s; }
    bool operator==(const Color& o) const = default;
    bool is_equal_approx(const Color& o, float eps = 1e-4f) const;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color transparent() { return {1, 1, 1, 0}; }
};

inline Color operator*(float s, const Color& c) {
    return c * s;
}

} // namespace eng
