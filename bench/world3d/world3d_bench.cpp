// Frame cost of the 3D renderer at 1280x720: a ground plane, 5,000 instanced
// props in batches and 200 separate meshes, seen by the world view camera.
#include <epoxy/gl.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/core/scene_tree.hpp"
#include "engine/os/window.hpp"
#include "engine/render/world_renderer_gl.hpp"
#include "engine/scene3d/scene3d.hpp"
#include "tests/support/color_target.hpp"

using namespace eng;

namespace {
const int W = 1280, H = 720;

struct BenchScene {
    std::unique_ptr<Window> window = Window::offscreen(64, 64);
    SceneTree tree;
    std::unique_ptr<GlWorldRenderer> renderer;
    std::unique_ptr<eng::test::ColorTarget> target;

    BenchScene() {
        if (!window) return;
        renderer = std::make_unique<GlWorldRenderer>(&tree);
        target = std::make_unique<eng::test::ColorTarget>(W, H);

        World3D* w = World3D::main_of(&tree);
        w->environment.fog_enabled = true;
        w->environment.glow_enabled = true;
        auto* view = tree.root()->add<Node3D>("View");
        auto* cam = view->add<Camera3D>("Cam");
        const float e = 40.0f * 3.14159265f / 180.0f;
        cam->set_orthogonal(30.0f, 0.1f, 400.0f);
        cam->look_at_from_position(80.0f * glm::vec3(0, std::sin(e), std::cos(e)), {0, 0, 0});
        cam->make_current();

        auto ground = std::make_shared<Material>(Shader::load("ground_unlit"));
        ground->set_uniform("uv_scale", glm::vec2(50, 50));
        view->add<MeshInstance3D>("Ground", make_plane({200, 200}, ground));

        // 5,000 props in 10 batches of 500 (a batch per map square), two meshes in turn.
        auto prop_mat = std::make_shared<Material>(Shader::load("unlit_tex"));
        prop_mat->set_uniform("vcol_mix", 1.0f);
        auto ink = std::make_shared<Material>(Shader::load("ink_outline"));
        prop_mat->set_next_pass(ink);
        MeshRef meshes[2] = {make_box({0.8f, 1.2f, 0.8f}, prop_mat), make_sphere(0.6f, 1.2f, 12, 6, prop_mat)};
        for (int b = 0; b < 10; ++b) {
            auto mm = std::make_shared<MultiMesh>();
            mm->set_mesh(meshes[b % 2]);
            mm->set_use_colors(true);
            mm->set_instance_count(500);
            for (int i = 0; i < 500; ++i) {
                int k = b * 500 + i;
                glm::vec3 p(float(k % 100) * 0.7f - 35.0f, 0.6f, float(k / 100) * 0.7f - 17.5f);
                mm->set_instance_transform(i, Transform3D::translation(p));
                mm->set_instance_color(i, glm::vec4(0.3f + 0.1f * float(k % 7), 0.6f, 0.3f, 1));
            }
            view->add<MultiMeshInstance3D>("Batch", mm);
        }
        // 200 separate meshes, each with its own material.
        MeshRef box = make_box({0.5f, 0.5f, 0.5f});
        for (int i = 0; i < 200; ++i) {
            auto* mi = view->add<MeshInstance3D>("Mesh", box);
            mi->set_position({float(i % 20) * 2.0f - 19.0f, 0.25f, float(i / 20) * 2.0f - 9.0f});
            auto m = std::make_shared<Material>(Shader::load("unlit_tex"));
            m->set_uniform("tint", glm::vec4(float(i % 10) / 10.0f, 0.4f, 0.8f, 1));
            mi->set_material_override(m);
        }
        renderer->render_world(W, H, target->fbo()); // uploads and compiles before timing
        glFinish();
    }
    ~BenchScene() {
        target.reset();
        renderer.reset();
    }
};

BenchScene& scene() {
    static BenchScene s;
    return s;
}

void report(benchmark::State& state, const GlWorldRenderer::Stats& st) {
    state.counters["draw_calls"] = st.draw_calls;
    state.counters["objects"] = st.objects;
    state.counters["primitives"] = st.primitives;
}
} // namespace

// CPU side only: culling, sorting and submitting (the GPU left to run).
static void BM_World3D_FramePrepare(benchmark::State& state) {
    BenchScene& s = scene();
    if (!s.renderer) {
        state.SkipWithError("no GL context");
        return;
    }
    for (auto _ : state) {
        s.renderer->render_world(W, H, s.target->fbo());
        state.SetIterationTime(s.renderer->stats().prepare_ms / 1000.0);
        glFinish(); // not timed: keeps frames from piling up
    }
    report(state, s.renderer->stats());
}
// A fixed count: the manual time is a small part of each iteration's wall time.
BENCHMARK(BM_World3D_FramePrepare)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

// The whole frame on the CPU thread, including waiting for llvmpipe to finish.
static void BM_World3D_FullFrame(benchmark::State& state) {
    BenchScene& s = scene();
    if (!s.renderer) {
        state.SkipWithError("no GL context");
        return;
    }
    for (auto _ : state) {
        s.renderer->render_world(W, H, s.target->fbo());
        glFinish();
    }
    report(state, s.renderer->stats());
}
BENCHMARK(BM_World3D_FullFrame)->Iterations(20)->Unit(benchmark::kMillisecond);
