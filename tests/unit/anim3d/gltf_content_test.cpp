// What real glTF files carry beyond the basics: emissive textures, sparse
// accessors, required and used extensions, and texture samplers.
#include <algorithm>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/scene3d/scene3d.hpp"
#include "support/temp_dir.hpp"
#include "unit/anim3d/quad_model.hpp"
#include "unit/anim3d/two_bone_model.hpp"

namespace fs = std::filesystem;
using namespace eng;
using anim3d_test::Blob;
namespace g = eng::test::gltf;

namespace {

// Builds small glTF documents in memory, changes their JSON or binary blob, saves them to a
// temporary folder and checks what the importer makes of them. Material, texture and extension
// cases start from a quad and go through the fixture's helpers. Sparse accessor cases start from a
// two-bone model, whose plain load serves as the reference for the rewritten ones. Most tests walk
// a table of cases and name the failing row in the message.
class GltfContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        _tmp.emplace("anim3d_gltf_");
        dir = _tmp->path;
        // A 2 x 1 picture: white on the left, black on the right.
        ASSERT_TRUE(anim3d_test::write_png((dir / "bw.png").string(), 2, 1, {255, 255, 255, 255, 0, 0, 0, 255}));
    }
    void TearDown() override { _tmp.reset(); }

    // The quad with j edited, loaded.
    // edit sees the document and the blob (which holds the views and accessors).
    ModelSceneRef quad(const std::function<void(nlohmann::json&, Blob&)>& edit, std::string* error = nullptr) {
        // quad_json fills the blob first, so edit can address its accessors by index, and the
        // changes are in place before load_gltf gets both.
        Blob b;
        nlohmann::json j = anim3d_test::quad_json(b);
        edit(j, b);
        std::string err;
        ModelSceneRef s = anim3d_test::load_gltf(dir, "quad", j, b, err);
        // Copied on success too, so a caller can also check that the error stayed empty.
        if (error) *error = err;
        return s;
    }
    // Gives null when the load fails, the mesh does not have exactly one surface or the material
    // is of another class, so callers assert the result before using it.
    std::shared_ptr<StandardMaterial3D> quad_material(const std::function<void(nlohmann::json&)>& edit) {
        MeshRef m = anim3d_test::first_mesh(quad([&](nlohmann::json& j, Blob&) { edit(j); }));
        if (!m || m->surface_count() != 1) return nullptr;
        return std::dynamic_pointer_cast<StandardMaterial3D>(m->surface_material(0));
    }
    fs::path dir;

private:
    std::optional<eng::test::TempDir> _tmp;
};

// Adds image 0 and texture 0 but links them to no material and names no sampler; the caller does
// that. bw.png is the picture SetUp wrote.
void with_bw_texture(nlohmann::json& j) {
    j["images"] = {{{"uri", "bw.png"}}};
    j["textures"] = {{{"source", 0}}};
}

TEST_F(GltfContentTest, EmissionIsTheFactorTimesItsTexture) {
    struct Case {
        const char* what;
        // A factor that is left out counts as zero in glTF, and zero times the texture is black.
        // The last row therefore expects no emission and no texture either.
        nlohmann::json factor; // null: left out
        int tex_coord;         // -1: no emissive texture
        glm::vec3 emission;
        bool textured;
        int uv_set;
    };
    const Case cases[] = {
        {"factor and texture", {1.0, 1.0, 1.0}, 0, {1, 1, 1}, true, 0},
        {"texture on the second UV set", {1.0, 0.5, 0.25}, 1, {1, 0.5f, 0.25f}, true, 1},
        {"factor alone", {0.5, 0.2, 0.0}, -1, {0.5f, 0.2f, 0}, false, 0},
        {"texture without a factor emits nothing", nullptr, 0, {0, 0, 0}, false, 0},
    };
    for (const Case& c : cases) {
        auto mat = quad_material([&](nlohmann::json& j) {
            // The texture is in the document for every row, so "factor alone" also shows that a
            // texture no material refers to is not picked up.
            with_bw_texture(j);
            if (!c.factor.is_null()) j["materials"][0]["emissiveFactor"] = c.factor;
            if (c.tex_coord >= 0) j["materials"][0]["emissiveTexture"] = {{"index", 0}, {"texCoord", c.tex_coord}};
        });
        ASSERT_TRUE(mat) << c.what;
        EXPECT_EQ(glm::vec3(mat->emission()), c.emission) << c.what;
        EXPECT_EQ(bool(mat->emission_texture()), c.textured) << c.what;
        if (c.textured) {
            // Two pixels wide identifies it as the bw.png picture.
            EXPECT_EQ(mat->emission_texture()->width(), 2) << c.what;
            EXPECT_EQ(mat->emission_uv_set(), c.uv_set) << c.what;
        }
        // The emissive texture must not end up in the albedo slot as well.
        EXPECT_FALSE(mat->albedo_texture()) << c.what;
    }
}

TEST_F(GltfContentTest, SecondUvSetIsReadWhenTheEmissionMapUsesIt) {
    // Only texCoord differs between the two passes, so the second UV set must be kept or dropped
    // according to what the material uses.
    for (int set : {0, 1}) {
        MeshRef m = anim3d_test::first_mesh(quad([&](nlohmann::json& j, Blob&) {
            with_bw_texture(j);
            j["materials"][0]["emissiveFactor"] = {1.0, 1.0, 1.0};
            j["materials"][0]["emissiveTexture"] = {{"index", 0}, {"texCoord", set}};
        }));
        ASSERT_TRUE(m);
        const SurfaceArrays& a = m->surface_arrays(0);
        ASSERT_EQ(a.uvs.size(), 4u);
        // Vertex 1 tells the sets apart: u is 1 in the first set and 0 in the mirrored second one.
        EXPECT_EQ(a.uvs[1], glm::vec2(1, 0));
        if (set == 0) {
            EXPECT_TRUE(a.uvs2.empty());
        } else {
            ASSERT_EQ(a.uvs2.size(), 4u);
            EXPECT_EQ(a.uvs2[1], glm::vec2(0, 0)); // mirrored
            EXPECT_EQ(a.uvs2[0], glm::vec2(1, 0));
        }
    }
}

// The accessor's elements (tightly packed, as the writer lays them out).
std::vector<std::uint8_t> elements(const Blob& b, int acc, std::size_t& elem) {
    // The accessor must still have a bufferView, so this has to run before make_sparse erases it.
    const nlohmann::json& a = b.accessors[std::size_t(acc)];
    const nlohmann::json& v = b.views[a["bufferView"].get<std::size_t>()];
    std::string type = a["type"];
    std::size_t comps = type == "SCALAR" ? 1 : type == "VEC2" ? 2 : type == "VEC3" ? 3 : 4;
    int ct = a["componentType"];
    // Element size is components times bytes per component: a FLOAT VEC3 takes 3 * 4 = 12 bytes, a
    // USHORT VEC4 takes 4 * 2 = 8.
    elem = comps * (ct == g::FLOAT || ct == g::UINT ? 4 : ct == g::USHORT || ct == g::SHORT ? 2 : 1);
    // The whole view is taken, so the accessor needs a view to itself that holds nothing but its
    // elements.
    std::size_t off = v["byteOffset"], len = v["byteLength"];
    return {b.bytes.begin() + std::ptrdiff_t(off), b.bytes.begin() + std::ptrdiff_t(off + len)};
}

// Rewrites accessor acc as a sparse one that gives the same elements: over
// a base view with the odd elements zeroed, or over zeros (no view) with
// every non-zero element listed.
void make_sparse(Blob& b, int acc, bool zero_base) {
    std::size_t elem = 0;
    // elements() sets elem on the way, and the count below divides by it. base starts as a full
    // copy and loses the elements that get replaced.
    std::vector<std::uint8_t> data = elements(b, acc, elem), base = data, values;
    const std::size_t count = data.size() / elem;
    std::vector<std::uint16_t> idx;
    for (std::size_t i = 0; i < count; ++i) {
        auto first = data.begin() + std::ptrdiff_t(i * elem), last = first + std::ptrdiff_t(elem);
        bool nonzero = std::any_of(first, last, [](std::uint8_t x) { return x != 0; });
        // Over a base view the even elements stay and the odd ones are listed: ten elements give
        // indices 1, 3, 5, 7 and 9. Over zeros just the all-zero elements can be left out.
        if (zero_base ? !nonzero : i % 2 == 0) continue;
        idx.push_back(std::uint16_t(i));
        values.insert(values.end(), first, last);
        // The replaced elements are wiped from the base, so a reader that ignores the sparse block
        // gets wrong data instead of passing by luck.
        std::fill(base.begin() + std::ptrdiff_t(i * elem), base.begin() + std::ptrdiff_t((i + 1) * elem), 0);
    }
    int base_view = zero_base ? -1 : b.view(base), index_view = b.view(idx), value_view = b.view(values);
    nlohmann::json& a = b.accessors[std::size_t(acc)];
    // Without a bufferView glTF takes the base to be all zeros.
    if (zero_base) a.erase("bufferView");
    else a["bufferView"] = base_view;
    // This count is the number of replacements; the accessor's own count stays the full number of
    // elements.
    a["sparse"] = {{"count", idx.size()},
                   {"indices", {{"bufferView", index_view}, {"componentType", g::USHORT}}},
                   {"values", {{"bufferView", value_view}}}};
}

// The two-bone model with normals added (accessor 9).
nlohmann::json two_bone_with_normals(Blob& b) {
    nlohmann::json j = anim3d_test::two_bone_json(b);
    std::vector<float> n;
    // Every third normal, starting at 0, points along Y and the others along Z, so elements put at
    // a wrong index are likely to show. None is all zero, so the variant over zeros has to list
    // all ten.
    for (int i = 0; i < 10; ++i) n.insert(n.end(), {0.0f, i % 3 ? 0.0f : 1.0f, i % 3 ? 1.0f : 0.0f});
    // The number 9 follows from two_bone_json having added accessors 0 to 8 before this one; the
    // table of sparse cases relies on it.
    j["meshes"][0]["primitives"][0]["attributes"]["NORMAL"] = b.add(n, g::FLOAT, "VEC3", 10, g::ARRAY_BUFFER);
    return j;
}

// What the sparse cases compare: the surface arrays, the weights and the keys.
struct Loaded {
    std::vector<glm::vec3> vertices, normals;
    std::vector<glm::vec4> weights;
    // Values of the first track of the Bend and Lift clips, left empty when the clip or its tracks
    // are missing.
    std::vector<glm::vec4> bend, lift;
};

// Gives nullopt when the file is refused as a whole. Warnings are appended to the caller's string,
// so a caller that loads repeatedly has to clear it.
std::optional<Loaded> load_two_bone(const fs::path& dir, const std::function<void(Blob&)>& edit, std::string& warnings) {
    Blob b;
    nlohmann::json j = two_bone_with_normals(b);
    edit(b);
    // Starts after the edits, so what it collects comes from writing and importing the file.
    LogCapture cap;
    std::string err;
    ModelSceneRef s = anim3d_test::load_gltf(dir, "sparse", j, b, err);
    for (const std::string& w : cap.warnings()) warnings += w;
    if (!s) return std::nullopt;
    Loaded out;
    for (const ModelNode& n : s->nodes) {
        // A mesh whose surface was dropped is passed over, which leaves the arrays in out empty.
        // The broken-data test reads a refused surface from that.
        if (!n.mesh || n.mesh->surface_count() != 1) continue;
        out.vertices = n.mesh->surface_arrays(0).vertices;
        out.normals = n.mesh->surface_arrays(0).normals;
        if (n.skin && n.skin->surface_weights(0)) out.weights = n.skin->surface_weights(0)->weights;
    }
    if (s->animations) {
        auto track = [&](const char* clip) {
            AnimationRef a = s->animations->get_animation(clip);
            return a && a->track_count() ? a->track(0).values : std::vector<glm::vec4>{};
        };
        out.bend = track("Bend");
        out.lift = track("Lift");
    }
    return out;
}

TEST_F(GltfContentTest, SparseAccessorsGiveTheSameDataAsPlainOnes) {
    std::string warnings;
    std::optional<Loaded> plain = load_two_bone(dir, [](Blob&) {}, warnings);
    ASSERT_TRUE(plain);
    // Fixes the sizes of the reference first, since comparing two empty arrays below would pass
    // without proving anything.
    ASSERT_EQ(plain->vertices.size(), 10u);
    ASSERT_EQ(plain->weights.size(), 10u);
    ASSERT_EQ(plain->lift.size(), 3u);
    struct Case {
        const char* what;
        int accessor;
    };
    const Case cases[] = {{"positions", 0}, {"normals", 9}, {"weights", 2}, {"rotation keys", 6}, {"translation keys", 8}};
    for (const Case& c : cases) {
        // Each accessor is tried both ways, because an explicit base and an implied base of zeros
        // are different inputs to the reader.
        for (bool zero_base : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (zero_base ? " over zeros" : " over a base view"));
            warnings.clear();
            std::optional<Loaded> got = load_two_bone(dir, [&](Blob& b) { make_sparse(b, c.accessor, zero_base); }, warnings);
            ASSERT_TRUE(got);
            // Valid sparse data must load without any warning, not just with the right values.
            EXPECT_EQ(warnings, "");
            EXPECT_EQ(got->vertices, plain->vertices);
            EXPECT_EQ(got->normals, plain->normals);
            EXPECT_EQ(got->weights, plain->weights);
            EXPECT_EQ(got->bend, plain->bend);
            EXPECT_EQ(got->lift, plain->lift);
        }
    }
}

TEST_F(GltfContentTest, BrokenSparseDataIsRefusedNotRead) {
    struct Case {
        const char* what;
        std::function<void(Blob&)> edit;
        const char* says;
    };
    // Meant for use after make_sparse: on a non-const json, operator[] would quietly create a
    // missing "sparse" entry.
    auto sparse = [](Blob& b) -> nlohmann::json& { return b.accessors[0]["sparse"]; };
    // Each row breaks one thing in a block that lists elements 1, 3, 5, 7 and 9 of ten. A count of
    // 9 leaves 0 to 8 valid, so index 9 is out; 11 replacements exceed ten elements; and the
    // values fill their view exactly, so a shift of 8 bytes runs past its end.
    const Case cases[] = {
        {"index past the count", [&](Blob& b) { b.accessors[0]["count"] = 9; }, "sparse index out of range"},
        {"more replacements than elements", [&](Blob& b) { sparse(b)["count"] = 11; }, "sparse count"},
        {"values past their view", [&](Blob& b) { sparse(b)["values"]["byteOffset"] = 8; }, "outside"},
        {"indices past their view", [&](Blob& b) { sparse(b)["indices"]["byteOffset"] = 1 << 20; }, "outside"},
        {"float indices", [&](Blob& b) { sparse(b)["indices"]["componentType"] = g::FLOAT; }, "unsigned"},
        {"no such view", [&](Blob& b) { sparse(b)["values"]["bufferView"] = 999; }, "out of range"},
    };
    for (const Case& c : cases) {
        std::string warnings;
        std::optional<Loaded> got = load_two_bone(dir, [&](Blob& b) {
            // The accessor is made sparse first, as the edits change the block this creates.
            make_sparse(b, 0, false);
            c.edit(b);
        }, warnings);
        // Refusing the whole file is accepted too. If it does load, the mesh must have no vertices
        // and a warning must give the reason.
        if (got) {
            EXPECT_TRUE(got->vertices.empty()) << c.what;
            EXPECT_NE(warnings.find(c.says), std::string::npos) << c.what << ": " << warnings;
        }
    }
}

TEST_F(GltfContentTest, RequiredExtensionsAreCheckedFirstUsedOnesAreNamedOnce) {
    struct Case {
        const char* what;
        nlohmann::json required, used;
        std::string error;    // empty: loads
        std::string log_line; // the one line naming what is ignored, or empty
    };
    const Case cases[] = {
        {"draco required", {"KHR_draco_mesh_compression"}, {"KHR_draco_mesh_compression"},
         "model needs extension KHR_draco_mesh_compression, which is not supported", ""},
        {"meshopt required after a supported one", {"KHR_mesh_quantization", "EXT_meshopt_compression"},
         {"KHR_mesh_quantization", "EXT_meshopt_compression"}, "model needs extension EXT_meshopt_compression, which is not supported", ""},
        {"only used", nullptr, {"KHR_materials_emissive_strength", "KHR_texture_transform"}, "",
         "ignoring extensions it uses: KHR_materials_emissive_strength, KHR_texture_transform"},
        {"quantized meshes", {"KHR_mesh_quantization"}, {"KHR_mesh_quantization"}, "", ""},
    };
    for (const Case& c : cases) {
        LogCapture cap;
        std::string err;
        ModelSceneRef s = quad(
            [&](nlohmann::json& j, Blob& b) {
                // A null leaves the key out of the document altogether, which is not the same as
                // an empty list.
                if (!c.required.is_null()) j["extensionsRequired"] = c.required;
                j["extensionsUsed"] = c.used;
                // What a compressed file looks like to a reader without the extension.
                if (c.used[0] == "KHR_draco_mesh_compression") b.accessors[0].erase("bufferView");
            },
            &err);
        EXPECT_EQ(bool(s), c.error.empty()) << c.what;
        // The full text is compared. In the second row it has to pass over the supported extension
        // and name the one after it.
        EXPECT_EQ(err, c.error) << c.what;
        std::vector<std::string> named;
        for (const std::string& l : cap.lines())
            if (l.find("ignoring extension") != std::string::npos) named.push_back(l);
        if (c.log_line.empty()) {
            EXPECT_TRUE(named.empty()) << c.what;
        } else {
            // Two ignored extensions must share one line instead of getting a line each.
            ASSERT_EQ(named.size(), 1u) << c.what;
            EXPECT_NE(named[0].find(c.log_line), std::string::npos) << named[0];
        }
    }
}

TEST_F(GltfContentTest, QuantizedPositionsAreScaledLikeAnyOtherAccessor) {
    Blob b;
    nlohmann::json j = anim3d_test::quad_json(b);
    j["extensionsRequired"] = j["extensionsUsed"] = {"KHR_mesh_quantization"};
    // The quad's corners as normalized 16-bit integers: 32767 / 32767 = 1 and -32767 / 32767 = -1.
    std::vector<std::int16_t> pos = {-32767, 32767, 0, 32767, 32767, 0, -32767, -32767, 0, 32767, -32767, 0};
    int a = b.add(pos, g::SHORT, "VEC3", 4, g::ARRAY_BUFFER);
    // Without this flag the integers would stand for themselves, and the corners would lie at
    // 32767 instead of 1.
    b.accessors[std::size_t(a)]["normalized"] = true;
    // Repoints the attribute to the new accessor; the one quad_json made stays in the document
    // unused.
    j["meshes"][0]["primitives"][0]["attributes"]["POSITION"] = a;
    std::string err;
    MeshRef m = anim3d_test::first_mesh(anim3d_test::load_gltf(dir, "quantized", j, b, err));
    ASSERT_TRUE(m) << err;
    ASSERT_EQ(m->surface_count(), 1);
    EXPECT_EQ(m->surface_arrays(0).vertices[1], glm::vec3(1, 1, 0));
    EXPECT_EQ(m->surface_arrays(0).vertices[2], glm::vec3(-1, -1, 0));
}

TEST_F(GltfContentTest, SamplersReachTheTexture) {
    using W = TextureWrap;
    using F = TextureFilter;
    struct Case {
        const char* what;
        nlohmann::json sampler; // null: the texture names none
        W u, v;
        // mip is compared only in rows with mipmaps; in the others it is a filler.
        F mag, min, mip;
        bool mipmaps;
    };
    const F L = F::LINEAR, N = F::NEAREST;
    // A mipmapping minFilter holds two choices: the first word is the filter within a level, the
    // last the one between levels. 9986, nearest mipmap linear, thus gives min NEAREST and mip
    // LINEAR. Wrap and filter fields that are left out are expected as REPEAT and LINEAR.
    const Case cases[] = {
        {"no sampler", nullptr, W::REPEAT, W::REPEAT, L, L, L, false},
        {"empty sampler", nlohmann::json::object(), W::REPEAT, W::REPEAT, L, L, L, false},
        {"clamp and mirror", {{"wrapS", 33071}, {"wrapT", 33648}}, W::CLAMP, W::MIRRORED_REPEAT, L, L, L, false},
        {"mirror and repeat", {{"wrapS", 33648}, {"wrapT", 10497}}, W::MIRRORED_REPEAT, W::REPEAT, L, L, L, false},
        {"nearest", {{"magFilter", 9728}, {"minFilter", 9728}}, W::REPEAT, W::REPEAT, N, N, L, false},
        {"linear", {{"magFilter", 9729}, {"minFilter", 9729}}, W::REPEAT, W::REPEAT, L, L, L, false},
        {"nearest mipmap nearest", {{"minFilter", 9984}}, W::REPEAT, W::REPEAT, L, N, N, true},
        {"linear mipmap nearest", {{"minFilter", 9985}}, W::REPEAT, W::REPEAT, L, L, N, true},
        {"nearest mipmap linear", {{"magFilter", 9728}, {"minFilter", 9986}}, W::REPEAT, W::REPEAT, N, N, L, true},
        {"linear mipmap linear", {{"minFilter", 9987}}, W::REPEAT, W::REPEAT, L, L, L, true},
    };
    for (const Case& c : cases) {
        auto mat = quad_material([&](nlohmann::json& j) {
            with_bw_texture(j);
            // Null writes no sampler at all, while the empty object writes one without fields;
            // both have to end in the same defaults.
            if (!c.sampler.is_null()) {
                j["samplers"] = {c.sampler};
                j["textures"][0]["sampler"] = 0;
            }
            j["materials"][0]["pbrMetallicRoughness"] = {{"baseColorTexture", {{"index", 0}}}};
        });
        ASSERT_TRUE(mat) << c.what;
        TextureRef t = mat->albedo_texture();
        ASSERT_TRUE(t) << c.what;
        EXPECT_EQ(t->wrap_u(), c.u) << c.what;
        EXPECT_EQ(t->wrap_v(), c.v) << c.what;
        EXPECT_EQ(t->mag_filter(), c.mag) << c.what;
        EXPECT_EQ(t->min_filter(), c.min) << c.what;
        if (c.mipmaps) {
            EXPECT_EQ(t->mip_filter(), c.mip) << c.what;
        }
        EXPECT_EQ(t->has_mipmaps(), c.mipmaps) << c.what;
    }
}

} // namespace
