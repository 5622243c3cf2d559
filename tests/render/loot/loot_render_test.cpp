// Loot and the 2D slash on llvmpipe: the coin glyph, a chip, and a ring
// slash mid-life, checked at chosen pixels.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/canvas/canvas.hpp"
#include "engine/core/core.hpp"
#include "engine/io/image.hpp"
#include "engine/os/window.hpp"
#include "engine/render/render.hpp"
#include "scene/loot.hpp"
#include "scene/slash.hpp"
#include "support/render_fixture.hpp"

namespace {

constexpr int W = 320, H = 240;

using eng::test::Px;

class LootRender : public eng::test::OffscreenRenderTest<W, H, 8, eng::Node2D> {};

TEST_F(LootRender, CoinChipAndRingSlashShowWhereTheyStand) {
    auto coin = std::make_unique<tol::Loot>();
    coin->puppet = true; // hops in place
    coin->set_position({200, 120});
    scene->add_child(std::move(coin));
    auto chip = std::make_unique<tol::Loot>();
    chip->puppet = true;
    chip->kind = "chip";
    chip->set_position({260, 120});
    scene->add_child(std::move(chip));
    tol::Slash::Look look;
    look.ring = true;
    look.radius = 40;
    look.life = 10.0;
    look.color = eng::Color(1, 0, 0);
    tol::Slash::make(scene, {80, 120}, look);
    for (int i = 0; i < 120; ++i)
        tree.frame(1.0 / 60); // 2 s: landed; the ring at a fifth of its life
    render();

    // The coin disc, a few pixels above its foot point.
    const Px c = at(200, 115);
    EXPECT_GT(c.r, 200);
    EXPECT_GT(c.g, 150);
    EXPECT_LT(c.b, 150);
    // The chip diamond in its cyan glow.
    const Px d = at(260, 115);
    EXPECT_GT(d.g, 150);
    EXPECT_GT(d.b, 150);
    // The ring at radius 40 x (0.3 + 0.2), red, and nothing at its centre.
    const Px ring = at(100, 120);
    EXPECT_GT(ring.r, 140);
    EXPECT_LT(ring.g, 90);
    const Px centre = at(80, 120);
    EXPECT_LT(centre.r + centre.g + centre.b, 30);
    // Background far from everything.
    const Px bg = at(10, 10);
    EXPECT_LT(bg.r + bg.g + bg.b, 10);
}

// The swing's outer stroke takes its opacity from the life left alone, also
// for a translucent colour; the inner white stroke follows it.
TEST(SlashDrawList, OuterStrokeOpacityIsTheLifeLeft) {
    eng::SceneTree tree;
    eng::Node* scene = tree.set_current_scene(std::make_unique<eng::Node2D>("scene"));
    for (bool ring : {false, true}) {
        tol::Slash::Look look;
        look.ring = ring;
        look.life = 1.0;
        look.color = eng::Color(1, 0, 0, 0.5f);
        tol::Slash* s = tol::Slash::make(scene, {0, 0}, look);
        ASSERT_NE(s, nullptr);
        for (int i = 0; i < 15; ++i)
            tree.frame(1.0 / 60); // about a quarter of its life
        const float a = 1.0f - static_cast<float>(s->_clock);
        ASSERT_GT(a, 0.6f);
        ASSERT_LT(a, 0.9f);
        s->update_draw_list();
        const auto& cmds = s->draw_list().commands;
        ASSERT_EQ(cmds.size(), 2u) << (ring ? "ring" : "arc");
        EXPECT_EQ(cmds[0].kind, eng::DrawKind::ARC);
        EXPECT_NEAR(cmds[0].color.a, a, 1e-4f) << (ring ? "ring" : "arc");
        EXPECT_FLOAT_EQ(cmds[0].color.r, 1.0f);
        EXPECT_NEAR(cmds[0].width, 5.0f * a + 1.0f, 1e-3f);
        EXPECT_NEAR(cmds[1].color.a, (ring ? 0.7f : 0.85f) * a, 1e-4f);
        s->queue_free();
        tree.frame(1.0 / 60);
    }
}

} // namespace
