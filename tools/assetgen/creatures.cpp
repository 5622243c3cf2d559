// tol_creaturegen <content-dir> <overlay-dir> <stamp>: the monster, pet and
// mount models and the mount icons. Monsters and pets are skinned box figures
// of a few body plans with a palette picked from their name; their legs are
// posed by two-bone IK so that in Walk and Run a planted foot slides back at
// one steady speed (Run at about twice Walk's), which is the stride the game
// measures. Mounts are rigid hulls under a "Chassis" node. The pet and mount
// lists come from the packaged tables; the same bytes come out on every run.
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "gltf_writer.hpp"

namespace {

using Json = gltf::GltfWriter::Json;
namespace fs = std::filesystem;
constexpr float PI = 3.14159265358979f;

// Selects the builder in monster_figure. Pets do not use it: write_pets chooses between the
// quadruped and the flyer itself.
enum class Plan { BIPED, HULK, QUAD, CRAWLER, FLYER };

// One model to write. `stem` is the file name and also the seed of shape and palette, so renaming
// a row changes how the model looks. `attack` becomes the name of a clip in the file.
struct MonsterRow {
    const char* stem;
    Plan plan;
    const char* attack;
    bool special; // the tall kinds: a special attack every third blow
};

// One row per model file of the game's monster table (group prefixes dropped).
const MonsterRow MONSTERS[] = {
    {"field_clipper", Plan::BIPED, "Punch_Attack", false},
    {"ploughback", Plan::QUAD, "Charge_Attack", false},
    {"scrap_hand", Plan::BIPED, "Melee_Attack", false},
    {"rivet_shooter", Plan::BIPED, "Shoot", false},
    {"glass_husk", Plan::BIPED, "Melee_Attack", false},
    {"prism_caller", Plan::BIPED, "Cast_Spell", false},
    {"hollow_rescuer", Plan::BIPED, "Shoot", false},
    {"relay_guard", Plan::BIPED, "Melee_Attack", false},
    {"crown_splitter", Plan::HULK, "Charge_Attack", false},
    {"hauler_nine", Plan::HULK, "Melee_Attack", false},
    {"relay_warden", Plan::HULK, "Cast_Spell", true},
    {"moss_mandible", Plan::CRAWLER, "Melee_Attack", false},
    {"bulwark_grub", Plan::CRAWLER, "Charge_Attack", false},
    {"larval_guard", Plan::CRAWLER, "Melee_Attack", false},
    {"acid_spitter", Plan::CRAWLER, "Shoot", false},
    {"spore_walker", Plan::BIPED, "Cast_Spell", false},
    {"pod_drone", Plan::FLYER, "Shoot", false},
    {"mantis_stalker", Plan::CRAWLER, "Melee_Attack", false},
    {"horn_cleaver", Plan::QUAD, "Charge_Attack", false},
    {"mould_mauler", Plan::HULK, "Melee_Attack", false},
    {"hive_bastion", Plan::HULK, "Melee_Attack", false},
    {"brood_heart", Plan::HULK, "Cast_Spell", true},
    {"prism_sprout", Plan::CRAWLER, "Melee_Attack", false},
    {"dawn_ram", Plan::QUAD, "Charge_Attack", false},
    {"glass_walker", Plan::BIPED, "Melee_Attack", false},
    {"solar_drone", Plan::FLYER, "Shoot", false},
    {"halo_wisp", Plan::FLYER, "Cast_Spell", false},
    {"sun_moth", Plan::FLYER, "Shoot", false},
    {"prism_sentry", Plan::BIPED, "Melee_Attack", false},
    {"quartz_brute", Plan::HULK, "Charge_Attack", false},
    {"halo_cantor", Plan::BIPED, "Cast_Spell", false},
    {"sunbreaker", Plan::HULK, "Melee_Attack", false},
    {"crownwell_warden", Plan::HULK, "Cast_Spell", true},
    {"dust_knuckler", Plan::BIPED, "Melee_Attack", false},
    {"ore_ram", Plan::QUAD, "Charge_Attack", false},
    {"scrap_scavenger", Plan::BIPED, "Melee_Attack", false},
    {"bolt_poacher", Plan::BIPED, "Shoot", false},
    {"kiln_seer", Plan::BIPED, "Cast_Spell", false},
    {"mine_sentry", Plan::BIPED, "Shoot", false},
    {"iron_stalker", Plan::BIPED, "Melee_Attack", false},
    {"furnace_breaker", Plan::HULK, "Charge_Attack", false},
    {"magnet_colossus", Plan::HULK, "Melee_Attack", false},
    {"arc_foreman", Plan::HULK, "Cast_Spell", false},
    {"foundry_regent", Plan::HULK, "Cast_Spell", true},
    {"rime_cuboid", Plan::CRAWLER, "Melee_Attack", false},
    {"tundra_ram", Plan::QUAD, "Charge_Attack", false},
    {"frost_miner", Plan::BIPED, "Melee_Attack", false},
    {"hail_spitter", Plan::CRAWLER, "Shoot", false},
    {"aurora_caller", Plan::BIPED, "Cast_Spell", false},
    {"ice_scout", Plan::BIPED, "Shoot", false},
    {"glacier_guard", Plan::BIPED, "Melee_Attack", false},
    {"crevasse_crusher", Plan::QUAD, "Charge_Attack", false},
    {"cryo_mauler", Plan::HULK, "Melee_Attack", false},
    {"storm_cantor", Plan::HULK, "Cast_Spell", false},
    {"permafrost_engine", Plan::HULK, "Cast_Spell", true},
    {"coral_clacker", Plan::CRAWLER, "Melee_Attack", false},
    {"reef_ram", Plan::QUAD, "Charge_Attack", false},
    {"barnacle_brute", Plan::CRAWLER, "Melee_Attack", false},
    {"brine_spitter", Plan::CRAWLER, "Shoot", false},
    {"pearl_caller", Plan::BIPED, "Cast_Spell", false},
    {"tide_sentry", Plan::BIPED, "Shoot", false},
    {"kelp_stalker", Plan::CRAWLER, "Melee_Attack", false},
    {"reef_breaker", Plan::HULK, "Charge_Attack", false},
    {"anchor_hauler", Plan::HULK, "Melee_Attack", false},
    {"maelstrom_seer", Plan::HULK, "Cast_Spell", false},
    {"abyssal_custodian", Plan::HULK, "Cast_Spell", true},
    {"dusk_husk", Plan::BIPED, "Melee_Attack", false},
    {"rift_ram", Plan::QUAD, "Charge_Attack", false},
    {"relic_reaver", Plan::BIPED, "Melee_Attack", false},
    {"void_gunner", Plan::BIPED, "Shoot", false},
    {"echo_caller", Plan::BIPED, "Cast_Spell", false},
    {"null_sentry", Plan::BIPED, "Shoot", false},
    {"phase_stalker", Plan::BIPED, "Melee_Attack", false},
    {"rift_cleaver", Plan::HULK, "Charge_Attack", false},
    {"obsidian_colossus", Plan::HULK, "Melee_Attack", false},
    {"eclipse_cantor", Plan::HULK, "Cast_Spell", false},
    {"null_crown", Plan::HULK, "Cast_Spell", true},
    {"scrap_raider", Plan::BIPED, "Melee_Attack", false},
    {"trench_reaver", Plan::BIPED, "Melee_Attack", false},
    {"siege_ram", Plan::QUAD, "Charge_Attack", false},
    {"siege_gunner", Plan::BIPED, "Shoot", false},
    {"bombard_drone", Plan::FLYER, "Shoot", false},
    {"core_channeler", Plan::BIPED, "Cast_Spell", false},
    {"boarding_guard", Plan::BIPED, "Melee_Attack", false},
    {"breach_titan", Plan::HULK, "Charge_Attack", false},
    {"siege_hauler", Plan::HULK, "Melee_Attack", false},
    {"core_inquisitor", Plan::HULK, "Cast_Spell", false},
    {"forge_tyrant", Plan::HULK, "Melee_Attack", true},
    {"boss_mothership", Plan::FLYER, "Cast_Spell", true},
};

// The 32-bit FNV-1a hash. The multiplication is meant to wrap, and the result is the same with
// each compiler and library, which std::hash does not promise; the models' shapes and colours
// depend on that.
std::uint32_t fnv(const std::string& s) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : s) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

glm::vec3 hsv(float h, float s, float v) {
    // Keeps only the fraction, so callers may pass hues outside 0 to 1: -0.04 becomes 0.96.
    h = h - std::floor(h);
    // For hue 1/3 the sector is 2 and x is 0, so {0, c, x} gives pure green; m then lifts all
    // three channels to reach the wanted brightness.
    const float c = v * s, x = c * (1.0f - std::abs(std::fmod(h * 6.0f, 2.0f) - 1.0f)), m = v - c;
    glm::vec3 rgb;
    // Rounding can make the fraction exactly 1, which gives sector 6; the remainder turns it back
    // into sector 0.
    switch (static_cast<int>(h * 6.0f) % 6) {
    case 0:
        rgb = {c, x, 0};
        break;
    case 1:
        rgb = {x, c, 0};
        break;
    case 2:
        rgb = {0, c, x};
        break;
    case 3:
        rgb = {0, x, c};
        break;
    case 4:
        rgb = {x, 0, c};
        break;
    default:
        rgb = {c, 0, x};
        break;
    }
    return rgb + glm::vec3(m);
}

// The callback stb hands its encoded bytes to. `ctx` must point to a byte vector; the data is
// appended because stb owns the buffer.
void append_png(void* ctx, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(ctx);
    out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
}

// Palette cells: 0 hide, 1 head, 2 belly, 3 limbs, 4 accent, 5 feet, 6 dark, 7 glow.
std::vector<std::uint8_t> palette_png(const std::string& name, float brighten) {
    // Different bits of one hash drive hue, accent distance and saturation, so they vary apart
    // from each other yet stay fixed for a name.
    const std::uint32_t h = fnv(name);
    // The accent hue lies 0.35 to 0.64 of a turn away from the main one, so it stands out for each
    // name.
    const float hue = float(h % 360) / 360.0f, hue2 = hue + 0.35f + float((h >> 9) % 30) / 100.0f;
    const float sat = 0.45f + float((h >> 17) % 30) / 100.0f;
    const float v = std::min(1.0f, 0.62f + brighten);
    // The order is a contract: the figure builders pass these positions as plain numbers, so
    // moving an entry recolours each box that uses it.
    const glm::vec3 cells[8] = {hsv(hue, sat, v),
                                hsv(hue + 0.03f, sat * 0.8f, v + 0.1f),
                                hsv(hue, sat * 0.4f, v + 0.25f),
                                hsv(hue - 0.04f, sat, v * 0.75f),
                                hsv(hue2, 0.75f, 0.95f),
                                hsv(hue, sat * 0.5f, v * 0.45f),
                                hsv(hue, sat * 0.6f, 0.25f),
                                hsv(hue2, 0.35f, 1.0f)};
    std::vector<std::uint8_t> px(32 * 16 * 4);
    // Eight squares of 8 x 8 px in two rows of four. Cell 6 covers x 16 to 23 and y 8 to 15, and
    // MeshData::box aims at the middle of it.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            // Some cells add to the brightness and can pass 1, so they are cut before the cast to
            // a byte.
            const glm::vec3 c = glm::clamp(cells[(y / 8) * 4 + x / 8], 0.0f, 1.0f);
            std::uint8_t* p = &px[std::size_t(y * 32 + x) * 4];
            p[0] = std::uint8_t(c.r * 255.0f + 0.5f);
            p[1] = std::uint8_t(c.g * 255.0f + 0.5f);
            p[2] = std::uint8_t(c.b * 255.0f + 0.5f);
            p[3] = 255;
        }
    std::vector<std::uint8_t> png;
    stbi_write_png_to_func(append_png, &png, 32, 16, 4, px.data(), 32 * 4);
    return png;
}

// ---- Skinned box figures -------------------------------------------------

struct Bone {
    std::string name;
    // Index into Figure::bones, or -1 for the root. A parent must come before its children,
    // because write_figure hangs each child on a node that has to exist already.
    int parent;
    glm::vec3 at; // bind position in model space; every bind rotation is identity
};

// A box that moves rigidly with one bone. Its corners are in model space, not relative to the
// bone; the inverse bind matrices in write_figure make up the difference.
struct Box {
    int bone;
    glm::vec3 lo, hi; // model space
    int cell;
};

// Bone indices of one leg, the lengths of thigh and shin that reach() needs, and the leg's offset
// in the walk and run cycles, as a share of a cycle.
struct Leg {
    int thigh, shin, foot;
    float l1, l2;
    float walk_phase, run_phase;
};

// The skeleton and boxes of one creature in its bind pose. A builder fills it, add_stage may
// decorate it, the clip functions read it and write_figure stores it. Part indices stay -1 when
// the body plan lacks the part, and the clips test for that before they turn it.
struct Figure {
    std::vector<Bone> bones;
    std::vector<Box> boxes;
    std::vector<Leg> legs;
    int body = -1, head = -1, arm_l = -1, arm_r = -1, wing_l = -1, wing_r = -1;
    float leg_len = 0.0f, ankle = 0.0f;
    float size = 1.0f; // overall scale of motions
    bool flyer = false;

    // Returns the index to use as parent or in box(). Keep indices, not references: adding a bone
    // can move the vector's storage.
    int bone(const std::string& name, int parent, glm::vec3 at) {
        bones.push_back({name, parent, at});
        return int(bones.size()) - 1;
    }
    void box(int b, glm::vec3 lo, glm::vec3 hi, int cell) { boxes.push_back({b, lo, hi, cell}); }
    // A box of half size `half` centred on `c`.
    void block(int b, glm::vec3 c, glm::vec3 half, int cell) { box(b, c - half, c + half, cell); }
    // A plain subtraction is enough because no bone is rotated in the bind pose. For a shin it
    // gives (0, -l1, 0).
    glm::vec3 local(int b) const {
        const Bone& x = bones[std::size_t(b)];
        return x.parent < 0 ? x.at : x.at - bones[std::size_t(x.parent)].at;
    }
    // A straight leg hanging from `hip` to the ground, its foot bone at the ankle.
    void leg(const std::string& side, glm::vec3 hip, float l1, float l2, float thick, float walk_phase,
             float run_phase) {
        // The thigh hangs on `body`, so the body bone has to be set before the first leg is added.
        const int t = bone("Thigh" + side, body, hip);
        const int s = bone("Shin" + side, t, hip - glm::vec3(0, l1, 0));
        const int f = bone("Foot" + side, s, hip - glm::vec3(0, l1 + l2, 0));
        // The box is 0.02 longer at each end than the bone, so that no gap opens at the knee when
        // it bends.
        block(t, hip - glm::vec3(0, l1 * 0.5f, 0), {thick, l1 * 0.5f + 0.02f, thick}, 3);
        block(s, hip - glm::vec3(0, l1 + l2 * 0.5f, 0), {thick * 0.8f, l2 * 0.5f, thick * 0.8f}, 0);
        const glm::vec3 a = bones[std::size_t(f)].at;
        // The foot reaches from the ground to just above the ankle and twice as far forward as
        // back, as the figures face +z.
        box(f, {a.x - thick * 1.1f, 0.0f, a.z - thick * 1.2f},
            {a.x + thick * 1.1f, a.y + 0.02f, a.z + thick * 2.4f}, 5);
        legs.push_back({t, s, f, l1, l2, walk_phase, run_phase});
    }
};

// Builds both upright plans: the flag picks one of two fixed sets of proportions, while the hash
// changes only the width of the slim kind and the pieces on the head.
Figure biped(std::uint32_t h, bool hulk) {
    Figure f;
    const float l = hulk ? 0.38f : 0.45f, ankle = hulk ? 0.1f : 0.08f;
    const float w = hulk ? 0.42f : 0.26f + float(h % 5) * 0.01f, tall = hulk ? 0.8f : 0.62f;
    // The hips are placed so that the straight legs just reach the ground: 0.08 + 2 * 0.45 = 0.98
    // for the slim kind and 0.86 for the hulk.
    const float hip = ankle + 2.0f * l;
    f.leg_len = 2.0f * l;
    f.ankle = ankle;
    f.body = f.bone("Body", -1, {0, hip, 0});
    f.box(f.body, {-w, hip - 0.08f, -0.17f - (hulk ? 0.08f : 0)}, {w, hip + tall, 0.17f + (hulk ? 0.08f : 0)},
          0);
    f.box(f.body, {-w * 0.7f, hip + 0.1f, 0.17f}, {w * 0.7f, hip + tall - 0.12f, 0.2f + (hulk ? 0.08f : 0)},
          2);
    f.head = f.bone("Head", f.body, {0, hip + tall, 0});
    const float hs = hulk ? 0.14f : 0.16f;
    f.box(f.head, {-hs, hip + tall - (hulk ? 0.08f : 0.0f), -0.14f}, {hs, hip + tall + 0.3f, 0.16f}, 1);
    f.block(f.head, {-0.06f, hip + tall + 0.17f, 0.165f}, {0.03f, 0.025f, 0.01f}, 7);
    f.block(f.head, {0.06f, hip + tall + 0.17f, 0.165f}, {0.03f, 0.025f, 0.01f}, 7);
    // One bit of the hash decides on the two posts on top of the head, so the choice stays the
    // same for a name.
    if (h & 8) {
        f.block(f.head, {-hs, hip + tall + 0.34f, 0}, {0.03f, 0.08f, 0.03f}, 4);
        f.block(f.head, {hs, hip + tall + 0.34f, 0}, {0.03f, 0.08f, 0.03f}, 4);
    }
    const float arm = hulk ? 0.85f : 0.6f, at = hulk ? 0.12f : 0.07f;
    for (int side = 0; side < 2; ++side) {
        // Side 0 is the left one and lies at +x, which matches facing +z with y up.
        const float x = (side ? -1.0f : 1.0f) * (w + at);
        const int a = f.bone(side ? "ArmR" : "ArmL", f.body, {x, hip + tall - 0.08f, 0});
        f.box(a, {x - at, hip + tall - 0.08f - arm, -at}, {x + at, hip + tall + 0.04f, at}, 3);
        f.block(a, {x, hip + tall - 0.08f - arm, 0}, {at * 1.3f, at * 1.1f, at * 1.3f}, 4);
        (side ? f.arm_r : f.arm_l) = a;
    }
    const float hx = hulk ? 0.2f : 0.13f, thick = hulk ? 0.11f : 0.07f;
    f.leg("L", {hx, hip, 0}, l, l, thick, 0.0f, 0.0f);
    // Half a cycle behind the left leg, in Walk as in Run.
    f.leg("R", {-hx, hip, 0}, l, l, thick, 0.5f, 0.5f);
    // The figure's height, about 1.9 m for the slim kind. Clips multiply their shifts by it, so
    // small and large creatures move in proportion.
    f.size = hip + tall + 0.3f;
    return f;
}

// All lengths are multiplied by `scale`, so a pet at 0.8 keeps the proportions of a monster at 1.
Figure quadruped(std::uint32_t h, float scale) {
    Figure f;
    const float l = 0.3f * scale, ankle = 0.06f * scale, hip = ankle + 2.0f * l;
    const float len = (0.5f + float(h % 4) * 0.03f) * scale, w = 0.24f * scale;
    f.leg_len = 2.0f * l;
    f.ankle = ankle;
    f.body = f.bone("Body", -1, {0, hip, 0});
    f.box(f.body, {-w, hip - 0.1f * scale, -len}, {w, hip + 0.3f * scale, len}, 0);
    f.box(f.body, {-w * 0.7f, hip - 0.12f * scale, -len * 0.7f}, {w * 0.7f, hip - 0.1f * scale, len * 0.7f},
          2);
    f.block(f.body, {0, hip + 0.2f * scale, -len - 0.15f * scale}, glm::vec3(0.05f, 0.05f, 0.15f) * scale, 4);
    f.head = f.bone("Head", f.body, {0, hip + 0.2f * scale, len});
    f.box(f.head, glm::vec3(-0.17f, -0.12f, 0.0f) * scale + glm::vec3(0, hip + 0.2f * scale, len),
          glm::vec3(0.17f, 0.18f, 0.35f) * scale + glm::vec3(0, hip + 0.2f * scale, len), 1);
    const glm::vec3 face = {0, hip + 0.25f * scale, len + 0.355f * scale};
    f.block(f.head, face + glm::vec3(-0.07f, 0, 0) * scale, glm::vec3(0.03f, 0.03f, 0.008f) * scale, 7);
    f.block(f.head, face + glm::vec3(0.07f, 0, 0) * scale, glm::vec3(0.03f, 0.03f, 0.008f) * scale, 7);
    for (int side = 0; side < 2; ++side) {
        const float x = (side ? -1.0f : 1.0f) * 0.12f * scale;
        const glm::vec3 root = {x, hip + 0.3f * scale, len + 0.2f * scale};
        // The two upright pieces on the head take the arm slots, so the clips that swing arms move
        // these here. They hang on the head bone and follow its turns.
        const int a = f.bone(side ? "ArmR" : "ArmL", f.head, root);
        f.box(a, root + glm::vec3(-0.03f, 0, -0.03f) * scale, root + glm::vec3(0.03f, 0.22f, 0.03f) * scale,
              4);
        (side ? f.arm_r : f.arm_l) = a;
    }
    const float hx = 0.17f * scale, fz = len * 0.75f, t = 0.06f * scale;
    // Walk: left hind, left fore, right hind, right fore; run: a trot.
    f.leg("LF", {hx, hip, fz}, l, l, t, 0.25f, 0.0f);
    // In Run the diagonal pairs move together: LF and RH at phase 0, RF and LH at 0.5. In Walk the
    // four feet are a quarter of a cycle apart.
    f.leg("RF", {-hx, hip, fz}, l, l, t, 0.75f, 0.5f);
    f.leg("LH", {hx, hip, -fz}, l, l, t, 0.0f, 0.5f);
    f.leg("RH", {-hx, hip, -fz}, l, l, t, 0.5f, 0.0f);
    f.size = hip + 0.5f * scale;
    return f;
}

// A low body on six short legs, with the hips at 0.05 + 2 * 0.22 = 0.49 m. The hash changes only
// the height of the back.
Figure crawler(std::uint32_t h) {
    Figure f;
    const float l = 0.22f, ankle = 0.05f, hip = ankle + 2.0f * l, w = 0.3f, len = 0.5f;
    f.leg_len = 2.0f * l;
    f.ankle = ankle;
    f.body = f.bone("Body", -1, {0, hip, 0});
    f.box(f.body, {-w, hip - 0.08f, -len}, {w, hip + 0.24f + float(h % 3) * 0.04f, len * 0.9f}, 0);
    f.box(f.body, {-w * 0.8f, hip + 0.24f, -len * 0.8f}, {w * 0.8f, hip + 0.3f, len * 0.5f}, 4);
    f.head = f.bone("Head", f.body, {0, hip + 0.05f, len * 0.9f});
    f.box(f.head, {-0.2f, hip - 0.06f, len * 0.9f}, {0.2f, hip + 0.18f, len * 0.9f + 0.25f}, 1);
    f.block(f.head, {-0.1f, hip + 0.1f, len * 0.9f + 0.255f}, {0.035f, 0.035f, 0.01f}, 7);
    f.block(f.head, {0.1f, hip + 0.1f, len * 0.9f + 0.255f}, {0.035f, 0.035f, 0.01f}, 7);
    for (int side = 0; side < 2; ++side) {
        const float x = (side ? -1.0f : 1.0f) * 0.12f;
        const glm::vec3 root = {x, hip - 0.02f, len * 0.9f + 0.22f};
        // The arm slots hold two pieces that stick out in front of the head, so attack clips move
        // these.
        const int a = f.bone(side ? "ArmR" : "ArmL", f.head, root);
        f.box(a, root + glm::vec3(-0.035f, -0.04f, 0), root + glm::vec3(0.035f, 0.03f, 0.26f), 4);
        (side ? f.arm_r : f.arm_l) = a;
    }
    // A tripod gait: one side's middle leg steps with the other side's outer ones.
    const float zs[3] = {len * 0.6f, 0.0f, -len * 0.6f};
    for (int i = 0; i < 3; ++i) {
        // The legs L1, R2 and L3 get phase 0 and the other three 0.5, so the two sets take turns;
        // Walk and Run share these values.
        const float pl = (i % 2) ? 0.5f : 0.0f, pr = (i % 2) ? 0.0f : 0.5f;
        f.leg("L" + std::to_string(i + 1), {w + 0.07f, hip, zs[i]}, l, l, 0.05f, pl, pl);
        f.leg("R" + std::to_string(i + 1), {-w - 0.07f, hip, zs[i]}, l, l, 0.05f, pr, pr);
    }
    f.size = hip + 0.4f;
    return f;
}

// A floating body with wings and no legs. The empty leg list and the `flyer` flag are what make
// locomotion and hover treat it differently.
Figure flyer(std::uint32_t h, float scale) {
    Figure f;
    f.flyer = true;
    const float c = 0.7f * scale, r = (0.33f + float(h % 4) * 0.02f) * scale;
    f.body = f.bone("Body", -1, {0, c, 0});
    f.block(f.body, {0, c, 0}, {r, r, r * 0.9f}, 0);
    f.block(f.body, {0, c - r * 0.3f, r * 0.9f}, {r * 0.6f, r * 0.45f, 0.02f * scale}, 2);
    f.head = f.bone("Head", f.body, {0, c + r, 0});
    f.block(f.head, {0, c + r + 0.12f * scale, 0.05f * scale}, glm::vec3(0.18f, 0.12f, 0.18f) * scale, 1);
    f.block(f.head, {0, c + r + 0.14f * scale, 0.235f * scale}, glm::vec3(0.1f, 0.035f, 0.01f) * scale, 7);
    for (int side = 0; side < 2; ++side) {
        const float sx = side ? -1.0f : 1.0f;
        // The bone sits where the wing meets the body, so that flap() turns the wing around its
        // root.
        const int wing = f.bone(side ? "WingR" : "WingL", f.body, {sx * r, c + r * 0.4f, 0});
        // On the right side sx is -1 and the two x values change order. min and max keep lo below
        // hi; swapped corners would turn the box's faces inside out.
        f.box(wing, {std::min(sx * r, sx * (r + 0.7f * scale)), c + r * 0.4f - 0.03f * scale, -0.25f * scale},
              {std::max(sx * r, sx * (r + 0.7f * scale)), c + r * 0.4f + 0.03f * scale, 0.2f * scale}, 4);
        (side ? f.wing_r : f.wing_l) = wing;
        const glm::vec3 root = {sx * r * 0.5f, c - r, r * 0.4f};
        const int a = f.bone(side ? "ArmR" : "ArmL", f.body, root);
        f.box(a, root + glm::vec3(-0.04f, -0.25f, -0.04f) * scale,
              root + glm::vec3(0.04f, 0.0f, 0.04f) * scale, 3);
        (side ? f.arm_r : f.arm_l) = a;
    }
    f.size = c + r + 0.25f * scale;
    return f;
}

// Stage pieces of an evolved pet: spikes along the back, and at stage 3 a crown.
void add_stage(Figure& f, int stage) {
    // The pieces are boxes on bones that exist already, so the skeleton and the clips are the same
    // at each stage. Stage 1 adds nothing.
    if (stage < 2) return;
    const Bone& b = f.bones[std::size_t(f.body)];
    float top = b.at.y;
    // The body bone lies at the hips or the centre, so the top of the back has to be found from
    // the boxes.
    for (const Box& x : f.boxes)
        if (x.bone == f.body) top = std::max(top, x.hi.y);
    // Three spikes in a row along z, at -0.15, 0 and 0.15 times the figure's size. They start a
    // little above the highest body box.
    for (int i = -1; i <= 1; ++i)
        f.block(f.body, {0, top + 0.06f, float(i) * 0.15f * f.size}, {0.035f, 0.07f, 0.035f}, 4);
    if (stage < 3) return;
    const Bone& head = f.bones[std::size_t(f.head)];
    float htop = head.at.y;
    for (const Box& x : f.boxes)
        if (x.bone == f.head) htop = std::max(htop, x.hi.y);
    // Five posts 72 degrees apart on a circle of radius 0.1 around the head bone, standing on the
    // highest head box.
    for (int i = 0; i < 5; ++i) {
        const float a = 2.0f * PI * float(i) / 5.0f;
        f.block(f.head, {head.at.x + 0.1f * std::cos(a), htop + 0.05f, head.at.z + 0.1f * std::sin(a)},
                {0.025f, 0.06f, 0.025f}, 7);
    }
}

// ---- Clips ------------------------------------------------------------------

struct Pose {
    // Keyed by bone index. A bone that is missing here keeps its bind pose, which add_clip writes
    // out for it.
    std::map<int, glm::quat> turn;  // on top of the bind rotation (identity)
    std::map<int, glm::vec3> shift; // added to the bind offset from the parent
};

// A positive angle takes +y towards +z. An upright body therefore leans forward, while an arm or
// leg that hangs down swings back; negative angles raise arms to the front.
glm::quat about_x(float a) {
    return glm::angleAxis(a, glm::vec3(1, 0, 0));
}
glm::quat about_y(float a) {
    return glm::angleAxis(a, glm::vec3(0, 1, 0));
}
glm::quat about_z(float a) {
    return glm::angleAxis(a, glm::vec3(0, 0, 1));
}

// A wind-up to 30 % of the clip, the blow to 55 %, then back to rest.
float blow(float k) {
    // The three pieces meet: -0.35 at k = 0.3, 1 at 0.55 and 0 at the end. For k = 0.425 the value
    // is -0.35 + 1.35 * 0.5 = 0.325. Clips use max(0, b) where a part should ignore the wind-up.
    return k < 0.3f    ? -0.35f * k / 0.3f
           : k < 0.55f ? -0.35f + 1.35f * (k - 0.3f) / 0.25f
                       : (1.0f - k) / 0.45f;
}

// The numbers of one walking style. Stride and speed are in metres and already multiplied by the
// leg length; lift, crouch and bob are shares of the leg length that gait_pose multiplies itself.
struct Gait {
    float stride; // distance a planted foot travels, model metres
    float stance; // share of the cycle a foot is planted
    float speed;  // metres per second the planted foot slides back
    float lift;   // swing height
    float crouch; // hip height above the ankle, share of the leg length
    float bob;
    bool run;
    // A foot covers the stride during the planted share of the cycle, so the cycle lasts stride /
    // (stance * speed). For Walk that is 0.55 / (0.6 * 0.9) = 1.02 s, as the leg length cancels
    // out.
    float length() const { return stride / (stance * speed); }
};

// Two-bone IK in the leg's plane: thigh and shin turns (about x) that put the
// ankle at `foot`, the knee forward; the foot is turned back level.
void reach(const Figure& f, const Leg& leg, glm::vec3 hip, glm::vec3 foot, Pose& p) {
    // Only z and y count, as the leg bends in that plane alone. The foot's x is taken to be the
    // hip's.
    const float dz = foot.z - hip.z, dy = foot.y - hip.y;
    // Keeps the distance within what the two bones can span, so the triangle below exists. A foot
    // out of reach gets a nearly straight leg pointing at it, and never a NaN.
    const float d = std::clamp(std::sqrt(dz * dz + dy * dy), std::abs(leg.l1 - leg.l2) + 1e-4f,
                               (leg.l1 + leg.l2) * 0.9999f);
    // The turn that would aim a straight leg at the foot. It is negative for a foot in front of
    // the hip, following the sign rule of about_x.
    const float phi = std::atan2(-dz, -dy);
    // Law of cosines: alpha is the angle at the hip between the thigh and the line to the foot,
    // and `knee` the inner angle at the knee, which is pi for a straight leg.
    const float alpha =
        std::acos(std::clamp((leg.l1 * leg.l1 + d * d - leg.l2 * leg.l2) / (2 * leg.l1 * d), -1.f, 1.f));
    const float knee =
        std::acos(std::clamp((leg.l1 * leg.l1 + leg.l2 * leg.l2 - d * d) / (2 * leg.l1 * leg.l2), -1.f, 1.f));
    // The thigh goes forward by alpha and the shin folds back. With both bones 0.45 long and the
    // foot 0.81 straight below, alpha is 0.451, so the thigh turns -0.451 and the shin 0.902.
    const float thigh = phi - alpha, shin = PI - knee;
    p.turn[leg.thigh] = about_x(thigh);
    p.turn[leg.shin] = about_x(shin);
    // Turns add up along the chain, so taking away both keeps the sole parallel to its bind pose,
    // relative to the body.
    p.turn[leg.foot] = about_x(-(thigh + shin));
    (void)f;
}

// Poses the body, the legs and, on two-legged figures, the arms for time t in the cycle. Foot
// targets are set in model space and reach() bends the legs to meet them.
void gait_pose(const Figure& f, const Gait& g, float t, Pose& p) {
    const float k = t / g.length();
    // Lowers the hips so that the knees have room to bend; for a 0.9 m leg at crouch 0.9 that is
    // 0.09 m. The cosine runs twice per cycle, one bob for each step of a two-legged figure.
    const glm::vec3 body_shift = {
        0, -(1.0f - g.crouch) * f.leg_len + g.bob * f.leg_len * std::cos(4 * PI * k), 0};
    p.shift[f.body] = body_shift;
    for (const Leg& leg : f.legs) {
        // Adds the leg's own offset and keeps the fraction, so 0.8 + 0.5 becomes 0.3.
        float ph = k + (g.run ? leg.run_phase : leg.walk_phase);
        ph -= std::floor(ph);
        float z, y = 0.0f;
        if (ph < g.stance) {
            // Straight from half a stride in front to half a stride behind. Being linear in time,
            // it gives the steady speed that Gait::length was derived from.
            z = g.stride * 0.5f - g.stride * ph / g.stance;
        } else {
            // The swing starts where the planted part ended and ends where it begins again, and
            // the lift is 0 at both ends, so the foot does not jump between the two.
            const float s = (ph - g.stance) / (1.0f - g.stance);
            z = -g.stride * 0.5f + g.stride * s * s * (3 - 2 * s);
            y = g.lift * f.leg_len * std::sin(PI * s);
        }
        // The hip moves with the body but the foot target does not, which is how the crouch and
        // the bob turn into bent knees instead of sunken feet.
        const glm::vec3 hip = f.bones[std::size_t(leg.thigh)].at + body_shift;
        const glm::vec3 bind_foot = f.bones[std::size_t(leg.foot)].at;
        reach(f, leg, hip, {bind_foot.x, f.ankle + y, bind_foot.z + z}, p);
    }
    const float swing = (g.run ? 0.6f : 0.3f) * std::sin(2 * PI * k);
    // Only for two-legged figures: on the others the arm slots hold parts of the head, which
    // should not swing with the steps.
    if (f.arm_l >= 0 && f.legs.size() == 2) {
        p.turn[f.arm_l] = about_x(swing);
        p.turn[f.arm_r] = about_x(-swing);
    }
    if (g.run) p.turn[f.body] = about_x(0.12f);
}

// The lift of a flyer above its bind place while it is up.
glm::vec3 hover(const Figure& f, float t, float rate) {
    // Gives zero for a figure that stands on legs, so callers can add it without a test. For a
    // flyer it stays between 0.08 and 0.16 of its size; a rate of 0 gives a constant 0.12.
    return f.flyer ? glm::vec3(0, 0.12f * f.size + 0.04f * f.size * std::sin(2 * PI * t * rate), 0)
                   : glm::vec3(0);
}

void flap(const Figure& f, float t, float rate, float amp, Pose& p) {
    if (f.wing_l < 0) return;
    const float a = amp * std::sin(2 * PI * t * rate);
    // The wings point to opposite sides, so they need opposite turns about z to rise and fall
    // together.
    p.turn[f.wing_l] = about_z(a);
    p.turn[f.wing_r] = about_z(-a);
}

// A clip as a function: add_clip calls `pose` with a fresh Pose for each key time, in seconds from
// 0 to `length`. The functions hold a reference to their Figure, which must therefore outlive
// them.
struct ClipDef {
    std::string name;
    float length;
    std::function<void(float t, Pose&)> pose;
};

// The one-shot and idle clips every figure shares; `attack` is the table's.
std::vector<ClipDef> action_clips(const Figure& f, const std::string& attack, bool special, bool happy) {
    std::vector<ClipDef> out;
    const float s = f.size;
    // The clips capture this helper and `up` by value, since both are gone once the function
    // returns. Inside them `f` is still a reference to the caller's figure.
    auto arms = [&f](Pose& p, float l, float r) {
        if (f.arm_l < 0) return;
        p.turn[f.arm_l] = about_x(l);
        p.turn[f.arm_r] = about_x(r);
    };
    // The floating base of a clip: it assigns the body's shift instead of adding to it, so it has
    // to run before a clip adds its own. On a legged figure without wings only `extra` is left.
    auto up = [&f](float t, Pose& p, glm::vec3 extra = glm::vec3(0)) {
        p.shift[f.body] = hover(f, t, 0.8f) + extra;
        flap(f, t, 1.6f, 0.35f, p);
    };
    out.push_back({"Idle", 2.0f, [&f, s, up, arms](float t, Pose& p) {
                       // One full wave over the clip's 2 s. The head uses half that rate, so it
                       // turns to one side once and is back at 0 at the end.
                       const float k = std::sin(PI * t);
                       up(t, p, {0, 0.01f * s * k, 0});
                       if (f.head >= 0) p.turn[f.head] = about_y(0.15f * std::sin(PI * t * 0.5f));
                       arms(p, 0.05f * k, -0.05f * k);
                   }});
    // For each attack its length and a pose function of k, the share of the clip that has passed,
    // and b, which is blow(k). The entries used are copied into the clips, so the map may end with
    // this function.
    std::map<std::string, std::pair<float, std::function<void(float, float, Pose&)>>> attacks = {
        {"Punch_Attack",
         {0.6f,
          [&f, arms](float k, float b, Pose& p) {
              // Only the right arm strikes, up to 1.5 rad or nearly level in front. It waits out
              // the wind-up through max, while the body turn follows b in full and so twists back
              // first.
              arms(p, 0.0f, -1.5f * std::max(0.0f, b));
              p.turn[f.body] = about_y(-0.3f * b);
              (void)k;
          }}},
        {"Melee_Attack",
         {0.7f,
          [&f, arms](float k, float b, Pose& p) {
              // The arm is up at 35 % of the clip and `raise` is back at 0 at 55 %, just as the
              // blow peaks. The right arm thus goes from -2.6 rad to -0.6 rad in that time.
              const float raise = k < 0.35f ? k / 0.35f : std::max(0.0f, 1.0f - (k - 0.35f) / 0.2f);
              arms(p, -0.4f * b, -2.6f * raise - 0.6f * std::max(0.0f, b));
              p.turn[f.body] = about_y(0.35f * b);
          }}},
        {"Charge_Attack",
         {0.8f,
          [&f, s](float k, float b, Pose& p) {
              // Added to the shift that up() has set, so a charging flyer keeps its height.
              p.shift[f.body] += glm::vec3(0, 0, 0.3f * s * std::max(0.0f, b));
              p.turn[f.body] = about_x(0.3f * std::max(0.0f, b));
              (void)k;
          }}},
        {"Shoot",
         {0.6f,
          [&f, s, arms](float k, float b, Pose& p) {
              // A half wave: both arms rise to about level in the middle of the clip and are down
              // again at its end.
              const float aim = std::sin(PI * k);
              arms(p, -1.45f * aim, -1.45f * aim);
              p.shift[f.body] += glm::vec3(0, 0, -0.04f * s * std::max(0.0f, b));
          }}},
        {"Cast_Spell",
         {0.9f,
          [&f, arms](float k, float b, Pose& p) {
              const float e = std::sin(PI * k);
              arms(p, -2.7f * e, -2.7f * e);
              p.turn[f.body] = about_x(-0.15f * e);
              (void)b;
          }}},
    };
    auto add_attack = [&](const std::string& name, float len, std::function<void(float, float, Pose&)> fn) {
        // Sets the floating base first and then the attack on top of it. The attack function is
        // captured by value, as the argument ends with the call.
        out.push_back({name, len, [up, len, fn](float t, Pose& p) {
                           up(t, p);
                           const float k = t / len;
                           fn(k, blow(k), p);
                       }});
    };
    auto a = attacks.find(attack);
    // An attack name without an entry gets the punch motion, but the clip keeps the name that was
    // asked for, so a lookup by the table's name still finds it.
    if (a == attacks.end()) a = attacks.find("Punch_Attack");
    add_attack(attack, a->second.first, a->second.second);
    if (special)
        add_attack("Special_Attack", 1.1f, [&f, s, arms](float k, float b, Pose& p) {
            // Arms and body rise during the first half and come down within the next 15 % of the
            // clip; from k = 0.65 on the value is 0.
            const float up_k = k < 0.5f ? k / 0.5f : std::max(0.0f, 1.0f - (k - 0.5f) / 0.15f);
            arms(p, -2.8f * up_k, -2.8f * up_k);
            p.shift[f.body] += glm::vec3(0, 0.15f * s * up_k - 0.05f * s * std::max(0.0f, b), 0);
            p.turn[f.body] = about_x(k < 0.5f ? -0.2f * up_k : 0.35f * std::sin(PI * (k - 0.5f) / 0.5f));
        });
    out.push_back({"Hit_Reaction", 0.4f, [&f, up](float t, Pose& p) {
                       up(t, p);
                       // A negative turn tips the body back, and the half wave brings it upright
                       // again by the end of the clip.
                       p.turn[f.body] = about_x(-0.35f * std::sin(PI * t / 0.4f));
                   }});
    out.push_back({"Death", 1.2f, [&f, s](float t, Pose& p) {
                       // The fall ends after 0.8 s, so the last 0.4 s hold the lying pose.
                       const float e = std::min(1.0f, t / 0.8f), fall = e * e * (3 - 2 * e);
                       // With rate 0 the hover height does not bob; it fades to zero as a flyer
                       // falls.
                       const glm::vec3 lift = f.flyer ? hover(f, 0.0f, 0.0f) * (1.0f - fall) : glm::vec3(0);
                       p.shift[f.body] = lift + glm::vec3(0, -0.25f * s * fall, 0);
                       p.turn[f.body] = about_z(1.4f * fall);
                   }});
    if (happy)
        out.push_back({"Happy", 0.8f, [&f, s, up](float t, Pose& p) {
                           const float k = t / 0.8f;
                           up(t, p, {0, 0.25f * s * std::sin(PI * k), 0});
                           // One full turn that starts and ends slowly, so the figure faces
                           // forward again when the clip is over.
                           p.turn[f.body] = about_y(2 * PI * (k * k * (3 - 2 * k)));
                       }});
    return out;
}

std::vector<ClipDef> locomotion(const Figure& f) {
    std::vector<ClipDef> out;
    if (f.flyer) {
        // The clip length holds whole cycles, one bob and two wing beats here and also in Hover,
        // so the end meets the beginning when it repeats.
        out.push_back({"Fly", 0.5f, [&f](float t, Pose& p) {
                           p.shift[f.body] = hover(f, t, 2.0f);
                           p.turn[f.body] = about_x(0.25f);
                           flap(f, t, 4.0f, 0.8f, p);
                       }});
        out.push_back({"Hover", 1.0f, [&f](float t, Pose& p) {
                           p.shift[f.body] = hover(f, t, 1.0f);
                           flap(f, t, 2.0f, 0.5f, p);
                       }});
        return out;
    }
    const float l = f.leg_len;
    // Run's planted foot slides a little over twice as fast as Walk's.
    const Gait walk = {0.55f * l, 0.6f, 0.9f * l, 0.18f, 0.9f, 0.02f, false};
    // Both speeds grow with the leg length: for 0.9 m legs Walk slides at 0.81 m/s and Run at 1.70
    // m/s, while both cycles last about a second.
    const Gait run = {0.8f * l, 0.42f, 2.1f * walk.speed, 0.3f, 0.86f, 0.04f, true};
    // The gaits are captured by value because they are locals; the figure is captured by reference
    // and has to stay alive until the clips are written.
    out.push_back({"Walk", walk.length(), [&f, walk](float t, Pose& p) { gait_pose(f, walk, t, p); }});
    out.push_back({"Run", run.length(), [&f, run](float t, Pose& p) { gait_pose(f, run, t, p); }});
    return out;
}

// ---- Writing --------------------------------------------------------------

void add_clip(gltf::GltfWriter& w, const Figure& f, int first_bone, const ClipDef& c, int keys) {
    std::vector<float> times;
    std::vector<Pose> poses;
    // Both ends are included, so 48 steps give 49 keys and the last one falls exactly on the
    // clip's length.
    for (int k = 0; k <= keys; ++k) {
        times.push_back(c.length * float(k) / float(keys));
        Pose p;
        c.pose(times.back(), p);
        poses.push_back(std::move(p));
    }
    // Every clip keys every bone, so none keeps the pose another clip left.
    std::map<int, bool> turned, moved;
    for (int b = 0; b < int(f.bones.size()); ++b)
        turned[b] = moved[b] = true;
    for (const Pose& p : poses) {
        for (const auto& [b, q] : p.turn)
            turned[b] = true;
        for (const auto& [b, v] : p.shift)
            moved[b] = true;
    }
    // All channels of a clip share these key times, so each list of values must hold one entry per
    // pose.
    const int input = w.floats(times, "SCALAR", true);
    Json samplers = Json::array(), channels = Json::array();
    auto channel = [&](int bone, const char* path, const std::vector<float>& values, const char* type) {
        // The sampler goes in first, since the channel refers to it by position as the last one in
        // the list. Bone indices become node indices by adding `first_bone`.
        samplers.push_back(
            {{"input", input}, {"output", w.floats(values, type)}, {"interpolation", "LINEAR"}});
        channels.push_back(
            {{"sampler", samplers.size() - 1}, {"target", {{"node", first_bone + bone}, {"path", path}}}});
    };
    for (const auto& [bone, _] : turned) {
        std::vector<float> v;
        for (const Pose& p : poses) {
            auto it = p.turn.find(bone);
            // glm's constructor takes w first, so this is the identity, while glTF stores x, y, z,
            // w, hence the order in the next line. glTF also asks for unit length.
            const glm::quat q = it == p.turn.end() ? glm::quat(1, 0, 0, 0) : glm::normalize(it->second);
            v.insert(v.end(), {q.x, q.y, q.z, q.w});
        }
        channel(bone, "rotation", v, "VEC4");
    }
    for (const auto& [bone, _] : moved) {
        std::vector<float> v;
        for (const Pose& p : poses) {
            auto it = p.shift.find(bone);
            // An animated translation replaces the node's own, so the bind offset from the parent
            // has to be part of each key.
            const glm::vec3 at = f.local(bone) + (it == p.shift.end() ? glm::vec3(0) : it->second);
            v.insert(v.end(), {at.x, at.y, at.z});
        }
        channel(bone, "translation", v, "VEC3");
    }
    w.add("animations", {{"name", c.name}, {"samplers", samplers}, {"channels", channels}});
}

// Boxes of six faces, each vertex wholly bound to the box's bone (none for
// rigid meshes, bone -1).
struct MeshData {
    std::vector<float> pos, nrm, uv, wts;
    // Indices of 16 bits allow 65536 vertices. Each box takes 24, which leaves room for 2730 boxes
    // in one mesh.
    std::vector<std::uint16_t> jnt, idx;
    void box(glm::vec3 lo, glm::vec3 hi, int cell, int bone) {
        // The middle of a palette cell, so filtering does not mix in a neighbour. Cell 6 gives
        // (0.625, 0.75), which is the point (20, 12) of the 32 x 16 picture.
        const float u = (float(cell % 4) + 0.5f) / 4.0f, v = (float(cell / 4) + 0.5f) / 2.0f;
        // Corner c has x from bit 0, y from bit 1, z from bit 2; each face lists
        // its corners counter-clockwise seen from outside.
        static const int FACES[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                        {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
        static const glm::vec3 NORMALS[6] = {{-1, 0, 0}, {1, 0, 0},  {0, -1, 0},
                                             {0, 1, 0},  {0, 0, -1}, {0, 0, 1}};
        for (int f = 0; f < 6; ++f) {
            // Each face gets four vertices of its own, because the corners of a box need a
            // different normal for each face that meets there.
            const auto base = static_cast<std::uint16_t>(pos.size() / 3);
            for (int c : FACES[f]) {
                pos.insert(pos.end(), {(c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y, (c & 4) ? hi.z : lo.z});
                nrm.insert(nrm.end(), {NORMALS[f].x, NORMALS[f].y, NORMALS[f].z});
                uv.insert(uv.end(), {u, v});
                // A rigid mesh gets no joint data at all. Boxes with and without a bone must not
                // share a mesh, or the joint lists would be shorter than the positions.
                if (bone < 0) continue;
                // This number counts into the skin's joint list, and it equals the bone index only
                // because write_figure lists the joints in bone order.
                jnt.insert(jnt.end(), {std::uint16_t(bone), 0, 0, 0});
                wts.insert(wts.end(), {1.0f, 0.0f, 0.0f, 0.0f});
            }
            // Two triangles that share the diagonal from the first to the third corner and keep
            // the winding of the face.
            for (int k : {0, 1, 2, 0, 2, 3})
                idx.push_back(std::uint16_t(base + k));
        }
    }
    Json attributes(gltf::GltfWriter& w) const {
        Json a = {{"POSITION", w.floats(pos, "VEC3", true, 34962)},
                  {"NORMAL", w.floats(nrm, "VEC3", false, 34962)},
                  {"TEXCOORD_0", w.floats(uv, "VEC2", false, 34962)}};
        if (!jnt.empty()) {
            a["JOINTS_0"] = w.ushorts(jnt, "VEC4", 34962);
            a["WEIGHTS_0"] = w.floats(wts, "VEC4", false, 34962);
        }
        return a;
    }
};

// Adds the palette picture and a material that uses it, and returns the material's index. The name
// seeds the colours, so models written with one name share their hues.
int palette_material(gltf::GltfWriter& w, const std::string& name, float brighten) {
    const int tex = w.png_texture(palette_png(name, brighten));
    return w.add(
        "materials",
        {{"name", name},
         {"pbrMetallicRoughness",
          {{"baseColorTexture", {{"index", tex}}}, {"metallicFactor", 0.0}, {"roughnessFactor", 0.85}}}});
}

// Writes one skinned model: node 0 holds the skeleton, the bones follow in their own order, then
// come skin, mesh and clips. Returns whether the file could be written.
bool write_figure(const fs::path& file, const std::string& name, const Figure& f,
                  const std::vector<ClipDef>& clips, float brighten) {
    gltf::GltfWriter w;
    w.add("nodes", {{"name", "Skeleton"}, {"children", Json::array()}});
    // One node stands before the bones, so bone i is node i + 1. Joints, children and animation
    // targets all rely on that; a node added earlier would shift them.
    const int first_bone = 1;
    for (std::size_t i = 0; i < f.bones.size(); ++i) {
        const glm::vec3 l = f.local(int(i));
        w.add("nodes", {{"name", f.bones[i].name}, {"translation", {l.x, l.y, l.z}}});
        const int parent = f.bones[i].parent;
        // Looked up after the new node has been added, because growing the node list can move its
        // elements and leave an earlier reference dangling.
        Json& holder = parent < 0 ? w.doc["nodes"][0] : w.doc["nodes"][first_bone + parent];
        if (!holder.contains("children")) holder["children"] = Json::array();
        holder["children"].push_back(first_bone + int(i));
    }
    std::vector<float> ibm;
    Json joints = Json::array();
    for (std::size_t i = 0; i < f.bones.size(); ++i) {
        const glm::vec3 a = f.bones[i].at;
        // Stored column by column, with the translation in the last four numbers. As the bind pose
        // has no rotation, its inverse is just the negated position.
        const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -a.x, -a.y, -a.z, 1};
        ibm.insert(ibm.end(), m, m + 16);
        joints.push_back(first_bone + int(i));
    }
    // `skeleton` names the first bone as the root, which holds because each builder creates the
    // body before the other bones.
    const int skin =
        w.add("skins",
              {{"joints", joints}, {"skeleton", first_bone}, {"inverseBindMatrices", w.floats(ibm, "MAT4")}});
    MeshData md;
    for (const Box& b : f.boxes)
        md.box(b.lo, b.hi, b.cell, b.bone);
    const int mat = palette_material(w, name, brighten);
    const int mesh = w.add("meshes", {{"name", name},
                                      {"primitives",
                                       {{{"attributes", md.attributes(w)},
                                         {"indices", w.ushorts(md.idx, "SCALAR", 34963)},
                                         {"material", mat}}}}});
    const int node = w.add("nodes", {{"name", "Body_mesh"}, {"mesh", mesh}, {"skin", skin}});
    // The mesh node becomes a sibling of the root bone, so it does not inherit the bones'
    // movement; the skin alone deforms it.
    w.doc["nodes"][0]["children"].push_back(node);
    w.add("scenes", {{"nodes", {0}}});
    // 48 steps put the keys of a one-second clip about 21 ms apart, close enough for straight
    // lines between them to follow the curves.
    for (const ClipDef& c : clips)
        add_clip(w, f, first_bone, c, 48);
    fs::create_directories(file.parent_path());
    return w.write(file, true);
}

// The hash of the stem seeds the shape, just as palette_png hashes the same name for the colours.
// BIPED has no case of its own and takes the default.
Figure monster_figure(const MonsterRow& r) {
    const std::uint32_t h = fnv(r.stem);
    switch (r.plan) {
    case Plan::HULK:
        return biped(h, true);
    case Plan::QUAD:
        return quadruped(h, 1.0f);
    case Plan::CRAWLER:
        return crawler(h);
    case Plan::FLYER:
        return flyer(h, 1.0f);
    default:
        return biped(h, false);
    }
}

bool write_monsters(const fs::path& out) {
    for (const MonsterRow& r : MONSTERS) {
        // Lives until the end of the loop body, as the clips made below refer to it until
        // write_figure has sampled them.
        const Figure f = monster_figure(r);
        std::vector<ClipDef> clips = locomotion(f);
        for (ClipDef& c : action_clips(f, r.attack, r.special, false))
            clips.push_back(std::move(c));
        // The first model that fails ends the run; models written before it stay on disk.
        if (!write_figure(out / "models/monsters" / (std::string(r.stem) + ".glb"), r.stem, f, clips, 0.0f)) {
            std::fprintf(stderr, "tol_creaturegen: cannot write %s\n", r.stem);
            return false;
        }
    }
    return true;
}

// Gives `def` when j is not an object, the key is missing or its value is not a string, so callers
// can read optional fields without checking them first.
std::string str(const nlohmann::json& j, const char* key, const std::string& def = "") {
    return j.is_object() && j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : def;
}

bool write_pets(const nlohmann::json& table, const fs::path& out) {
    // A table without the list counts as having no pets, and that is not an error.
    if (!table.contains("species") || !table["species"].is_array()) return true;
    for (const nlohmann::json& s : table["species"]) {
        const std::string id = str(s, "id");
        // A species without a model gets an empty object, so its path is empty and it is skipped
        // below.
        const nlohmann::json model = s.contains("model") ? s["model"] : nlohmann::json::object();
        const std::string attack = str(model, "attack", "Punch_Attack");
        const bool drone = str(s, "family") == "drone";
        // Pairs each file path with its stage: the base model is stage 1, and the keys "2" and "3"
        // turn into numbers by subtracting '0'.
        std::vector<std::pair<std::string, int>> files = {{str(model, "path"), 1}};
        if (model.contains("stages") && model["stages"].is_object())
            for (const char* st : {"2", "3"})
                files.push_back({str(model["stages"], st), st[0] - '0'});
        for (const auto& [path, stage] : files) {
            if (path.empty()) continue;
            // Shape and colours are seeded by the id and not by the path, so the stages of one pet
            // stay recognisable; only the added pieces and the brightness differ.
            Figure f = drone ? flyer(fnv(id), 0.8f) : quadruped(fnv(id), 0.8f);
            add_stage(f, stage);
            std::vector<ClipDef> clips = locomotion(f);
            for (ClipDef& c : action_clips(f, attack, false, true))
                clips.push_back(std::move(c));
            // Stages 1, 2 and 3 are brightened by 0, 0.08 and 0.16.
            if (!write_figure(out / path, id, f, clips, 0.08f * float(stage - 1))) {
                std::fprintf(stderr, "tol_creaturegen: cannot write %s\n", path.c_str());
                return false;
            }
        }
    }
    return true;
}

// ---- Mounts ---------------------------------------------------------------

struct MountClip {
    const char* name;
    float length;
    // `shift` and `turn` arrive as zero and identity, so a clip only needs to set what it moves.
    std::function<void(float t, glm::vec3& shift, glm::quat& turn)> pose;
};

// Builds a rigid model: boxes without bones in a mesh under the Chassis node, and three clips that
// move that node as a whole.
bool write_mount(const fs::path& file, const std::string& id, bool ship) {
    gltf::GltfWriter w;
    // Length along z (2 m before the table's own length), resting on the ground.
    MeshData md;
    const float len = ship ? 1.25f : 1.0f, y0 = 0.22f;
    md.box({-0.3f, y0, -len}, {0.3f, y0 + 0.3f, len * 0.7f}, 0, -1);
    md.box({-0.2f, y0 + 0.05f, len * 0.7f}, {0.2f, y0 + 0.25f, len}, 1, -1);
    md.box({-0.18f, y0 + 0.3f, -0.35f}, {0.18f, y0 + 0.42f, 0.15f}, 6, -1);
    md.box({-0.14f, y0 + 0.3f, 0.35f}, {0.14f, y0 + 0.55f, 0.5f}, 3, -1);
    for (int side = 0; side < 2; ++side) {
        const float sx = side ? -1.0f : 1.0f;
        // The mirrored side swaps and negates the x values, 0.3 to 0.48 against -0.48 to -0.3,
        // because box() needs the smaller corner first.
        md.box({sx > 0 ? 0.3f : -0.48f, y0 - 0.02f, -len}, {sx > 0 ? 0.48f : -0.3f, y0 + 0.16f, -len * 0.4f},
               3, -1);
        md.box({sx > 0 ? 0.34f : -0.44f, y0 + 0.02f, -len - 0.03f},
               {sx > 0 ? 0.44f : -0.34f, y0 + 0.12f, -len}, 7, -1);
        if (ship)
            md.box({sx > 0 ? 0.3f : -1.1f, y0 + 0.1f, -0.6f}, {sx > 0 ? 1.1f : -0.3f, y0 + 0.16f, 0.1f}, 4,
                   -1);
    }
    const int mat = palette_material(w, id, 0.05f);
    const int mesh = w.add("meshes", {{"name", "Hull"},
                                      {"primitives",
                                       {{{"attributes", md.attributes(w)},
                                         {"indices", w.ushorts(md.idx, "SCALAR", 34963)},
                                         {"material", mat}}}}});
    // The three nodes must be added in this order: the children lists and the animation channels
    // name them by the fixed numbers 0, 1 and 2.
    w.add("nodes", {{"name", "Mount"}, {"children", {1}}});
    w.add("nodes", {{"name", "Chassis"}, {"children", {2}}});
    w.add("nodes", {{"name", "Hull"}, {"mesh", mesh}});
    w.add("scenes", {{"nodes", {0}}});

    // The waves complete whole cycles within each clip, so the last key equals the first and the
    // clips repeat without a jump.
    const std::vector<MountClip> clips = {
        {"idle_hover", 2.0f,
         [](float t, glm::vec3& s, glm::quat& q) {
             s = {0, 0.04f * std::sin(PI * t), 0};
             q = about_x(0.02f * std::sin(PI * t));
         }},
        {"travel", 1.0f,
         [](float t, glm::vec3& s, glm::quat& q) {
             s = {0, 0.02f * std::sin(2 * PI * t), 0};
             q = about_x(-0.06f);
         }},
        {ship ? "bank" : "turn", 1.0f,
         [ship](float t, glm::vec3& s, glm::quat& q) {
             s = {0, 0.02f * std::sin(2 * PI * t), 0};
             // A ship rolls about its long axis by up to 0.25 rad; another mount swings its nose
             // sideways by up to 0.12 rad. The clip's name follows the same choice.
             q = ship ? about_z(0.25f * std::sin(2 * PI * t)) : about_y(0.12f * std::sin(2 * PI * t));
         }},
    };
    for (const MountClip& c : clips) {
        std::vector<float> times, moves, turns;
        for (int k = 0; k <= 24; ++k) {
            const float t = c.length * float(k) / 24.0f;
            glm::vec3 s(0);
            glm::quat q(1, 0, 0, 0);
            c.pose(t, s, q);
            times.push_back(t);
            moves.insert(moves.end(), {s.x, s.y, s.z});
            turns.insert(turns.end(), {q.x, q.y, q.z, q.w});
        }
        const int input = w.floats(times, "SCALAR", true);
        // The first sampler holds the shifts and the second the turns, and the channels below
        // refer to them by position.
        Json samplers = {
            {{"input", input}, {"output", w.floats(moves, "VEC3")}, {"interpolation", "LINEAR"}},
            {{"input", input}, {"output", w.floats(turns, "VEC4")}, {"interpolation", "LINEAR"}}};
        // Node 1 has no translation of its own, so the shifts can be written as they are, without
        // adding a bind offset as add_clip does.
        Json channels = {{{"sampler", 0}, {"target", {{"node", 1}, {"path", "translation"}}}},
                         {{"sampler", 1}, {"target", {{"node", 1}, {"path", "rotation"}}}}};
        w.add("animations", {{"name", c.name}, {"samplers", samplers}, {"channels", channels}});
    }
    fs::create_directories(file.parent_path());
    return w.write(file, true);
}

// Reads six hex digits with or without a leading '#': "#7ef9ff" gives 126, 249 and 255, divided by
// 255. An empty string or another length gives `def`.
glm::vec3 parse_colour(const std::string& hex, glm::vec3 def) {
    std::string h = hex;
    if (!h.empty() && h[0] == '#') h = h.substr(1);
    if (h.size() != 6) return def;
    unsigned v = 0;
    if (std::sscanf(h.c_str(), "%6x", &v) != 1) return def;
    return glm::vec3(float((v >> 16) & 255), float((v >> 8) & 255), float(v & 255)) / 255.0f;
}

// A 64 x 64 badge: a dark disc and the mount's side view in its colour.
bool write_mount_icon(const fs::path& file, glm::vec3 colour, bool ship) {
    const int n = 64;
    std::vector<std::uint8_t> px(std::size_t(n * n * 4), 0);
    auto put = [&](int x, int y, glm::vec3 c, float a) {
        std::uint8_t* p = &px[std::size_t(y * n + x) * 4];
        const glm::vec3 c8 = glm::clamp(c, 0.0f, 1.0f) * 255.0f;
        p[0] = std::uint8_t(c8.r + 0.5f);
        p[1] = std::uint8_t(c8.g + 0.5f);
        p[2] = std::uint8_t(c8.b + 0.5f);
        p[3] = std::uint8_t(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = float(x) + 0.5f - 32.0f, dy = float(y) + 0.5f - 32.0f,
                        r = std::sqrt(dx * dx + dy * dy);
            // The corners outside the disc are never painted and stay transparent.
            if (r > 31.0f) continue;
            glm::vec3 c = glm::vec3(0.07f, 0.09f, 0.16f) + colour * 0.12f;
            // The shapes are laid over each other by recolouring c in turn: disc, ring, hull or
            // wing, canopy, glow. The order decides which one shows.
            if (r > 28.5f) c = colour * 0.8f;
            // Hull, canopy and the glow under it.
            const bool hull = dy > -4 && dy < 6 && dx > -24 && dx < 22 - std::max(0.0f, dy) * 0.8f;
            // The front edge slopes: it lies at x = 1 for dy = -10 and moves out to x = 4 where
            // the canopy meets the hull at dy = -4.
            const bool canopy = dy > -11 && dy <= -4 && dx > -8 && dx < 6 + dy * 0.5f;
            const bool wing = ship && dy > -1 && dy < 2 && dx > -14 && dx < 12;
            if (hull || wing) c = colour * (dy < 0 ? 1.0f : 0.78f);
            if (canopy) c = glm::mix(colour, glm::vec3(1.0f), 0.55f);
            // A strip that narrows downwards, 18 px to each side at dy = 9 and 3 px less per row,
            // mixed in at 60 %.
            if (dy >= 9 && dy < 12 && std::abs(dx) < 18 - (dy - 9) * 3) c = glm::mix(c, colour, 0.6f);
            // The outermost pixel of the disc fades out, which smooths its edge.
            put(x, y, c, std::min(1.0f, 31.0f - r));
        }
    fs::create_directories(file.parent_path());
    return stbi_write_png(file.string().c_str(), n, n, 4, px.data(), n * 4) != 0;
}

bool write_mounts(const nlohmann::json& table, const fs::path& out) {
    if (!table.contains("mounts") || !table["mounts"].is_array()) return true;
    for (const nlohmann::json& m : table["mounts"]) {
        const std::string id = str(m, "id");
        const bool ship = str(m, "kind") == "ship";
        // Model and icon are both optional and independent: an empty path skips just that file.
        const std::string path = m.contains("model") ? str(m["model"], "path") : "";
        if (!path.empty() && !write_mount(out / path, id, ship)) {
            std::fprintf(stderr, "tol_creaturegen: cannot write %s\n", path.c_str());
            return false;
        }
        const std::string icon = str(m, "icon");
        // A mount without a "puff" entry gets the default string, and one whose length does not
        // fit gets the fallback colour, which is nearly the same tint.
        if (!icon.empty() &&
            !write_mount_icon(out / icon, parse_colour(str(m, "puff", "#7ef9ff"), {0.5f, 0.97f, 1.0f}),
                              ship)) {
            std::fprintf(stderr, "tol_creaturegen: cannot write %s\n", icon.c_str());
            return false;
        }
    }
    return true;
}

bool read_table(const fs::path& file, nlohmann::json& out) {
    std::ifstream in(file);
    if (!in) {
        std::fprintf(stderr, "tol_creaturegen: cannot read %s\n", file.string().c_str());
        return false;
    }
    // With exceptions switched off, a syntax error gives a discarded value. That is not an object,
    // so the check below catches broken text as well as a wrong top level.
    out = nlohmann::json::parse(in, nullptr, false);
    if (!out.is_object()) {
        std::fprintf(stderr, "tol_creaturegen: %s is not a JSON object\n", file.string().c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: tol_creaturegen <content-dir> <overlay-dir> <stamp>\n");
        return 2;
    }
    const fs::path content = argv[1], out = argv[2];
    nlohmann::json pets, mounts;
    // Both tables are read before the first model is written, so a missing or broken table leaves
    // the overlay untouched.
    if (!read_table(content / "data/pets.json", pets) || !read_table(content / "data/mounts.json", mounts))
        return 1;
    if (!write_monsters(out) || !write_pets(pets, out) || !write_mounts(mounts, out)) return 1;
    // The stamp comes last and only after all three writers have succeeded, so a failed run does
    // not renew it.
    std::ofstream(argv[3]) << "monsters, pets and mounts\n";
    return 0;
}
