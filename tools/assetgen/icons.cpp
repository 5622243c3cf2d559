// Writes the stand-in interface pictures into a content overlay folder: the
// five window skins, the window and menu icons, class portraits, misc symbols
// and the item pictures (terran weapons; armour per race). Deterministic.
//
//   tol_icongen <overlay-dir> <stamp-file>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "paint.hpp"

namespace {

using namespace paint;

// ---- window skins (the frame layouts the theme slices) ----

Picture window_panel() {
    const int n = 512;
    Picture p(n, n);
    // The lower fill shows as an 8 px rim around the next one. The inner radius is smaller by the
    // same 8 px (64 to 56), which keeps the rim equally thick round the corners.
    p.fill(rrect(4, 4, n - 4, n - 4, 64), hex(0x5c8cbf, 0.9f));
    p.fill(rrect(12, 12, n - 12, n - 12, 56), vgrad(hex(0x141a33, 0.98f), hex(0x0a0d1c, 0.98f), 12, n - 12));
    // The last four arguments confine the fill to a pixel box. Here that is the corner square, so
    // only the quarter of the ring facing the corner is painted; the next fill mirrors it at the
    // top right.
    p.fill(ring(64, 64, 38, 44), hex(0x5ee7ff, 0.5f), 0, 0, 64, 64);
    p.fill(ring(n - 64, 64, 38, 44), hex(0x5ee7ff, 0.5f), n - 64, 0, n, 64);
    p.fill(rect(120, 20, n - 120, 26), hex(0x5ee7ff, 0.35f));
    return p;
}

Picture title_bar() {
    const int w = 288, h = 96;
    Picture p(w, h);
    // The shape runs 40 px past the bottom edge, further than its 30 px radius, so only the top
    // corners come out rounded. The gradient still ends at the visible edge.
    p.fill(rrect(0, 0, w, h + 40, 30), vgrad(hex(0x24305c), hex(0x151b36), 0, h));
    p.fill(rect(0, h - 6, w, h), hex(0x4a6a9a, 0.8f));
    p.fill(rect(40, 6, w - 40, 10), hex(0xffffff, 0.12f));
    return p;
}

Picture tooltip() {
    const int n = 160;
    Picture p(n, n);
    // Leaves a 5 px rim once the darker fill covers the middle, so it has to be painted first.
    p.fill(rrect(2, 2, n - 2, n - 2, 24), hex(0x3aa6c4, 0.9f));
    p.fill(rrect(7, 7, n - 7, n - 7, 20), hex(0x0a0c19, 0.97f));
    return p;
}

// Four frames side by side: normal, pressed, disabled, hover. Near-neutral
// so that the theme's tints colour them.
Picture button_strip() {
    const int fw = 100, h = 96;
    Picture p(fw * 4, h);
    // These tables are indexed by frame, so their entries must stay in the strip's order; index 2
    // is the disabled state.
    const Rgba top[4] = {hex(0x4c5a80), hex(0x2a3250), hex(0x3a3d48), hex(0x6372a0)};
    const Rgba bottom[4] = {hex(0x2c3552), hex(0x1c2238), hex(0x2a2c34), hex(0x3c4870)};
    const Rgba edge[4] = {hex(0x8fa8d8), hex(0x6a80b0), hex(0x55585f), hex(0xc0d4ff)};
    for (int f = 0; f < 4; ++f) {
        const float x0 = float(f * fw);
        // Frame f owns x from f * 100 to (f + 1) * 100, and the fills are limited to that box so
        // that no state spills into its neighbour. Frame 1 covers 100 to 200, with its face's edge
        // drawn from 103 to 197.
        p.fill(rrect(x0 + 3, 3, x0 + fw - 3, h - 3, 22), edge[f], f * fw, 0, (f + 1) * fw, h);
        p.fill(rrect(x0 + 8, 8, x0 + fw - 8, h - 8, 17), vgrad(top[f], bottom[f], 8, h - 8), f * fw, 0,
               (f + 1) * fw, h);
        // The disabled frame gets no highlight, which makes it look flat.
        if (f != 2)
            p.fill(rect(x0 + 24, 12, x0 + fw - 24, 16), hex(0xffffff, 0.18f), f * fw, 0, (f + 1) * fw, h);
    }
    return p;
}

Picture close_strip() {
    const int fw = 80, h = 80;
    Picture p(fw * 4, h);
    // Same frame order as button_strip, at 80 px a frame. Only this face colour changes between
    // states; the pink rim is shared.
    const Rgba fill[4] = {hex(0x5a1a2a, 0.85f), hex(0x8a1f33), hex(0x3a3a40, 0.6f), hex(0xb0304a)};
    for (int f = 0; f < 4; ++f) {
        const float x0 = float(f * fw);
        p.fill(rrect(x0 + 4, 4, x0 + fw - 4, h - 4, 18), hex(0xff8f9f, 0.7f), f * fw, 0, (f + 1) * fw, h);
        p.fill(rrect(x0 + 9, 9, x0 + fw - 9, h - 9, 14), fill[f], f * fw, 0, (f + 1) * fw, h);
    }
    return p;
}

// ---- window and menu icons ----

// A round badge with a white glyph drawn in a 64 x 64 box.
Picture badge(Rgba base, const std::vector<Shape>& glyph) {
    Picture p(64, 64);
    // The 27 px face painted next leaves 3 px of this darker disc as a rim. The face's gradient
    // runs from 5 to 59, its exact top and bottom.
    p.fill(circle(32, 32, 30), mul(base, 0.55f));
    p.fill(circle(32, 32, 27), vgrad(base, mul(base, 0.65f), 5, 59));
    // All shapes of a glyph get the same white, so overlapping ones merge into one silhouette. A
    // hole has to be cut into the shape itself with minus, as it cannot be painted on afterwards.
    for (const Shape& s : glyph)
        p.fill(s, hex(0xf4f8ff));
    return p;
}

// `id` ends up in the file name, ui_menu_<id>.png, and `colour` is the badge's base. Glyph points
// should stay within 27 px of (32, 32), or white spills onto the rim and beyond.
struct MenuIcon {
    const char* id;
    unsigned colour;
    std::vector<Shape> glyph;
};

std::vector<MenuIcon> menu_icons() {
    // Ten points that alternate between the five tips and the five inner corners, starting at the
    // top tip.
    const Shape star = poly(
        {{32, 12}, {37, 26}, {52, 26}, {40, 35}, {45, 50}, {32, 41}, {19, 50}, {24, 35}, {12, 26}, {27, 26}});
    // Two upright and two diagonal bars across a disc make eight teeth. The hub hole is cut after
    // everything is joined, otherwise the bars would fill it again.
    const Shape gear =
        minus(either(circle(32, 32, 14), either(either(rect(28, 12, 36, 52), rect(12, 28, 52, 36)),
                                                either(bar(19, 19, 45, 45, 4), bar(45, 19, 19, 45, 4)))),
              circle(32, 32, 6));
    // Arches are rings with a rectangle removed: the bag's handle loses everything from y 24 down,
    // so it ends on the bag's top edge. "events" and "event" are separate icons with separate
    // files, as are "shop" and "pvpshop", so renaming one must not touch the other.
    return {
        {"character", 0x3f7fd0, {circle(32, 23, 8), rrect(18, 34, 46, 50, 8)}},
        {"bag", 0xb07a3a, {rrect(17, 24, 47, 50, 7), minus(ring(32, 24, 6, 10), rect(20, 24, 44, 40))}},
        {"forge",
         0xc0602a,
         {poly({{14, 26}, {50, 26}, {44, 34}, {38, 34}, {40, 46}, {24, 46}, {26, 34}, {20, 34}}),
          rect(20, 46, 44, 50)}},
        {"skills", 0x7a4fd0, {star}},
        {"quests",
         0xc09a2a,
         {rrect(20, 14, 44, 50, 4), rect(24, 22, 40, 25), rect(24, 30, 40, 33), rect(24, 38, 34, 41)}},
        {"pets",
         0x3aa070,
         {circle(32, 38, 9), circle(22, 26, 4.5f), circle(29, 20, 4.5f), circle(36, 20, 4.5f),
          circle(43, 26, 4.5f)}},
        {"mounts", 0x8a6a3a, {minus(ring(32, 32, 10, 17), rect(24, 38, 40, 52))}},
        {"shop", 0x2a9ac0, {poly({{20, 24}, {26, 16}, {38, 16}, {44, 24}, {32, 50}})}},
        {"events", 0xd04a8a, {rect(18, 28, 46, 50), rect(16, 22, 48, 28), rect(30, 22, 34, 50)}},
        {"vip", 0xd0a020, {poly({{16, 44}, {14, 20}, {24, 30}, {32, 16}, {40, 30}, {50, 20}, {48, 44}})}},
        {"pass",
         0x20a0a0,
         {minus(rrect(14, 22, 50, 42, 4), either(circle(14, 32, 5), circle(50, 32, 5))),
          rect(30, 22, 32, 42)}},
        {"milestones", 0x6a8a30, {rect(20, 14, 23, 52), poly({{23, 15}, {46, 22}, {23, 30}})}},
        {"settings", 0x5a6a80, {gear}},
        {"chat", 0x3a80c0, {rrect(14, 16, 50, 40, 8), poly({{22, 38}, {20, 50}, {32, 39}})}},
        {"market", 0xb08a2a, {circle(24, 36, 9), circle(40, 28, 9)}},
        {"daily",
         0x2a8ad0,
         {rrect(16, 18, 48, 50, 4), rect(16, 18, 48, 26), rect(22, 12, 25, 20), rect(39, 12, 42, 20)}},
        {"event",
         0xd05030,
         {bar(18, 18, 46, 46, 3), bar(46, 18, 18, 46, 3), rect(14, 40, 24, 44), rect(40, 40, 50, 44)}},
        {"arena", 0xa03040, {poly({{18, 16}, {46, 16}, {46, 32}, {32, 50}, {18, 32}})}},
        {"revenge",
         0x902030,
         {ring(32, 32, 14, 18), circle(32, 32, 5), rect(30, 10, 34, 20), rect(30, 44, 34, 54)}},
        {"pvpshop", 0xa05030, {circle(32, 36, 12), poly({{24, 14}, {32, 26}, {40, 14}})}},
        {"potions", 0xd03a5a, {either(rect(28, 12, 36, 24), circle(32, 36, 14))}},
        {"help", 0x3a8ab0, {circle(32, 20, 4), rect(29, 28, 35, 50)}},
        {"channels", 0x4a70a0, {rect(16, 18, 48, 23), rect(16, 29, 48, 34), rect(16, 40, 48, 45)}},
        {"trade",
         0x3aa080,
         {poly({{14, 24}, {40, 24}, {40, 16}, {52, 28}, {40, 36}, {40, 28}, {14, 28}}),
          poly({{50, 40}, {24, 40}, {24, 48}, {12, 36}, {24, 28}, {24, 36}, {50, 36}})}},
        {"war", 0xc04a20, {rect(18, 12, 22, 52), poly({{22, 14}, {48, 14}, {42, 24}, {48, 34}, {22, 34}})}},
        {"map",
         0x5a9a50,
         {poly({{12, 18}, {24, 14}, {40, 20}, {52, 16}, {52, 46}, {40, 50}, {24, 44}, {12, 48}})}},
    };
}

// ---- portraits ----

Picture portrait(const std::string& cls) {
    const Rgba c = class_colour(cls);
    Picture p(96, 96);
    p.fill(rect(0, 0, 96, 96), vgrad(mul(c, 0.45f), mul(c, 0.15f), 0, 96));
    // The shoulders reach y 110 in a 96 px picture, so the frame cuts the bust off at the bottom.
    p.fill(rrect(22, 60, 74, 110, 22), hex(0x1a1e2e));
    p.fill(circle(48, 40, 17), hex(0x2a3048));
    p.fill(rrect(34, 34, 62, 42, 3), c); // visor
    // Each class adds one emblem in its own colour, painted after the bust so that it lies on top
    // where they overlap. A class name without a test here gets the plain bust with its visor.
    if (cls == "blade") p.fill(either(circle(20, 72, 8), circle(76, 72, 8)), c);
    if (cls == "psiblade") p.fill(bar(70, 20, 86, 86, 2.5f), c);
    if (cls == "gunner") p.fill(rect(58, 66, 92, 72), c);
    if (cls == "arccaster") p.fill(either(bar(80, 16, 80, 92, 2.5f), circle(80, 16, 6)), c);
    if (cls == "guardian") p.fill(poly({{6, 56}, {30, 56}, {30, 76}, {18, 90}, {6, 76}}), c);
    if (cls == "medic") p.fill(either(rect(72, 62, 80, 86), rect(64, 70, 88, 78)), c);
    return p;
}

// ---- misc symbols ----

const unsigned TIER_GLOW[5] = {0x5ee7ff, 0x7ef9ff, 0xffb04a, 0xfff6a0, 0xff5edb};

// `tier` must be 1 to 5, as it indexes TIER_GLOW. Any slot other than "ring" or "necklace" is
// drawn as the chip-like implant.
Picture accessory(const std::string& slot, int tier) {
    Picture p(64, 64);
    const Rgba glow = hex(TIER_GLOW[tier - 1]);
    // Shifts from cool steel to gold over the tiers: the blend is 0 at tier 1, 0.5 at tier 3 and 1
    // at tier 5.
    const Rgba metal = mix(hex(0x9aa4b8), hex(0xffe08a), float(tier - 1) / 4.0f);
    if (slot == "ring") {
        p.fill(ring(32, 38, 13, 19), vgrad(metal, mul(metal, 0.6f), 19, 57));
        // The gem reaches down to y 26 while the band's top is at y 19, so it is painted second to
        // sit in front of the band.
        p.fill(poly({{24, 18}, {32, 8}, {40, 18}, {32, 26}}), glow);
    } else if (slot == "necklace") {
        // Only the arch above y 24 is kept. The two bars start at y 22, just inside it, and carry
        // the chain down to the pendant without a gap.
        p.fill(minus(ring(32, 22, 15, 19), rect(0, 24, 64, 64)), metal);
        p.fill(bar(14, 22, 28, 40, 2), metal);
        p.fill(bar(50, 22, 36, 40, 2), metal);
        p.fill(poly({{32, 34}, {42, 44}, {32, 58}, {22, 44}}), glow);
    } else {
        p.fill(rrect(16, 16, 48, 48, 5), vgrad(mul(metal, 0.8f), mul(metal, 0.45f), 16, 48));
        // Pins start at x 20, 27, 34 and 41 and are 3 px wide, so the last ends at 44, inside the
        // chip's 16 to 48. They touch its top and bottom edges exactly.
        for (int i = 0; i < 4; ++i) {
            const float o = 20.0f + 7.0f * float(i);
            p.fill(either(rect(o, 8, o + 3, 16), rect(o, 48, o + 3, 56)), metal);
        }
        p.fill(rrect(24, 24, 40, 40, 3), glow);
    }
    // One dot per tier, 6 px apart from x 8, so tier 3 shows dots at 8, 14 and 20.
    for (int i = 0; i < tier; ++i)
        p.fill(circle(8.0f + 6.0f * float(i), 58, 2.2f), glow);
    return p;
}

Picture forge_material() {
    Picture p(64, 64);
    p.fill(poly({{32, 6}, {52, 20}, {52, 44}, {32, 58}, {12, 44}, {12, 20}}),
           vgrad(hex(0xffc27a), hex(0x9a5528), 6, 58));
    // The upper facet is slightly transparent, so the gradient beneath still tints it.
    p.fill(poly({{32, 14}, {44, 24}, {32, 32}, {20, 24}}), hex(0xfff0d0, 0.8f));
    return p;
}

Picture medical_pack() {
    Picture p(64, 64);
    p.fill(rrect(8, 14, 56, 54, 8), vgrad(hex(0xf0f4ff), hex(0xb0b8cc), 14, 54));
    p.fill(rrect(24, 8, 40, 16, 3), hex(0x8890a8));
    // Both arms are centred on (32, 34), the middle of the case, which spans y 14 to 54.
    p.fill(either(rect(28, 20, 36, 48), rect(18, 30, 46, 38)), hex(0x5dff9a));
    return p;
}

Picture gear_bag() {
    Picture p(64, 64);
    p.fill(rrect(12, 22, 52, 56, 10), vgrad(hex(0xd8a050), hex(0x8a5a20), 22, 56));
    // The half ring ends at y 22, flush with the top of the bag; moving one means moving the
    // other.
    p.fill(minus(ring(32, 22, 8, 12), rect(0, 22, 64, 64)), hex(0x8a5a20));
    p.fill(circle(32, 40, 7), hex(0xfff6a0));
    return p;
}

// ---- items ----

// Weapons in greys and steel (so the race recolour lifts them), tier glow accents.
Picture weapon(const std::string& id, int tier) {
    Picture p(64, 64);
    // `tier` must be 1 to 5 for the glow lookup. Steel and dark are the two ends of most gradients
    // below, so changing them restyles nearly every weapon at once.
    const Rgba steel = hex(0xb8bcc6), dark = hex(0x5a5e68), glow = hex(TIER_GLOW[tier - 1]);
    if (id == "sword_plasma") {
        // The blade runs diagonally and is painted before its glow line, guard and grip, so the
        // guard covers the blade's lower end.
        p.fill(poly({{46, 8}, {56, 8}, {56, 18}, {24, 46}, {18, 40}}), vgrad(steel, dark, 8, 46));
        p.fill(bar(50, 12, 24, 40, 1.2f), glow);
        p.fill(bar(14, 34, 30, 50, 3), dark);
        p.fill(bar(18, 46, 10, 54, 3), hex(0x3a3230));
    } else if (id == "shield_bulwark") {
        p.fill(poly({{12, 10}, {52, 10}, {52, 34}, {32, 58}, {12, 34}}), vgrad(steel, dark, 10, 58));
        // A smaller copy of the outline in a darker tone, which leaves the gradient as a raised
        // border around it.
        p.fill(poly({{20, 16}, {44, 16}, {44, 32}, {32, 48}, {20, 32}}), mul(dark, 0.8f));
        p.fill(circle(32, 28, 5), glow);
    } else if (id == "staff_arc") {
        p.fill(bar(16, 56, 44, 16, 2.5f), hex(0x6a5a50));
        p.fill(ring(46, 14, 6, 9), steel);
        // Drawn after the ring and 5 px in radius against a hole of 6, so a thin gap stays between
        // the orb and its holder.
        p.fill(circle(46, 14, 5), glow);
    } else if (id == "katana_psi") {
        p.fill(poly({{54, 6}, {58, 10}, {22, 46}, {18, 42}}), vgrad(hex(0xdde0e8), steel, 6, 46));
        p.fill(bar(18, 44, 10, 52, 2.5f), hex(0x2a2430));
        p.fill(rect(14, 38, 24, 42), glow);
    } else if (id == "rifle_plasma") {
        p.fill(rrect(8, 26, 50, 36, 3), vgrad(steel, dark, 26, 36));
        p.fill(rect(50, 28, 60, 32), dark);
        p.fill(poly({{12, 34}, {22, 34}, {18, 50}, {8, 50}}), dark);
        p.fill(rect(20, 28, 44, 31), glow);
    } else { // knuckles_plasma and any other
        // Rings sit at x 17, 27, 37 and 47 with an outer radius of 6, so neighbours overlap by 2
        // px and read as linked. The plate painted next starts at y 30 and hides their lower edge
        // at 32.
        for (int i = 0; i < 4; ++i)
            p.fill(ring(17.0f + 10.0f * float(i), 26, 3, 6), steel);
        p.fill(rrect(10, 30, 54, 44, 6), vgrad(steel, dark, 30, 44));
        p.fill(rect(14, 35, 50, 38), glow);
    }
    // Tier dots climb the right side from the bottom, one every 6 px: tier 3 puts them at y 58, 52
    // and 46.
    for (int i = 0; i < tier; ++i)
        p.fill(circle(58, 58.0f - 6.0f * float(i), 2.2f), glow);
    return p;
}

Picture armour(const std::string& race, const std::string& slot, int tier) {
    // These are the terran colours, and also what a race not tested below receives.
    Rgba base = hex(0x8a94a8), trim = hex(0xd9772e);
    // The comma joins both assignments into one statement, so both depend on the `if`. Splitting
    // them with a semicolon would change the trim for every race.
    if (race == "zyra") base = hex(0x6e4c8e), trim = hex(0x9ad05a);
    if (race == "solari") base = hex(0xe8dcc0), trim = hex(0xf2d06b);
    // Brightness rises from 0.85 at tier 1 to 1.05 at tier 5. This must precede `dark`, which is
    // derived from the scaled base so that shadows follow the tier too.
    base = mul(base, 0.8f + 0.05f * float(tier));
    const Rgba glow = hex(TIER_GLOW[tier - 1]), dark = mul(base, 0.55f);
    Picture p(64, 64);
    // One gradient over y 8 to 58 serves all slots, so a point at a given height has the same
    // shade in each piece of a set.
    auto body = vgrad(base, dark, 8, 58);
    if (slot == "helmet") {
        // The dome is cut flat at y 44, and the trim band from 42 to 48 then covers the cut.
        p.fill(minus(circle(32, 32, 20), rect(0, 44, 64, 64)), body);
        p.fill(rrect(18, 28, 46, 36, 3), glow);
        p.fill(rect(12, 42, 52, 48), trim);
    } else if (slot == "chest") {
        // Outline mirrored about x 32, clockwise from the left shoulder: the neck notch dips to y
        // 14, the sleeves reach out to x 10 and 54, and the hem is at y 56.
        p.fill(poly({{14, 12},
                     {26, 8},
                     {32, 14},
                     {38, 8},
                     {50, 12},
                     {54, 26},
                     {46, 28},
                     {46, 56},
                     {18, 56},
                     {18, 28},
                     {10, 26}}),
               body);
        p.fill(poly({{26, 20}, {38, 20}, {32, 34}}), glow);
        p.fill(rect(18, 46, 46, 50), trim);
    } else if (slot == "gloves") {
        p.fill(rrect(18, 18, 44, 46, 8), body);
        // The thumb overlaps the hand by 4 px so that the two join without a seam.
        p.fill(rrect(40, 24, 52, 36, 5), body);
        p.fill(rect(18, 46, 42, 56), trim);
        p.fill(rect(22, 24, 38, 27), glow);
    } else if (slot == "legs") {
        p.fill(either(poly({{16, 10}, {48, 10}, {46, 22}, {34, 22}, {36, 56}, {26, 56}}),
                      poly({{46, 22}, {48, 10}, {30, 10}, {38, 56}, {28, 56}})),
               body);
        p.fill(rect(16, 10, 48, 15), trim);
        p.fill(either(circle(26, 38, 3), circle(38, 38, 3)), glow);
    } else if (slot == "boots") {
        // A side view with the toe to the right. The trim added next recolours the lowest 6 px as
        // the sole.
        p.fill(poly({{18, 8}, {34, 8}, {34, 40}, {54, 46}, {54, 56}, {18, 56}}), body);
        p.fill(rect(18, 50, 54, 56), trim);
        p.fill(rect(20, 20, 32, 23), glow);
    } else { // back
        // The hem's middle point is at y 50 and its corners are at 56, which gives the cape its
        // notch.
        p.fill(poly({{20, 8}, {44, 8}, {54, 56}, {32, 50}, {10, 56}}), body);
        p.fill(rect(20, 8, 44, 14), trim);
        p.fill(bar(32, 18, 32, 42, 2), glow);
    }
    // Dots go up the left side here, where weapon uses the right. They extend to about x 8.2, and
    // the slot shapes above begin at x 10 or further in, so they do not touch.
    for (int i = 0; i < tier; ++i)
        p.fill(circle(6, 58.0f - 6.0f * float(i), 2.2f), glow);
    return p;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tol_icongen <overlay-dir> <stamp-file>\n");
        return 2;
    }
    const std::filesystem::path root = std::filesystem::path(argv[1]) / "art" / "icons";
    const std::filesystem::path ui = root / "ui", misc = root / "misc", items = root / "items";
    // The && chain stops at the first failed write, and the `ok &&` in the loops below then skips
    // everything else.
    bool ok = write(ui / "ui_window_panel.png", window_panel()) &&
              write(ui / "ui_title_bar.png", title_bar()) && write(ui / "ui_tooltip.png", tooltip()) &&
              write(ui / "ui_button.png", button_strip()) && write(ui / "ui_close_button.png", close_strip());
    // The string conversion must stay on the first piece: adding two char pointers would not
    // compile.
    for (const MenuIcon& m : menu_icons())
        ok = ok && write(ui / (std::string("ui_menu_") + m.id + ".png"), badge(hex(m.colour), m.glyph));
    // These names must match the ones portrait tests for, since an unmatched name still produces a
    // file, only without its emblem.
    for (const char* cls : {"blade", "psiblade", "gunner", "arccaster", "guardian", "medic"})
        ok = ok && write(ui / (std::string("portrait_class_") + cls + ".png"), portrait(cls));
    ok = ok && write(misc / "icon_forge_material.png", forge_material()) &&
         write(misc / "icon_medical_pack.png", medical_pack()) &&
         write(misc / "icon_gear_bag.png", gear_bag());
    // Each tier yields 3 accessories, 6 weapons and 3 x 6 armour pieces, so 27 pictures, or 135
    // over the five tiers. Tiers start at 1 because the drawing functions subtract 1 for their
    // lookup.
    for (int t = 1; t <= 5; ++t) {
        const std::string ts = std::to_string(t);
        for (const char* acc : {"ring", "necklace", "implant"})
            ok = ok && write(misc / ("icon_t" + ts + "_" + acc + ".png"), accessory(acc, t));
        // Weapon files carry "terran" in their names and are made for that race only, such as
        // icon_terran_t3_staff_arc.png.
        for (const char* w :
             {"sword_plasma", "shield_bulwark", "staff_arc", "katana_psi", "rifle_plasma", "knuckles_plasma"})
            ok = ok && write(items / ("icon_terran_t" + ts + "_" + w + ".png"), weapon(w, t));
        // Slot names must match those tested in armour, where any other name is drawn as the back
        // piece. A typical result is icon_zyra_t2_boots.png.
        for (const char* race : {"terran", "zyra", "solari"})
            for (const char* slot : {"back", "legs", "boots", "chest", "gloves", "helmet"})
                ok = ok && write(items / ("icon_" + std::string(race) + "_t" + ts + "_" + slot + ".png"),
                                 armour(race, slot, t));
    }
    // The stamp comes last and only on success; a failed run leaves an existing one as it was and
    // returns 1.
    if (ok) std::ofstream(argv[2]) << "interface pictures\n";
    return ok ? 0 : 1;
}
