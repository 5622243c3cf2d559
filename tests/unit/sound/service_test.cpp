// The service's start (buses, saved volumes, --nosound, a missing map),
// interface one-shots (sections, rate limits, voices, delayed plays, hover,
// equip) and missing sound files.
#include "sound_test_util.hpp"

#include "engine/core/config_file.hpp"

using namespace soundtest;

namespace {

// Drives the sound service through its interface calls and reads the outcome back from the mixer's
// buses, the interface voices and the captured log. A test puts the map and its Ogg files into the
// scratch root, starts the service, plays sounds by name and steps time in fixed frames, so a rate
// gap or a delay can be met to the hundredth of a second. Settings and map have to be in place
// before the start, and a broken state is made by removing or overwriting what was written.
class ServiceTest : public SoundTest {};

TEST_F(ServiceTest, StartMakesTheBusesAndAppliesSavedVolumes) {
    eng::ConfigFile cfg;
    cfg.set_double("ui", "volume", 0.5);
    cfg.set_double("ui", "music", 0.25);
    cfg.set_double("ui", "sfx", 0.0);
    // save gives an error text that is empty on success. It has to come before the start, because
    // the volumes are expected right after it.
    ASSERT_EQ(cfg.save(eng::UserDir::file("settings.cfg")), "");
    mixer->add_bus("UI", "Master"); // an existing bus is kept, not made twice
    tol::Sound* s = start_with_test_map();
    for (const std::string& bus : tol::Sound::BUSES) {
        EXPECT_TRUE(mixer->has_bus(bus)) << bus;
        EXPECT_EQ(mixer->bus_send(bus), "Master") << bus;
    }
    // Master, Music, SFX, UI and Amb. A second UI bus would make this six.
    EXPECT_EQ(mixer->bus_count(), 5);
    // The one saved "sfx" value sets both SFX and UI, while Amb has no saved value here and stays
    // at 0.8.
    struct Row {
        const char* bus;
        double volume;
    } rows[] = {{"Master", 0.5}, {"Music", 0.25}, {"SFX", 0.0}, {"UI", 0.0}, {"Amb", 0.8}};
    for (const Row& r : rows)
        EXPECT_NEAR(s->get_volume(r.bus), r.volume, 1e-4) << r.bus;
    EXPECT_TRUE(mixer->is_bus_mute("SFX"));
    EXPECT_FALSE(mixer->is_bus_mute("Master"));
}

TEST_F(ServiceTest, DefaultVolumesWithoutSettingsAndNosoundMutesTheMaster) {
    tol::Sound* s = start_with_test_map({"--map=asterra", "--nosound"});
    EXPECT_TRUE(mixer->is_bus_mute("Master"));
    // The muted Master reads as 0, although no volume was saved for it.
    EXPECT_EQ(s->get_volume("Master"), 0.0);
    EXPECT_NEAR(s->get_volume("Music"), 0.8, 1e-4);
    EXPECT_NEAR(s->get_volume("SFX"), 1.0, 1e-4);
    EXPECT_NEAR(s->get_volume("UI"), 1.0, 1e-4);
    EXPECT_NEAR(s->get_volume("Amb"), 0.8, 1e-4);
    // The settings store sets the master itself later, which ends the mute.
    s->set_volume("Master", 1.0);
    EXPECT_FALSE(mixer->is_bus_mute("Master"));
}

TEST_F(ServiceTest, WithoutNosoundTheMasterPlays) {
    // The argument must match in full: neither a longer word nor one without the dashes mutes.
    start_with_test_map({"--nosoundx", "nosound"});
    EXPECT_FALSE(mixer->is_bus_mute("Master"));
}

TEST_F(ServiceTest, SetVolumeClampsMutesAndIgnoresUnknownBuses) {
    tol::Sound* s = start_with_test_map();
    // Decibels are 20 * log10(in), so 0.5 gives -6.02 and 0.001 gives -60. At 0.001 the bus is
    // already muted and reads 0, while 0.0011 still plays. Input outside 0 to 1 is clamped: 7 acts
    // as 1, and -2 as 0 with the floor of -80 dB.
    struct Row {
        double in, db, read;
        bool mute;
    } rows[] = {{0.0, -80.0, 0.0, true},      {0.001, -60.0, 0.0, true}, {0.0011, -59.17, 0.0011, false},
                {0.5, -6.0206, 0.5, false},  {1.0, 0.0, 1.0, false},    {7.0, 0.0, 1.0, false},
                {-2.0, -80.0, 0.0, true}};
    for (const Row& r : rows) {
        s->set_volume("Music", r.in);
        EXPECT_NEAR(mixer->bus_volume_db("Music"), r.db, 0.01) << r.in;
        EXPECT_EQ(mixer->is_bus_mute("Music"), r.mute) << r.in;
        EXPECT_NEAR(s->get_volume("Music"), r.read, 1e-4) << r.in;
    }
    // An unknown name neither makes a bus nor keeps the value.
    s->set_volume("Nope", 0.5);
    EXPECT_FALSE(mixer->has_bus("Nope"));
    EXPECT_EQ(s->get_volume("Nope"), 0.0);
}

TEST_F(ServiceTest, AMissingMapWarnsOnceAndEverythingIsSilent) {
    write_content(test_map());
    // The Ogg files stay, so the silence can come only from the missing map.
    std::filesystem::remove(dir / "data/audio_map.json");
    eng::LogCapture log;
    tol::Sound* s = start();
    // ASSERT stops the test here, since the next line would index an empty list.
    ASSERT_EQ(log.warnings().size(), 1u);
    EXPECT_EQ(log.warnings()[0], "Sound: data/audio_map.json missing - no sound");
    s->music("asterra");
    s->ambience("asterra");
    s->ui("click");
    s->at("hit", glm::vec2(0));
    s->skill("blade_jab", glm::vec2(0));
    s->loop("mount", true);
    frames(2);
    EXPECT_EQ(mixer->voice_count(), 0);
    EXPECT_EQ(log.warnings().size(), 1u);
}

TEST_F(ServiceTest, AMapThatIsNotAnObjectIsEmptyAndSilent) {
    write_content(test_map());
    // Valid JSON with the wrong root type: it gives an empty object and no warning.
    write("data/audio_map.json", R"(["ui", "click"])");
    eng::LogCapture log;
    tol::Sound* s = start();
    EXPECT_TRUE(log.warnings().empty());
    EXPECT_TRUE(s->audio_map().is_object() && s->audio_map().empty());
    s->ui("click");
    EXPECT_EQ(ui_playing(), 0);
}

TEST_F(ServiceTest, AFileThatDoesNotLoadWarnsOncePerPathAndPlaysNothing) {
    eng::LogCapture log;
    tol::Sound* s = start_with_test_map();
    // Replaces the good file before its first play. "gone" is in the map but has no file at all.
    write("audio/u/tab.ogg", "not an ogg file");
    for (int i = 0; i < 3; ++i) {
        s->ui("gone");
        s->ui("tab");
        // Longer than the gaps measured in this suite, so the repeats are not merely rate limited
        // and would warn again if failures were forgotten.
        seconds(0.2);
    }
    EXPECT_EQ(ui_playing(), 0);
    ASSERT_EQ(log.warnings().size(), 2u);
    EXPECT_EQ(log.warnings()[0], "Sound: cannot load audio/u/gone.ogg");
    EXPECT_EQ(log.warnings()[1], "Sound: cannot load audio/u/tab.ogg");
}

TEST_F(ServiceTest, InterfaceSoundsLookInUiThenSfxAndSkipEmptyEntries) {
    tol::Sound* s = start_with_test_map();
    s->ui("click");
    // The map has "click" in both sections, as u/click and as s/not_this.
    EXPECT_TRUE(holds(s->ui_voice(0), "u/click")) << "ui before sfx";
    s->ui("stun");
    EXPECT_TRUE(holds(s->ui_voice(1), "s/stun")) << "then sfx";
    s->ui("empty");
    s->ui("unknown");
    // Neither the empty list nor the unknown name used up a voice.
    EXPECT_FALSE(s->ui_voice(2)->is_playing());
    // A list gives one of its files on every play.
    int click = 0, tab = 0;
    for (int i = 0; i < 40; ++i) {
        seconds(0.05);
        s->ui("either");
        // Two plays came before the loop, so play i lands on voice i + 2, wrapped: with four
        // voices, i = 0 uses voice 2 and i = 2 uses voice 0.
        eng::AudioPlayer* p = s->ui_voice((i + 2) % tol::Sound::UI_VOICES);
        click += holds(p, "u/click");
        tab += holds(p, "u/tab");
    }
    // A play dropped by the rate limit or looked up on the wrong voice would make the sum fall
    // short.
    EXPECT_EQ(click + tab, 40);
    EXPECT_GT(click, 5);
    EXPECT_GT(tab, 5);
}

TEST_F(ServiceTest, UiVoicesTakeTurnsWithTheUiVolumeAndSlightPitchForSomeNames) {
    tol::Sound* s = start_with_test_map();
    for (int i = 0; i < 5; ++i) {
        s->ui(i % 2 ? "equip_acc" : "click");
        frames(5);
    }
    EXPECT_EQ(ui_playing(), 4) << "the fifth play cut off the first voice and started it again";
    // The fifth play restarted voice 0 at 0.20 s and five frames followed, so it stands at 0.05 s;
    // without the restart it would be at 0.25 s.
    EXPECT_NEAR(s->ui_voice(0)->playback_position(), 0.05, 0.011);
    for (int i = 0; i < tol::Sound::UI_VOICES; ++i)
        EXPECT_FLOAT_EQ(s->ui_voice(i)->volume_db(), -2.0f);
    EXPECT_FLOAT_EQ(s->ui_voice(1)->pitch_scale(), 1.0f) << "equip_acc";
    const float p = s->ui_voice(0)->pitch_scale();
    EXPECT_GE(p, 0.97f);
    EXPECT_LE(p, 1.03f);
}

TEST_F(ServiceTest, RateLimitsDropRepeatsWithinTheKeysGap) {
    tol::Sound* s = start_with_test_map();
    // Each name is tried twice, once with a pause that is too short and once with one that just
    // suffices, such as 0.07 and 0.08 s for "tab".
    struct Row {
        const char* name;
        double apart;
        int plays;
    } rows[] = {{"hover", 0.05, 1}, {"hover", 0.10, 2}, {"tab", 0.07, 1},
                {"tab", 0.08, 2},   {"click", 0.04, 1}, {"click", 0.05, 2}};
    for (const Row& r : rows) {
        seconds(1.5); // every earlier play is over, and far past every gap
        s->ui(r.name);
        seconds(r.apart);
        s->ui(r.name);
        EXPECT_EQ(ui_playing(), r.plays) << r.name << " " << r.apart;
    }
    // The first play of a key always passes, whatever the clock says.
    s->ui("equip_weapon");
    // The two clicks of the last row still sound, and this play is the third.
    EXPECT_EQ(ui_playing(), 3);
}

TEST_F(ServiceTest, UiLaterPlaysAfterItsDelayInRealTimeAlsoWhilePaused) {
    tol::Sound* s = start_with_test_map();
    tree->set_pause(true);
    // Were the delay counted in scaled time, 0.5 s would take 10 s at this rate.
    tree->set_time_scale(0.05);
    s->ui_later("click", 0.5);
    seconds(0.45);
    EXPECT_EQ(ui_playing(), 0);
    seconds(0.1);
    EXPECT_EQ(ui_playing(), 1);
    EXPECT_TRUE(holds(s->ui_voice(0), "u/click"));
}

TEST_F(ServiceTest, HoverIsSilentForADisabledButton) {
    tol::Sound* s = start_with_test_map();
    s->hover(true);
    EXPECT_EQ(ui_playing(), 0);
    // Follows on the same tick, so the disabled call must not have used up the hover gap.
    s->hover();
    EXPECT_EQ(ui_playing(), 1);
    EXPECT_TRUE(holds(s->ui_voice(0), "u/hover"));
}

TEST_F(ServiceTest, EquipPicksTheSoundByTheItemsSlot) {
    tol::Sound* s = start_with_test_map();
    // The second "w1" must lose to the first, and the bare 7 must be passed over when an id is not
    // found.
    const eng::Json items = eng::json_parse(R"([
      {"id": "w1", "slot": "weapon"}, {"id": "r1", "slot": "ring"}, {"id": "n1", "slot": "necklace"},
      {"id": "i1", "slot": "implant"}, {"id": "c1", "slot": "chest"}, {"id": "w1", "slot": "ring"}, 7])");
    struct Row {
        const char* id;
        const char* file;
    } rows[] = {{"w1", "u/weapon"}, {"r1", "u/acc"}, {"n1", "u/acc"},   {"i1", "u/acc"},
                {"c1", "u/armor"},  {"zz", "u/armor"}, {"", "u/armor"}};
    int voice = 0;
    for (const Row& r : rows) {
        // Rings, necklaces and implants share one sound, so the gap has to pass between rows, or a
        // dropped play would shift the voice count.
        seconds(0.1);
        s->equip(r.id, items);
        EXPECT_TRUE(holds(s->ui_voice(voice), r.file)) << r.id;
        voice = (voice + 1) % tol::Sound::UI_VOICES;
    }
    seconds(0.1);
    s->equip("w1", eng::Json()); // no list at all
    EXPECT_TRUE(holds(s->ui_voice(voice), "u/armor"));
}

TEST_F(ServiceTest, TheServiceIsMadeOnceAndSurvivesSceneChanges) {
    tol::Sound* s = start_with_test_map();
    EXPECT_EQ(tol::Sound::get(), s);
    // A second create returns the same service and ignores its arguments, so --nosound has no
    // effect here.
    EXPECT_EQ(tol::Sound::create(*tree, {"--nosound"}), s);
    EXPECT_FALSE(mixer->is_bus_mute("Master"));
    tree->register_scene("main", [] { return std::make_unique<eng::Node>("Main"); });
    s->music("asterra");
    tree->change_scene("main");
    seconds(0.5);
    tree->reload_current_scene();
    seconds(0.5);
    EXPECT_EQ(tol::Sound::get(), s);
    EXPECT_TRUE(s->music_player(1)->is_playing());
    // The service goes with its tree, and get must not return a dangling pointer afterwards.
    tree.reset();
    EXPECT_EQ(tol::Sound::get(), nullptr);
}

} // namespace
