// FBX through Assimp: the test model converted to ASCII FBX by Assimp's own
// exporter (its binary FBX does not read back), then imported.
#include <filesystem>

#include <unistd.h>

#include <gtest/gtest.h>

#ifdef TOL_HAVE_ASSIMP
#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#endif

#include "engine/model/model.hpp"
#include "engine/scene3d/scene3d.hpp"
#include "support/temp_dir.hpp"
#include "unit/anim3d/two_bone_model.hpp"

namespace fs = std::filesystem;
using namespace eng;

// Writes the generated two-bone GLB into a temporary folder, lets Assimp turn it into ASCII FBX,
// and loads that through ModelImport::load_file. The instanced scene must still have the bone
// hierarchy, a mesh bound to both bones and the Bend clip. Each stage reads the file the stage
// before it wrote, so the order is fixed. A build without Assimp reports the test as skipped.
TEST(FbxImport, AsciiFbxGivesSkeletonSkinnedMeshAndClips) {
#ifndef TOL_HAVE_ASSIMP
    GTEST_SKIP() << "built without Assimp";
#else
    eng::test::TempDir tmp("anim3d_fbx_");
    const fs::path& dir = tmp.path;
    ASSERT_TRUE(anim3d_test::write_two_bone_glb((dir / "two_bone.glb").string()));
    {
        // The Importer owns the aiScene, so the export has to happen while imp is still in scope.
        Assimp::Importer imp;
        const aiScene* sc = imp.ReadFile((dir / "two_bone.glb").string(), 0);
        ASSERT_TRUE(sc) << imp.GetErrorString();
        Assimp::Exporter ex;
        ASSERT_EQ(ex.Export(sc, "fbxa", (dir / "two_bone.fbx").string()), AI_SUCCESS) << ex.GetErrorString();
    }
    std::string err;
    ModelSceneRef scene = ModelImport::load_file((dir / "two_bone.fbx").string(), err);
    ASSERT_TRUE(scene) << err;
    auto root = scene->instance();
    auto* skel = dynamic_cast<Skeleton3D*>(root->find_child("Skeleton3D"));
    ASSERT_TRUE(skel);
    // Bones are found by name, so the test does not depend on the order they come out in.
    int b0 = skel->find_bone("Bone0"), b1 = skel->find_bone("Bone1");
    ASSERT_GE(b0, 0);
    ASSERT_GE(b1, 0);
    EXPECT_EQ(skel->bone_parent(b1), b0);
    // Only the difference in height is compared, so an offset shared by both bones does not
    // matter.
    EXPECT_NEAR(skel->bone_global_rest(b1).origin.y - skel->bone_global_rest(b0).origin.y, 1.0f, 1e-3);
    MeshInstance3D* body = nullptr;
    for (Node* c : skel->get_children())
        if (auto* m = dynamic_cast<MeshInstance3D*>(c)) body = m;
    ASSERT_TRUE(body);
    const SkinBinding* b = Skeleton3D::binding_of(body);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->bones.size(), 2u);
    auto* ap = dynamic_cast<AnimationPlayer*>(root->find_child("AnimationPlayer"));
    ASSERT_TRUE(ap);
    EXPECT_TRUE(ap->has_animation("Bend"));
    // Textures: only from the file or beside it; none here, and none asked for.
#endif
}
