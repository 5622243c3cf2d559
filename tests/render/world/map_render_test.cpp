// A built map drawn on llvmpipe: at every look level it sets only declared
// uniforms, props lose their outlines at level 1 and stand where their map
// position says.
#include <cmath>

#include "engine/core/log.hpp"
#include "render/world3d/render_fixture.hpp"
#include "unit/world/map_fixture.hpp"

using eng::Json;
using tol::MapBuilder;
using tol::World3DView;

namespace {

const glm::ivec2 SIZE(320, 180);

class MapRender : public tol::testing::MapFixture {
  protected:
    void SetUp() override {
        MapFixture::SetUp();
        world = eng::World3D::main_of(&tree);
        world->environment.background = {0, 0, 0, 1};
        // Without a GL window the renderer and target stay null, so a test must pass REQUIRE_GL
        // before it calls render().
        if (!eng::test::gl_window()) return;
        renderer = std::make_unique<eng::GlWorldRenderer>(&tree);
        target = std::make_unique<eng::test::ColorTarget>(SIZE.x, SIZE.y);
    }
    void TearDown() override {
        // The renderer was given a pointer to the tree, so it and the target are released before
        // the base fixture tears down. Resetting them is harmless when SetUp stopped early.
        target.reset();
        renderer.reset();
        MapFixture::TearDown();
    }
    // The camera as the view places it for a canvas whose origin is at the
    // middle of the target.
    eng::Image render() {
        glm::mat3 t(1.0f);
        // The third column is the translation: it moves the canvas origin to (160, 90), the middle
        // of the 320 x 180 target. pixel() adds the same offset, so canvas (10, -20) is read at
        // (170, 70); change both together.
        t[2] = glm::vec3(SIZE.x / 2.0f, SIZE.y / 2.0f, 1.0f);
        auto fit = World3DView::fit_camera(t, glm::vec2(SIZE));
        view->cam->set_size(static_cast<float>(fit->size));
        view->cam->look_at_from_position(fit->position, fit->focus, glm::vec3(0, 1, 0));
        renderer->render_view(*world, *world->camera(), SIZE, target->fbo(), {});
        return target->read();
    }
    // The target pixel of a canvas point.
    static glm::ivec2 pixel(glm::vec2 canvas) { return glm::ivec2(glm::round(canvas)) + SIZE / 2; }
    // Ink-dark pixels in a box around a target pixel.
    static int dark_around(const eng::Image& img, glm::ivec2 c, int r) {
        // The background is black and would count as ink, so the box must lie wholly over drawn
        // ground. It is clipped to the target, and its right and lower edges are excluded.
        int n = 0;
        for (int y = std::max(0, c.y - r); y < std::min(SIZE.y, c.y + r); ++y)
            for (int x = std::max(0, c.x - r); x < std::min(SIZE.x, c.x + r); ++x) {
                const eng::test::Px p = eng::test::px(img, x, y);
                n += p.r < 30 && p.g < 30 && p.b < 30;
            }
        return n;
    }

    eng::World3D* world = nullptr;
    std::unique_ptr<eng::GlWorldRenderer> renderer;
    std::unique_ptr<eng::test::ColorTarget> target;
};

using WorldLookRender = MapRender;

TEST_F(WorldLookRender, AMapAtEveryLookLevelSetsOnlyDeclaredUniforms) {
    REQUIRE_GL();
    model("models/props/terran_home/crystal_cluster.glb", box(1, 2, 1));
    model("models/props/terran_home/alien_tree.glb", box(1, 5, 1));
    // A blended material, so that the transparent drawing path is covered as well as the opaque
    // one.
    eng::test::BoxModel glass = box(2, 1, 2);
    glass.blend = true;
    model("models/props/kits2/glass.glb", glass);
    model("models/props/mapx/crucible_prop_capture_beacon.glb", box(2, 7, 2));
    for (const char* p :
         {"art/maps/mapx_ground.png", "art/maps/mapx_splat_a.png", "art/maps/mapx_splat_b.png",
          "art/maps/mapx_plaza.png", "art/ground/detail_grass.png", "art/ground/detail_water.png"})
        picture(p);
    // No model is registered here for "ghost", so the build has to succeed without it, and without
    // a warning, since any captured warning fails the test.
    json("data/map_mapx.json", Json::parse(R"({"size": [60, 60], "town": {"center": [0, 0], "radius": 4},
        "props": [{"id": "crucible_prop_capture_beacon", "pos": [4, 2]}, {"id": "alien_tree", "pos": [-4, 0]},
                  {"id": "ghost", "pos": [0, 4]}],
        "portals": [{"id": "p", "pos": [-6, -3]}]})"));
    json("data/map_mapx_kit.json",
         Json::parse(R"({"props": [{"m": "crystal_cluster", "pos": [2, -2], "size": [1, 1, 2]},
        {"m": "alien_tree", "pos": [6, -2], "size": [1, 1, 5]}, {"m": "glass", "pos": [-2, -2], "size": [2, 2, 1]},
        {"m": "glass", "pos": [-2, 2], "size": [8, 8, 8]}]})"));
    // Capturing starts before the build, so warnings from loading count as well as those from the
    // frames.
    eng::LogCapture log;
    ASSERT_TRUE(build("mapx"));
    // Makes sure the ground really uses the detail shader; otherwise the frames below would say
    // nothing about its uniforms.
    EXPECT_EQ(view->ground->material_override()->shader()->name(), World3DView::DETAIL_SHADER);
    auto* fig = view->actors->add<eng::Node3D>("Figure");
    World3DView::add_blob(fig, 0.6);
    // The position repeats that of the capture beacon in the JSON above.
    map.set_beacon_owner({4, 2}, "zyra");
    // Nine frames, one for each pair of levels; the wind is off in the three with ink level 1. The
    // loop does not step the tree, so blobs and fading are updated by hand after the levels
    // change.
    for (int ink = 0; ink <= 2; ++ink)
        for (int shadow = 0; shadow <= 2; ++shadow) {
            World3DView::set_ink_level(ink);
            World3DView::set_shadow_level(shadow);
            World3DView::set_wind(ink == 1 ? 0.0 : 1.0);
            view->_update_blobs();
            view->_update_fade();
            const eng::Image img = render();
            if (ink == 2 && shadow == 2) eng::save_png(eng::test::out_path("world_map_look.png"), img);
        }
    for (const std::string& w : log.warnings())
        ADD_FAILURE() << w;
}

TEST_F(WorldLookRender, PropsLoseOutlinesAtLevelOneAndStandAtTheirMapPosition) {
    REQUIRE_GL();
    eng::test::BoxModel red = box(2, 2, 2);
    red.colour = {0.9f, 0.1f, 0.1f, 1.0f};
    model("models/props/kits2/red_block.glb", red);
    picture("art/maps/mapx_ground.png");
    json("data/map_mapx.json",
         Json::parse(R"({"size": [60, 60], "props": [{"id": "red_block", "pos": [3, -2]}],
        "prop_catalog": [{"id": "red_block", "size": [2, 2, 2]}]})"));
    ASSERT_TRUE(build("mapx"));
    // Shadows are off because dark_around cannot tell a dark shadow from an outline.
    World3DView::set_shadow_level(0);
    World3DView::set_ink_level(2);
    const glm::ivec2 foot = pixel(MapBuilder::m2c(glm::vec2(3, -2)));
    const eng::Image inked = render();
    // Just above the prop's foot on the canvas lies the prop itself.
    const eng::test::Px body = eng::test::px(inked, foot.x, foot.y - 4);
    EXPECT_GT(body.r, 150);
    EXPECT_LT(body.g, 80);
    // The centre is 30 pixels above the foot, so with a radius of 50 the box runs from 80 pixels
    // above it to 19 below and takes in the prop's outline.
    const int rim = dark_around(inked, foot - glm::ivec2(0, 30), 50);
    EXPECT_GT(rim, 20);
    World3DView::set_ink_level(1);
    EXPECT_EQ(dark_around(render(), foot - glm::ivec2(0, 30), 50), 0);
    // Going back to level 2 shows that the outlines return and that level 1 did not remove them
    // for good.
    World3DView::set_ink_level(2);
    EXPECT_GT(dark_around(render(), foot - glm::ivec2(0, 30), 50), 20);
}

} // namespace
