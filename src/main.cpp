// The tolmeric program: opens the window (or runs headless), builds the tree
// and runs the loop: events, the frame, drawing, screenshots and counters.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/canvas/canvas.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "engine/io/user_dir.hpp"
#include "engine/net/net.hpp"
#include "engine/os/os.hpp"
#include "engine/render/render.hpp"
#if __has_include("scene/scenes.hpp")
#include "audio/sound.hpp"
#include "effects/effects.hpp"
#include "net/crash_report.hpp"
#include "net/patcher.hpp"
#include "scene/launch.hpp"
#include "scene/scenes.hpp"
#include "world/graphics.hpp"
#define TOL_HAS_GAME 1
#else
#define TOL_HAS_GAME 0
#endif

namespace {

struct Options {
    bool test_card = !TOL_HAS_GAME;
    bool headless = false;
    long frames = -1;
    std::string shot;
    double shot_delay = -1.0;
    bool fps = false;
    std::string error;  // a bad argument: the program stops before any window opens
};

// A count of frames: digits only (no sign, nothing after), within a long.
bool parse_frames(const std::string& text, long& out) {
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stol(text);
    return true;
}

Options parse(const std::vector<std::string>& args) {
    Options o;
    for (auto& a : args) {
        if (a == "--headless") o.headless = true;
        else if (a == "--test-card") o.test_card = true;
        else if (a.rfind("--frames=", 0) == 0) {
            if (!parse_frames(a.substr(9), o.frames))
                o.error = "--frames= needs a whole number of frames, 0 or more (got \"" + a.substr(9) + "\")";
        }
        else if (a.rfind("--shot=", 0) == 0) o.shot = a.substr(7);
        else if (a.rfind("--shot-delay=", 0) == 0) o.shot_delay = std::strtod(a.c_str() + 13, nullptr);
        else if (a == "--fps") o.fps = true;
    }
    return o;
}

// The engine's own test card, shown until the game's scene root takes its
// place: shapes, a sprite, outlined text at several sizes and a scaled layer.
class TestCard : public eng::Node2D {
public:
    TestCard() : eng::Node2D("TestCard") {}

protected:
    void _draw() override {
        auto font = eng::Font::default_font();
        auto bold = eng::Font::default_bold();
        const eng::Color ink(0.92f, 0.92f, 0.95f), gold(1.0f, 0.82f, 0.2f), dark(0.45f, 0.15f, 0.65f);
        // Vertical gradient backdrop.
        draw_polygon({{0, 0}, {1280, 0}, {1280, 720}, {0, 720}},
                     {eng::Color(0.12f, 0.14f, 0.22f), eng::Color(0.12f, 0.14f, 0.22f), eng::Color(0.05f, 0.05f, 0.08f),
                      eng::Color(0.05f, 0.05f, 0.08f)});
        if (bold) draw_string_outlined(bold, {40, 70}, "Tolmeric engine test card", eng::HAlign::LEFT, -1, 40, ink, 6, dark);
        if (font)
            draw_string(font, {42, 100}, "Not the game: a check of shapes, sprites and text.", eng::HAlign::LEFT, -1, 16,
                        eng::Color(0.7f, 0.72f, 0.8f));
        // Shapes.
        draw_rect({40, 140, 160, 100}, eng::Color(0.85f, 0.25f, 0.25f));
        draw_rect({220, 140, 160, 100}, eng::Color(0.3f, 0.8f, 0.4f), false, 3);
        draw_circle({480, 190}, 50, eng::Color(0.25f, 0.5f, 0.95f));
        draw_arc({620, 190}, 50, 0.0f, 6.2831853f, 40, gold, 3, true);
        draw_arc({620, 190}, 34, 3.1415926f, 6.2831853f, 18, ink, 2, true);
        std::vector<glm::vec2> star;
        for (int i = 0; i < 10; ++i) {
            float a = -1.5707963f + float(i) * 0.6283185f, r = i % 2 ? 22.0f : 52.0f;
            star.push_back({770 + r * std::cos(a), 192 + r * std::sin(a)});
        }
        draw_colored_polygon(star, eng::Color(0.95f, 0.6f, 0.15f));
        draw_dashed_line({860, 150}, {1060, 230}, ink, 1.2f, 3.0f);
        draw_line({860, 230}, {1060, 150}, eng::Color(0.9f, 0.3f, 0.9f), 2.0f, true);
        // A flat box panel with text inside.
        eng::FlatBox box;
        box.bg_color = eng::Color(0.1f, 0.1f, 0.14f, 0.85f);
        box.border_color = eng::Color(1, 1, 1, 0.35f);
        box.set_border_width_all(1);
        box.set_corner_radius_all(6);
        box.shadow_size = 6;
        box.shadow_offset_y = 3;
        box.shadow_color = eng::Color(0, 0, 0, 0.5f);
        draw_flat_box({40, 280, 560, 250}, box);
        if (font) {
            float y = 310;
            for (float size : {9.0f, 10.0f, 12.0f, 14.0f, 16.0f, 24.0f, 32.0f}) {
                draw_string_outlined(font, {60, y}, eng::format("%.0f px: The quick brown fox 0123", size),
                                     eng::HAlign::LEFT, -1, size, ink, 3, dark);
                y += size + 10;
            }
            draw_string(font, {60, 515}, "centred in 520 px", eng::HAlign::CENTER, 520, 12, gold);
        }
        // Sprite area backdrop.
        draw_rect({640, 280, 600, 250}, eng::Color(0.16f, 0.17f, 0.2f));
        if (font) draw_string(font, {650, 300}, "sprites, y-sorted; labels on a 2.0 and 0.6 layer", eng::HAlign::LEFT, -1, 12, ink);
    }
};

std::shared_ptr<eng::Texture> checker_texture() {
    eng::Image img(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            bool on = ((x / 8) + (y / 8)) % 2 == 0;
            std::uint8_t* p = img.pixel(x, y);
            p[0] = on ? 240 : 60, p[1] = on ? 200 : 90, p[2] = on ? 80 : 160, p[3] = 255;
        }
    return eng::Texture::from_image(std::move(img), false);
}

class LayerLabel : public eng::Node2D {
public:
    LayerLabel(std::string text, float size) : eng::Node2D("LayerLabel"), _text(std::move(text)), _size(size) {}

protected:
    void _draw() override {
        if (auto f = eng::Font::default_font())
            draw_string_outlined(f, {0, 0}, _text, eng::HAlign::LEFT, -1, _size, eng::Color(1, 0.95f, 0.8f), 3,
                                 eng::Color(0.45f, 0.15f, 0.65f));
    }

private:
    std::string _text;
    float _size;
};

std::unique_ptr<eng::Node> make_test_card() {
    auto root = std::make_unique<eng::Node>("TestCardScene");
    root->add<TestCard>();
    auto* world = root->add<eng::Node2D>("world");
    world->set_y_sort_enabled(true);
    auto tex = checker_texture();
    for (int i = 0; i < 5; ++i) {
        auto* s = world->add<eng::Sprite>();
        s->set_texture(tex);
        s->set_position({700.0f + 60.0f * float(i), 400.0f + 18.0f * float(i % 3)});
        s->set_scale({2.0f, 2.0f});
        if (i == 2) s->set_modulate(eng::Color(1.6f, 1.6f, 1.6f));
    }
    auto* hud = root->add<eng::CanvasLayer>("hud_2x");
    hud->set_scale({2.0f, 2.0f});
    hud->add<LayerLabel>("HUD 2.0x", 10.0f)->set_position({330, 290});
    auto* small = root->add<eng::CanvasLayer>("hud_06x");
    small->set_scale({0.6f, 0.6f});
    small->add<LayerLabel>("HUD 0.6x layer, size 16 text", 16.0f)->set_position({1700, 1160});
    return root;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Options opt = parse(args);
    if (!opt.error.empty()) {
        std::fprintf(stderr, "tolmeric: %s\n", opt.error.c_str());
        return 2;
    }
    // This run's log, before anything else logs; earlier runs' logs stay
    // (the crash report of a killed run carries its own).
    if (std::string err = eng::log_open_file(eng::UserDir::logs_dir()); !err.empty())
        eng::warn("[main] no log file: ", err);
    const bool shot_asked = !opt.shot.empty();
    const bool measuring = opt.fps; // --fps measures: no vertical sync
    // The game's scene root reads --shot and --fps itself; the loop below
    // handles them only for the engine's test card.
    if (!opt.test_card) {
        opt.shot.clear();
        opt.fps = false;
    } else if (!opt.shot.empty() && opt.shot_delay < 0) {
        opt.shot_delay = 6.0;
    }

    std::unique_ptr<eng::Window> window;
    std::unique_ptr<eng::Renderer> renderer;
    if (!opt.headless) {
        eng::WindowSettings ws;
        ws.vsync = !measuring;
        std::string err;
        window = eng::Window::create(ws, &err);
        if (window) {
            eng::Window::set_main(window.get());
            auto gl = std::make_unique<eng::GlRenderer>(window.get());
            if (gl->ok()) {
                eng::OS::set_renderer_info("opengl3", window->gl_renderer());
                renderer = std::move(gl);
            }
        } else {
            eng::warn("[main] no window (", err, "); running headless");
        }
    }
    if (!renderer) {
        window.reset();
        renderer = std::make_unique<eng::NullRenderer>();
        eng::OS::set_renderer_info("null", "");
    }
    eng::Renderer::set_main(renderer.get());

    // Headless with a frame count: fixed steps, and the clock follows them
    // from the start, so timers set while loading read frame time too.
    const bool fixed_step = !window && opt.frames >= 0;
    std::optional<eng::FixedStep> fixed;
    if (fixed_step) fixed.emplace(1.0 / 60.0);

    eng::SceneTree tree;
    eng::log("[main] tolmeric starting", window ? "" : " (headless)");
#if __has_include("engine/render/world_renderer_gl.hpp")
    // 3D behind the canvas, in the same frame.
    std::unique_ptr<eng::GlWorldRenderer> world3d;
    if (window) {
        world3d = std::make_unique<eng::GlWorldRenderer>(&tree);
        renderer->set_world_renderer(world3d.get());
    }
#endif
#if TOL_HAS_GAME
    if (!opt.test_card) {
        tol::Launch::set_user_args(args);
        // Both read the program's own arguments; the patcher runs before
        // anything reads content, so its pack covers every file.
        tol::Patcher::create(tree, args);
        tol::CrashReport::create(tree, args, !window || !eng::OS::has_display());
        // The program's own arguments: --nosound must not come through Launch.
        tol::Sound::create(tree, args);
        // Likewise --gfx=: the process's own arguments, before the first scene.
        tol::Graphics::create(tree, args);
        tol::Vfx3D::particle_mult = [] {
            const tol::Graphics* g = tol::Graphics::get();
            return g ? g->particle_mult() : 1.0;
        };
        tol::SkillFx::install(tol::Launch::args());
        // Account calls and the connection complete only inside a poll.
        eng::net::attach(tree);
        tol::register_scenes(tree);
        tree.change_scene(tol::first_scene_name());
        tree.flush_end_of_frame();
    }
#endif
    if (opt.test_card) tree.set_current_scene(make_test_card(), "test_card");

    eng::SdlEvents events;
    eng::FramePacer pacer;
    std::vector<std::unique_ptr<eng::InputEvent>> queue;
    double shot_clock = 0.0, stats_clock = 0.0;
    int exit_code = -1;
    for (long i = 0; !tree.quit_requested() && (opt.frames < 0 || i < opt.frames); ++i) {
        // Each frame: settings may switch vsync, and the window may move to another display.
        if (window) pacer.set_vsync(window->vsync_asked(), window->refresh_rate());
        pacer.begin();
        double dt = fixed ? fixed->step() : i == 0 ? 1.0 / 60.0 : std::min(pacer.last_delta(), 0.25);
        if (window) {
            eng::WindowEvents we;
            queue.clear();
            glm::vec2 ws(window->size()), ds(window->drawable_size());
            events.poll(queue, we, ws.x > 0 ? ds / ws : glm::vec2(1.0f));
            for (auto& ev : queue) eng::InputRouter::dispatch(tree, *ev);
            if (we.paused) eng::AppEvents::paused().emit();
            if (we.resumed) eng::AppEvents::resumed().emit();
            if (we.go_back) eng::AppEvents::go_back().emit();
            if (we.close_requested) {
                eng::AppEvents::close_requested().emit();
                if (eng::AppEvents::quit_on_close_request()) tree.quit(0);
            }
        }
        tree.frame(dt);
        renderer->draw(tree);
        if (!opt.shot.empty()) {
            shot_clock += dt;
            if (shot_clock > opt.shot_delay) {
                eng::log("[shot] saving ", opt.shot);
                std::string err = eng::save_screenshot(*renderer, opt.shot);
                if (!err.empty()) eng::warn("[shot] failed: ", err);
                opt.shot.clear();
                exit_code = err.empty() ? 0 : 1;
                tree.quit(exit_code);
            }
        }
        if (opt.fps) {
            stats_clock += dt;
            if (stats_clock >= 2.0) {
                stats_clock = 0.0;
                const auto& st = renderer->stats();
                eng::log(eng::format("FPS %d draws %d objects %d prims %d", int(std::lround(st.fps)), st.draw_calls,
                                     st.objects, st.primitives));
            }
        }
        if (window) window->swap();
        else if (!fixed_step) std::this_thread::sleep_for(std::chrono::milliseconds(16));
        pacer.end();
    }
#if __has_include("engine/render/world_renderer_gl.hpp")
    renderer->set_world_renderer(nullptr);
#endif
    int code = exit_code >= 0 ? exit_code : tree.exit_code();
    // A screenshot that was asked for and never written is a failure too.
    if (shot_asked && eng::screenshots_saved() == 0) {
        if (code == 0) eng::warn("[shot] the run ended before the screenshot was taken");
        return code != 0 ? code : 1;
    }
    return code;
}
