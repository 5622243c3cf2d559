// Creature views on llvmpipe: a monster stands on the ground with its top at
// its table height, flashes white when hit, and a five-star pet has its gold
// ring under its feet.
#include <cmath>

#include "creatures/monster_view.hpp"
#include "creatures/pet_view.hpp"
#include "engine/core/log.hpp"
#include "engine/model/model.hpp"
#include "render/world3d/render_fixture.hpp"
#include "world/world3d_view.hpp"

using namespace eng;
using namespace eng::test;

namespace {

constexpr int SIZE = 128;

class CreatureRender : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!gl_window()) GTEST_SKIP() << "no GL context from the offscreen driver";
        t = std::make_unique<ColorTarget>(SIZE, SIZE);
        world = World3D::main_of(&tree);
        world->environment.background = {0, 0, 1, 1};
        tree.root()->add<tol::World3DView>();
        cam = tree.root()->add<Camera3D>("TestCam");
    }
    Image draw(const std::string& name) {
        GlWorldRenderer renderer{&tree};
        renderer.render_view(*world, *cam, t->size(), t->fbo(), {});
        Image img = t->read();
        save_png(out_path("creatures_" + name + ".png"), img);
        return img;
    }
    static bool background(Px p) { return p.b > 200 && p.r < 60 && p.g < 60; }

    SceneTree tree;
    World3D* world = nullptr;
    Camera3D* cam = nullptr;
    std::unique_ptr<ColorTarget> t; // after the GL context
};

TEST_F(CreatureRender, AMonsterStandsAtItsHeightAndFlashes) {
    for (const char* kind : {"field_clipper", "ploughback", "moss_mandible", "hauler_nine"}) {
        SCOPED_TRACE(kind);
        const double h = tol::MonsterView::MODELS.at(kind).height;
        const float view = float(h) * 1.5f; // metres shown top to bottom, centred at h / 2
        cam->set_orthogonal(view, 0.1f, 100.0f);
        cam->look_at_from_position({0.0f, float(h) / 2.0f, 10.0f}, {0.0f, float(h) / 2.0f, 0.0f});
        tol::MonsterView v(kind);
        v.face({0.0f, 1.0f});
        Image img = draw(std::string("monster_") + kind);
        int top = -1, bottom = -1;
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x)
                if (!background(px(img, x, y))) {
                    if (top < 0) top = y;
                    bottom = y;
                }
        ASSERT_GE(top, 0);
        auto height_at = [&](int row) {
            return float(h) / 2.0f + view / 2.0f - (float(row) + 0.5f) * view / SIZE;
        };
        EXPECT_NEAR(height_at(top), h, 0.06 * h);
        EXPECT_NEAR(height_at(bottom), 0.0, 0.06 * h);

        // A hit flash lights the body up, and it is gone when the flash is over;
        // the clip is held so that only the flash changes the picture.
        v.player()->pause();
        auto light = [&](const Image& im) {
            long sum = 0;
            for (int y = 0; y < SIZE; ++y)
                for (int x = 0; x < SIZE; ++x)
                    if (!background(px(im, x, y))) sum += px(im, x, y).r + px(im, x, y).g + px(im, x, y).b;
            return sum;
        };
        const long before = light(img);
        v.flash();
        EXPECT_GT(light(draw(std::string("flash_") + kind)), before * 13 / 10);
        for (int i = 0; i < 12; ++i)
            tree.frame(1.0 / 60.0);
        EXPECT_NEAR(double(light(draw(std::string("after_") + kind))), double(before), before * 0.02);
        v.free_view();
    }
}

TEST_F(CreatureRender, AFiveStarPetHasItsGoldRing) {
    auto* owner = tree.root()->add<Node2D>("Owner");
    auto* pet = tree.root()->add<tol::PetView>();
    ASSERT_TRUE(pet->setup(owner, "moss_pup", 5));
    const glm::vec3 at = pet->view()->anchor()->position();
    // From straight above, 2 m across.
    cam->set_orthogonal(2.0f, 0.1f, 100.0f);
    cam->look_at_from_position(at + glm::vec3(0, 20, 0), at, {0, 0, -1});
    Image img = draw("pet_five_stars");
    // The gold ring at 0.47 m, seen on the diagonals between the sparkles and motes.
    int gold = 0;
    for (int k = 0; k < 4; ++k) {
        const double a = M_PI / 4 + k * M_PI / 2, r = 0.47 / 2.0 * SIZE;
        const Px p = px(img, int(SIZE / 2 + r * std::cos(a)), int(SIZE / 2 + r * std::sin(a)));
        gold += p.r > 200 && p.g > 150 && p.g < 230 && p.b < 130;
    }
    EXPECT_EQ(gold, 4);
}

} // namespace
