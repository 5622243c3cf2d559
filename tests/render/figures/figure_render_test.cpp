// The 3D hero figure drawn on llvmpipe in both homes: feet on the canvas
// origin, the helmet hiding the hair, the hero outline, the hit flash and a
// borrowed weapon's recolour.
#include <cmath>
#include <functional>
#include <map>

#include "engine/canvas/canvas.hpp"
#include "engine/core/log.hpp"
#include "figures/paper_doll_vp.hpp"
#include "render/world3d/render_fixture.hpp"
#include "scene/launch.hpp"
#include "world/world3d_view.hpp"

using eng::test::Px;
using tol::PaperDollVP;
using tol::World3DView;

namespace {

const glm::ivec2 SIZE(160, 160);
// The body's toes reach 0.17 m forward of its origin and its hair 1.83 m up:
// on the canvas the lowest pixel lies a little below the feet.
const double SIN40 = std::sin(glm::radians(40.0)), COS40 = std::cos(glm::radians(40.0));
const double TOE_PX = 0.17 * SIN40 * 24.0;
const double TALL_PX = 1.83 * COS40 * 24.0 + TOE_PX;

// The background and the blob shadow on it are pure blue.
bool figure_px(Px p) {
    return p.r > 12 || p.g > 12;
}

int count(const eng::Image& img, const std::function<bool(Px)>& want) {
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            n += want(eng::test::px(img, x, y));
    return n;
}

// The first and last rows holding figure pixels.
std::pair<int, int> rows(const eng::Image& img) {
    int top = -1, bottom = -1;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (figure_px(eng::test::px(img, x, y))) {
                if (top < 0) top = y;
                bottom = y;
            }
    return {top, bottom};
}

// The shared world: a view whose canvas origin lies at the middle of the
// target, zoomed in twice, and figures at canvas points.
class SharedFigure : public ::testing::Test {
  protected:
    static constexpr float ZOOM = 2.0f;

    void SetUp() override {
        tol::Launch::reset();
        scene = tree.set_current_scene(std::make_unique<eng::Node>("Scene"));
        world = eng::World3D::main_of(&tree);
        world->environment.background = {0, 0, 1, 1};
        view = scene->add<World3DView>();
        if (!eng::test::gl_window()) return;
        renderer = std::make_unique<eng::GlWorldRenderer>(&tree);
        target = std::make_unique<eng::test::ColorTarget>(SIZE.x, SIZE.y);
    }
    void TearDown() override {
        target.reset();
        renderer.reset();
        tol::Launch::reset();
    }
    PaperDollVP* make(glm::vec2 at, const std::string& race = "terran") {
        auto fig = std::make_unique<PaperDollVP>();
        fig->shared_world = true;
        fig->race = race;
        fig->set_position(at);
        return scene->add_child(std::move(fig));
    }
    eng::Image render(const std::string& name) {
        tree.frame(1.0 / 60);
        const glm::mat3 t = eng::xform_translate(glm::vec2(SIZE) / 2.0f) * eng::xform_scale(glm::vec2(ZOOM));
        auto fit = World3DView::fit_camera(t, glm::vec2(SIZE));
        view->cam->set_size(static_cast<float>(fit->size));
        view->cam->look_at_from_position(fit->position, fit->focus, glm::vec3(0, 1, 0));
        renderer->render_view(*world, *world->camera(), SIZE, target->fbo(), {});
        eng::Image img = target->read();
        eng::save_png(eng::test::out_path("figure_" + name + ".png"), img);
        return img;
    }
    static glm::ivec2 pixel(glm::vec2 canvas) { return glm::ivec2(glm::round(canvas * ZOOM)) + SIZE / 2; }

    eng::SceneTree tree;
    eng::Node* scene = nullptr;
    eng::World3D* world = nullptr;
    World3DView* view = nullptr;
    std::unique_ptr<eng::GlWorldRenderer> renderer;
    std::unique_ptr<eng::test::ColorTarget> target;
};

TEST_F(SharedFigure, FeetOnTheProjectedOrigin) {
    REQUIRE_GL();
    // The factions' heights differ a little.
    const std::map<std::string, double> scale = {{"terran", 1.0}, {"zyra", 1.04}, {"solari", 0.98}};
    for (const char* race : tol::PaperDoll::RACES) {
        SCOPED_TRACE(race);
        eng::LogCapture log;
        PaperDollVP* d = make({-6.0f, 4.0f}, race);
        d->gear["chest"] = eng::Json{{"set", "recruit"}, {"tier", 3}};
        d->unarmed = true; // a blade held forward reaches below the feet
        d->refresh();
        eng::Image img = render(std::string("shared_") + race);
        const glm::ivec2 feet = pixel({-6.0f, 4.0f});
        auto [top, bottom] = rows(img);
        ASSERT_GE(top, 0);
        EXPECT_NEAR(bottom, feet.y + TOE_PX * ZOOM, 3.0);
        EXPECT_NEAR(float(bottom - top) / ZOOM, TALL_PX * scale.at(race), 2.0);
        // Drawn in its own colours, not as a dark shape.
        EXPECT_GT(count(img, [](Px p) { return figure_px(p) && p.r + p.g + p.b > 150; }), 300);
        EXPECT_TRUE(log.warnings().empty()) << log.warnings().front();
        d->queue_free();
    }
}

TEST_F(SharedFigure, HelmetHidesTheHair) {
    REQUIRE_GL();
    PaperDollVP* d = make({0.0f, 10.0f});
    auto hair = [](Px p) {
        return std::abs(p.r - 90) < 14 && std::abs(p.g - 58) < 14 && std::abs(p.b - 34) < 14;
    };
    const int bare = count(render("hair"), hair);
    EXPECT_GT(bare, 10);
    d->gear["helmet"] = eng::Json{{"set", "recruit"}, {"tier", 2}};
    d->refresh();
    EXPECT_EQ(count(render("helmet"), hair), 0);
    d->show_helmet = false;
    d->refresh();
    EXPECT_EQ(count(render("helmet_hidden"), hair), bare);
}

TEST_F(SharedFigure, OutlineRimAroundTheHero) {
    REQUIRE_GL();
    PaperDollVP* d = make({0.0f, 10.0f});
    auto red = [](Px p) { return p.r > 200 && p.g < 60 && p.b < 60; };
    EXPECT_EQ(count(render("no_outline"), red), 0);
    d->set_outline(true, eng::Color(1, 0, 0));
    const eng::Image on = render("outline");
    const int rim = count(on, red);
    EXPECT_GT(rim, 40);
    // A rim, not a fill: the body still shows inside it.
    EXPECT_GT(count(on, [&](Px p) { return figure_px(p) && !red(p); }), 4 * rim / 3);
    d->set_outline(false);
    EXPECT_EQ(count(render("outline_off"), red), 0);
}

TEST_F(SharedFigure, HitFlashWhitensThenFades) {
    REQUIRE_GL();
    PaperDollVP* d = make({0.0f, 10.0f});
    auto white = [](Px p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    const int before = count(render("unflashed"), white);
    d->flash();
    const int flashed = count(render("flashed"), white);
    EXPECT_GT(flashed, before + 200);
    for (int i = 0; i < 10; ++i)
        tree.frame(1.0 / 60);
    EXPECT_EQ(count(render("flash_over"), white), before);
}

// The pixels of a figure's weapon: those that change when it is hidden.
std::vector<Px> weapon_pixels(SharedFigure& f, PaperDollVP* d, const std::function<eng::Image()>& render) {
    const eng::Image with = render();
    for (eng::MeshInstance3D* m : d->attached("weapon"))
        m->set_visible(false);
    const eng::Image without = render();
    for (eng::MeshInstance3D* m : d->attached("weapon"))
        m->set_visible(true);
    (void)f;
    std::vector<Px> out;
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x) {
            const Px a = eng::test::px(with, x, y), b = eng::test::px(without, x, y);
            if (a.r != b.r || a.g != b.g || a.b != b.b) out.push_back(a);
        }
    return out;
}

TEST_F(SharedFigure, BorrowedWeaponIsRecoloured) {
    REQUIRE_GL();
    // The rifle lives only in the terran folder: a zyra hero borrows it and
    // its pale parts lift toward the tier's dark tone.
    auto mean = [](const std::vector<Px>& v) {
        glm::vec3 s(0.0f);
        for (const Px& p : v)
            s += glm::vec3(p.r, p.g, p.b);
        return v.empty() ? s : s / float(v.size());
    };
    glm::vec3 own(0.0f), borrowed(0.0f);
    for (const char* race : {"terran", "zyra"}) {
        PaperDollVP* d = make({0.0f, 10.0f}, race);
        d->weapon_model = "rifle_plasma";
        d->weapon_tier = 4;
        d->refresh();
        ASSERT_FALSE(d->attached("weapon").empty());
        const std::vector<Px> px =
            weapon_pixels(*this, d, [&] { return render(std::string("rifle_") + race); });
        ASSERT_GT(px.size(), 20u) << race;
        (std::string(race) == "terran" ? own : borrowed) = mean(px);
        d->queue_free();
        tree.frame(1.0 / 60);
    }
    // Both take the tier's lift; the borrowed one also turns its hue.
    EXPECT_GT(glm::length(own - borrowed), 12.0f) << own.x << "," << own.y << "," << own.z << " vs "
                                                  << borrowed.x << "," << borrowed.y << "," << borrowed.z;
}

// The own viewport: the figure drawn into its picture box and shown on the
// canvas with its feet on the node's origin.
TEST(OwnViewportFigure, FeetOnTheCanvasOriginAndFlash) {
    REQUIRE_GL();
    tol::Launch::reset();
    const int W = 200, H = 200;
    eng::SceneTree tree;
    eng::GlRenderer canvas(eng::test::gl_window());
    canvas.set_offscreen_target(W, H);
    canvas.set_clear_color(eng::Color(0, 0, 1, 1));
    eng::GlWorldRenderer world(&tree);
    canvas.set_world_renderer(&world);
    eng::Node* scene = tree.set_current_scene(std::make_unique<eng::Node>("Scene"));
    auto fig = std::make_unique<PaperDollVP>();
    const glm::vec2 origin(100.0f, 150.0f);
    fig->set_position(origin);
    fig->unarmed = true;
    PaperDollVP* d = scene->add_child(std::move(fig));
    ASSERT_TRUE(d->vp);
    eng::LogCapture log;
    auto shot = [&](const std::string& name) {
        tree.frame(1.0 / 60);
        canvas.draw(tree);
        eng::Image img;
        EXPECT_EQ(canvas.capture(img), "");
        eng::save_png(eng::test::out_path("figure_own_" + name + ".png"), img);
        return img;
    };
    eng::Image img = shot("feet");
    // The flat ground shadow is drawn too: look above it for the body.
    int bottom = -1, top = -1;
    for (int y = 0; y < H; ++y)
        for (int x = 90; x < 110; ++x) {
            const Px p = eng::test::px(img, x, y);
            if (figure_px(p)) {
                if (top < 0) top = y;
                bottom = y;
            }
        }
    ASSERT_GE(top, 0);
    EXPECT_NEAR(bottom, origin.y + TOE_PX, 2.0);
    EXPECT_NEAR(bottom - top, TALL_PX, 2.0);
    auto bright = [](Px p) { return p.r + p.g + p.b > 500; };
    const int before = count(img, bright);
    d->flash();
    EXPECT_GT(count(shot("flash"), bright), before + 60);
    EXPECT_TRUE(log.warnings().empty()) << log.warnings().front();
}

} // namespace
