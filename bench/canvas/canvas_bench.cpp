// Canvas batching cost per frame: 10,000 sprites and 2,000 outlined text
// labels, with draw lists kept (the usual frame) and all re-recorded.
#include <benchmark/benchmark.h>

#include "engine/canvas/canvas.hpp"
#include "engine/core/scene_tree.hpp"

namespace {

// A text item whose string is built once in the constructor, so recording it again costs the
// drawing call and not the formatting. The number makes the texts differ from label to label.
class Label : public eng::Node2D {
public:
    explicit Label(int n) : eng::Node2D("Label"), _text("Hero " + std::to_string(n)) {}

protected:
    void _draw() override {
        draw_string_outlined(eng::Font::default_font(), {0, 0}, _text, eng::HAlign::CENTER, 120, 10,
                             eng::Color(1, 1, 1), 3, eng::Color(0.1f, 0.05f, 0.15f));
    }

private:
    std::string _text;
};

// The tree owns the nodes; sprites and labels are plain pointers into it, valid as long as the
// tree keeps them. Sprites sit under a y-sorted world, labels on a canvas layer of their own,
// outside that sort.
struct Scene {
    eng::SceneTree tree;
    std::vector<eng::Sprite*> sprites;
    std::vector<Label*> labels;
    Scene(int n_sprites, int n_labels) {
        auto* root = tree.set_current_scene(std::make_unique<eng::Node>("scene"));
        auto* world = root->add<eng::Node2D>("world");
        world->set_y_sort_enabled(true);
        std::vector<std::shared_ptr<eng::Texture>> textures;
        for (int t = 0; t < 4; ++t) textures.push_back(eng::Texture::from_image(eng::Image(32, 32)));
        for (int i = 0; i < n_sprites; ++i) {
            auto* s = world->add<eng::Sprite>();
            // Actors share a few sheets; y-sort interleaves them.
            s->set_texture(textures[std::size_t(i % 4 == 0 ? 1 : 0)]);
            // Fixed multipliers scatter the sprites the same way on every run: sprite 100 lands at
            // (1140, 260). Neighbours in y therefore come from distant indexes, which mixes the
            // two textures in drawing order.
            s->set_position({float((i * 37) % 1280), float((i * 53) % 720)});
            sprites.push_back(s);
        }
        auto* hud = root->add<eng::CanvasLayer>("hud");
        for (int i = 0; i < n_labels; ++i) {
            auto* l = hud->add<Label>(i);
            l->set_position({float((i * 61) % 1200), float((i * 29) % 700)});
            labels.push_back(l);
        }
    }
};

void BM_BatchFrame(benchmark::State& state) {
    Scene scene(int(state.range(0)), int(state.range(1)));
    eng::CanvasBatcher batcher;
    eng::CanvasFrame frame;
    batcher.build(scene.tree.root(), {1280, 720}, frame); // records once, warms the glyph atlas
    float t = 0;
    for (auto _ : state) {
        // Things move every frame; moving needs no redraw.
        t += 1.0f;
        // Moves every seventh sprite, 1,429 of 10,000. Their y depends on the index alone, so
        // after the first iteration just x changes. With no sprites the loop does nothing and the
        // run measures labels only.
        for (std::size_t i = 0; i < scene.sprites.size(); i += 7) scene.sprites[i]->set_position({t, float(i % 720)});
        batcher.build(scene.tree.root(), {1280, 720}, frame);
        benchmark::DoNotOptimize(frame.vertices.data());
    }
    // Both counters describe the last frame built, since frame is reused.
    state.counters["batches"] = double(frame.batches.size());
    state.counters["triangles"] = double(frame.primitives);
}
BENCHMARK(BM_BatchFrame)->Args({10000, 2000})->Args({10000, 0})->Args({0, 2000})->Unit(benchmark::kMillisecond);

void BM_RecordAndBatchFrame(benchmark::State& state) {
    Scene scene(int(state.range(0)), int(state.range(1)));
    eng::CanvasBatcher batcher;
    eng::CanvasFrame frame;
    // The first build is left out of the timing, as in BM_BatchFrame, so the difference between
    // the two at {10000, 2000} is mainly the cost of recording draw lists.
    batcher.build(scene.tree.root(), {1280, 720}, frame);
    for (auto _ : state) {
        // The worst case: every item asks for a redraw every frame.
        for (auto* s : scene.sprites) s->queue_redraw();
        for (auto* l : scene.labels) l->queue_redraw();
        batcher.build(scene.tree.root(), {1280, 720}, frame);
        benchmark::DoNotOptimize(frame.vertices.data());
    }
    state.counters["batches"] = double(frame.batches.size());
}
BENCHMARK(BM_RecordAndBatchFrame)->Args({10000, 2000})->Unit(benchmark::kMillisecond);

} // namespace
