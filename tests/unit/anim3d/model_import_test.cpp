// Import of the generated two-bone model: node names, bones, skins, clips,
// caching, the .fbx fallback, missing/broken files and unsafe URIs.
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/io/content.hpp"
#include "engine/io/image.hpp"
#include "engine/model/model.hpp"
#include "engine/scene3d/scene3d.hpp"
#include "support/temp_dir.hpp"
#include "unit/anim3d/two_bone_model.hpp"

namespace fs = std::filesystem;
using namespace eng;

namespace {

// Imports a generated two-bone GLB, and deliberately damaged variants of it, and checks the
// scenes, warnings and refusals that result. Most tests ask by content path, which goes through
// the content root and the import cache; others call load_file on a path directly and bypass the
// content root. Root and cache are global, so the fixture sets them before each test and restores
// them afterwards. The damaged models come from load_tampered, which edits the document just
// before saving it.
class ModelImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        _tmp.emplace("anim3d_import_");
        dir = _tmp->path;
        fs::create_directories(dir / "models");
        ASSERT_TRUE(anim3d_test::write_two_bone_glb((dir / "models/two_bone.glb").string()));
        // Paths such as "models/two_bone.glb" now resolve inside the temporary folder.
        Content::set_root(dir.string());
        Content::clear_overlays();
        // Every test asks for the same content paths in a fresh folder, so an entry left in the
        // cache could answer for a file from an earlier one.
        ModelImport::clear_cache();
    }
    void TearDown() override {
        ModelImport::clear_cache();
        // The content root is moved away before the folder it points to is given up.
        Content::reset_to_defaults();
        _tmp.reset();
    }
    fs::path dir;

private:
    std::optional<eng::test::TempDir> _tmp;
};

TEST_F(ModelImportTest, GlbGivesNamedNodesBonesSkinAndClips) {
    std::unique_ptr<Node3D> root = ModelImport::instance("models/two_bone.glb");
    ASSERT_TRUE(root);
    // The root node is named after the file's stem.
    EXPECT_EQ(root->name(), "two_bone");
    auto* skel = dynamic_cast<Skeleton3D*>(root->find_child("Skeleton3D"));
    ASSERT_TRUE(skel);
    EXPECT_EQ(skel->parent()->name(), "Armature");
    ASSERT_EQ(skel->bone_count(), 2);
    EXPECT_EQ(skel->bone_name(0), "Bone0");
    EXPECT_EQ(skel->bone_name(1), "Bone1");
    EXPECT_EQ(skel->bone_parent(1), 0);
    EXPECT_EQ(skel->bone_global_rest(1).origin, glm::vec3(0, 1, 0));

    // The skinned mesh is a direct child of its skeleton, keeping its name.
    auto* body = dynamic_cast<MeshInstance3D*>(skel->find_child("Body", false));
    ASSERT_TRUE(body);
    ASSERT_TRUE(body->mesh());
    ASSERT_EQ(body->mesh()->surface_count(), 1);
    EXPECT_EQ(body->mesh()->surface_arrays(0).vertices.size(), 10u);
    auto mat = std::dynamic_pointer_cast<StandardMaterial3D>(body->mesh()->surface_material(0));
    ASSERT_TRUE(mat);
    EXPECT_NEAR(mat->albedo().r, 0.8f, 1e-5);
    const SkinBinding* b = Skeleton3D::binding_of(body);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->skeleton, skel);
    EXPECT_EQ(b->bones, (std::vector<int>{0, 1}));
    const SkinWeights* w = b->skin->surface_weights(0);
    ASSERT_TRUE(w);
    // Vertex 4 lies in the middle row, and y is the weight of its second joint: half of its pull.
    EXPECT_FLOAT_EQ(w->weights[4].y, 0.5f); // the middle row is shared

    auto* ap = dynamic_cast<AnimationPlayer*>(root->find_child("AnimationPlayer", false));
    ASSERT_TRUE(ap);
    EXPECT_EQ(ap->animation_list(), (std::vector<std::string>{"Bend", "Lift"}));
    EXPECT_FLOAT_EQ(ap->get_animation("Bend")->length(), 1.0f);
    // A bone track's path is the node path, a colon and the bone name; bone_of_path returns the
    // part after the colon.
    EXPECT_EQ(ap->get_animation("Bend")->track(0).path, "Armature/Skeleton3D:Bone1");
    EXPECT_EQ(Animation::bone_of_path(ap->get_animation("Bend")->track(0).path), "Bone1");
}

TEST_F(ModelImportTest, LoadedOnceInstancedWithSharedMeshes) {
    ModelSceneRef a = ModelImport::load("models/two_bone.glb");
    ModelSceneRef b = ModelImport::load("res://models/two_bone.glb");
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    auto i1 = a->instance(), i2 = a->instance();
    auto* m1 = dynamic_cast<MeshInstance3D*>(i1->find_child("Body"));
    auto* m2 = dynamic_cast<MeshInstance3D*>(i2->find_child("Body"));
    ASSERT_TRUE(m1 && m2);
    EXPECT_NE(m1, m2);
    // Nodes are made per instance, while the mesh data is one object used by both.
    EXPECT_EQ(m1->mesh(), m2->mesh());
    // Each instance has its own skeleton and library object.
    EXPECT_NE(Skeleton3D::binding_of(m1)->skeleton, Skeleton3D::binding_of(m2)->skeleton);
    auto* p1 = dynamic_cast<AnimationPlayer*>(i1->find_child("AnimationPlayer"));
    auto* p2 = dynamic_cast<AnimationPlayer*>(i2->find_child("AnimationPlayer"));
    // Renaming a clip through one player must leave the other's library as it was.
    p1->get_animation_library("")->rename_animation("Bend", "bend");
    EXPECT_TRUE(p2->has_animation("Bend"));
}

TEST_F(ModelImportTest, MissingOrBrokenFbxTakesTheGlbOfTheSameStem) {
    // SetUp wrote no two_bone.fbx, so this can only succeed through the .glb beside it.
    auto root = ModelImport::instance("models/two_bone.fbx");
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->find_child("Skeleton3D"));
    // The copy gives the broken other.fbx a good .glb with the same stem to fall back on.
    fs::copy_file(dir / "models/two_bone.glb", dir / "models/other.glb");
    { std::ofstream(dir / "models/other.fbx") << "; FBX 7.4.0 project file\nnot really"; }
    LogCapture cap;
    root = ModelImport::instance("models/other.fbx");
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->find_child("Skeleton3D"));
    EXPECT_EQ(cap.warnings().size(), 1u); // the broken .fbx is still reported
}

TEST_F(ModelImportTest, MissingAndBrokenFilesGiveNothingAndOneWarning) {
    {
        std::ofstream f(dir / "models/broken.glb", std::ios::binary);
        f << "glTF\x02\0\0\0garbage";
    }
    {
        std::ofstream f(dir / "models/broken.gltf");
        f << "{ not json";
    }
    LogCapture cap;
    // The paths cover a missing file, an .fbx whose .glb is missing too, two unreadable files, a
    // path leaving the content root and an extension that is not supported. The .fbx must give one
    // warning in total, not one for each file tried.
    for (const char* p : {"models/none.glb", "models/none.fbx", "models/broken.glb", "models/broken.gltf", "../outside.glb", "models/x.obj"}) {
        cap.clear();
        EXPECT_FALSE(ModelImport::instance(p)) << p;
        EXPECT_EQ(cap.warnings().size(), 1u) << p;
        cap.clear();
        // Asking again must fail silently, so a failure has to be remembered as well as a success.
        EXPECT_FALSE(ModelImport::instance(p)) << p;
        EXPECT_TRUE(cap.warnings().empty()) << p << ": warns only once";
    }
}

TEST_F(ModelImportTest, GltfBuffersOnlyFromItsOwnFolder) {
    fs::create_directories(dir / "models/sub");
    // Beside the file: fine.
    ASSERT_TRUE(anim3d_test::write_two_bone_gltf((dir / "models/sub").string(), "ok", "ok.bin"));
    std::string err;
    EXPECT_TRUE(ModelImport::load_file((dir / "models/sub/ok.gltf").string(), err)) << err;
    // Climbing out or absolute: refused before anything is read.
    for (const std::string& uri : std::vector<std::string>{"../secret.bin", "sub/../../secret.bin", (dir / "models/sub/ok.bin").string(), "file:///etc/passwd", "..%2Fsecret.bin"}) {
        ASSERT_TRUE(anim3d_test::write_two_bone_gltf((dir / "models/sub").string(), "bad", uri));
        // Puts a good buffer exactly where "../secret.bin" leads, so the refusal must come from
        // the path and not from a missing file.
        fs::copy_file(dir / "models/sub/bad.bin", dir / "models/secret.bin", fs::copy_options::overwrite_existing);
        err.clear();
        // The absolute path names ok.bin, which exists in the right folder, and is still refused
        // for being absolute.
        EXPECT_FALSE(ModelImport::load_file((dir / "models/sub/bad.gltf").string(), err)) << uri;
        EXPECT_FALSE(err.empty());
    }
}

// Rewrites one accessor or joint of the model and loads it.
ModelSceneRef load_tampered(const fs::path& dir, const std::function<void(nlohmann::json&, anim3d_test::Blob&)>& edit) {
    anim3d_test::Blob b;
    nlohmann::json j = anim3d_test::two_bone_json(b);
    // The length, views and accessors are copied into j before edit runs. Damage to the structure
    // therefore has to go through j, while damage to the data goes through b.bytes, which is saved
    // afterwards.
    j["buffers"] = {{{"byteLength", b.bytes.size()}, {"uri", "t.bin"}}};
    j["bufferViews"] = b.views;
    j["accessors"] = b.accessors;
    edit(j, b);
    // The temporary streams close at the end of their statements, so both files are complete when
    // load_file opens them.
    std::ofstream(dir / "t.bin", std::ios::binary).write(reinterpret_cast<const char*>(b.bytes.data()), std::streamsize(b.bytes.size()));
    std::ofstream(dir / "t.gltf") << j.dump();
    std::string err;
    // The error text is dropped; callers see a refusal only as a null scene.
    return ModelImport::load_file((dir / "t.gltf").string(), err);
}

TEST_F(ModelImportTest, AccessorsAndJointsAreBoundsChecked) {
    LogCapture cap;
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&, anim3d_test::Blob&)> edit;
    };
    const Case cases[] = {
        {"count past the view", [](nlohmann::json& j, anim3d_test::Blob&) { j["accessors"][0]["count"] = 1000000; }},
        {"count that would wrap", [](nlohmann::json& j, anim3d_test::Blob&) { j["accessors"][0]["count"] = 4294967295u; }},
        {"offset past the view", [](nlohmann::json& j, anim3d_test::Blob&) { j["accessors"][0]["byteOffset"] = 1u << 30; }},
        {"huge stride", [](nlohmann::json& j, anim3d_test::Blob&) { j["bufferViews"][0]["byteStride"] = 200000; }},
        {"view past the buffer", [](nlohmann::json& j, anim3d_test::Blob&) { j["bufferViews"][0]["byteLength"] = 1u << 30; }},
        {"index past the vertices", [](nlohmann::json& j, anim3d_test::Blob& b) {
             // View 3 holds the indices. Changing its first byte to 200 makes the first index at
             // least 200, while the model has ten vertices.
             std::size_t off = j["bufferViews"][3]["byteOffset"];
             b.bytes[off] = 200;
         }},
    };
    for (const Case& c : cases) {
        ModelSceneRef s = load_tampered(dir, c.edit);
        if (!s) continue; // refused outright is fine too
        for (const ModelNode& n : s->nodes) {
            if (n.mesh) {
                // If the model loads at all, the damaged surface must be gone altogether rather
                // than shortened or partly filled.
                EXPECT_EQ(n.mesh->surface_count(), 0) << c.what;
            }
        }
    }
    // A weighted joint outside the skin leaves the surface unskinned.
    ModelSceneRef s = load_tampered(dir, [](nlohmann::json& j, anim3d_test::Blob& b) {
        // View 1 holds the joints. The first joint of the first vertex becomes 9, though the skin
        // has only joints 0 and 1.
        std::size_t off = j["bufferViews"][1]["byteOffset"];
        b.bytes[off] = 9;
    });
    ASSERT_TRUE(s);
    for (const ModelNode& n : s->nodes)
        if (n.kind == ModelNode::Kind::MESH) {
            ASSERT_TRUE(n.skin);
            // The node keeps its skin, but the skin has no weights for this surface.
            EXPECT_EQ(n.skin->surface_weights(0), nullptr);
        }
}

} // namespace

namespace {

TEST_F(ModelImportTest, TexturesFromBesideTheFileOrLeftOut) {
    Image img;
    img.width = img.height = 2;
    // Four opaque green pixels.
    img.rgba = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    ASSERT_EQ(save_png((dir / "green.png").string(), img), "");
    { std::ofstream(dir / "bad.png") << "not a png"; }
    // Pictures the image loader refuses: too wide, and a 16-bit PPM that the
    // system's stb reads past its buffer on.
    auto wide = encode_png(Image(MAX_IMAGE_SIDE + 1, 1));
    {
        // The picture is a valid PNG just one pixel over the width limit, so its size is the
        // reason for refusing it.
        std::ofstream(dir / "wide.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(wide.data()), std::streamsize(wide.size()));
    }
    {
        // The header reads as width 1, height 2 and maximum 2551. A maximum above 255 means two
        // bytes per sample, which makes it a 16-bit picture.
        std::ofstream(dir / "ppm16.ppm", std::ios::binary)
            << std::string("P6\n1 2\n2551 2\n255\n\x01\x02\x03\x04\x05\n\x01\x02\x03\x04\x05\x06", 30);
    }
    struct Case {
        const char* uri;
        bool loads, textured;
    };
    // A picture that is missing or refused costs only the texture, while a URI that leaves the
    // folder makes the whole model fail.
    for (const Case& c : {Case{"green.png", true, true}, Case{"missing.png", true, false},
                          Case{"bad.png", true, false}, Case{"wide.png", true, false},
                          Case{"ppm16.ppm", true, false}, Case{"../green.png", false, false}}) {
        // load_tampered saves the model into dir, so the plain names refer to the pictures written
        // there.
        ModelSceneRef s = load_tampered(dir, [&](nlohmann::json& j, anim3d_test::Blob&) {
            j["images"] = {{{"uri", c.uri}}};
            j["textures"] = {{{"source", 0}}};
            j["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", 0}};
        });
        ASSERT_EQ(bool(s), c.loads) << c.uri;
        if (!s) continue;
        for (const ModelNode& n : s->nodes) {
            if (!n.mesh) continue;
            auto m = std::dynamic_pointer_cast<StandardMaterial3D>(n.mesh->surface_material(0));
            ASSERT_TRUE(m);
            EXPECT_EQ(bool(m->albedo_texture()), c.textured) << c.uri;
            // Losing its texture must not turn the material into an unshaded one.
            EXPECT_TRUE(m->is_shaded());
        }
    }
}

} // namespace
