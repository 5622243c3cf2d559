// Canvas items in a tree: redraw requests, drawing order (tree, y-sort, z,
// layers), visibility, modulate and batching.
#include <gtest/gtest.h>

#include "engine/canvas/canvas.hpp"
#include "engine/core/scene_tree.hpp"

namespace {

// Builds small trees of canvas items, turns them into a frame with the batcher and checks drawing
// order, vertices and batches. This node draws one filled rectangle and counts how often it is
// asked to, so it adds four vertices and makes redraws visible. An item's recorded commands are
// kept between builds until a redraw is requested, while the frame is filled anew by each build.
// Names identify items in the order tests, and vertex positions and colours are read from the
// frame after transforms and modulation.
class Box : public eng::Node2D {
public:
    explicit Box(std::string name, glm::vec2 size = {10, 10}, eng::Color c = eng::Color())
        : eng::Node2D(std::move(name)), size(size), color(c) {}
    int draws = 0;
    glm::vec2 size;
    eng::Color color;

protected:
    void _draw() override {
        ++draws;
        draw_rect({{0, 0}, size}, color);
    }
};

struct CanvasTree : ::testing::Test {
    eng::SceneTree tree;
    eng::CanvasBatcher batcher;
    // Reused by successive builds, each of which replaces its contents.
    eng::CanvasFrame frame;
    eng::Node* scene = nullptr;
    void SetUp() override { scene = tree.set_current_scene(std::make_unique<eng::Node>("scene")); }
    // Builds a frame and returns the item names in drawing order, back to front. Visible items
    // that draw nothing are listed too, such as a plain Node2D, but plain nodes and canvas layers
    // are not.
    std::vector<std::string> order() {
        batcher.build(tree.root(), {200, 100}, frame);
        std::vector<std::string> names;
        for (auto* i : batcher.last_order()) names.push_back(i->name());
        return names;
    }
};

TEST_F(CanvasTree, DrawRunsOnceUntilARedrawIsRequested) {
    auto* b = scene->add<Box>("b");
    batcher.build(tree.root(), {200, 100}, frame);
    batcher.build(tree.root(), {200, 100}, frame);
    EXPECT_EQ(b->draws, 1);
    b->queue_redraw();
    // Recording alone runs the pending draw; no frame has to be built.
    batcher.record(tree.root());
    EXPECT_EQ(b->draws, 2);
    EXPECT_EQ(b->draw_list().commands.size(), 1u) << "a redraw replaces the list";
}

TEST_F(CanvasTree, YSortOrdersChildrenByOriginNotByDrawOffset) {
    auto* world = scene->add<eng::Node2D>("world");
    world->set_y_sort_enabled(true);
    world->add<Box>("low")->set_position({0, 50});
    auto* high = world->add<Box>("high");
    high->set_position({0, 10});
    // Has the same y as "low", so the two keep their tree order, and the different x plays no
    // part.
    auto* tied = world->add<Box>("tied");
    tied->set_position({5, 50});
    // A sprite's drawing offset does not move it in the sort.
    auto* spr = world->add<eng::Sprite>("sprite");
    spr->set_position({0, 30});
    // Were the offset counted, the sprite would sort at y 130 and come last instead of at 30.
    spr->set_offset({0, 100});
    EXPECT_EQ(order(), (std::vector<std::string>{"world", "high", "sprite", "low", "tied"}));
    // Without y-sort the children return to the order in which they were added.
    world->set_y_sort_enabled(false);
    EXPECT_EQ(order(), (std::vector<std::string>{"world", "low", "high", "tied", "sprite"}));
}

TEST_F(CanvasTree, ZIndexIsRelativeToTheParentUnlessAbsolute) {
    auto* a = scene->add<Box>("a");
    a->set_z_index(10);
    auto* child = a->add<Box>("a_child");
    // Drawn at 5 against its parent's 10, so a child can end up behind its parent.
    child->set_z_index(-5); // 5 in total
    auto* b = scene->add<Box>("b");
    b->set_z_index(7);
    auto* abs_child = b->add<Box>("b_abs");
    // Taken relative to its parent it would total 8 and draw after "b"; as an absolute value of 1
    // it draws before.
    abs_child->set_z_as_relative(false);
    abs_child->set_z_index(1);
    scene->add<Box>("zero");
    EXPECT_EQ(order(), (std::vector<std::string>{"zero", "b_abs", "a_child", "b", "a"}));
    // Values beyond the range are clamped, not rejected.
    a->set_z_index(100000);
    EXPECT_EQ(a->z_index(), eng::CANVAS_ITEM_Z_MAX);
}

TEST_F(CanvasTree, HiddenItemsHideTheirSubtreeAndLayersDrawByNumber) {
    auto* hidden = scene->add<Box>("hidden");
    hidden->add<Box>("under_hidden");
    hidden->hide();
    auto* hud = scene->add<eng::CanvasLayer>("hud");
    hud->set_layer(5);
    hud->add<Box>("on_hud");
    auto* back = scene->add<eng::CanvasLayer>("back");
    // Added after the other layer yet drawn first: the layer number decides, and the default
    // canvas falls between -1 and 5.
    back->set_layer(-1);
    back->add<Box>("behind");
    scene->add<Box>("world_item");
    EXPECT_EQ(order(), (std::vector<std::string>{"behind", "world_item", "on_hud"}));
    EXPECT_FALSE(hidden->child(0) && dynamic_cast<eng::CanvasItem*>(hidden->child(0))->is_visible_in_tree());
}

TEST_F(CanvasTree, ModulateTintsChildrenAndSelfModulateOnlyItself) {
    auto* parent = scene->add<Box>("p");
    parent->set_modulate(eng::Color(0.5f, 1, 1, 1));
    parent->set_self_modulate(eng::Color(1, 0.5f, 1, 1));
    auto* child = parent->add<Box>("c");
    child->set_position({50, 0});
    child->set_modulate(eng::Color(4, 4, 4, 1)); // over-bright
    batcher.build(tree.root(), {200, 100}, frame);
    // Two boxes of four vertices each, the parent's first, so the child's start at index 4.
    ASSERT_EQ(frame.vertices.size(), 8u);
    eng::Color pc = frame.vertices[0].color, cc = frame.vertices[4].color;
    // The parent combines both tints: red 0.5 from modulate and green 0.5 from self-modulate. The
    // child inherits just the first, so its red is 0.5 * 4 = 2 and its green stays 4.
    EXPECT_EQ(pc, eng::Color(0.5f, 0.5f, 1, 1));
    EXPECT_EQ(cc, eng::Color(2, 4, 4, 1)) << "colours above 1 are kept for the shader";
    EXPECT_EQ(frame.vertices[4].pos, glm::vec2(50, 0));
}

TEST_F(CanvasTree, TransformsComposeThroughParentsAndLayers) {
    auto* layer = scene->add<eng::CanvasLayer>("hud");
    layer->set_scale({2, 2});
    layer->set_offset({100, 0});
    auto* parent = layer->add<eng::Node2D>("p");
    parent->set_position({10, 10});
    parent->set_scale({3, 3});
    auto* box = parent->add<Box>("b");
    box->set_position({1, 1});
    // The global position stops at the layer: 10 + 3 * 1 = 13. The layer's own scale and offset
    // come in for the screen position, 100 + 2 * 13 = 126.
    EXPECT_EQ(box->global_position(), glm::vec2(13, 13));
    glm::mat3 screen = box->get_global_transform_with_canvas();
    EXPECT_EQ(eng::xform_point(screen, {0, 0}), glm::vec2(126, 26));
    // Solves for the local position through the parent: (40 - 10) / 3 = 10.
    box->set_global_position({40, 40});
    EXPECT_NEAR(box->position().x, 10, 1e-4f);
    EXPECT_NEAR(box->position().y, 10, 1e-4f);
    batcher.build(tree.root(), {200, 100}, frame);
    EXPECT_NEAR(frame.vertices[0].pos.x, 100 + 2 * 40, 1e-3f);
    EXPECT_NEAR(frame.vertices[0].pos.y, 80, 1e-3f);
}

TEST_F(CanvasTree, ManyItemsWithOneTextureAndTextMakeFewBatches) {
    eng::Image img(4, 4);
    auto tex = eng::Texture::from_image(img);
    for (int i = 0; i < 200; ++i) {
        auto* s = scene->add<eng::Sprite>();
        s->set_texture(tex);
        s->set_position({float(i), 0});
    }
    batcher.build(tree.root(), {200, 100}, frame);
    EXPECT_EQ(frame.batches.size(), 1u);
    EXPECT_EQ(frame.objects, 200);
    // Two triangles per sprite.
    EXPECT_EQ(frame.primitives, 400);

    // Panels and their labels alternate; plain colour shares the font page's batch.
    class Panel : public eng::Node2D {
        void _draw() override {
            draw_rect({0, 0, 50, 20}, eng::Color(0.2f, 0.2f, 0.2f));
            draw_string(eng::Font::default_font(), {2, 14}, "label", eng::HAlign::LEFT, -1, 12);
        }
    };
    // A separate tree keeps the 200 sprites out of this count.
    eng::SceneTree t2;
    auto* s2 = t2.set_current_scene(std::make_unique<eng::Node>());
    for (int i = 0; i < 50; ++i) s2->add<Panel>();
    batcher.build(t2.root(), {200, 100}, frame);
    EXPECT_EQ(frame.batches.size(), 1u);
    // Objects count items, not draw commands: each panel issues two.
    EXPECT_EQ(frame.objects, 50);
}

TEST_F(CanvasTree, ClippedChildrenGetAScissorBatch) {
    class Clip : public eng::Node2D {
    public:
        // Given in the item's own space; the node's position moves it to (10, 10) on screen.
        eng::Rect2 get_clip_rect() const override { return {0, 0, 20, 20}; }
    };
    auto* c = scene->add<Clip>();
    c->set_position({10, 10});
    c->set_clip_children(true);
    c->add<Box>("inside");
    // Leaving the clipped subtree changes the scissor state, which forces a second batch even for
    // the same plain colour.
    scene->add<Box>("outside");
    batcher.build(tree.root(), {200, 100}, frame);
    ASSERT_EQ(frame.batches.size(), 2u);
    EXPECT_TRUE(frame.batches[0].clip);
    EXPECT_EQ(frame.batches[0].clip_rect, eng::Rect2(10, 10, 20, 20));
    EXPECT_FALSE(frame.batches[1].clip);
}

TEST_F(CanvasTree, TextMeasuresTheSameAtEveryLayerScaleAndSnapsToPixels) {
    class Label : public eng::Node2D {
        void _draw() override { draw_string(eng::Font::default_font(), {0, 20}, "Wave", eng::HAlign::LEFT, -1, 10); }
    };
    auto font = eng::Font::default_font();
    ASSERT_TRUE(font);
    float w = font->string_width("Wave", 10);
    // Fractional scales are included because they are where glyph edges would otherwise fall
    // between pixels.
    for (float scale : {0.6f, 1.0f, 1.37f, 2.0f}) {
        eng::SceneTree t;
        auto* s = t.set_current_scene(std::make_unique<eng::Node>());
        auto* layer = s->add<eng::CanvasLayer>();
        layer->set_scale({scale, scale});
        layer->add<Label>();
        batcher.build(t.root(), {200, 100}, frame);
        // Four glyphs of four vertices each.
        ASSERT_EQ(frame.vertices.size(), 16u);
        // Vertex 13 belongs to the last glyph's quad, 12 to 15, and lies on its right side.
        float left = frame.vertices[0].pos.x, right = frame.vertices[13].pos.x;
        // Screen extent follows the measured width times the scale (glyph bearings aside).
        EXPECT_NEAR(right - left, w * scale, 2.5f) << scale;
        for (auto& v : frame.vertices) {
            EXPECT_EQ(v.pos.x, std::round(v.pos.x));
            EXPECT_EQ(v.pos.y, std::round(v.pos.y));
        }
    }
}

TEST_F(CanvasTree, TextIsCutAtItsWidth) {
    class Label : public eng::Node2D {
        void _draw() override {
            draw_string(eng::Font::default_font(), {0, 20}, "a long line of text", eng::HAlign::LEFT, 40, 12);
        }
    };
    scene->add<Label>();
    batcher.build(tree.root(), {200, 100}, frame);
    // An empty frame would let the loop below pass without checking anything.
    ASSERT_FALSE(frame.vertices.empty());
    for (auto& v : frame.vertices) EXPECT_LE(v.pos.x, 40.0f);
}

} // namespace
