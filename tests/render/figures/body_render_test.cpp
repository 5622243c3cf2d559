// The generated hero bodies on llvmpipe: each stands with its feet on its
// origin and is about 1.8 m tall, in the rest pose and in every clip.
#include "engine/core/log.hpp"
#include "engine/model/model.hpp"
#include "figures/appearance.hpp"
#include "figures/paper_doll.hpp"
#include "render/world3d/render_fixture.hpp"

using namespace eng;
using namespace eng::test;

namespace {

constexpr int SIZE = 128;
constexpr float VIEW = 2.4f; // metres shown top to bottom, centred 1 m up

// The lowest and highest rows that are not the background.
std::pair<int, int> extent(const Image& img) {
    int top = -1, bottom = -1;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const Px p = px(img, x, y);
            if (p.b < 200 || p.r > 60 || p.g > 60) {
                if (top < 0) top = y;
                bottom = y;
            }
        }
    return {top, bottom};
}

float height_at_row(int row) {
    return 1.0f + VIEW / 2.0f - (float(row) + 0.5f) * VIEW / float(SIZE);
}

TEST(BodyRender, FeetOnTheOriginInEveryClip) {
    REQUIRE_GL();
    for (const char* race : tol::PaperDoll::RACES) {
        SCOPED_TRACE(race);
        SceneTree tree;
        World3D* world = World3D::main_of(&tree);
        world->environment.background = {0, 0, 1, 1};
        GlWorldRenderer renderer{&tree};
        LogCapture cap;
        ModelSceneRef scene = ModelImport::load(tol::Appearance::body_path(race));
        ASSERT_TRUE(scene);
        Node3D* model = tree.root()->add_child(scene->instance());
        auto* player = dynamic_cast<AnimationPlayer*>(model->find_child("AnimationPlayer"));
        ASSERT_TRUE(player);
        auto* cam = tree.root()->add<Camera3D>("Cam");
        cam->set_orthogonal(VIEW, 0.1f, 100.0f);
        cam->look_at_from_position({1.5f, 1.0f, 6.0f}, {0, 1.0f, 0});
        cam->make_current();
        ColorTarget t(SIZE, SIZE);
        for (const char* clip : {"idle", "run", "attack"}) {
            SCOPED_TRACE(clip);
            player->sample(clip, 0.1);
            renderer.render_view(*world, *cam, t.size(), t.fbo(), {});
            Image img = t.read();
            save_png(out_path(std::string("figure_body_") + race + "_" + clip + ".png"), img);
            auto [top, bottom] = extent(img);
            ASSERT_GE(top, 0);
            EXPECT_NEAR(height_at_row(bottom), 0.0f, 0.08f);
            EXPECT_NEAR(height_at_row(top), 1.8f, 0.15f);
        }
        EXPECT_TRUE(cap.warnings().empty()) << (cap.warnings().empty() ? "" : cap.warnings()[0]);
    }
}

// Armour pieces share the body's rest pose, so drawn over the body in its
// rest pose they sit on it: the suit keeps the figure's height and feet.
TEST(BodyRender, SuitSitsOnTheBody) {
    REQUIRE_GL();
    SceneTree tree;
    World3D* world = World3D::main_of(&tree);
    world->environment.background = {0, 0, 1, 1};
    GlWorldRenderer renderer{&tree};
    LogCapture cap;
    for (const char* rel : {"models/terran/body.gltf", "models/terran/t3_heavy/full.gltf",
                            "models/terran/t3_heavy/back.gltf"}) {
        ModelSceneRef scene = ModelImport::load(rel);
        ASSERT_TRUE(scene) << rel;
        tree.root()->add_child(scene->instance());
    }
    auto* cam = tree.root()->add<Camera3D>("Cam");
    cam->set_orthogonal(VIEW, 0.1f, 100.0f);
    cam->look_at_from_position({-3.0f, 1.0f, -5.0f}, {0, 1.0f, 0});
    cam->make_current();
    ColorTarget t(SIZE, SIZE);
    renderer.render_view(*world, *cam, t.size(), t.fbo(), {});
    Image img = t.read();
    save_png(out_path("figure_body_terran_suit.png"), img);
    auto [top, bottom] = extent(img);
    ASSERT_GE(top, 0);
    EXPECT_NEAR(height_at_row(bottom), 0.0f, 0.08f);
    EXPECT_NEAR(height_at_row(top), 1.85f, 0.15f);
    EXPECT_TRUE(cap.warnings().empty()) << (cap.warnings().empty() ? "" : cap.warnings()[0]);
}

} // namespace
