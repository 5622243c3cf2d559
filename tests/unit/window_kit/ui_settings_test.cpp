// UiSettings with the window manager as its store: the file, clamps, the
// window layer scale, the argument overrides, the Graphics hand-over, a run
// started with --nosound, and the taunt-voice switch across a restart.
#include <gtest/gtest.h>

#include <filesystem>

#include "../offline/offline_fixture.hpp"
#include "audio/sound.hpp"
#include "engine/audio/mixer.hpp"
#include "engine/canvas/canvas_view.hpp"
#include "engine/core/config_file.hpp"
#include "engine/os/frame_pacer.hpp"
#include "engine/ui/control.hpp"
#include "figures/paper_doll_vp.hpp"
#include "hud/hud.hpp"
#include "scene/fx.hpp"
#include "scene/hero.hpp"
#include "engine/scene3d/sub_viewport.hpp"
#include "support/fake_graphics_device.hpp"
#include "world/graphics.hpp"
#include "ui/ui_manager.hpp"
#include "ui/ui_settings.hpp"

using tol::UIManager;
using tol::UiSettings;
using tol::testing::OfflineRun;

namespace {

// Changes settings through the window manager and checks each one in up to three places: the
// settings held in memory, the file on disk, and the part of the engine that acts on it. A change
// made with set_setting writes the whole set to the file and applies it. Values from arguments or
// written straight into the settings reach the file only with such a change. Range limits belong
// to the applying step, so the file may hold a number outside them. The mixer, frame pacer and
// canvas size outlive a run, and tests that leave them changed can disturb later ones.
UIManager* ui(OfflineRun& r) {
    return r.game->hud->ui;
}

std::string settings_path() {
    return eng::UserDir::file(UiSettings::FILE_NAME);
}

// Reads the file again on each call, so a check on the result sees what was written and not what
// the manager holds in memory.
eng::ConfigFile stored() {
    eng::ConfigFile cfg;
    cfg.load(settings_path());
    return cfg;
}

eng::Mixer& mixer() {
    return eng::Mixer::get();
}

// A fresh view size for each case, put back afterwards.
struct View {
    explicit View(glm::vec2 s) { eng::CanvasView::set_size(s); }
    ~View() { eng::CanvasView::set_size({1280, 720}); }
};

TEST(UiSettings, NoFileWritesNothingAndTheFirstChangeWritesEveryKey) {
    OfflineRun r({"--offline"});
    // Three frames are enough for the manager to apply the defaults, which must not create a file.
    r.driver.step(3);
    EXPECT_FALSE(std::filesystem::exists(settings_path()));
    EXPECT_EQ(ui(r)->settings, UiSettings::defaults());
    ui(r)->set_setting("music", 0.5);
    const eng::ConfigFile cfg = stored();
    // One change to the music volume stores all 22 keys, including those still at their defaults.
    // A new setting changes this count here and in the --nosound test.
    EXPECT_EQ(cfg.keys("ui").size(), 22u);
    EXPECT_EQ(cfg.get_double("ui", "music"), 0.5);
    EXPECT_TRUE(cfg.get_bool("ui", "taunt_voice"));
    EXPECT_EQ(cfg.get_json("ui", "auto_cast"), eng::Json::object());
}

TEST(UiSettings, MasterVolumeClampsAndMutesAtOneThousandth) {
    OfflineRun r({"--offline"});
    r.driver.step(1);
    // The level is 20 * log10(volume), with the volume held to at most 1: 0.5 gives -6.02 dB, and
    // 1.7 counts as 1 and gives 0 dB. The mute starts at 0.001, or -60 dB, while 0.002 is still
    // heard.
    struct Case {
        double volume;
        bool muted;
        float db;
    } cases[] = {{0.001, true, -60.0f}, {0.002, false, -53.979f}, {1.7, false, 0.0f}, {0.5, false, -6.0206f}};
    for (const Case& c : cases) {
        ui(r)->set_setting("volume", c.volume);
        EXPECT_EQ(mixer().is_bus_mute("Master"), c.muted) << c.volume;
        EXPECT_NEAR(mixer().bus_volume_db("Master"), c.db, 1e-3) << c.volume;
    }
    EXPECT_EQ(stored().get_double("ui", "volume"), 0.5);
}

TEST(UiSettings, HudScaleIsStoredAsGivenAndAppliedClamped) {
    {
        OfflineRun r({"--offline"});
        r.driver.step(1);
        ui(r)->set_setting("hud_scale", 3.0);
        // The applied scale is held between 0.6 and 2.0. The file keeps the 3.0 that was asked
        // for.
        EXPECT_EQ(r.game->hud->ui_scale, 2.0f);
        EXPECT_EQ(stored().get_double("ui", "hud_scale"), 3.0);
    }
    // Each run starts without a settings file, so the 3.0 stored in the block above does not reach
    // this one.
    OfflineRun r({"--offline", "--hud-scale=0.5"});
    r.driver.step(1);
    EXPECT_EQ(r.game->hud->ui_scale, 0.6f);
    EXPECT_FALSE(std::filesystem::exists(settings_path())); // overrides stay in memory
}

TEST(UiSettings, WindowLayerScaleExamples) {
    // The root's width is the view width divided by the scale: 1280 / 1.5 = 853.3. On the 640 x
    // 360 view the 1.5 asked for is cut to 1.2676, giving 640 / 1.2676 = 504.9. The exclusive rule
    // goes by this scaled width, so a 1280 view at 1.5 counts as narrow although the same view at
    // 1.0 does not.
    struct Case {
        glm::vec2 view;
        double hud;
        float scale;
        float width;
        bool narrow;
    } cases[] = {{{640, 360}, 1.5, 1.2676f, 504.9f, true},
                 {{640, 360}, 1.0, 1.0f, 640.0f, true},
                 {{640, 360}, 0.8, 0.8f, 800.0f, true},
                 {{1280, 720}, 1.5, 1.5f, 853.3f, true},
                 {{1280, 720}, 1.0, 1.0f, 1280.0f, false}};
    for (const Case& c : cases) {
        View v(c.view);
        OfflineRun r({"--offline"});
        r.driver.step(1);
        ui(r)->set_setting("hud_scale", c.hud);
        EXPECT_NEAR(ui(r)->ui_scale(), c.scale, 1e-4) << c.view.x << " " << c.hud;
        EXPECT_NEAR(ui(r)->root->size().x, c.width, 0.1) << c.view.x << " " << c.hud;
        EXPECT_EQ(ui(r)->exclusive(), c.narrow) << c.view.x << " " << c.hud;
    }
}

TEST(UiSettings, FpsArgumentTurnsVsyncOffAndTheNextChangeStoresIt) {
    OfflineRun r({"--offline", "--fps", "--msaa=0"});
    r.driver.step(1);
    EXPECT_FALSE(eng::jbool(ui(r)->settings, "vsync", true));
    EXPECT_FALSE(eng::jbool(ui(r)->settings, "msaa", true));
    // This change writes every key, so the vsync value that came from the argument is now stored
    // as well.
    ui(r)->set_setting("fps", 60);
    EXPECT_EQ(eng::FramePacer::max_fps(), 60);
    EXPECT_FALSE(stored().get_bool("ui", "vsync", true));
    // Zero means no limit. It also clears the cap of 60, which would otherwise last beyond this
    // test.
    ui(r)->set_setting("fps", 0);
    EXPECT_EQ(eng::FramePacer::max_fps(), 0);
}

TEST(UiSettings, GraphicsGetsItsKeysAndTheSwitchesFollowTheChoices) {
    OfflineRun r({"--offline"});
    auto dev = std::make_unique<tol::test::FakeGraphicsDevice>();
    // The raw pointer is taken before the device is moved into the Graphics node. It stays valid
    // only as long as that node keeps the device.
    tol::test::FakeGraphicsDevice* fake = dev.get();
    // The device starts in a mode other than the default, so the 0 checked below proves that the
    // stored window mode was applied.
    fake->mode = 2;
    auto* gfx = r.driver.root()->add<tol::Graphics>(std::vector<std::string>{"--offline"}, std::move(dev));
    int changes = 0;
    gfx->changed.connect([&] { ++changes; });
    r.driver.step(1);
    // The first application, with the stored window mode.
    EXPECT_GE(changes, 1);
    EXPECT_EQ(fake->mode, 0);
    UIManager* m = ui(r);
    // The switch is turned off by hand first, to show that choosing an anti-aliasing mode turns it
    // on again.
    m->settings["msaa"] = false;
    m->set_gfx_option("aa", "msaa2");
    EXPECT_TRUE(eng::jbool(m->settings, "msaa"));
    EXPECT_EQ(eng::jstr(eng::jget(m->settings, "gfx_over"), "aa"), "msaa2");
    EXPECT_EQ(fake->msaa, 2);
    m->settings["ink"] = false;
    // A preset clears the single choices and turns the msaa and ink switches back on. The sample
    // count then comes from the preset, which is 0 here even though the switch is on.
    m->set_gfx_preset("performance");
    EXPECT_EQ(eng::jget(m->settings, "gfx_over"), eng::Json::object());
    EXPECT_TRUE(eng::jbool(m->settings, "msaa"));
    EXPECT_TRUE(eng::jbool(m->settings, "ink"));
    EXPECT_EQ(gfx->current_preset(), "performance");
    EXPECT_EQ(fake->msaa, 0);
    m->set_setting("win_mode", 1);
    EXPECT_EQ(fake->mode, 1);
    // A figure with a view of its own gets the anti-aliasing too.
    eng::SubViewport vp;
    tol::PaperDollVP doll;
    doll.vp = &vp;
    m->set_gfx_preset("balanced");
    m->apply_msaa(&doll);
    EXPECT_EQ(vp.msaa(), 4);
}

TEST(UiSettings, FeedbackSwitchesAndAutoCastReachTheirOwners) {
    OfflineRun r({"--offline"});
    r.driver.step(1);
    UIManager* m = ui(r);
    // Written straight into the settings, so nothing happens yet. The shake change below applies
    // the whole set, and only ids marked true reach the hero: blade_rush does, blade_jab does not.
    m->settings["auto_cast"] = eng::json_parse(R"({"blade:blade_rush": true, "blade:blade_jab": false})");
    m->set_setting("shake", false);
    EXPECT_FALSE(tol::Fx::get()->shake_on);
    EXPECT_TRUE(tol::Fx::get()->hitstop_on);
    EXPECT_EQ(r.game->player->auto_cast, std::set<std::string>({"blade:blade_rush"}));
    auto* figure = dynamic_cast<tol::PaperDollVP*>(r.game->player->doll.get());
    ASSERT_TRUE(figure);
    m->set_setting("outline", true);
    EXPECT_TRUE(figure->outline_pass());
    m->set_setting("outline", false);
    EXPECT_FALSE(figure->outline_pass());
}

// A run started with --nosound kept playing sound once the settings were applied.
TEST(UiSettings, NosoundKeepsTheMasterBusMutedAndStoresNothing) {
    for (bool nosound : {true, false}) {
        OfflineRun r({"--offline"});
        // The sound node mutes the bus before the manager first applies its settings. That order
        // is what puts the mute at risk, since applying a volume also sets the mute state.
        tol::Sound::create(r.driver.tree(),
                           nosound ? std::vector<std::string>{"--nosound"} : std::vector<std::string>{});
        ASSERT_EQ(mixer().is_bus_mute("Master"), nosound);
        r.driver.step(1); // the manager's first application
        EXPECT_EQ(mixer().is_bus_mute("Master"), nosound);
        ui(r)->set_setting("volume", 0.8);
        EXPECT_EQ(mixer().is_bus_mute("Master"), nosound);
        // 20 * log10(0.8) is -1.938. The level is still set while the bus is muted, because the
        // two are separate.
        EXPECT_NEAR(mixer().bus_volume_db("Master"), -1.938f, 1e-3);
        const eng::ConfigFile cfg = stored();
        EXPECT_EQ(cfg.get_double("ui", "volume"), 0.8);
        EXPECT_EQ(cfg.keys("ui").size(), 22u);
    }
}

// "Hear others: OFF" was lost at every start when only 21 keys were read.
TEST(UiSettings, MutedVoiceTauntsSurviveARestart) {
    OfflineRun r({"--offline"});
    r.driver.step(1);
    ui(r)->set_setting("taunt_voice", false);
    EXPECT_FALSE(stored().get_bool("ui", "taunt_voice", true));
    // The next scene load makes a new manager, which reads the file again.
    auto* again = r.driver.root()->add<UIManager>();
    // The fallback is true, so a key missing from the file would fail the check just as a wrong
    // value would.
    EXPECT_FALSE(eng::jbool(again->settings, "taunt_voice", true));
    EXPECT_FALSE(eng::jbool(UiSettings::load(), "taunt_voice", true));
}

TEST(UiSettings, StoredValuesKeepTheirTypeAndUnknownKeysAreIgnored) {
    OfflineRun r({"--offline"});
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // new manager reads it.
    std::ofstream(settings_path()) << "[ui]\nfps=\"60\"\nvsync=0\nmystery=1\nhud_scale=1\n";
    auto* m = r.driver.root()->add<UIManager>();
    // The quoted number stays a string in the settings. It becomes a number only when
    // apply_settings hands it to the frame pacer.
    EXPECT_EQ(eng::jget(m->settings, "fps"), "60");
    EXPECT_EQ(eng::jget(m->settings, "hud_scale"), 1);
    EXPECT_FALSE(eng::jhas(m->settings, "mystery"));
    m->apply_settings();
    EXPECT_EQ(eng::FramePacer::max_fps(), 60); // converted when applied
    eng::FramePacer::set_max_fps(0);
}

} // namespace
