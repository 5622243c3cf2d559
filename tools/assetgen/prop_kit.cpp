/*
 * Builds a list of simple solid models from boxes and prisms, each paired with the path of its
 * .glb file. Three tables map a name to a function that adds solids to the model it is given.
 * prop_models() walks the tables in turn, calls each function on an empty model with a chosen
 * number of sides, and joins a folder, the name and the extension into the path. The tables are
 * built on first use and stay unchanged afterwards. Nothing here writes to disk; the models go
 * back to the caller.
 */
#include "prop_kit.hpp"

#include <functional>
#include <map>

namespace assetgen {

namespace {

// Shared by all the tables, so changing one of these recolours every model that uses it.
constexpr Rgb STEEL{0.62f, 0.66f, 0.7f}, DARK{0.32f, 0.34f, 0.38f}, RUST{0.66f, 0.42f, 0.28f};
constexpr Rgb CANVAS{0.86f, 0.8f, 0.64f}, GLOW{0.4f, 0.9f, 1.0f}, STONE{0.56f, 0.54f, 0.52f};
constexpr Rgb BARK{0.42f, 0.3f, 0.22f}, LEAF{0.36f, 0.62f, 0.3f}, BONE{0.88f, 0.85f, 0.76f};
constexpr Rgb AMBER{0.95f, 0.66f, 0.22f}, LAVA{1.0f, 0.42f, 0.1f}, WATER{0.2f, 0.45f, 0.75f};
constexpr Rgb CRYSTAL{0.55f, 0.8f, 1.0f}, OCHRE{0.72f, 0.6f, 0.4f};

// s: sides of round solids (fewer for the _lo files).
using Maker = std::function<void(SolidModel&, int s)>;

void rock(SolidModel& m, int s, float r, float h, Rgb c) {
    m.prism(0, 0, 0, r, r * 0.7f, h * 0.6f, s, c);
    m.prism(0, h * 0.6f, 0, r * 0.7f, r * 0.25f, h * 0.4f, s, c);
}

// A dead tree gets a taller bare trunk and two boxes as branches, and returns before the crown, so
// the crown colour has no effect on it.
void tree(SolidModel& m, int s, Rgb crown, bool dead) {
    m.prism(0, 0, 0, 0.35f, 0.25f, dead ? 4.5f : 2.6f, s, BARK);
    if (dead) {
        // x is the middle of the box, so this branch runs from -0.1 to 1.3 and starts inside the
        // trunk; the next one runs from -1.05 to 0.05 for the same reason.
        m.box(0.6f, 2.8f, 0, 1.4f, 0.2f, 0.2f, BARK);
        m.box(-0.5f, 3.5f, 0, 1.1f, 0.18f, 0.18f, BARK);
        return;
    }
    // The crown's heights start again from 0 at this part's origin. 2.2 lies below the trunk's top
    // at 2.6, so the two overlap by 0.4 and no gap shows.
    m.part(0, 2.2f, 0);
    m.prism(0, 0, 0, 1.8f, 1.2f, 1.6f, s, crown);
    m.prism(0, 1.6f, 0, 1.2f, 0.0f, 1.6f, s, crown);
}

const std::map<std::string, Maker>& kit() {
    // The key becomes the file name, so renaming an entry moves its output. std::map iterates in
    // key order, whatever the order of the entries here, and an entry that repeats a key would be
    // dropped.
    static const std::map<std::string, Maker> K = {
        {"landing_pad",
         [](SolidModel& m, int s) {
             // Three stacked discs. The top one is 0.4 smaller in radius than the amber one below
             // it, which leaves an amber ring visible. Twice the usual sides keep the wide rim
             // round: 24, or 12 in the _lo file.
             m.prism(0, 0, 0, 6.0f, 6.0f, 0.25f, s * 2, DARK);
             m.prism(0, 0.25f, 0, 4.6f, 4.6f, 0.05f, s * 2, AMBER);
             m.prism(0, 0.3f, 0, 4.2f, 4.2f, 0.05f, s * 2, DARK);
         }},
        {"light_pylon",
         [](SolidModel& m, int s) {
             m.box(0, 0, 0, 0.8f, 0.4f, 0.8f, DARK);
             m.prism(0, 0.4f, 0, 0.25f, 0.2f, 4.0f, s, STEEL);
             m.prism(0, 4.4f, 0, 0.45f, 0.1f, 0.8f, s, GLOW);
         }},
        {"forge_station",
         [](SolidModel& m, int s) {
             m.box(0, 0, 0, 5.0f, 2.6f, 4.0f, DARK);
             m.box(0, 2.6f, 0, 5.4f, 0.4f, 4.4f, RUST);
             m.prism(1.5f, 3.0f, -1.0f, 0.5f, 0.4f, 2.5f, s, STEEL);
             // The forge body's front face is at z = 2.0. A panel 0.1 deep centred at 2.05 has its
             // back on that face and stands proud of it, so the two visible surfaces do not
             // coincide. The doors of hab_module and command_hq are placed the same way.
             m.box(-1.0f, 1.0f, 2.05f, 1.6f, 0.8f, 0.1f, LAVA);
         }},
        {"vendor_kiosk",
         [](SolidModel& m, int) {
             // A maker that ignores the side count, as this one does, yields the same geometry for
             // the full and the _lo file.
             m.box(0, 0, 0, 3.6f, 1.2f, 2.4f, STEEL);
             m.box(0, 1.2f, -1.0f, 3.6f, 1.6f, 0.3f, DARK);
             m.box(0, 2.8f, 0, 4.2f, 0.25f, 3.0f, AMBER);
         }},
        {"hab_module",
         [](SolidModel& m, int s) {
             m.box(0, 0, 0, 6.0f, 2.8f, 4.0f, STEEL);
             m.prism(0, 2.8f, 0, 2.0f, 1.2f, 0.6f, s, CANVAS);
             m.box(0, 0, 2.05f, 1.4f, 2.1f, 0.1f, DARK);
         }},
        {"broken_mech",
         [](SolidModel& m, int) {
             m.box(0, 0, 0, 2.4f, 1.8f, 1.6f, RUST);
             m.box(0.4f, 1.8f, 0, 1.6f, 1.0f, 1.4f, DARK);
             m.box(-1.6f, 0, 0.3f, 0.6f, 1.2f, 0.6f, STEEL);
         }},
        {"portal_gate",
         [](SolidModel& m, int) {
             m.box(-3.4f, 0, 0, 0.8f, 6.4f, 0.8f, STEEL);
             m.box(3.4f, 0, 0, 0.8f, 6.4f, 0.8f, STEEL);
             // The lintel spans x from -3.8 to 3.8, flush with the outer faces of the posts, and
             // rests on their tops at 6.4. The opening is 6.0 wide.
             m.box(0, 6.4f, 0, 7.6f, 0.7f, 0.9f, DARK);
         }},
        {"holo_signpost",
         [](SolidModel& m, int s) {
             m.prism(0, 0, 0, 0.15f, 0.15f, 2.4f, s, STEEL);
             m.box(0, 1.8f, 0, 1.6f, 0.6f, 0.1f, GLOW);
         }},
        {"antenna_tower",
         [](SolidModel& m, int s) {
             m.box(0, 0, 0, 1.4f, 0.4f, 1.4f, DARK);
             // Integer division: 12 sides become 8 and 6 become 5, so the _lo mast loses less of
             // its shape than by plain halving. The crystals use the same formula.
             m.prism(0, 0.4f, 0, 0.5f, 0.1f, 7.0f, s / 2 + 2, STEEL);
             m.box(0, 5.5f, 0, 2.6f, 1.4f, 0.08f, CANVAS);
         }},
        {"alien_bush",
         [](SolidModel& m, int s) {
             m.prism(0, 0, 0, 0.9f, 0.6f, 0.6f, s, LEAF);
             m.prism(0, 0.6f, 0, 0.6f, 0.0f, 0.6f, s, LEAF);
         }},
        {"barrier_segment",
         [](SolidModel& m, int) {
             m.box(-1.8f, 0, 0, 0.2f, 1.2f, 0.2f, STEEL);
             m.box(1.8f, 0, 0, 0.2f, 1.2f, 0.2f, STEEL);
             // 3.8 wide, so the rail ends at x = -1.9 and 1.9, level with the outer faces of the
             // posts.
             m.box(0, 0.45f, 0, 3.8f, 0.12f, 0.08f, OCHRE);
             m.box(0, 0.95f, 0, 3.8f, 0.12f, 0.08f, OCHRE);
         }},
        {"drill_rig",
         [](SolidModel& m, int s) {
             m.box(0, 0, 0, 3.0f, 0.8f, 3.0f, DARK);
             m.prism(0, 0.8f, 0, 0.9f, 0.6f, 3.6f, s, RUST);
             m.prism(0, 4.4f, 0, 0.6f, 0.0f, 1.0f, s, STEEL);
         }},
        {"cargo_crates",
         [](SolidModel& m, int) {
             m.box(-0.7f, 0, 0, 1.3f, 1.3f, 1.3f, OCHRE);
             m.box(0.7f, 0, 0.2f, 1.2f, 1.0f, 1.2f, RUST);
             m.box(-0.5f, 1.3f, 0, 1.0f, 0.9f, 1.0f, CANVAS);
         }},
        {"rock_large", [](SolidModel& m, int s) { rock(m, s, 2.2f, 2.6f, STONE); }},
        {"rock_small", [](SolidModel& m, int s) { rock(m, s, 0.7f, 0.6f, STONE); }},
        {"fuel_barrels",
         [](SolidModel& m, int s) {
             m.prism(-0.5f, 0, 0, 0.45f, 0.45f, 1.2f, s, RUST);
             m.prism(0.5f, 0, 0.1f, 0.45f, 0.45f, 1.2f, s, AMBER);
             m.prism(0, 0, -0.8f, 0.45f, 0.45f, 1.2f, s, RUST);
         }},
        {"crystal_cluster",
         [](SolidModel& m, int s) {
             m.prism(0, 0, 0, 0.7f, 0.0f, 3.4f, s / 2 + 2, CRYSTAL);
             m.prism(0.9f, 0, 0.3f, 0.45f, 0.0f, 2.0f, s / 2 + 2, CRYSTAL);
             m.prism(-0.8f, 0, -0.2f, 0.5f, 0.0f, 2.4f, s / 2 + 2, CRYSTAL);
         }},
        {"alien_tree",
         [](SolidModel& m, int s) {
             tree(m, s, {0.48f, 0.6f, 0.3f}, false);
         }},
        {"ship_wreck",
         [](SolidModel& m, int s) {
             m.prism(0, 0, 0, 2.6f, 1.6f, 2.2f, s, STEEL);
             m.box(3.0f, 0, 0.5f, 3.0f, 1.0f, 1.2f, DARK);
             m.box(-3.4f, 0, -0.4f, 2.0f, 0.6f, 4.0f, RUST);
         }},
        {"outpost_tent",
         [](SolidModel& m, int) {
             // Fixed at four sides to give a tent's pyramid form; using s here would turn it into
             // a cone.
             m.prism(0, 0, 0, 2.4f, 0.2f, 2.6f, 4, CANVAS);
             m.box(0, 0, 1.7f, 0.8f, 1.4f, 0.1f, DARK);
         }},
        {"watchtower",
         [](SolidModel& m, int) {
             // One leg at each corner. Their outer faces reach 1.35 from the middle, within the
             // platform's 1.6, and their tops at 5.5 are where the platform starts.
             for (float x : {-1.2f, 1.2f})
                 for (float z : {-1.2f, 1.2f})
                     m.box(x, 0, z, 0.3f, 5.5f, 0.3f, BARK);
             m.box(0, 5.5f, 0, 3.2f, 0.3f, 3.2f, OCHRE);
             m.prism(0, 6.8f, 0, 2.4f, 0.0f, 1.2f, 4, RUST);
         }},
        {"power_generator",
         [](SolidModel& m, int s) {
             m.box(0, 0, 0, 3.2f, 2.0f, 2.4f, DARK);
             m.prism(0, 2.0f, 0, 0.7f, 0.7f, 0.8f, s, GLOW);
         }},
        {"command_hq",
         [](SolidModel& m, int s) {
             m.box(0, 0, 0, 12.0f, 4.0f, 9.0f, STEEL);
             m.box(0, 4.0f, 0, 8.0f, 2.4f, 6.0f, DARK);
             // The mast stands on the upper block, whose top is at 4.0 + 2.4 = 6.4; changing
             // either block's height means moving it.
             m.prism(3.0f, 6.4f, -1.5f, 0.3f, 0.1f, 3.0f, s, STEEL);
             m.box(0, 0, 4.55f, 2.4f, 2.8f, 0.1f, AMBER);
         }},
        {"cliff_wall",
         [](SolidModel& m, int) {
             m.box(0, 0, 0, 10.0f, 5.0f, 3.0f, {0.5f, 0.46f, 0.42f});
             // Both upper blocks start at the base's height of 5.0 and stay within its 10 by 3
             // outline, with a gap between x = 0.5 and 1.5.
             m.box(-2.0f, 5.0f, 0.2f, 5.0f, 1.4f, 2.2f, {0.46f, 0.42f, 0.38f});
             m.box(3.0f, 5.0f, -0.3f, 3.0f, 0.8f, 2.0f, {0.54f, 0.5f, 0.45f});
         }},
        {"creature_skeleton",
         [](SolidModel& m, int) {
             m.box(0, 0, 0, 4.0f, 0.3f, 0.4f, BONE);
             // Five ribs at x = -1.4, -0.7, 0, 0.7 and 1.4, inside the spine's span of -2 to 2.
             for (int i = -2; i <= 2; ++i)
                 m.box(static_cast<float>(i) * 0.7f, 0, 0, 0.15f, 1.0f, 1.8f, BONE);
         }},
    };
    return K;
}

// The interchangeable fab sets, two variants each.
const std::map<std::string, Maker>& fab() {
    // The part of a key before the slash is a folder: "cliff/cliff_a" ends up as
    // models/props/fab/cliff/cliff_a.glb.
    static const std::map<std::string, Maker> F = {
        {"cliff/cliff_a", [](SolidModel& m, int) { m.box(0, 0, 0, 9.0f, 4.5f, 3.0f, STONE); }},
        {"cliff/cliff_b",
         [](SolidModel& m, int) {
             m.box(0, 0, 0, 8.0f, 3.6f, 3.4f, STONE);
             m.box(1.0f, 3.6f, 0, 4.0f, 1.2f, 2.4f, STONE);
         }},
        {"boulder/boulder_a", [](SolidModel& m, int s) { rock(m, s, 1.8f, 2.0f, STONE); }},
        {"boulder/boulder_b", [](SolidModel& m, int s) { rock(m, s, 1.5f, 2.4f, STONE); }},
        {"rock_s/rock_s_a", [](SolidModel& m, int s) { rock(m, s, 0.5f, 0.4f, STONE); }},
        {"rubble/rubble_a",
         [](SolidModel& m, int) {
             m.box(0, 0, 0, 0.6f, 0.3f, 0.5f, STONE);
             m.box(0.6f, 0, 0.3f, 0.4f, 0.2f, 0.4f, STONE);
         }},
        {"slab/slab_a", [](SolidModel& m, int) { m.box(0, 0, 0, 2.0f, 0.2f, 1.4f, STONE); }},
        {"column/column_a",
         [](SolidModel& m, int s) {
             m.box(0, 0, 0, 1.4f, 0.4f, 1.4f, BONE);
             m.prism(0, 0.4f, 0, 0.5f, 0.5f, 4.0f, s, BONE);
         }},
        {"dead_tree/dead_tree_a", [](SolidModel& m, int s) { tree(m, s, LEAF, true); }},
        {"tree/tree_a", [](SolidModel& m, int s) { tree(m, s, LEAF, false); }},
        {"tree/tree_b",
         [](SolidModel& m, int s) {
             tree(m, s, {0.3f, 0.55f, 0.36f}, false);
         }},
        {"bush/bush_a", [](SolidModel& m, int s) { m.prism(0, 0, 0, 1.0f, 0.3f, 1.0f, s, LEAF); }},
        {"grass/grass_a",
         [](SolidModel& m, int) {
             // Three-sided spikes with a top radius of 0, whatever side count is passed.
             m.prism(0, 0, 0, 0.3f, 0.0f, 0.6f, 3, LEAF);
             m.prism(0.3f, 0, 0.2f, 0.25f, 0.0f, 0.5f, 3, LEAF);
         }},
        {"lava/lava_a", [](SolidModel& m, int s) { m.prism(0, 0, 0, 3.0f, 3.0f, 0.06f, s, LAVA); }},
        {"water/water_a", [](SolidModel& m, int s) { m.prism(0, 0, 0, 3.0f, 3.0f, 0.04f, s, WATER); }},
    };
    return F;
}

// Map-own models and the walk pieces (inside their kinds' half extents).
const std::map<std::string, Maker>& own() {
    // These keys follow models/props/ directly, so each must bring its own folder.
    static const std::map<std::string, Maker> O = {
        // About 7 m tall, so the owner light's rings and orb sit on it.
        {"crucible/crucible_prop_capture_beacon",
         [](SolidModel& m, int s) {
             m.prism(0, 0, 0, 2.6f, 2.4f, 0.3f, s * 2, DARK);
             // Moves the mast off centre, about 1.27 from the middle and so within the base's top
             // radius of 2.4, and up onto the base's top at 0.3. The mast's pieces then stack from
             // 0: 5.6 + 0.3 + 1.1 = 7.0.
             m.part(0.9f, 0.3f, -0.9f);
             m.prism(0, 0, 0, 0.5f, 0.35f, 5.6f, s, STEEL);
             m.prism(0, 5.6f, 0, 0.7f, 0.7f, 0.3f, s, DARK);
             m.prism(0, 5.9f, 0, 0.3f, 0.05f, 1.1f, s, STEEL);
         }},
        {"kits2/bridge_short",
         [](SolidModel& m, int) {
             // The deck's top is at 0.7 + 0.3 = 1.0, where both parapets start. Their outer faces
             // at z = -1.8 and 1.8 line up with the deck's edges, leaving 3.2 clear between them.
             m.box(0, 0.7f, 0, 8.0f, 0.3f, 3.6f, STONE);
             m.box(0, 1.0f, -1.7f, 8.0f, 0.8f, 0.2f, STONE);
             m.box(0, 1.0f, 1.7f, 8.0f, 0.8f, 0.2f, STONE);
         }},
        {"kits2/bridge_plank",
         [](SolidModel& m, int) {
             m.box(0, 0.7f, 0, 10.0f, 0.2f, 3.3f, BARK);
             m.box(0, 0.9f, -1.55f, 10.0f, 0.7f, 0.15f, BARK);
             m.box(0, 0.9f, 1.55f, 10.0f, 0.7f, 0.15f, BARK);
         }},
        // Its outer end (own +z) at the origin side, its inner end 2 m in and
        // 2 m high, so each piece's ramps stay inside the piece's half extents.
        {"kits2/ramp_stone",
         [](SolidModel& m, int) {
             for (int i = 0; i < 4; ++i)
                 m.box(0, 0, -1.7f + 0.575f * i, 3.4f, 2.0f - 0.3f * i, 0.575f, STONE);
         }},
        {"kits2/terrace_ledge", [](SolidModel& m, int) { m.box(0, 0, 0, 5.6f, 1.5f, 3.0f, STONE); }},
        {"kits2/terrace_steps",
         [](SolidModel& m, int) {
             for (int i = 0; i < 5; ++i)
                 m.box(0, 0, -1.2f + 0.6f * i, 2.8f, 0.3f * (5 - i), 0.6f, STONE);
         }},
    };
    return O;
}

} // namespace

// The result lists the kit first, then the fab sets, then the own models, each group in key order.
std::vector<ModelFile> prop_models() {
    std::vector<ModelFile> out;
    auto add = [&](const std::string& path, const Maker& make, int sides) {
        // Each file starts from an empty model, so nothing carries over between makers; it is
        // filled in place and then moved into the list.
        ModelFile f{path, {}};
        make(f.model, sides);
        out.push_back(std::move(f));
    };
    // Both files come from the same maker, so they share size and layout and differ at most in the
    // sides of their round solids.
    for (const auto& [name, make] : kit()) {
        add("models/props/terran_home/" + name + ".glb", make, 12);
        add("models/props/terran_home/" + name + "_lo.glb", make, 6);
    }
    // One file per entry, without a _lo version, at 10 sides.
    for (const auto& [name, make] : fab())
        add("models/props/fab/" + name + ".glb", make, 10);
    for (const auto& [name, make] : own())
        add("models/props/" + name + ".glb", make, 12);
    return out;
}

} // namespace assetgen
