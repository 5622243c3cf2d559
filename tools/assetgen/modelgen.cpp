// tol_modelgen <overlay-dir>: the hero bodies, one per faction, as skinned
// low-poly glTF files with an embedded palette texture and the clips "idle",
// "run" and "attack", and the class animation sets on the same rig. Every body part is a set of boxes, each
// bound wholly to one bone, so the same bytes come out on every run.
#include <stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "gltf_writer.hpp"

namespace {

constexpr float PI = 3.14159265358979f;
// Passed as the length of a GAIT clip, which add_motion turns into seconds.
constexpr double RUN_SPEED = 1.93; // m/s at which the run clip's feet stay planted

// The direction in which a bone's own +y axis points at rest; aim_rotation makes the matching
// matrix. Left is +x and forward is +z.
enum class Aim { UP, LEFT, RIGHT, DOWN, FWD };

// The head is the joint's position in model space, in metres, before the faction's scale. The
// parent is an index into the same list, or -1 for the root.
struct Bone {
    const char* name;
    int parent;
    glm::vec3 head;
    Aim aim;
};

// An axis-aligned box in the rest pose, with lo below hi on each axis. Boxes with the same part
// name end up in one mesh. The bone must be a name from skeleton(), and both strings must outlive
// the box, as only the pointers are kept.
struct Box {
    const char* part;
    const char* bone;
    glm::vec3 lo, hi;
    int cell; // palette cell
};

struct Faction {
    const char* id;
    // w scales x and h scales y; depth along z is the same for every faction.
    float w, h;          // width and height scale of the common proportions
    unsigned palette[8]; // skin, hair, suit, suit dark, boots, gloves, band, accent
};

const Faction FACTIONS[] = {
    {"terran", 1.0f, 1.0f, {0xe8c8a8, 0x5a3a22, 0x3d5a80, 0x26384f, 0x2b2b30, 0x4a4a52, 0xd9772e, 0x5ee7ff}},
    {"zyra", 0.88f, 1.04f, {0xb08ad0, 0x3a1f52, 0x4b2f6a, 0x2c1a40, 0x1f1a28, 0x3d2f4f, 0x7ef9ff, 0xff5edb}},
    {"solari", 1.1f, 0.98f, {0xf6e2b0, 0xf2d06b, 0x8a6a3a, 0x5a4424, 0x3a2e1e, 0x6a5a3a, 0xffb04a, 0xfff6a0}},
};

// The common rig in a T-pose. A parent must stand before its children, because build_rig reads the
// parent's matrix while it goes through the list. The position in the list also fixes the joint
// number and, plus 1, the node number in the written file.
std::vector<Bone> skeleton() {
    std::vector<Bone> b = {
        {"Hips", -1, {0, 0.95f, 0}, Aim::UP},
        {"Spine", 0, {0, 1.05f, 0}, Aim::UP},
        {"Spine1", 1, {0, 1.18f, 0}, Aim::UP},
        {"Spine2", 2, {0, 1.32f, 0}, Aim::UP},
        {"Neck", 3, {0, 1.50f, 0}, Aim::UP},
        {"Head", 4, {0, 1.58f, 0}, Aim::UP},
        {"LeftShoulder", 3, {0.05f, 1.45f, 0}, Aim::LEFT},
        {"LeftArm", 6, {0.18f, 1.45f, 0}, Aim::LEFT},
        {"LeftForeArm", 7, {0.45f, 1.45f, 0}, Aim::LEFT},
        {"LeftHand", 8, {0.70f, 1.45f, 0}, Aim::LEFT},
        {"RightShoulder", 3, {-0.05f, 1.45f, 0}, Aim::RIGHT},
        {"RightArm", 10, {-0.18f, 1.45f, 0}, Aim::RIGHT},
        {"RightForeArm", 11, {-0.45f, 1.45f, 0}, Aim::RIGHT},
        {"RightHand", 12, {-0.70f, 1.45f, 0}, Aim::RIGHT},
        {"LeftUpLeg", 0, {0.10f, 0.92f, 0}, Aim::DOWN},
        {"LeftLeg", 14, {0.10f, 0.50f, 0}, Aim::DOWN},
        {"LeftFoot", 15, {0.10f, 0.08f, 0}, Aim::FWD},
        {"LeftToeBase", 16, {0.10f, 0.02f, 0.12f}, Aim::FWD},
        {"RightUpLeg", 0, {-0.10f, 0.92f, 0}, Aim::DOWN},
        {"RightLeg", 18, {-0.10f, 0.50f, 0}, Aim::DOWN},
        {"RightFoot", 19, {-0.10f, 0.08f, 0}, Aim::FWD},
        {"RightToeBase", 20, {-0.10f, 0.02f, 0.12f}, Aim::FWD},
    };
    return b;
}

// A name that lives as long as the program (the boxes keep plain pointers).
const char* lasting(const std::string& name) {
    // A set never moves its elements when it grows, so pointers handed out earlier stay valid.
    // Equal names share one entry.
    static std::set<std::string> names;
    return names.insert(name).first->c_str();
}

// Left-side boxes are mirrored for the right; the rest are whole.
std::vector<Box> boxes() {
    std::vector<Box> out = {
        {"body_chest", "Spine", {-0.16f, 0.98f, -0.10f}, {0.16f, 1.16f, 0.10f}, 2},
        {"body_chest", "Spine1", {-0.17f, 1.16f, -0.11f}, {0.17f, 1.30f, 0.11f}, 2},
        {"body_chest", "Spine2", {-0.19f, 1.30f, -0.12f}, {0.19f, 1.48f, 0.12f}, 3},
        {"body_head", "Neck", {-0.05f, 1.48f, -0.05f}, {0.05f, 1.58f, 0.05f}, 0},
        {"body_head", "Head", {-0.10f, 1.58f, -0.11f}, {0.10f, 1.80f, 0.11f}, 0},
        {"body_hair", "Head", {-0.11f, 1.72f, -0.12f}, {0.11f, 1.83f, 0.10f}, 1},
        {"body_hair", "Head", {-0.11f, 1.60f, -0.13f}, {0.11f, 1.78f, -0.09f}, 1},
        {"body_helmet", "Head", {-0.105f, 1.68f, -0.115f}, {0.105f, 1.71f, 0.115f}, 6},
        {"body_legs", "Hips", {-0.17f, 0.84f, -0.10f}, {0.17f, 0.98f, 0.10f}, 3},
    };
    const std::vector<Box> left = {
        {"body_shoulders", "LeftShoulder", {0.10f, 1.38f, -0.08f}, {0.24f, 1.51f, 0.08f}, 3},
        {"body_shoulders", "LeftArm", {0.24f, 1.40f, -0.05f}, {0.45f, 1.50f, 0.05f}, 2},
        {"body_arms", "LeftForeArm", {0.45f, 1.41f, -0.045f}, {0.70f, 1.49f, 0.045f}, 0},
        {"body_gloves", "LeftHand", {0.70f, 1.40f, -0.05f}, {0.86f, 1.50f, 0.05f}, 5},
        {"body_legs", "LeftUpLeg", {0.03f, 0.52f, -0.08f}, {0.18f, 0.90f, 0.08f}, 2},
        {"body_legs", "LeftLeg", {0.04f, 0.12f, -0.065f}, {0.16f, 0.52f, 0.065f}, 3},
        {"body_boots", "LeftFoot", {0.035f, 0.0f, -0.07f}, {0.165f, 0.13f, 0.10f}, 4},
        {"body_boots", "LeftToeBase", {0.04f, 0.0f, 0.10f}, {0.16f, 0.07f, 0.17f}, 4},
    };
    // Negating x also swaps the two ends: a hand from 0.70 to 0.86 becomes one from -0.86 to
    // -0.70, so lo stays below hi. The bone name must begin with "Left", as its first four letters
    // are cut off: "LeftHand" becomes "RightHand".
    for (const Box& b : left) {
        out.push_back(b);
        out.push_back({b.part,
                       lasting("Right" + std::string(b.bone).substr(4)),
                       {-b.hi.x, b.lo.y, b.lo.z},
                       {-b.lo.x, b.hi.y, b.hi.z},
                       b.cell});
    }
    return out;
}

// Turns +y to the aimed direction: a quarter turn about z for the arms, a half turn about z for
// the legs and a quarter turn about x for the feet. UP needs no rotation.
glm::mat4 aim_rotation(Aim a) {
    switch (a) {
    case Aim::LEFT:
        return glm::rotate(glm::mat4(1), -PI / 2, {0, 0, 1});
    case Aim::RIGHT:
        return glm::rotate(glm::mat4(1), PI / 2, {0, 0, 1});
    case Aim::DOWN:
        return glm::rotate(glm::mat4(1), PI, {0, 0, 1});
    case Aim::FWD:
        return glm::rotate(glm::mat4(1), PI / 2, {1, 0, 0});
    default:
        return glm::mat4(1);
    }
}

std::vector<std::uint8_t> palette_png(const Faction& f) {
    // 4 x 2 cells of 8 x 8 pixels.
    std::vector<std::uint8_t> px(32 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            // Cells run left to right, then down: colour 6 fills x 16 to 23 and y 8 to 15.
            // add_parts computes its texture coordinates from the same layout, so the two must
            // change together.
            const unsigned c = f.palette[(y / 8) * 4 + x / 8];
            std::uint8_t* p = &px[(y * 32 + x) * 4];
            p[0] = (c >> 16) & 255;
            p[1] = (c >> 8) & 255;
            p[2] = c & 255;
            p[3] = 255;
        }
    std::vector<std::uint8_t> png;
    // The callback appends, so the picture comes out whole however many pieces the library hands
    // over.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* out = static_cast<std::vector<std::uint8_t>*>(ctx);
            out->insert(out->end(), static_cast<std::uint8_t*>(data),
                        static_cast<std::uint8_t*>(data) + size);
        },
        &png, 32, 16, 4, px.data(), 32 * 4);
    return png;
}

// The vectors run in parallel, indexed by bone. global holds the rest matrices in model space;
// local_t and local_r hold the same rest pose relative to the parent.
struct Rig {
    std::vector<Bone> bones;
    std::vector<glm::mat4> global;
    std::vector<glm::vec3> local_t;
    std::vector<glm::quat> local_r;
    // Returns -1 for an unknown name. Callers use the result directly as an index, so the names in
    // boxes and poses must exist in the skeleton.
    int index(const std::string& n) const {
        for (std::size_t i = 0; i < bones.size(); ++i)
            if (n == bones[i].name) return static_cast<int>(i);
        return -1;
    }
};

// Places the skeleton for one faction. The scale moves only the joint positions and never enters
// the matrices, so each stays a pure rotation and translation, and quat_cast can read the rotation
// from it.
Rig build_rig(const Faction& f) {
    Rig r;
    r.bones = skeleton();
    for (const Bone& b : r.bones) {
        const glm::vec3 p{b.head.x * f.w, b.head.y * f.h, b.head.z};
        const glm::mat4 g = glm::translate(glm::mat4(1), p) * aim_rotation(b.aim);
        r.global.push_back(g);
        // Removes the parent's transform from the child's. The parent's matrix is already in the
        // list, thanks to the order in skeleton().
        const glm::mat4 l = b.parent < 0 ? g : glm::inverse(r.global[b.parent]) * g;
        r.local_t.push_back(glm::vec3(l[3]));
        r.local_r.push_back(glm::normalize(glm::quat_cast(glm::mat3(l))));
    }
    return r;
}

using Pose = std::map<std::string, glm::quat>; // bone -> rotation on top of its rest

void add_clip(gltf::GltfWriter& w, const Rig& rig, int first_bone_node, const char* name, float length,
              int keys, const std::function<Pose(float)>& pose) {
    // Samples the pose at even steps and writes one rotation track per bone the pose names; other
    // bones get no track. The pose must name the same bones at every time, or a track would have
    // fewer values than there are times. keys must be above zero.
    std::vector<float> times;
    // Both ends are included: 24 keys give 25 times, so a 2 s clip has a step of about 0.083 s.
    for (int k = 0; k <= keys; ++k)
        times.push_back(length * float(k) / float(keys));
    // All tracks of the clip share this one list of times.
    const int input = w.floats(times, "SCALAR", true);
    std::map<std::string, std::vector<float>> out;
    for (float t : times)
        for (const auto& [bone, q] : pose(t)) {
            // The pose stands to the right of the rest rotation, so its axes are those of the
            // bone's own resting frame, not of the model.
            const glm::quat r = rig.local_r[rig.index(bone)] * q;
            // glTF stores quaternions as x, y, z, w, while glm's constructor takes w first, so the
            // order is spelled out.
            out[bone].insert(out[bone].end(), {r.x, r.y, r.z, r.w});
        }
    gltf::GltfWriter::Json samplers = gltf::GltfWriter::Json::array(),
                           channels = gltf::GltfWriter::Json::array();
    for (const auto& [bone, values] : out) {
        // The channel below refers to the sampler just added, hence size() - 1. The map goes
        // through the bones by name, so the order is the same on every run.
        samplers.push_back(
            {{"input", input}, {"output", w.floats(values, "VEC4")}, {"interpolation", "LINEAR"}});
        channels.push_back({{"sampler", samplers.size() - 1},
                            {"target", {{"node", first_bone_node + rig.index(bone)}, {"path", "rotation"}}}});
    }
    w.add("animations", {{"name", name}, {"samplers", samplers}, {"channels", channels}});
}

glm::quat about(glm::vec3 axis, float a) {
    return glm::angleAxis(a, axis);
}

// The skeleton and skinned parts (boxes grouped by part name, coloured from
// the faction's palette); bones are nodes from 1 on.
void add_parts(gltf::GltfWriter& w, const Faction& f, const Rig& rig, const std::vector<Box>& all,
               const std::string& material) {
    // Node 0 is the skeleton root holding the bones and the skinned parts.
    w.add("nodes", {{"name", "Skeleton"}, {"children", gltf::GltfWriter::Json::array()}});
    // The writer must still be empty here: the root has to become node 0 and bone i node 1 + i.
    // add_motion passes the same 1 to add_clip, so the two must agree.
    const int first_bone = 1;
    for (std::size_t i = 0; i < rig.bones.size(); ++i) {
        const Bone& b = rig.bones[i];
        gltf::GltfWriter::Json n = {
            {"name", std::string("mixamorig_") + b.name},
            {"translation", {rig.local_t[i].x, rig.local_t[i].y, rig.local_t[i].z}},
            {"rotation", {rig.local_r[i].x, rig.local_r[i].y, rig.local_r[i].z, rig.local_r[i].w}}};
        w.add("nodes", n);
        // A bone without a parent hangs from the skeleton root, any other from its parent's node,
        // which already exists because parents come first.
        if (b.parent < 0)
            w.doc["nodes"][0]["children"].push_back(first_bone + int(i));
        else {
            // Looked up again for each bone, because adding nodes can move the array's elements
            // and leave an old reference dangling.
            auto& parent = w.doc["nodes"][first_bone + b.parent];
            if (!parent.contains("children")) parent["children"] = gltf::GltfWriter::Json::array();
            parent["children"].push_back(first_bone + int(i));
        }
    }
    std::vector<float> ibm;
    gltf::GltfWriter::Json joints = gltf::GltfWriter::Json::array();
    for (std::size_t i = 0; i < rig.bones.size(); ++i) {
        // The inverse rest matrix takes a vertex from model space into the bone's space. In the
        // rest pose it cancels the joint's own transform, so the boxes stand exactly where they
        // were defined.
        const glm::mat4 inv = glm::inverse(rig.global[i]);
        // Column by column, the order in which glm stores a matrix and glTF reads it.
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                ibm.push_back(inv[c][r]);
        // Joints are listed in rig order, so a vertex can name its bone by the plain rig index.
        joints.push_back(first_bone + int(i));
    }
    const int skin =
        w.add("skins",
              {{"joints", joints}, {"skeleton", first_bone}, {"inverseBindMatrices", w.floats(ibm, "MAT4")}});
    // One texture and one material serve all parts in the file.
    const int tex = w.png_texture(palette_png(f));
    const int mat = w.add(
        "materials",
        {{"name", material},
         {"pbrMetallicRoughness",
          {{"baseColorTexture", {{"index", tex}}}, {"metallicFactor", 0.0}, {"roughnessFactor", 0.8}}}});

    // One mesh per part, in a fixed order.
    std::map<std::string, std::vector<Box>> parts;
    // Boxes keep their order within a part, and the map puts the parts in order of name, whatever
    // order the boxes came in.
    for (const Box& b : all)
        parts[b.part].push_back(b);
    for (const auto& [part, list] : parts) {
        std::vector<float> pos, nrm, uv, wts;
        std::vector<std::uint16_t> jnt, idx;
        for (const Box& b : list) {
            // The same scale as the joints get in build_rig; with a different one the boxes would
            // drift off their bones.
            const glm::vec3 lo{b.lo.x * f.w, b.lo.y * f.h, b.lo.z}, hi{b.hi.x * f.w, b.hi.y * f.h, b.hi.z};
            const std::uint16_t bone = static_cast<std::uint16_t>(rig.index(b.bone));
            // All corners use the centre of the palette cell, which gives the box one flat colour
            // and keeps filtering from mixing in a neighbour. Cell 6 gives u = 0.625 and v = 0.75.
            const float u = (float(b.cell % 4) + 0.5f) / 4.0f, v = (float(b.cell / 4) + 0.5f) / 2.0f;
            // Six faces with four vertices of their own each, as corners cannot be shared when
            // each face has its own normal: 24 vertices and 36 indices per box.
            for (int axis = 0; axis < 3; ++axis)
                for (int side = 0; side < 2; ++side) {
                    glm::vec3 n(0);
                    n[axis] = side ? 1.0f : -1.0f;
                    // Taking the other two axes in cyclic order makes the corners 0 to 3 run
                    // counter-clockwise around +axis. The face on the low side looks the other
                    // way, so its triangles below are listed in reverse.
                    const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
                    // The first vertex of this face, read before its corners are added. Indices
                    // have 16 bits, so one part can hold at most 65536 vertices, or 2730 boxes.
                    const std::uint16_t base = static_cast<std::uint16_t>(pos.size() / 3);
                    for (int k = 0; k < 4; ++k) {
                        glm::vec3 p;
                        p[axis] = side ? hi[axis] : lo[axis];
                        p[a1] = (k == 1 || k == 2) ? hi[a1] : lo[a1];
                        p[a2] = (k >= 2) ? hi[a2] : lo[a2];
                        pos.insert(pos.end(), {p.x, p.y, p.z});
                        nrm.insert(nrm.end(), {n.x, n.y, n.z});
                        uv.insert(uv.end(), {u, v});
                        // The first slot carries the whole weight; the other three point at joint
                        // 0 with weight 0 and have no effect.
                        jnt.insert(jnt.end(), {bone, 0, 0, 0});
                        wts.insert(wts.end(), {1.0f, 0.0f, 0.0f, 0.0f});
                    }
                    // Counter-clockwise seen from outside.
                    if (side)
                        idx.insert(idx.end(), {base, std::uint16_t(base + 1), std::uint16_t(base + 2), base,
                                               std::uint16_t(base + 2), std::uint16_t(base + 3)});
                    else
                        idx.insert(idx.end(), {base, std::uint16_t(base + 2), std::uint16_t(base + 1), base,
                                               std::uint16_t(base + 3), std::uint16_t(base + 2)});
                }
        }
        gltf::GltfWriter::Json attrs = {{"POSITION", w.floats(pos, "VEC3", true, 34962)},
                                        {"NORMAL", w.floats(nrm, "VEC3", false, 34962)},
                                        {"TEXCOORD_0", w.floats(uv, "VEC2", false, 34962)},
                                        {"JOINTS_0", w.ushorts(jnt, "VEC4", 34962)},
                                        {"WEIGHTS_0", w.floats(wts, "VEC4", false, 34962)}};
        const int mesh = w.add(
            "meshes",
            {{"name", part},
             {"primitives",
              {{{"attributes", attrs}, {"indices", w.ushorts(idx, "SCALAR", 34963)}, {"material", mat}}}}});
        // The mesh node hangs under the root, not under a bone: glTF places skinned vertices by
        // the joints and ignores the mesh node's own transform.
        const int node = w.add("nodes", {{"name", part}, {"mesh", mesh}, {"skin", skin}});
        w.doc["nodes"][0]["children"].push_back(node);
    }
    w.add("scenes", {{"nodes", {0}}});
}

// Names the pose formula, not the clip: several clips can share one motion, as "jab" and "bash" do
// with STRIKE.
enum class Motion {
    IDLE,
    GAIT,
    STRIKE,
    UPPER,
    KICK,
    KNEE,
    SLAM,
    SPIN,
    BLOCK,
    CAST,
    AREA,
    ROLL,
    BACKSTEP,
    FLURRY
};

struct Clip {
    const char* name;
    float length; // seconds; for a gait the speed in m/s it is planted at
    Motion motion;
};

// A wind-up to 30% of the clip, the blow to 60%, then back to rest.
float blow(float k) {
    // Runs from 0 to -0.4 at k = 0.3, up to 1 at k = 0.6 and back to 0 at the end; k = 0.45 gives
    // 0.3. The pieces meet at their limits, so the movement has no jump. Users that clamp it at 0
    // leave out the wind-up.
    return k < 0.3f ? -0.4f * k / 0.3f : k < 0.6f ? -0.4f + 1.4f * (k - 0.3f) / 0.3f : (1.0f - k) / 0.4f;
}

// Adds one clip to a writer that add_parts has already filled. leg is the height from foot to hip,
// used only to time a gait.
void add_motion(gltf::GltfWriter& w, const Rig& rig, float leg, const Clip& c) {
    const glm::vec3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};
    // Arms hang from the T-pose in every clip.
    auto arms = [&](Pose& p, float left, float right) {
        // Both entries are overwritten on each call, so a motion can call arms again to replace
        // the hanging pose set at the start.
        p["LeftArm"] = about(Z, -1.25f) * about(X, left);
        p["RightArm"] = about(Z, 1.25f) * about(X, right);
    };
    float length = c.length;
    float amp = 0.0f;
    if (c.motion == Motion::GAIT) {
        // A cycle is two strides; each stride moves the body 2 L sin(amp).
        amp = c.length > 1.0f ? 0.5f : 0.3f;
        // Distance of a cycle over speed gives its duration. With a leg of 0.84 m and amp 0.5 the
        // cycle covers about 1.61 m, which takes 0.83 s at 1.93 m/s. Longer legs thus get a slower
        // cycle at the same speed.
        length = float(4.0 * leg * std::sin(amp) / c.length);
    }
    add_clip(w, rig, 1, c.name, length, 24, [&](float t) {
        Pose p;
        // k runs from 0 to 1 over the clip. s is one full wave that begins and ends at 0, so
        // motions built on it loop without a jump.
        const float k = t / length, s = std::sin(2.0f * PI * k), b = blow(k);
        // Set before the switch, so every motion names both arms in every sample, as add_clip
        // needs.
        arms(p, 0.0f, 0.0f);
        switch (c.motion) {
        case Motion::IDLE:
            // A slow sway of the upper body, at most 0.03 radians either way.
            p["Spine1"] = about(X, 0.03f * s);
            p["LeftForeArm"] = about(Z, -0.15f);
            p["RightForeArm"] = about(Z, 0.15f);
            break;
        case Motion::GAIT:
            // The thighs swing in opposite phase.
            p["LeftUpLeg"] = about(X, amp * s);
            p["RightUpLeg"] = about(X, -amp * s);
            // The knee is always bent by 0.2 and bends further only while its own thigh is behind
            // the body: with amp 0.5 it reaches 0.8 radians.
            p["LeftLeg"] = about(X, -0.2f - 1.2f * amp * std::max(0.0f, -s));
            p["RightLeg"] = about(X, -0.2f - 1.2f * amp * std::max(0.0f, s));
            p["Spine"] = about(X, 0.25f * amp);
            arms(p, amp * s, amp * s);
            break;
        case Motion::STRIKE:
            // The chest uses the raw curve and so turns back by 0.16 radians before the blow. The
            // arm uses the clamped one and starts to move only when the curve passes 0, at k of
            // about 0.39.
            p["Spine2"] = about(Y, 0.4f * b);
            arms(p, 0.0f, -1.4f * std::max(0.0f, b));
            // The forearm is bent by 0.6 outside the blow and straight at its peak, k = 0.6.
            p["RightForeArm"] = about(Z, 0.6f * (1.0f - std::max(0.0f, b)));
            break;
        case Motion::UPPER:
            p["Spine1"] = about(X, -0.3f * b);
            arms(p, 0.0f, -2.6f * std::max(0.0f, b));
            break;
        case Motion::KICK:
        case Motion::KNEE:
            p["RightUpLeg"] = about(X, (c.motion == Motion::KICK ? 1.4f : 1.1f) * std::max(0.0f, b));
            // A kick keeps the shin nearly straight throughout; a knee strike folds it as the
            // thigh rises.
            p["RightLeg"] = about(X, c.motion == Motion::KICK ? -0.2f : -1.6f * std::max(0.0f, b));
            p["Spine"] = about(X, -0.2f * std::max(0.0f, b));
            break;
        case Motion::SLAM: {
            // The arms go up over the first half and come down in the next 15% of the clip: 1 just
            // before k = 0.5, 0.5 at k = 0.575 and 0 from 0.65 on.
            const float up = k < 0.5f ? k / 0.5f : std::max(0.0f, 1.0f - (k - 0.5f) / 0.15f);
            arms(p, -2.8f * up, -2.8f * up);
            // The back leans backward while the arms rise, then bows forward, deepest at k = 0.75,
            // and is upright again at the end.
            p["Spine1"] =
                about(X, k < 0.5f ? -0.2f * up : 0.5f * std::sin(PI * std::min(1.0f, (k - 0.5f) / 0.5f)));
            break;
        }
        case Motion::SPIN:
            // One full turn of the root bone carries the whole body. With 24 keys each step is 15
            // degrees; with very few keys the interpolation would take a shorter way round, or not
            // turn at all.
            p["Hips"] = about(Y, 2.0f * PI * k);
            arms(p, -1.2f, -1.2f);
            break;
        case Motion::BLOCK:
            // Half a sine wave: the guard is highest in the middle of the clip and back at rest at
            // both ends.
            arms(p, -1.3f * std::sin(PI * k), 0.0f);
            p["LeftForeArm"] = about(Z, -1.2f * std::sin(PI * k));
            break;
        case Motion::CAST:
        case Motion::AREA: {
            const float e = std::sin(PI * k);
            // An area spell moves both arms almost twice as far as a plain cast.
            arms(p, -(c.motion == Motion::CAST ? 1.4f : 2.7f) * e,
                 -(c.motion == Motion::CAST ? 1.4f : 2.7f) * e);
            p["Spine2"] = about(X, -0.15f * e);
            break;
        }
        case Motion::ROLL:
        case Motion::BACKSTEP: {
            const float e = std::sin(PI * k);
            // A roll curls the body forward with both thighs drawn up; a backstep leans back with
            // the thighs apart. The clip holds rotations only, so moving the character is left to
            // whoever plays it.
            p["Spine"] = about(X, (c.motion == Motion::ROLL ? 0.9f : -0.35f) * e);
            p["LeftUpLeg"] = about(X, 0.6f * e);
            p["RightUpLeg"] = about(X, (c.motion == Motion::ROLL ? 0.6f : -0.3f) * e);
            break;
        }
        case Motion::FLURRY: {
            // Three full waves: the right arm acts on the positive halves and the left on the
            // negative ones, so six blows alternate, beginning with the right.
            const float j = std::sin(6.0f * PI * k);
            arms(p, -1.3f * std::max(0.0f, -j), -1.3f * std::max(0.0f, j));
            break;
        }
        }
        return p;
    });
}

// Writes the scaled body together with its clips. The parts must come first, because the clips
// refer to bone nodes by number.
bool write_model(const Faction& f, const std::vector<Clip>& clips, const std::filesystem::path& path) {
    gltf::GltfWriter w;
    const Rig rig = build_rig(f);
    add_parts(w, f, rig, boxes(), std::string(f.id) + "_body");
    // Hip height less foot height from skeleton(), scaled like the rig. It must follow any change
    // to those joints, or the feet would slide during a gait.
    const float leg = (0.92f - 0.08f) * f.h;
    for (const Clip& c : clips)
        add_motion(w, rig, leg, c);
    return w.write(path);
}

// The body boxes an armour slot covers, grown outward; the back slot is a
// pack on the upper spine, `wide` across or narrow.
std::vector<Box> armour_boxes(const std::string& slot, bool wide) {
    // A slot that is neither listed here nor "back" makes at() below throw.
    static const std::map<std::string, std::vector<std::string>> covers = {
        {"helmet", {"body_head", "body_hair"}},
        {"chest", {"body_chest", "body_shoulders"}},
        {"gloves", {"body_gloves"}},
        {"legs", {"body_legs"}},
        {"boots", {"body_boots"}}};
    std::vector<Box> out;
    if (slot == "back") {
        const float half = wide ? 0.48f : 0.2f; // before the faction width, 0.88 to 1.1
        out.push_back({"back", "Spine2", {-half, 1.18f, -0.26f}, {half, 1.50f, -0.12f}, 3});
        // A second, narrower layer behind the first, in the glow colour of the tier once
        // write_armour has set the palette.
        out.push_back({"back", "Spine2", {-half * 0.6f, 1.22f, -0.30f}, {half * 0.6f, 1.46f, -0.26f}, 6});
        return out;
    }
    // The slot string can be a temporary of the caller, while the boxes keep only a pointer, so
    // the name is stored for good.
    const char* part = lasting(slot);
    for (const Box& b : boxes())
        for (const std::string& c : covers.at(slot))
            if (c == b.part) {
                // The neck box belongs to the head part, but a helmet leaves it bare.
                if (slot == "helmet" && std::string(b.bone) == "Neck") continue;
                // Two centimetres on every side keep the armour around the body, so that no two
                // faces lie in the same plane and flicker.
                const glm::vec3 grow(0.02f);
                out.push_back(
                    {part, b.bone, b.lo - grow, b.hi + grow, std::string(b.bone) == "Head" ? 2 : 3});
            }
    // The grown head box ends at z = 0.13, so this strip stands out by 1 cm. The strip on the
    // chest does the same against 0.14.
    if (slot == "helmet") out.push_back({part, "Head", {-0.09f, 1.70f, 0.12f}, {0.09f, 1.74f, 0.14f}, 6});
    if (slot == "chest") out.push_back({part, "Spine2", {-0.05f, 1.32f, 0.13f}, {0.05f, 1.44f, 0.15f}, 6});
    return out;
}

// Armour of one faction folder: the faction's palette with the armour colours
// of the folder's tier.
bool write_armour(const Faction& f, const std::string& folder, int tier, bool wide_back,
                  const std::filesystem::path& dir, bool suit) {
    // One accent colour per tier, so the tier must be from 1 to 5.
    static const unsigned glow[5] = {0x5ee7ff, 0x7ef9ff, 0xffb04a, 0xfff6a0, 0xff5edb};
    Faction look = f;
    // Higher tiers are brighter: 0.8 for tier 1 up to 1.2 for tier 5.
    const float k = 0.7f + 0.1f * float(tier);
    auto scale = [](unsigned c, float m) {
        // Scales one colour channel in place. The cap at 255 keeps a bright channel from spilling
        // into the next one: 240 times 1.08 is stored as 255.
        auto ch = [&](int sh) { return unsigned(std::min(255.0f, float((c >> sh) & 255) * m)) << sh; };
        return ch(16) | ch(8) | ch(0);
    };
    // These read the faction's own palette, not the copy being changed, so the second line still
    // sees the original suit colour.
    look.palette[2] = scale(f.palette[7], 0.55f * k);
    look.palette[3] = scale(f.palette[2], 0.9f * k);
    look.palette[6] = glow[tier - 1];
    const Rig rig = build_rig(f);
    bool ok = true;
    for (const char* slot : {"helmet", "chest", "gloves", "legs", "boots", "back"}) {
        gltf::GltfWriter w;
        add_parts(w, look, rig, armour_boxes(slot, wide_back), std::string(f.id) + "_" + folder + "_" + slot);
        // After a failed write the remaining slots are no longer written.
        ok = ok && w.write(dir / (std::string(slot) + ".gltf"));
    }
    if (suit) {
        // The suit gathers all slots but the back into one file. Giving every box the same part
        // name makes add_parts build a single mesh. The boxes are copied, so the separate slots
        // are not affected.
        std::vector<Box> all;
        for (const char* slot : {"helmet", "chest", "gloves", "legs", "boots"}) {
            for (Box b : armour_boxes(slot, false)) {
                b.part = "full";
                all.push_back(b);
            }
        }
        gltf::GltfWriter w;
        add_parts(w, look, rig, all, std::string(f.id) + "_" + folder + "_full");
        ok = ok && w.write(dir / "full.gltf");
    }
    return ok;
}

// A weapon or shield: boxes in the right hand's rest place, all bound to it.
// The fist closes around (-0.78, 1.45, 0); blades point forward (+z).
struct Weapon {
    const char* id;
    std::vector<Box> parts;
};

// Sizes are given before the faction's scale; add_parts applies it to the boxes and the hand bone
// alike, so the grip stays in the fist. The pieces use only palette cells 4, 5 and 7, which
// write_weapon recolours.
std::vector<Weapon> weapons() {
    auto part = [](const char* name, glm::vec3 lo, glm::vec3 hi, int cell) {
        return Box{name, "RightHand", lo, hi, cell};
    };
    // The centre of the right hand's box in boxes(), which spans x from -0.86 to -0.70 and y from
    // 1.40 to 1.50.
    const float x = -0.78f, y = 1.45f;
    return {
        {"sword_plasma",
         {part("grip", {x - 0.02f, y - 0.02f, -0.08f}, {x + 0.02f, y + 0.02f, 0.08f}, 4),
          part("guard", {x - 0.08f, y - 0.015f, 0.08f}, {x + 0.08f, y + 0.015f, 0.11f}, 5),
          part("blade", {x - 0.025f, y - 0.008f, 0.11f}, {x + 0.025f, y + 0.008f, 0.95f}, 7)}},
        {"katana_psi",
         {part("grip", {x - 0.018f, y - 0.018f, -0.12f}, {x + 0.018f, y + 0.018f, 0.10f}, 4),
          part("blade", {x - 0.015f, y - 0.006f, 0.10f}, {x + 0.015f, y + 0.006f, 1.05f}, 7)}},
        {"staff_arc",
         {part("shaft", {x - 0.02f, y - 0.02f, -0.6f}, {x + 0.02f, y + 0.02f, 0.9f}, 4),
          part("head", {x - 0.06f, y - 0.06f, 0.9f}, {x + 0.06f, y + 0.06f, 1.02f}, 7)}},
        {"rifle_plasma",
         {part("stock", {x - 0.03f, y - 0.05f, -0.25f}, {x + 0.03f, y + 0.04f, 0.0f}, 4),
          part("body", {x - 0.035f, y - 0.03f, 0.0f}, {x + 0.035f, y + 0.06f, 0.35f}, 5),
          part("barrel", {x - 0.015f, y + 0.01f, 0.35f}, {x + 0.015f, y + 0.04f, 0.7f}, 7)}},
        {"medic_wand",
         {part("shaft", {x - 0.015f, y - 0.015f, -0.06f}, {x + 0.015f, y + 0.015f, 0.4f}, 4),
          part("head", {x - 0.04f, y - 0.04f, 0.4f}, {x + 0.04f, y + 0.04f, 0.48f}, 7)}},
        {"knuckles_plasma",
         {part("band", {x - 0.05f, y - 0.06f, 0.04f}, {x + 0.05f, y + 0.06f, 0.09f}, 5),
          part("studs", {x - 0.04f, y - 0.05f, 0.09f}, {x + 0.04f, y + 0.05f, 0.11f}, 7)}},
        {"shield_bulwark", {part("plate", {x - 0.33f, y - 0.30f, -0.02f}, {x - 0.29f, y + 0.30f, 0.40f}, 5)}},
        {"medic_shield", {part("plate", {x - 0.25f, y - 0.22f, 0.0f}, {x - 0.22f, y + 0.22f, 0.30f}, 7)}},
    };
}

bool write_weapon(const Faction& f, const Weapon& wp, int tier, const std::filesystem::path& path) {
    static const unsigned glow[5] = {0x5ee7ff, 0x7ef9ff, 0xffb04a, 0xfff6a0, 0xff5edb};
    Faction look = f;
    look.palette[4] = 0x2a2a30;
    look.palette[5] = 0x8a9099;
    // Tier 0 means a weapon without tiers: it takes the first glow colour, and its material name
    // below gets no suffix. Tier 3 gives "_t3".
    look.palette[7] = glow[std::max(tier, 1) - 1];
    const Rig rig = build_rig(f);
    // The pieces are renamed to the weapon's id on a copy, which joins them into one mesh. The
    // file still carries the full skeleton, with every vertex bound to the right hand.
    std::vector<Box> boxes = wp.parts;
    for (Box& b : boxes)
        b.part = wp.id;
    gltf::GltfWriter w;
    add_parts(w, look, rig, boxes, std::string(wp.id) + (tier ? "_t" + std::to_string(tier) : ""));
    return w.write(path, true);
}

// Speeds in m/s. They lie on either side of the 1 m/s limit in add_motion, so the run gets the
// wide leg swing and the walk the narrow one.
constexpr double CLASS_RUN = 2.53, CLASS_WALK = 0.54;

// A class set's clips, each at least as long as the set's windows ask.
std::vector<Clip> set_clips(const std::map<std::string, float>& lengths) {
    struct Key {
        const char* name;
        Motion motion;
    };
    // Every set gets all of these clips, also those its weapon style has no length for. A name in
    // the lengths that is missing here has no effect.
    const Key keys[] = {
        {"attack", Motion::STRIKE}, {"jab", Motion::STRIKE},        {"bash", Motion::STRIKE},
        {"power", Motion::STRIKE},  {"uppercut", Motion::UPPER},    {"kick", Motion::KICK},
        {"knee", Motion::KNEE},     {"slam", Motion::SLAM},         {"spin", Motion::SPIN},
        {"block", Motion::BLOCK},   {"cast", Motion::CAST},         {"area", Motion::AREA},
        {"roll", Motion::ROLL},     {"backstep", Motion::BACKSTEP}, {"barrage", Motion::FLURRY},
        {"boxing", Motion::FLURRY}};
    std::vector<Clip> out = {{"idle", 2.0f, Motion::IDLE},
                             {"run", float(CLASS_RUN), Motion::GAIT},
                             {"walk", float(CLASS_WALK), Motion::GAIT}};
    for (const Key& k : keys) {
        // The given length is used as it stands, and 0.8 s stands in where there is none: for
        // "rifle", attack lasts 0.5 s and the others 0.8 s. Idle, run and walk do not look at the
        // lengths.
        auto l = lengths.find(k.name);
        out.push_back({k.name, l == lengths.end() ? 0.8f : l->second, k.motion});
    }
    return out;
}

struct AnimSet {
    // Seconds by clip name, matched against the names in set_clips.
    const char* id;
    std::map<std::string, float> lengths;
};

// The faction's own armour set folder.
const std::map<std::string, std::string> FOLDERS = {
    {"terran", "vanguard"}, {"zyra", "brood"}, {"solari", "dawn"}};

const AnimSet ANIM_SETS[] = {
    {"brawler",
     {{"attack", 1.4f},
      {"kick", 1.3f},
      {"jab", 0.75f},
      {"uppercut", 1.2f},
      {"knee", 1.6f},
      {"slam", 2.2f},
      {"barrage", 1.8f},
      {"power", 1.6f},
      {"boxing", 1.2f}}},
    {"greatsword", {{"attack", 1.05f}, {"slam", 1.75f}}},
    {"shield", {{"attack", 0.75f}, {"bash", 0.6f}, {"slam", 1.15f}}},
    {"magic", {{"attack", 0.9f}, {"cast", 1.4f}, {"power", 1.2f}}},
    {"rifle", {{"attack", 0.5f}}},
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tol_modelgen <overlay-dir> <stamp-file>\n");
        return 2;
    }
    const std::filesystem::path models = std::filesystem::path(argv[1]) / "models";
    bool ok = true;
    // The run entry holds a speed instead of a duration, as its motion is a gait.
    const std::vector<Clip> body_clips = {{"idle", 2.0f, Motion::IDLE},
                                          {"run", float(RUN_SPEED), Motion::GAIT},
                                          {"attack", 0.6f, Motion::STRIKE}};
    for (const Faction& f : FACTIONS) {
        // Once something has failed, "ok &&" skips every later write, and the program ends with 1
        // and no stamp.
        ok = ok && write_model(f, body_clips, models / f.id / "body.gltf");
        const std::filesystem::path wdir = models / f.id / "weapons";
        for (const Weapon& wp : weapons()) {
            const std::string id = wp.id;
            // Terran holds every weapon (tier art for the plasma sword); the
            // others hold their own ones and borrow the rest.
            if (std::string(f.id) == "terran") {
                if (id == "sword_plasma") {
                    for (int t : {1, 3, 5})
                        ok = ok && write_weapon(f, wp, t, wdir / (id + "_t" + std::to_string(t) + ".glb"));
                } else {
                    ok = ok && write_weapon(f, wp, 0, wdir / (id + ".glb"));
                }
            } else if ((std::string(f.id) == "zyra" && id == "katana_psi") ||
                       (std::string(f.id) == "solari" && (id == "staff_arc" || id == "medic_shield"))) {
                ok = ok && write_weapon(f, wp, 0, wdir / (id + ".glb"));
            }
        }
        // at() throws for a faction without a folder, so a new faction needs an entry in FOLDERS
        // too.
        const std::string own = FOLDERS.at(f.id);
        ok = ok && write_armour(f, own, 1, false, models / f.id / own, false);
        // Tiers 4 and 5 get the wide back piece, tiers 2 and 3 the narrow one.
        for (int t = 2; t <= 5; ++t)
            ok = ok && write_armour(f, "t" + std::to_string(t), t, t >= 4,
                                    models / f.id / ("t" + std::to_string(t)), false);
        // The only folder that also receives the one-piece suit, full.gltf.
        ok = ok && write_armour(f, "t3_heavy", 3, true, models / f.id / "t3_heavy", true);
        ok = ok && write_armour(f, "t3_light", 3, false, models / f.id / "t3_light", false);
        for (const AnimSet& a : ANIM_SETS)
            ok = ok && write_model(f, set_clips(a.lengths),
                                   models / f.id / "anims" / (std::string(a.id) + ".gltf"));
    }
    if (!ok) return 1;
    // The stamp comes last, so its writing marks a run in which every model was written.
    std::FILE* s = std::fopen(argv[2], "w");
    if (!s) return 1;
    std::fputs("generated\n", s);
    std::fclose(s);
    return 0;
}
