// The flat hero figure's pictures: a body per race (with and without hair),
// an armour layer per set, tier and slot, and the plasma sword per tier. All
// share one 24 x 48 frame whose centre is the flat rig's origin, so the
// layers stack without offsets.
#include <cstdio>
#include <string>

#include "paint.hpp"

using namespace paint;

namespace {
// The shapes below use literal pixel coordinates in this frame, with y growing downwards (head at
// 10, boots down to 47). Changing W or H therefore crops or pads the pictures and does not scale
// them.
constexpr int W = 24, H = 48;

// `id` becomes the file name under art/races; the colours are 0xRRGGBB values that go through
// hex().
struct Race {
    const char* id;
    unsigned skin, hair, suit;
};
constexpr Race RACES[] = {{"terran", 0xe8c8a8, 0x5a3a22, 0x3d4a5c},
                          {"zyra", 0xb08ad0, 0x3a1f52, 0x40305a},
                          {"solari", 0xf6e2b0, 0xf2d06b, 0x6a5a3a}};

struct Set {
    const char* id;
    unsigned colour;
};
constexpr Set SETS[] = {{"recruit", 0x8a9099}, {"vanguard", 0x4f79c8}, {"nova", 0x9b59d0}};
// Indexed by tier - 1, so it needs an entry for each tier that main loops over. icons.cpp keeps a
// table with the same values, and the two must change together for figures and icons to match.
constexpr unsigned TIER_GLOW[] = {0x5ee7ff, 0x7ef9ff, 0xffb04a, 0xfff6a0, 0xff5edb};

// Later fills cover earlier ones, so the hair has to come last. It is a circle spanning y 2.5 to
// 14.5 with everything from y 9 down cut away, which leaves a cap above the face.
Picture body(const Race& r, bool hair) {
    Picture p(W, H);
    const Rgba suit = hex(r.suit), skin = hex(r.skin);
    p.fill(rrect(7, 30, 11, 46, 1.5f), mul(suit, 0.8f)); // legs
    p.fill(rrect(13, 30, 17, 46, 1.5f), mul(suit, 0.8f));
    p.fill(rrect(6, 16, 18, 32, 3), suit);   // torso
    p.fill(rrect(3, 17, 6, 29, 1.5f), skin); // arms
    p.fill(rrect(18, 17, 21, 29, 1.5f), skin);
    p.fill(circle(12, 10, 5.5f), skin); // head
    if (hair) p.fill(minus(circle(12, 8.5f, 6), rect(0, 9, 24, 20)), hex(r.hair));
    return p;
}

// `tier` must be 1 to 5 because it indexes TIER_GLOW. The set colour is scaled by 0.83 at tier 1
// and 1.15 at tier 5. A slot name that matches no branch returns the picture with nothing painted.
Picture armour(const std::string& slot, const Set& s, int tier) {
    Picture p(W, H);
    const Rgba c = mul(hex(s.colour), 0.75f + 0.08f * float(tier));
    const Rgba trim = hex(TIER_GLOW[tier - 1]);
    if (slot == "back") {
        p.fill(rrect(4, 14, 20, 36, 3), mul(c, 0.6f));
    } else if (slot == "legs") {
        // Half a pixel wider than the body's legs on each side, and ending at y 41, where the
        // boots begin.
        p.fill(either(rrect(6.5f, 30, 11.5f, 41, 1.5f), rrect(12.5f, 30, 17.5f, 41, 1.5f)), c);
    } else if (slot == "boots") {
        p.fill(either(rrect(6, 41, 12, 47, 1.5f), rrect(12, 41, 18, 47, 1.5f)), mul(c, 0.7f));
        p.fill(rect(6, 41, 18, 42), trim);
    } else if (slot == "chest") {
        p.fill(rrect(5, 15, 19, 31, 3), c);
        p.fill(rect(11, 17, 13, 29), trim);
    } else if (slot == "gloves") {
        p.fill(either(rrect(2.5f, 25, 6.5f, 30, 1.5f), rrect(17.5f, 25, 21.5f, 30, 1.5f)), mul(c, 0.8f));
    } else if (slot == "helmet") {
        // `id` is a char pointer, so it is wrapped in a string to compare the text and not the
        // address.
        if (std::string(s.id) == "nova") {
            p.fill(ring(12, 10, 5.5f, 7), c); // a circlet: the hair stays visible
        } else {
            // The eye slit is cut from the dome and then filled with the glow colour, using the
            // same rectangle both times.
            p.fill(minus(circle(12, 9.5f, 7), rect(7, 9, 17, 12)), c);
            p.fill(rect(7, 9, 17, 12), trim);
        }
    }
    return p;
}

Picture sword(int tier) {
    Picture p(W, H);
    const Rgba glow = hex(TIER_GLOW[tier - 1]);
    // The grip sits at the flat hand (5.5, 35); the blade points up.
    p.fill(bar(5.5f, 38, 5.5f, 33, 1.2f), hex(0x3a3a44));
    p.fill(bar(2.5f, 33, 8.5f, 33, 1.0f), hex(0x9aa0aa));
    p.fill(bar(5.5f, 32, 5.5f, 8, 2.2f), mix(glow, hex(0xffffff), 0.2f));
    // The white core stops 1 px short of the blade's lower end and 2 px short of its tip, so the
    // glow shows around it.
    p.fill(bar(5.5f, 31, 5.5f, 10, 0.8f), hex(0xffffff));
    return p;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tol_figuregen <overlay-dir> <stamp-file>\n");
        return 2;
    }
    const std::filesystem::path art = std::filesystem::path(argv[1]) / "art";
    bool ok = true;
    // Once a write fails, `ok &&` skips all remaining ones, and the stamp file is not touched.
    for (const Race& r : RACES) {
        ok = ok && write(art / "races" / (std::string(r.id) + ".png"), body(r, true));
        ok = ok && write(art / "races" / (std::string(r.id) + "_nohair.png"), body(r, false));
    }
    // Gives 3 sets x 5 tiers x 6 slots = 90 files, such as art/armor/nova/t3/helmet.png.
    for (const Set& s : SETS)
        for (int t = 1; t <= 5; ++t)
            for (const char* slot : {"back", "legs", "boots", "chest", "gloves", "helmet"})
                ok = ok &&
                     write(art / "armor" / s.id / ("t" + std::to_string(t)) / (std::string(slot) + ".png"),
                           armour(slot, s, t));
    for (int t = 1; t <= 5; ++t)
        ok = ok && write(art / "weapons" / ("plasma_sword_t" + std::to_string(t) + ".png"), sword(t));
    if (!ok) return 1;
    std::FILE* f = std::fopen(argv[2], "w");
    if (!f) return 1;
    std::fputs("generated\n", f);
    std::fclose(f);
    return 0;
}
