// Writes the stand-in front-end pictures into art/ui/frontend/ of a content
// overlay folder: the card skin (a nine-patch with 20 px borders), the three
// button states, a card per faction and per class, the title key art and a
// stage per race in its faction colour. Deterministic.
//
//   tol_frontgen <overlay-dir> <stamp-file>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "paint.hpp"

namespace {

using namespace paint;

struct Faction {
    const char* race;
    unsigned colour;
};
const Faction FACTIONS[3] = {{"terran", 0xff9a4a}, {"zyra", 0x9cff6a}, {"solari", 0xffd86a}};
const char* CLASSES[6] = {"blade", "psiblade", "gunner", "arccaster", "guardian", "medic"};

constexpr int BACK_W = 640, BACK_H = 360;

// The card skin: everything that must not stretch sits inside the 20 px rim.
Picture panel() {
    const int n = 96;
    Picture p(n, n);
    p.fill(rrect(1, 1, n - 1, n - 1, 16), hex(0x6fa8e0, 0.85f));
    p.fill(rrect(4, 4, n - 4, n - 4, 13), vgrad(hex(0x101830, 0.9f), hex(0x070a16, 0.9f), 4, n - 4));
    p.fill(rect(20, 6, n - 20, 8), hex(0x7ef9ff, 0.45f));
    for (float cx : {10.0f, float(n) - 10.0f})
        for (float cy : {10.0f, float(n) - 10.0f})
            p.fill(circle(cx, cy, 2.5f), hex(0x7ef9ff, 0.7f));
    return p;
}

// A button face for one state; the theme draws the text over it.
Picture button(int state) {
    const int w = 64, h = 40;
    const Rgba edge[3] = {hex(0x5a7ab0), hex(0x9cd8ff), hex(0x7ef9ff)};
    const Rgba top[3] = {hex(0x26365e), hex(0x34508a), hex(0x121a30)};
    const Rgba bottom[3] = {hex(0x141c36), hex(0x1e2e56), hex(0x1c2848)};
    Picture p(w, h);
    p.fill(rrect(1, 1, w - 1, h - 1, 7), edge[state]);
    p.fill(rrect(3, 3, w - 3, h - 3, 5), vgrad(top[state], bottom[state], 3, h - 3));
    if (state != 2) p.fill(rect(10, 5, w - 10, 6.5f), hex(0xffffff, state == 1 ? 0.3f : 0.15f));
    return p;
}

// A faction emblem over a card in the faction colour.
Picture faction_card(const std::string& race, Rgba c) {
    const int w = 48, h = 64;
    Picture p(w, h);
    p.fill(rrect(1, 1, w - 1, h - 1, 6), mul(c, 0.9f));
    p.fill(rrect(3, 3, w - 3, h - 3, 4), vgrad(mul(c, 0.38f), mul(c, 0.12f), 3, h - 3));
    if (race == "terran") {
        p.fill(poly({{24, 12}, {38, 20}, {38, 36}, {24, 52}, {10, 36}, {10, 20}}), c);
        p.fill(poly({{24, 20}, {31, 24}, {31, 34}, {24, 43}, {17, 34}, {17, 24}}), mul(c, 0.35f));
    } else if (race == "zyra") {
        p.fill(circle(24, 34, 10), c);
        p.fill(bar(18, 26, 10, 12, 2.0f), c);
        p.fill(bar(30, 26, 38, 12, 2.0f), c);
        p.fill(circle(20, 32, 2.2f), mul(c, 0.3f));
        p.fill(circle(28, 32, 2.2f), mul(c, 0.3f));
    } else {
        p.fill(poly({{24, 10}, {32, 32}, {24, 54}, {16, 32}}), c);
        p.fill(ring(24, 32, 13, 15.5f), mul(c, 0.8f));
    }
    return p;
}

// A class emblem over a card edged in the class colour.
Picture class_card(const std::string& cls) {
    const int w = 48, h = 48;
    const Rgba c = class_colour(cls);
    Picture p(w, h);
    p.fill(rrect(1, 1, w - 1, h - 1, 6), mul(c, 0.85f));
    p.fill(rrect(3, 3, w - 3, h - 3, 4), vgrad(hex(0x1a2038), hex(0x0c1020), 3, h - 3));
    if (cls == "blade") {
        p.fill(bar(14, 36, 34, 12, 2.5f), c);
        p.fill(bar(10, 30, 22, 40, 2.0f), c);
    } else if (cls == "psiblade") {
        p.fill(poly({{36, 8}, {40, 12}, {16, 38}, {12, 34}}), c);
        p.fill(circle(13, 37, 4), mul(c, 0.7f));
    } else if (cls == "gunner") {
        p.fill(rrect(8, 20, 36, 28, 2), c);
        p.fill(rect(36, 22, 42, 26), c);
        p.fill(poly({{12, 27}, {19, 27}, {16, 38}, {9, 38}}), c);
    } else if (cls == "arccaster") {
        p.fill(bar(16, 40, 30, 16, 2.0f), c);
        p.fill(ring(32, 13, 4, 7), c);
    } else if (cls == "guardian") {
        p.fill(poly({{10, 10}, {38, 10}, {38, 26}, {24, 40}, {10, 26}}), c);
        p.fill(poly({{16, 15}, {32, 15}, {32, 25}, {24, 33}, {16, 25}}), mul(c, 0.35f));
    } else {
        p.fill(either(rect(20, 10, 28, 38), rect(10, 20, 38, 28)), c);
    }
    return p;
}

// A night sky with stars over a dark horizon, lit in `glow`.
void sky(Picture& p, Rgba glow, int seed) {
    const float w = float(p.w), h = float(p.h);
    p.fill(rect(0, 0, w, h), vgrad(hex(0x03040c), mix(hex(0x0a1026), glow, 0.18f), 0, h * 0.7f));
    for (unsigned i = 0; i < 90; ++i) {
        // A fixed mix of the index so every run writes the same bytes.
        unsigned k = i * 0x9E3779B1u ^ unsigned(seed) * 0x85EBCA6Bu;
        k ^= k >> 15;
        k *= 0x2C1B3C6Du;
        k ^= k >> 12;
        const float x = float(k & 0xFFFFu) / 65535.0f * w, y = float(k >> 16) / 65535.0f * h * 0.62f;
        p.fill(circle(x, y, 0.6f + float(k % 3u) * 0.3f), hex(0xdfe8ff, 0.5f + float(k % 5u) * 0.1f));
    }
    p.fill(circle(w * 0.5f, h * 1.65f, h * 1.05f), mix(hex(0x050812), glow, 0.10f));
    p.fill(ring(w * 0.5f, h * 1.65f, h * 1.05f, h * 1.065f), Rgba{glow.r, glow.g, glow.b, 0.55f});
}

Picture title_keyart() {
    Picture p(BACK_W, BACK_H);
    sky(p, hex(0x7ef9ff), 1);
    // A ringed planet high on the right.
    p.fill(circle(500, 90, 46), vgrad(hex(0x5a6ab8), hex(0x1c2048), 44, 136));
    const Shape planet = circle(500, 90, 46);
    p.fill(
        [=](float x, float y) {
            const float d = std::pow((x - 500) / 82.0f, 2.0f) + std::pow((y - 92) / 16.0f, 2.0f);
            return d <= 1.0f && d >= 0.72f && !(y < 92 && planet(x, y));
        },
        hex(0xa8c8ff, 0.7f));
    return p;
}

// A lit platform on the right half, where the hero preview stands.
Picture stage(Rgba c, int seed) {
    Picture p(BACK_W, BACK_H);
    sky(p, c, seed);
    const float cx = BACK_W * 0.72f, top = BACK_H * 0.80f;
    p.fill(poly({{cx - 40, 40}, {cx + 40, 40}, {cx + 110, top}, {cx - 110, top}}),
           Rgba{c.r, c.g, c.b, 0.12f});
    p.fill(
        [=](float x, float y) {
            return std::pow((x - cx) / 120.0f, 2.0f) + std::pow((y - top) / 22.0f, 2.0f) <= 1.0f;
        },
        vgrad(mul(c, 0.55f), mul(c, 0.2f), top - 22, top + 22));
    p.fill(
        [=](float x, float y) {
            const float d = std::pow((x - cx) / 120.0f, 2.0f) + std::pow((y - top) / 22.0f, 2.0f);
            return d <= 1.0f && d >= 0.86f;
        },
        c);
    return p;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tol_frontgen <overlay-dir> <stamp-file>\n");
        return 2;
    }
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / "art" / "ui" / "frontend";
    bool ok = write(dir / "fe_panel.png", panel()) && write(dir / "fe_button_normal.png", button(0)) &&
              write(dir / "fe_button_hover.png", button(1)) &&
              write(dir / "fe_button_pressed.png", button(2)) &&
              write(dir / "fe_title_keyart.png", title_keyart());
    int seed = 2;
    for (const Faction& f : FACTIONS) {
        ok = ok && write(dir / ("fe_faction_card_" + std::string(f.race) + ".png"),
                         faction_card(f.race, hex(f.colour)));
        ok = ok && write(dir / ("fe_stage_" + std::string(f.race) + ".png"), stage(hex(f.colour), seed++));
    }
    for (const char* cls : CLASSES)
        ok = ok && write(dir / ("fe_class_card_" + std::string(cls) + ".png"), class_card(cls));
    if (ok) std::ofstream(argv[2]) << "front-end pictures\n";
    return ok ? 0 : 1;
}
