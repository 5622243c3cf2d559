// Graphics: presets and overrides with their types, the arguments and the
// settings file, the device default, anti-aliasing, applying to the view,
// the particle hook and the window.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/canvas/canvas.hpp"
#include "engine/core/config_file.hpp"
#include "engine/core/core.hpp"
#include "engine/io/io.hpp"
#include "engine/scene3d/scene3d.hpp"
#include "support/fake_graphics_device.hpp"
#include "support/temp_dir.hpp"
#include "world/ambient_life.hpp"
#include "world/graphics.hpp"
#include "world/world3d_view.hpp"

using eng::Json;
using tol::Graphics;
using tol::GraphicsDevice;
using tol::World3DView;
using tol::test::FakeGraphicsDevice;

namespace {

// Checks the graphics settings from their sources to what reaches the device and the 3D view.
// Options come from a preset row, saved overrides and program arguments; get_opt gives the value
// in force and apply passes the values on. Made pairs a Graphics with a plain pointer to the fake
// device it owns, so the device can be read only while g lives. Tests that need a scene use
// Graphics::create with a SceneTree instead, where the first apply waits for the end of a frame
// and the static levels of World3DView change too.
struct Made {
    std::unique_ptr<Graphics> g;
    FakeGraphicsDevice* dev;
};

// The device is tuned before Graphics is built, so a choice made in the constructor already sees
// the tuned values; d is taken before dev is moved from.
Made make(std::vector<std::string> args = {}, std::function<void(FakeGraphicsDevice&)> tune = {}) {
    auto dev = std::make_unique<FakeGraphicsDevice>();
    if (tune) tune(*dev);
    FakeGraphicsDevice* d = dev.get();
    return {std::make_unique<Graphics>(std::move(args), std::move(dev)), d};
}

TEST(Graphics, PresetsKeepEveryValueInItsOwnType) {
    for (const std::string& id : Graphics::PRESET_IDS) {
        const Json& row = Graphics::presets()[id];
        // The checks below name 5 floats, 8 integers, 2 booleans and 1 string, 16 keys in all, so
        // a key added to a row without a type check fails here.
        ASSERT_EQ(row.size(), 16u) << id;
        for (const char* k : {"scale", "mip", "lod", "cover", "parts"})
            EXPECT_TRUE(row[k].is_number_float()) << id << " " << k;
        for (const char* k : {"aniso", "ink", "ground", "shadows", "ambient", "water", "wind", "hits"})
            EXPECT_TRUE(row[k].is_number_integer()) << id << " " << k;
        EXPECT_TRUE(row["glow"].is_boolean() && row["haze"].is_boolean()) << id;
        EXPECT_TRUE(row["aa"].is_string()) << id;
    }
}

TEST(Graphics, PresetInForceFollowsArgumentsSavedNamesAndTheDevice) {
    const Json saved = {{"gfx", "high"}, {"gfx_over", {{"ink", 0}, {"parts", 0.5}}}};
    struct Case {
        std::vector<std::string> args;
        bool discrete;
        std::string preset;
        bool overrides;
    } cases[] = {
        {{}, false, "quality", true},             // "high" is the older name of quality
        {{"--gfx=ultra"}, false, "ultra", false}, // any --gfx= drops the overrides
        {{"--gfx=low"}, false, "performance", false},
        {{"--gfx=shiny"}, false, "quality", false},
    };
    for (const Case& c : cases) {
        Made m = make(c.args, [&](FakeGraphicsDevice& d) { d.discrete = c.discrete; });
        m.g->load_from(saved);
        EXPECT_EQ(m.g->current_preset(), c.preset);
        EXPECT_EQ(m.g->get_opt("ink"), c.overrides ? Json(0) : Graphics::presets()[c.preset]["ink"]);
        if (!c.overrides) {
            for (auto it = Graphics::presets()[c.preset].begin(); it != Graphics::presets()[c.preset].end();
                 ++it)
                EXPECT_EQ(m.g->get_opt(it.key()), it.value()) << it.key();
        }
    }
    // Nothing saved: the device's choice.
    EXPECT_EQ(make({}, [](FakeGraphicsDevice& d) { d.discrete = true; }).g->current_preset(), "ultra");
    EXPECT_EQ(make().g->current_preset(), "quality");
    EXPECT_EQ(make().g->get_opt("nonsense"), Json());
}

TEST(Graphics, NoExtrasZeroesTheExtrasWhateverPresetAndOverrides) {
    Made m = make({"--gfx-extras=0"});
    m.g->load_from({{"gfx", "ultra"}, {"gfx_over", {{"shadows", 2}, {"glow", true}}}});
    for (const std::string& k : Graphics::EXTRAS)
        EXPECT_EQ(m.g->get_opt(k), Json(0)) << k;
    // glow is not among the extras, so the switch leaves it on.
    EXPECT_EQ(m.g->get_opt("glow"), Json(true));
}

TEST(Graphics, OlderSwitchesAndArgumentsWinOverSavedOverrides) {
    Made m = make();
    // The older msaa switch set to false turns anti-aliasing off although gfx_over asks for msaa8.
    m.g->load_from({{"msaa", false}, {"gfx_over", {{"aa", "msaa8"}}}});
    m.g->apply();
    EXPECT_EQ(m.dev->msaa, 0);
    Made a = make({"--msaa=1", "--ink=0"});
    // Arguments come before both saved forms: --msaa=1 gives msaa4 against the saved false, and
    // --ink=0 gives 0 against the saved true and the override of 2.
    a.g->load_from({{"msaa", false}, {"ink", true}, {"gfx_over", {{"ink", 2}}}});
    EXPECT_EQ(a.g->get_opt("aa"), Json("msaa4"));
    EXPECT_EQ(a.g->get_opt("ink"), Json(0));
    // gfx_over that is not a record is no override.
    Made b = make();
    // A string in place of the record leaves over as an empty object.
    b.g->load_from({{"gfx_over", "aa=msaa2"}});
    EXPECT_EQ(b.g->over, Json::object());
}

TEST(Graphics, AntiAliasingModesFollowTheRenderer) {
    using R = GraphicsDevice::Renderer;
    struct Case {
        R kind;
        bool smaa;
        std::vector<std::string> modes;
    } cases[] = {
        {R::COMPATIBILITY, true, {"off", "msaa2", "msaa4", "msaa8"}},
        {R::MOBILE, false, {"off", "fxaa", "msaa2", "msaa4", "msaa8"}},
        {R::FORWARD, true, {"off", "fxaa", "smaa", "msaa2", "msaa4", "msaa8", "taa"}},
    };
    // The smaa flag of the device is true for COMPATIBILITY too, yet its list has no smaa: the
    // renderer limits the modes first.
    for (const Case& c : cases) {
        Made m = make({}, [&](FakeGraphicsDevice& d) { d.kind = c.kind, d.smaa = c.smaa; });
        EXPECT_EQ(m.g->aa_modes(), c.modes);
        EXPECT_EQ(m.g->is_gl(), c.kind == R::COMPATIBILITY);
    }
    struct Ask {
        R kind;
        const char* aa;
        int msaa;
        const char* screen;
        bool taa;
    } asks[] = {{R::COMPATIBILITY, "smaa", 4, "", false}, {R::COMPATIBILITY, "msaa8", 8, "", false},
                {R::MOBILE, "taa", 4, "", false},         {R::FORWARD, "taa", 0, "", true},
                {R::FORWARD, "fxaa", 0, "fxaa", false},   {R::COMPATIBILITY, "off", 0, "", false},
                {R::COMPATIBILITY, "bogus", 4, "", false}};
    for (const Ask& a : asks) {
        Made m = make({}, [&](FakeGraphicsDevice& d) { d.kind = a.kind; });
        // over is set directly, so a mode the renderer lacks can reach apply. It ends as 4-sample
        // MSAA there, as smaa and bogus do on COMPATIBILITY and taa on MOBILE.
        m.g->over["aa"] = a.aa;
        m.g->apply();
        EXPECT_EQ(m.dev->msaa, a.msaa) << a.aa;
        EXPECT_EQ(m.dev->screen_aa, a.screen) << a.aa;
        EXPECT_EQ(m.dev->taa, a.taa) << a.aa;
    }
}

TEST(Graphics, PhonesChooseByMemoryAndAdapterAndRenderAtMostFullScale) {
    struct Case {
        double gb;
        const char* adapter;
        const char* preset;
    } cases[] = {{4, "Adreno (TM) 730", "performance"}, {8, "Mali-G710 MC10", "quality"},
                 {6, "Mali-G610 MC6", "balanced"},      {8, "Mali-G57", "performance"},
                 {0, "Adreno (TM) 740", "balanced"},    {5.5, "Xclipse 920", "quality"}};
    // Memory and adapter both count: 8 GB gives quality with a Mali-G710 but performance with a
    // Mali-G57. A memory of 0 gives balanced, not the performance of the 4 GB row, so it is not
    // taken as a tiny amount.
    for (const Case& c : cases) {
        Made m = make({}, [&](FakeGraphicsDevice& d) {
            d.mobile = true;
            d.memory = c.gb * 1073741824.0;
            d.adapter = c.adapter;
        });
        EXPECT_EQ(m.g->default_preset(), c.preset) << c.adapter;
        EXPECT_FALSE(m.g->is_pc());
    }
    Made phone = make({}, [](FakeGraphicsDevice& d) { d.mobile = true; });
    phone.g->over["scale"] = 1.5;
    phone.g->apply();
    EXPECT_DOUBLE_EQ(phone.dev->scale, 1.0);
    Made pc = make();
    pc.g->over["scale"] = 0.5;
    pc.g->apply();
    EXPECT_DOUBLE_EQ(pc.dev->scale, 0.5);
    EXPECT_FALSE(pc.dev->fsr); // bilinear on the GL renderer
}

TEST(Graphics, TheSettingsFileAndTheProcessArgumentsAreReadAtStartTyped) {
    eng::test::TempDir user;
    // The user directory is one setting for the whole process, so the old path is kept and put
    // back at the end for the tests that follow.
    const std::string old = eng::UserDir::path();
    eng::UserDir::set_path(user.str());
    eng::ConfigFile cfg;
    cfg.set_string("ui", "gfx", "medium");
    // parts is saved as 1.0 because a whole number is where a float could come back from the file
    // as an integer; get_opt must still give a float.
    cfg.set_json("ui", "gfx_over", Json{{"scale", 1.25}, {"ink", 1}, {"glow", false}, {"parts", 1.0}});
    cfg.set_bool("ui", "msaa", false);
    ASSERT_TRUE(cfg.save(eng::UserDir::file("settings.cfg")).empty());

    eng::SceneTree tree;
    auto dev = std::make_unique<FakeGraphicsDevice>();
    FakeGraphicsDevice* d = dev.get();
    Graphics* g = Graphics::create(tree, {"--ink=1"}, std::move(dev));
    ASSERT_EQ(Graphics::get(), g);
    // A second create gives back the instance already there; its empty arguments do not replace
    // --ink=1, as the ink check below shows.
    EXPECT_EQ(Graphics::create(tree, {}), g);
    EXPECT_EQ(g->current_preset(), "balanced");
    EXPECT_TRUE(g->get_opt("scale").is_number_float());
    EXPECT_TRUE(g->get_opt("parts").is_number_float());
    // The argument is an on switch, not a level: --ink=1 gives level 2 and wins over the saved
    // level 1.
    EXPECT_EQ(g->get_opt("ink"), Json(2));
    EXPECT_EQ(g->get_opt("glow"), Json(false));
    EXPECT_EQ(g->get_opt("aa"), Json("off"));
    int changed = 0;
    g->changed.connect([&] { ++changed; });
    EXPECT_EQ(d->aniso, -1); // applied at the end of the first frame
    tree.frame(1.0 / 60);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(d->aniso, 2);
    EXPECT_DOUBLE_EQ(d->scale, 1.25);
    EXPECT_EQ(World3DView::ink_level, 2);
    eng::UserDir::set_path(old);
}

TEST(Graphics, TheParticleHookScalesEachEmitterOnce) {
    eng::SceneTree tree;
    Graphics* g = Graphics::create(tree, {}, std::make_unique<FakeGraphicsDevice>());
    struct Case {
        double parts;
        int amount, want;
        bool marked;
    } cases[] = {{1.25, 10, 13, true}, {0.5, 1, 1, true}, {0.5, 5, 3, true}, {1.0, 10, 10, false}};
    for (const Case& c : cases) {
        // The hook reads parts when an emitter enters the tree, so setting over is enough and
        // apply is not called.
        g->over["parts"] = c.parts;
        auto e = std::make_unique<eng::CPUParticles3D>();
        e->set_amount(c.amount);
        auto* p = tree.root()->add_child(std::move(e));
        // Halves go up: 10 x 1.25 = 12.5 gives 13 and 5 x 0.5 = 2.5 gives 3. One particle at 0.5
        // stays 1, so a small emitter does not vanish.
        EXPECT_EQ(p->amount(), c.want) << c.parts;
        // The mark holds the amount before scaling and is left out when parts is 1.
        EXPECT_EQ(p->has_meta("gfx_base"), c.marked);
        if (c.marked) {
            EXPECT_EQ(p->get_meta_as<int>("gfx_base"), c.amount);
        }
        // Entering again changes nothing.
        auto back = tree.root()->remove_child(p);
        // Without the mark the second entry would scale again, from 13 to 16.25 in the first row.
        p = static_cast<eng::CPUParticles3D*>(tree.root()->add_child(std::move(back)));
        EXPECT_EQ(p->amount(), c.want);
        p->queue_free();
    }
    g->over["parts"] = 1.5;
    auto flat = std::make_unique<eng::CPUParticles2D>();
    flat->amount = 4;
    EXPECT_EQ(tree.root()->add_child(std::move(flat))->amount, 6);
    auto own = std::make_unique<eng::CPUParticles3D>();
    own->set_amount(7);
    // An emitter that carries the mark already keeps its amount; otherwise 7 x 1.5 = 10.5 would
    // give 11.
    own->set_meta("gfx_base", 7);
    EXPECT_EQ(tree.root()->add_child(std::move(own))->amount(), 7);
}

TEST(Graphics, TheWindowTakesWholeSizesCappedAndCentredOnlyOutsideTestRuns) {
    struct Case {
        const char* res;
        int mode;
        glm::ivec2 size, pos;
        int resizes;
    } cases[] = {
        {"3840x2160", 0, {1920, 1040}, {0, 0}, 1}, {"1600x900", 0, {1600, 900}, {160, 70}, 1},
        {"1280x720", 0, {1280, 720}, {0, 0}, 0},   {"x900", 0, {1280, 720}, {0, 0}, 0},
        {"1600x", 0, {1280, 720}, {0, 0}, 0},      {"0x900", 0, {1280, 720}, {0, 0}, 0},
        {"-5x900", 0, {1280, 720}, {0, 0}, 0},     {"16a0x900", 0, {1280, 720}, {0, 0}, 0},
        {"", 0, {1280, 720}, {0, 0}, 0},           {"1600x900", 1, {1280, 720}, {0, 0}, 0},
    };
    // The fake screen leaves 1920 x 1040 for the window. A size of 1600 x 900 is centred in it at
    // (1920 - 1600) / 2 = 160 and (1040 - 900) / 2 = 70, and 3840 x 2160 is cut to the whole area.
    // Text that is not two positive whole numbers changes nothing, and mode 1 ignores the size.
    for (const Case& c : cases) {
        Made m = make();
        m.g->apply_window(c.mode, c.res);
        EXPECT_EQ(m.dev->size, c.size) << c.res;
        EXPECT_EQ(m.dev->position, c.pos) << c.res;
        EXPECT_EQ(m.dev->resizes, c.resizes) << c.res;
        EXPECT_EQ(m.dev->mode, c.mode) << c.res;
    }
    Made far = make();
    far.g->apply_window(7, "");
    EXPECT_EQ(far.dev->mode, 2);
    for (const char* arg :
         {"--shot=a.png", "--shot-delay=2", "--open=bag", "--demo", "--autopilot", "--walktest", "--fps"}) {
        Made t = make({arg});
        t.g->apply_window(1, "1600x900");
        EXPECT_EQ(t.dev->mode_changes + t.dev->resizes, 0) << arg;
    }
    Made phone = make({}, [](FakeGraphicsDevice& d) { d.mobile = true; });
    phone.g->apply_window(1, "");
    Made headless = make({}, [](FakeGraphicsDevice& d) { d.display = false; });
    headless.g->apply_window(1, "");
    EXPECT_EQ(phone.dev->mode_changes + headless.dev->mode_changes, 0);
}

class GraphicsWorld : public ::testing::Test {
  protected:
    // The frame runs the first apply, so each test starts from settled levels.
    void SetUp() override {
        g = Graphics::create(tree, {}, std::make_unique<FakeGraphicsDevice>());
        view = tree.root()->add<World3DView>();
        tree.frame(1.0 / 60);
    }
    void TearDown() override {
        // These levels are static members of World3DView and outlive the fixture; without the
        // reset the performance preset would leave wind at 0 for the next test.
        World3DView::set_ink_level(2);
        World3DView::set_shadow_level(1);
        World3DView::set_wind(1.0);
    }
    eng::Environment3D& env() { return eng::World3D::of(view)->environment; }
    eng::SceneTree tree;
    Graphics* g = nullptr;
    World3DView* view = nullptr;
};

TEST_F(GraphicsWorld, PresetsSwitchGlowHazeLevelsAndAmbientLive) {
    g->set_map("nivora");
    g->preset = "ultra";
    g->apply();
    EXPECT_TRUE(env().glow_enabled);
    EXPECT_NEAR(env().glow_intensity, 0.82f, 1e-5f);
    // The fifth glow level is lit on ultra and dark on quality below, so the switch must also
    // clear what ultra set.
    EXPECT_EQ(env().glow_levels[4], 1.0f);
    EXPECT_TRUE(env().fog_enabled);
    EXPECT_NEAR(env().fog_color.b, 1.0f, 1e-3f); // e8f4ff
    EXPECT_NEAR(env().fog_color.r, 0xe8 / 255.0f, 1e-3f);
    ASSERT_NE(view->ambient, nullptr);
    EXPECT_EQ(view->ambient->name(), "AmbientLife");
    EXPECT_EQ(view->ambient->key(), "nivora|3|1.50");
    EXPECT_EQ(World3DView::shadow_level, 2);
    EXPECT_DOUBLE_EQ(World3DView::hit_white, 0.75);

    g->preset = "quality";
    g->apply();
    EXPECT_NEAR(env().glow_intensity, 0.67f, 1e-5f);
    EXPECT_EQ(env().glow_levels[4], 0.0f);

    g->preset = "performance";
    g->apply();
    EXPECT_FALSE(env().glow_enabled);
    EXPECT_FALSE(env().fog_enabled);
    EXPECT_EQ(World3DView::ink_level, 1);
    EXPECT_EQ(World3DView::shadow_level, 0);
    EXPECT_EQ(World3DView::wind, 0.0);
    EXPECT_EQ(view->ambient, nullptr);

    g->preset = "ultra";
    g->over["ink"] = 0;
    g->apply();
    EXPECT_EQ(World3DView::ink_level, 0);
    EXPECT_NE(view->ambient, nullptr);
}

TEST_F(GraphicsWorld, GroundQualityReachesTheGroundShader) {
    view->set_ground(nullptr, eng::Rect2({0, 0}, {240, 240}));
    g->set_map("asterra");
    g->preset = "balanced";
    g->apply();
    eng::MaterialRef m = view->ground->material_override();
    EXPECT_EQ(m->uniform_as<int>("hq"), 1);
    EXPECT_FLOAT_EQ(m->uniform_as<float>("detail_bias"), -0.5f);
    EXPECT_EQ(m->uniform_as<int>("water_q"), 1);
    EXPECT_NEAR(m->uniform_as<glm::vec4>("sky_col").r, 0xbf / 255.0f, 1e-3f);
}

} // namespace
