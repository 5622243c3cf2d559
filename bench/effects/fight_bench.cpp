// A full fight's effects: six heroes, one per class, each with its basic
// attack and every active skill and ultimate live at once (about 60
// effects with their layers and particles at density 1). One frame is every
// effect's animation steps plus the 3D renderer's frame preparation.
#include <epoxy/gl.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>

#include "effects/vfx3d.hpp"
#include "engine/core/core.hpp"
#include "engine/io/content.hpp"
#include "engine/os/window.hpp"
#include "engine/render/world_renderer_gl.hpp"
#include "tests/support/color_target.hpp"
#include "world/world3d_view.hpp"

using tol::Vfx3D;

// Counts heap allocations, so the frames can show the steps make none.
std::atomic<long> g_allocs{0};

// gcc sees through the replaced pair when it inlines them and takes the
// malloc/free inside for a new/free mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    // Counts allocations from any thread, and array new as well, since the default operator new[]
    // forwards here.
    ++g_allocs;
    // malloc(0) may return null, which would look like running out of memory, so a zero size asks
    // for one byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
// The sized form must be replaced too, so that memory from the malloc above goes back through free
// whichever form the compiler picks.
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

// Size of the render target. The offscreen window is just 64 x 64, because frames are drawn into
// the target's framebuffer and not into the window.
const int W = 1280, H = 720;

// The window comes first so that its GL context exists before the renderer and the target are
// made. fx points at effects and does not own them. The whole set is built once and shared through
// a static in BM_Fight.
struct Fight {
    std::unique_ptr<eng::Window> window = eng::Window::offscreen(64, 64);
    eng::SceneTree tree;
    std::unique_ptr<eng::GlWorldRenderer> renderer;
    std::vector<Vfx3D*> fx;
    std::unique_ptr<eng::test::ColorTarget> target;

    Fight() {
        // Without a window the renderer stays null, which is what BM_Fight tests before it touches
        // anything else.
        if (!window) return;
        renderer = std::make_unique<eng::GlWorldRenderer>(&tree);
        target = std::make_unique<eng::test::ColorTarget>(W, H);
        tree.root()->add<tol::World3DView>();
        Vfx3D::install_kinds();
        Vfx3D::freeze_k = 0.0; // the frames below drive k
        std::string text, err;
        eng::Content::read_text("data/classes.json", text);
        const eng::Json classes = eng::jget(eng::json_parse(text, err), "classes");
        float x = -300.0f;
        // One hero per class, 120 units apart: six classes stand from -300 to 300.
        for (auto c = classes.begin(); c != classes.end(); ++c, x += 120.0f) {
            const eng::Json& cd = c.value();
            const eng::Json col = eng::jget(cd, "color");
            const glm::vec2 me(x, 0.0f);
            auto add = [&](const std::string& kind, eng::Json props) {
                props["color"] = col;
                // spawn may return null; skipping those keeps fx free of null pointers for the
                // timed loop, and the effects counter shows what was really made.
                if (Vfx3D* v = Vfx3D::spawn(kind, me, props)) fx.push_back(v);
            };
            if (eng::jbool(eng::jget(cd, "auto"), "bolt"))
                add("bolt", {{"to", {160, -40}}, {"life", 0.16}, {"cls", c.key()}});
            else
                add("slash", {{"angle", 0.4}, {"radius", 40}, {"cls", c.key()}});
            // One skill can add several effects. A circle skill with a delay and a buff gives a
            // buff, a telegraph and a blast. Passive skills add none.
            for (const eng::Json& sk : eng::jget(cd, "skills")) {
                if (sk.contains("passive")) continue;
                const std::string id = eng::jstr(sk, "id"), shape = eng::jstr(sk, "shape", "none");
                const double r = eng::jnum(sk, "radius", 60.0);
                // A shield without a buff also takes its life from here, and then gets the default
                // of 5 s.
                const double dur = eng::jnum(eng::jget(sk, "buff"), "dur", 5.0);
                if (sk.contains("buff")) add("buff", {{"life", dur}, {"skill", id}});
                if (eng::jbool(sk, "shield")) add("shield", {{"life", dur}, {"skill", id}});
                if (sk.contains("heal")) add("heal", {{"radius", 60}, {"angle", 0.0}, {"skill", id}});
                if (eng::jnum(sk, "delay") > 0.0 && shape == "circle")
                    add("telegraph", {{"radius", r}, {"life", eng::jnum(sk, "delay")}, {"skill", id}});
                if (shape == "circle") add("blast", {{"radius", r}, {"life", 0.7}, {"skill", id}});
                if (shape == "cone")
                    add("cone", {{"radius", 90}, {"angle", 0.4}, {"dot", 0.5}, {"life", 0.6}, {"skill", id}});
                if (shape == "line")
                    add("beam",
                        {{"length", 260}, {"width", 14}, {"angle", 0.4}, {"life", 0.75}, {"skill", id}});
            }
        }
        // One full frame before the rendering, so that the first upload and shader compilation see
        // the spawned effects. glFinish waits for that work to end, or it would spill into the
        // first measured frames.
        tree.frame(1.0 / 60);
        renderer->render_world(W, H, target->fbo()); // uploads and compiles before timing
        glFinish();
    }
    // Puts freeze_k back to -1, then frees the GL objects by hand while the window and the tree
    // that the renderer points to are still there.
    ~Fight() {
        Vfx3D::freeze_k = -1.0;
        target.reset();
        renderer.reset();
    }
};

void BM_Fight(benchmark::State& state) {
    static Fight f;
    if (!f.renderer) {
        state.SkipWithError("no GL context");
        return;
    }
    double k = 0.0;
    long allocs = 0;
    for (auto _ : state) {
        // Sweeps the effects' progress in steps of 0.01 and wraps near 1. The 60 iterations below
        // cover 0.01 to 0.60.
        k = k >= 0.99 ? 0.0 : k + 0.01;
        const long a0 = g_allocs.load();
        const auto t0 = std::chrono::steady_clock::now();
        // Steps take the progress and the same moment in seconds: a bolt with a life of 0.16 s
        // gets 0.08 at k = 0.5. The allocation count is read right before and after this loop, so
        // the renderer's allocations stay out of it.
        for (Vfx3D* v : f.fx)
            for (const Vfx3D::Step& s : v->_anims)
                s(k, k * v->life);
        const double steps = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        allocs += g_allocs.load() - a0;
        f.renderer->render_world(W, H, f.target->fbo());
        // Reports the steps plus the renderer's own preparation time, converted from milliseconds,
        // and leaves out the rest of render_world.
        state.SetIterationTime(steps + f.renderer->stats().prepare_ms / 1000.0);
        glFinish(); // not timed: keeps frames from piling up
    }
    state.counters["effects"] = double(f.fx.size());
    // Average heap allocations per frame during the steps; draw_calls below is from the last
    // frame.
    state.counters["step_allocs"] = double(allocs) / double(state.iterations());
    state.counters["draw_calls"] = f.renderer->stats().draw_calls;
}

} // namespace

// UseManualTime makes the library use the values given to SetIterationTime instead of its own
// clock.
BENCHMARK(BM_Fight)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);
