// Sprites and textures: placement, frames, flips, regions, repeat, and the
// loader's cache of missing files.
#include <gtest/gtest.h>

#include "engine/canvas/canvas.hpp"
#include "engine/core/scene_tree.hpp"

namespace {

// Places one sprite with a 64 x 32 picture in a fresh tree, so each fixture test changes the
// sprite, calls build and reads the resulting vertices from frame. The tree owns the sprite and s
// only points to it. Changes made after build do not show in frame until it is called again. The
// Texture tests work without the fixture, on the loader and on the dirty area directly.
struct SpriteTest : ::testing::Test {
    eng::SceneTree tree;
    eng::CanvasBatcher batcher;
    eng::CanvasFrame frame;
    eng::Sprite* s = nullptr;
    void SetUp() override {
        auto* scene = tree.set_current_scene(std::make_unique<eng::Node>());
        s = scene->add<eng::Sprite>();
        s->set_texture(eng::Texture::from_image(eng::Image(64, 32)));
    }
    void build() { batcher.build(tree.root(), {200, 100}, frame); }
};

TEST_F(SpriteTest, CentredOffsetAndFrames) {
    s->set_position({100, 50});
    s->set_offset({0, -16});
    s->set_hframes(4);
    s->set_frame(2);
    // Four frames make each 64 / 4 = 16 px wide. Centring gives (-8, -16), and the offset moves
    // the top up to -32.
    EXPECT_EQ(s->get_rect(), eng::Rect2(-8, -32, 16, 32));
    build();
    ASSERT_EQ(frame.vertices.size(), 4u);
    EXPECT_EQ(frame.vertices[0].pos, glm::vec2(92, 18));
    EXPECT_EQ(frame.vertices[2].pos, glm::vec2(108, 50));
    // Frame 2 starts at 32 of 64 px and ends at 48, hence 0.5 to 0.75.
    EXPECT_FLOAT_EQ(frame.vertices[0].uv.x, 0.5f);
    EXPECT_FLOAT_EQ(frame.vertices[2].uv.x, 0.75f);
    // A frame past the end is clamped to the last one, not wrapped round.
    s->set_frame(99);
    EXPECT_EQ(s->frame(), 3);
}

TEST_F(SpriteTest, FlipSwapsTheTextureAcrossTheSameRect) {
    s->set_centered(false);
    s->set_flip_h(true);
    build();
    ASSERT_EQ(frame.vertices.size(), 4u);
    // The left edge shows the right side of the picture.
    float left = std::min(frame.vertices[0].pos.x, frame.vertices[1].pos.x);
    // The vertex is found by its position, so the check does not depend on which corner a flipped
    // quad starts from.
    const auto& at_left = frame.vertices[0].pos.x == left ? frame.vertices[0] : frame.vertices[1];
    EXPECT_EQ(left, 0.0f);
    EXPECT_FLOAT_EQ(at_left.uv.x, 1.0f);
    EXPECT_EQ(frame.primitives, 2);
}

TEST_F(SpriteTest, RegionBeyondARepeatingTextureTiles) {
    auto ground = eng::Texture::from_image(eng::Image(32, 32), true, true);
    s->set_texture(ground);
    s->set_centered(false);
    s->set_region_enabled(true);
    s->set_region_rect({0, 0, 320, 64});
    build();
    ASSERT_EQ(frame.vertices.size(), 4u);
    // 320 / 32 = 10 repeats across and 64 / 32 = 2 down. Tiling comes from texture coordinates
    // above 1 on a single quad, not from more vertices.
    EXPECT_FLOAT_EQ(frame.vertices[2].uv.x, 10.0f);
    EXPECT_FLOAT_EQ(frame.vertices[2].uv.y, 2.0f);
    EXPECT_EQ(frame.vertices[2].pos, glm::vec2(320, 64));
}

TEST(Texture, MissingFilesAreNullAndRemembered) {
    EXPECT_EQ(eng::Texture::load("art/no_such_picture.png"), nullptr);
    EXPECT_EQ(eng::Texture::load("art/no_such_picture.png"), nullptr);
    eng::Texture::clear_cache();
}

TEST(Texture, DirtyAreasMergeAndAreTakenOnce) {
    eng::Texture t(eng::Image(16, 16));
    int x, y, w, h;
    // A new texture starts wholly dirty, and taking the area clears it.
    ASSERT_TRUE(t.take_dirty(x, y, w, h));
    EXPECT_EQ(w, 16);
    EXPECT_FALSE(t.take_dirty(x, y, w, h));
    auto v = t.version();
    t.mark_dirty(2, 3, 4, 4);
    // The two areas span x 2 to 12 and y 1 to 7, so the merged box is 10 x 6 and also covers
    // pixels that neither call marked.
    t.mark_dirty(10, 1, 2, 2);
    EXPECT_GT(t.version(), v);
    ASSERT_TRUE(t.take_dirty(x, y, w, h));
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 1);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 6);
    t.mark_dirty(12, 12, 50, 50); // clipped to the picture
    ASSERT_TRUE(t.take_dirty(x, y, w, h));
    // From x = 12 only 16 - 12 = 4 columns remain.
    EXPECT_EQ(w, 4);
}

} // namespace
