// GPU skinning on llvmpipe: the generated two-bone strip drawn straight and
// bent differs exactly where the bent bone's vertices went.
#include <filesystem>

#include <unistd.h>

#include "engine/core/log.hpp"
#include "engine/model/model.hpp"
#include "render/world3d/render_fixture.hpp"
#include "unit/anim3d/two_bone_model.hpp"

using namespace eng;
using namespace eng::test;
namespace fs = std::filesystem;

namespace {

struct SkinScene {
    SceneTree tree;
    World3D* world = World3D::main_of(&tree);
    GlWorldRenderer renderer{&tree};
    Camera3D* cam = nullptr;
    Skeleton3D* skel = nullptr;
    AnimationPlayer* player = nullptr;
    MeshInstance3D* body = nullptr;

    bool build() {
        world->environment.background = {0, 0, 0, 1};
        fs::path p = fs::temp_directory_path() / ("anim3d_render_" + std::to_string(::getpid()) + ".glb");
        anim3d_test::write_two_bone_glb(p.string());
        std::string err;
        ModelSceneRef scene = ModelImport::load_file(p.string(), err);
        fs::remove(p);
        if (!scene) return false;
        Node3D* model = tree.root()->add_child(scene->instance());
        skel = dynamic_cast<Skeleton3D*>(model->find_child("Skeleton3D"));
        player = dynamic_cast<AnimationPlayer*>(model->find_child("AnimationPlayer"));
        body = dynamic_cast<MeshInstance3D*>(model->find_child("Body"));
        if (!skel || !player || !body) return false;
        body->set_material_override(flat({1, 0, 0, 1}));
        // Bent vertices leave the bind-pose box; keep the strip drawn.
        body->set_custom_aabb(AABB({-2, -1, -1}, {4, 4, 2}));
        cam = tree.root()->add<Camera3D>("Cam");
        cam->set_orthogonal(3.0f, 0.1f, 100.0f);
        cam->look_at_from_position({0, 1, 10}, {0, 1, 0});
        cam->make_current();
        return true;
    }
    Image render(ColorTarget& t) {
        renderer.render_view(*world, *cam, t.size(), t.fbo(), {});
        return t.read();
    }
    Px at(const Image& img, glm::vec3 p, const ColorTarget& t) {
        glm::vec3 s = cam->project(p, glm::vec2(t.size()));
        return px(img, int(s.x), int(s.y));
    }
};

} // namespace

TEST(SkinnedRender, BentPoseDiffersWhereTheBentBoneIs) {
    REQUIRE_GL();
    SkinScene s;
    ASSERT_TRUE(s.build());
    LogCapture cap;
    ColorTarget t(128, 128);
    s.player->sample("Bend", 0.0);
    Image straight = s.render(t);
    s.player->sample("Bend", 1.0);
    Image bent = s.render(t);
    // Kept in the build tree for a look when this fails.
    save_png(out_path("anim3d_straight.png"), straight);
    save_png(out_path("anim3d_bent.png"), bent);
    EXPECT_TRUE(cap.warnings().empty()) << (cap.warnings().empty() ? "" : cap.warnings()[0]);

    struct Probe {
        glm::vec3 p;
        bool in_straight, in_bent;
    };
    for (const Probe& pr : {Probe{{0, 0.5f, 0}, true, true},       // Bone0's part stays
                            Probe{{0, 1.75f, 0}, true, false},     // the top half left here
                            Probe{{-0.75f, 1.12f, 0}, false, true}, // and lies here, turned left
                            Probe{{0.8f, 1.5f, 0}, false, false}}) {
        Px a = s.at(straight, pr.p, t), b = s.at(bent, pr.p, t);
        EXPECT_EQ(a.r > 128, pr.in_straight) << pr.p.x << "," << pr.p.y;
        EXPECT_EQ(b.r > 128, pr.in_bent) << pr.p.x << "," << pr.p.y;
    }
    // A rigid copy of the mesh (skin dropped) draws straight whatever the pose.
    s.skel->unbind_skin(s.body);
    Image rigid = s.render(t);
    EXPECT_GT(s.at(rigid, {0, 1.75f, 0}, t).r, 128);
    EXPECT_LT(s.at(rigid, {-0.75f, 1.12f, 0}, t).r, 128);
}

TEST(SkinnedRender, OutlineShellFollowsThePose) {
    REQUIRE_GL();
    SkinScene s;
    ASSERT_TRUE(s.build());
    s.world->environment.background = {1, 1, 1, 1};
    auto base = flat({1, 0, 0, 1});
    auto ink = std::make_shared<Material>(Shader::load("ink_outline"));
    ink->set_uniform("width_px", 4.0f);
    base->set_next_pass(ink);
    s.body->set_material_override(base);
    LogCapture cap;
    ColorTarget t(128, 128);
    s.player->sample("Bend", 1.0);
    Image bent = s.render(t);
    save_png(out_path("anim3d_bent_outline.png"), bent);
    // The skinned copy of the outline shader compiled.
    EXPECT_TRUE(cap.warnings().empty()) << (cap.warnings().empty() ? "" : cap.warnings()[0]);
    EXPECT_GT(s.at(bent, {-0.75f, 1.12f, 0}, t).r, 128);
    // Where the top half stood unbent there is neither body nor a shell left behind.
    Px left_behind = s.at(bent, {0, 1.75f, 0}, t);
    EXPECT_GT(left_behind.r + left_behind.g + left_behind.b, 700);
}
