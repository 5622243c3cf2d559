// Loading skinned models from glTF files: a hero-sized body (19 bones, one
// mesh) and a large character (69 bones, six meshes), both textured, with
// four clips of every bone. The files are written once by the test glTF
// writer; one iteration is a whole uncached load (parse, accessors, skins,
// clips, image decode).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/io/image.hpp"
#include "engine/model/model.hpp"
#include "tests/support/gltf_writer.hpp"

using namespace eng;
using eng::test::GltfBlob;
namespace fs = std::filesystem;
namespace g = eng::test::gltf;

namespace {

// Limits come from the index types in make_model: joints are stored in 8 bits, so bones may not
// exceed 256, and vertex indexes in 16 bits, so rings x 24 may not exceed 65,536. rings must be
// above zero, as it is a divisor.
struct Shape {
    const char* stem;
    int bones, meshes, rings; // each mesh: a tube of rings x 24 vertices
};

// A chain-and-branches skeleton: every bone hangs 0.1 m above a parent
// picked by a fixed rule, so the tree is deep but not a single chain.
nlohmann::json make_model(const Shape& s, GltfBlob& b) {
    // Node order matters, because the JSON refers to nodes by index: bones take 0 to bones - 1,
    // the mesh parts follow, and the Armature comes last.
    nlohmann::json nodes = nlohmann::json::array();
    std::vector<int> joints;
    std::vector<std::vector<int>> kids(std::size_t(s.bones));
    std::vector<float> height(std::size_t(s.bones), 0.0f);
    for (int i = 1; i < s.bones; ++i) {
        // The first eight bones form a chain. From bone 8 on the remainder is 3, for example (8 *
        // 5 + 3) % 8 = 3, so those bones hang off bone 3. The parent's index is always lower than
        // i, so its height is already final when it is read here.
        int p = i < 8 ? i - 1 : (i * 5 + 3) % i;
        kids[std::size_t(p)].push_back(i);
        height[std::size_t(i)] = height[std::size_t(p)] + 0.1f;
    }
    for (int i = 0; i < s.bones; ++i) {
        nlohmann::json n = {{"name", "Bone" + std::to_string(i)}, {"translation", {0.0, i ? 0.1 : 0.0, 0.0}}};
        // Leaves get no children entry, since glTF does not allow an empty children array.
        if (!kids[std::size_t(i)].empty()) n["children"] = kids[std::size_t(i)];
        nodes.push_back(n);
        joints.push_back(i);
    }
    std::vector<float> ibm;
    // Column-major matrices with the translation in the last column. The bones have no rest
    // rotation, so the inverse bind is just the negated height: bone 8 sits at 0.4 m, one step
    // above bone 3, and gets -0.4.
    for (int i = 0; i < s.bones; ++i) ibm.insert(ibm.end(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -height[std::size_t(i)], 0, 1});
    // b.add takes the number of elements, not of floats, and its result serves as the accessor
    // index in the JSON.
    int a_ibm = b.add(ibm, g::FLOAT, "MAT4", s.bones);

    nlohmann::json meshes = nlohmann::json::array(), root_kids = {0};
    const int around = 24;
    for (int m = 0; m < s.meshes; ++m) {
        std::vector<float> pos, nrm, uv, w;
        std::vector<std::uint8_t> jn;
        std::vector<std::uint16_t> idx;
        for (int r = 0; r < s.rings; ++r)
            for (int a = 0; a < around; ++a) {
                float t = 6.2831853f * float(a) / around, y = 0.02f * float(r);
                pos.insert(pos.end(), {0.1f * std::cos(t) + 0.3f * float(m), y, 0.1f * std::sin(t)});
                nrm.insert(nrm.end(), {std::cos(t), 0.0f, std::sin(t)});
                uv.insert(uv.end(), {float(a) / around, float(r) / float(s.rings)});
                // Spreads the bones along the tube and shifts the start by one per mesh. With 19
                // bones and 80 rings, ring 79 gives 79 * 19 / 80 = 18, and the second joint wraps
                // to 0. The weights of 0.75 and 0.25 add up to 1.
                int j0 = (r * s.bones / s.rings + m) % s.bones;
                jn.insert(jn.end(), {std::uint8_t(j0), std::uint8_t((j0 + 1) % s.bones), 0, 0});
                w.insert(w.end(), {0.75f, 0.25f, 0.0f, 0.0f});
            }
        for (int r = 0; r + 1 < s.rings; ++r)
            for (int a = 0; a < around; ++a) {
                // The column wraps, so the quad at column 23 joins back to column 0 and closes the
                // tube without duplicate seam vertices.
                auto v = [&](int rr, int aa) { return std::uint16_t(rr * around + (aa % around)); };
                idx.insert(idx.end(), {v(r, a), v(r + 1, a), v(r + 1, a + 1), v(r, a), v(r + 1, a + 1), v(r, a + 1)});
            }
        const int n = s.rings * around;
        nlohmann::json attrs = {{"POSITION", b.add(pos, g::FLOAT, "VEC3", n, g::ARRAY_BUFFER)},
                                {"NORMAL", b.add(nrm, g::FLOAT, "VEC3", n, g::ARRAY_BUFFER)},
                                {"TEXCOORD_0", b.add(uv, g::FLOAT, "VEC2", n, g::ARRAY_BUFFER)},
                                {"JOINTS_0", b.add(jn, g::UBYTE, "VEC4", n, g::ARRAY_BUFFER)},
                                {"WEIGHTS_0", b.add(w, g::FLOAT, "VEC4", n, g::ARRAY_BUFFER)}};
        int a_idx = b.add(idx, g::USHORT, "SCALAR", int(idx.size()), g::ELEMENT_ARRAY_BUFFER);
        meshes.push_back({{"name", "Part" + std::to_string(m)}, {"primitives", {{{"attributes", attrs}, {"indices", a_idx}, {"material", 0}}}}});
        nodes.push_back({{"name", "Part" + std::to_string(m)}, {"mesh", m}, {"skin", 0}});
        // Part m was pushed after the bones, so its node index is bones + m.
        root_kids.push_back(s.bones + m);
    }
    nodes.push_back({{"name", "Armature"}, {"children", root_kids}});

    nlohmann::json anims = nlohmann::json::array();
    const int keys = 31;
    std::vector<float> times;
    // 31 keys at 30 per second run from 0 to exactly 1 s, which must agree with the min and max
    // set below. glTF requires both on an animation's time accessor. The samplers of all four
    // clips share this one.
    for (int k = 0; k < keys; ++k) times.push_back(float(k) / 30.0f);
    int a_t = b.add(times, g::FLOAT, "SCALAR", keys);
    b.accessors[std::size_t(a_t)]["min"] = {0.0};
    b.accessors[std::size_t(a_t)]["max"] = {1.0};
    for (int c = 0; c < 4; ++c) {
        nlohmann::json samplers = nlohmann::json::array(), channels = nlohmann::json::array();
        for (int i = 0; i < s.bones; ++i) {
            std::vector<float> q;
            for (int k = 0; k < keys; ++k) {
                float h = 0.1f * float(c + 1) * std::sin(float(k + i) * 0.2f);
                // A unit quaternion in glTF's x, y, z, w order, turning by 2h about X. h stays
                // within 0.1 * (c + 1), so the fourth clip swings by up to 0.8 rad.
                q.insert(q.end(), {std::sin(h), 0.0f, 0.0f, std::cos(h)});
            }
            samplers.push_back({{"input", a_t}, {"output", b.add(q, g::FLOAT, "VEC4", keys)}, {"interpolation", "LINEAR"}});
            // One sampler is pushed per bone in bone order, so i is both the sampler's index and
            // the target node's.
            channels.push_back({{"sampler", i}, {"target", {{"node", i}, {"path", "rotation"}}}});
        }
        anims.push_back({{"name", "Clip" + std::to_string(c)}, {"samplers", samplers}, {"channels", channels}});
    }

    nlohmann::json j;
    j["asset"] = {{"version", "2.0"}};
    j["scene"] = 0;
    // The scene's one root is the Armature, the last node pushed. Its children are bone 0 and the
    // mesh parts.
    j["scenes"] = {{{"nodes", {s.bones + s.meshes}}}};
    j["nodes"] = nodes;
    j["skins"] = {{{"name", "Rig"}, {"joints", joints}, {"inverseBindMatrices", a_ibm}, {"skeleton", 0}}};
    // A relative name: the loader has to find the PNG beside the model, where write() saves it.
    j["images"] = {{{"uri", std::string(s.stem) + ".png"}}};
    j["samplers"] = {{{"magFilter", 9729}, {"minFilter", 9987}, {"wrapS", 10497}, {"wrapT", 33071}}};
    j["textures"] = {{{"source", 0}, {"sampler", 0}}};
    j["materials"] = {{{"name", "Body"}, {"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}}};
    j["meshes"] = meshes;
    j["animations"] = anims;
    return j;
}

// With 24 vertices per ring, HERO has 1,920 vertices in one mesh and CHARACTER 5,760 over six.
const Shape HERO{"hero_body", 19, 1, 80};
const Shape CHARACTER{"character69", 69, 6, 40};

// Writes the texture and the binary glTF under the same stem and returns the model's path. The
// directory must already exist.
std::string write(const fs::path& dir, const Shape& s) {
    Image img(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            std::uint8_t* p = img.pixel(x, y);
            // Coordinates run to 127, so the doubled values, the XOR included, peak at 254 and fit
            // a byte.
            p[0] = std::uint8_t(x * 2), p[1] = std::uint8_t(y * 2), p[2] = std::uint8_t((x ^ y) * 2), p[3] = 255;
        }
    save_png((dir / (std::string(s.stem) + ".png")).string(), img);
    GltfBlob b;
    std::string path = (dir / (std::string(s.stem) + ".glb")).string();
    // make_model returns the JSON and also fills b with the data its accessors describe, so the
    // two belong together.
    eng::test::write_glb(path, make_model(s, b), b);
    return path;
}

void BM_LoadModel(benchmark::State& state, const Shape& s) {
    // The process id keeps runs that go on at the same time out of each other's directory. The two
    // benchmarks in one process share the name, but each removes the directory before it returns.
    fs::path dir = fs::temp_directory_path() / ("bench_model_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string path = write(dir, s);
    std::string err;
    // One untimed load proves the files readable, so the timed loop does not check err. A failure
    // has to clean up here, because the return skips the removal at the end.
    if (!ModelImport::load_file(path, err)) {
        state.SkipWithError(("the model does not load: " + err).c_str());
        fs::remove_all(dir);
        return;
    }
    for (auto _ : state) {
        // m goes out of scope within the iteration, so releasing the model is timed along with
        // loading it.
        ModelSceneRef m = ModelImport::load_file(path, err);
        benchmark::DoNotOptimize(m.get());
    }
    fs::remove_all(dir);
    state.counters["bones"] = s.bones;
    state.counters["meshes"] = s.meshes;
}
BENCHMARK_CAPTURE(BM_LoadModel, hero_body, HERO)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadModel, character69, CHARACTER)->Unit(benchmark::kMillisecond);

} // namespace
