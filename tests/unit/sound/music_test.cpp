// Music and ambience: cross-fades over time, repeated and unknown keys,
// interrupted fades, fading out, combat and automatic boss music, and loops.
#include "sound_test_util.hpp"

#include "engine/canvas/node_2d.hpp"

using namespace soundtest;

namespace {

// Moves the sound service through time with seconds() and frames() and reads back the volume,
// position and state of its players. Music and ambience each swap between two players: the first
// track takes player 1, the next player 0, and the new one rises from -60 dB while the old one
// falls. Above that sits combat music, set by a caller or by a regular check for a near boss. It
// replaces the map's track, whose key is kept so that it can return.
class MusicTest : public SoundTest {};

TEST_F(MusicTest, CrossFadeMovesBothTracksLinearlyInDbAndStopsTheOldOne) {
    tol::Sound* s = start_with_test_map();
    s->music("asterra");
    eng::AudioPlayer* a = s->music_player(1);
    eng::AudioPlayer* b = s->music_player(0);
    ASSERT_TRUE(a->is_playing());
    EXPECT_TRUE(holds(a, "m/asterra"));
    EXPECT_TRUE(a->stream()->loop()) << "music loops";
    EXPECT_FLOAT_EQ(a->volume_db(), -60.0f);
    // The fade covers 54 dB in 1.5 s, or 36 dB per second, so after 0.75 s it has gained 27 dB:
    // -60 + 27 = -33. The tolerance of 0.3 dB allows for about 8 ms.
    seconds(0.75);
    EXPECT_NEAR(a->volume_db(), -33.0f, 0.3f) << "half way from -60 dB to the music level of -6 dB";
    seconds(0.75);
    EXPECT_NEAR(a->volume_db(), -6.0f, 0.01f);

    s->music("virelia");
    EXPECT_EQ(s->music_key(), "virelia");
    ASSERT_TRUE(b->is_playing());
    EXPECT_TRUE(holds(b, "m/virelia"));
    seconds(0.75);
    EXPECT_NEAR(b->volume_db(), -33.0f, 0.3f);
    EXPECT_NEAR(a->volume_db(), -33.0f, 0.3f);
    EXPECT_TRUE(a->is_playing());
    // Together with the 0.75 s before, this makes 1.55 s, just past the end of the fade, so the
    // old player has had time to stop.
    seconds(0.8);
    EXPECT_NEAR(b->volume_db(), -6.0f, 0.01f);
    EXPECT_FALSE(a->is_playing()) << "the old track stops once silent";

    // The mix follows: the new track sounds at -6 dB (times the Music bus at 0.8).
    mixer->take_output();
    // Output mixed during the fades was taken out just before, so the peak below comes from the
    // new track alone.
    seconds(0.5);
    auto out = mixer->take_output();
    float peak = 0;
    for (float v : out)
        peak = std::max(peak, std::fabs(v));
    // A 16-bit peak of 16000 is 0.488 of full scale; -6 dB makes it 0.245 and the bus 0.196.
    EXPECT_NEAR(peak, 16000.0 / 32768.0 * std::pow(10.0, -6.0 / 20) * 0.8, 0.03);
}

TEST_F(MusicTest, SameKeyAndUnknownKeysChangeNothing) {
    tol::Sound* s = start_with_test_map();
    s->music("asterra");
    seconds(1.0);
    const double pos = s->music_player(1)->playback_position();
    s->music("asterra");
    // No time passes between the two readings, so the position must be the same; a restart would
    // put it back to 0. The 1e-9 only absorbs rounding.
    EXPECT_GT(s->music_player(1)->playback_position(), pos - 1e-9) << "not restarted";
    EXPECT_FALSE(s->music_player(0)->is_playing());
    for (const char* key : {"nowhere", "broken"}) { // no entry; an entry whose file is missing
        s->music(key);
        EXPECT_EQ(s->music_key(), "asterra") << key;
        EXPECT_FALSE(s->music_player(0)->is_playing()) << key;
    }
    EXPECT_EQ(s->planet_key(), "broken") << "a key the section has is remembered even when its file fails";
}

TEST_F(MusicTest, ARequestDuringAFadeReusesTheFadingPlayerSoAtMostTwoSound) {
    tol::Sound* s = start_with_test_map();
    s->music("asterra"); // player 1
    seconds(1.5);
    s->music("virelia"); // player 0 rises, 1 falls
    // After a third of the fade player 0 is near -42 dB and player 1 near -24 dB. A third track
    // has no free player, so it takes the one that was falling, although that is the louder of the
    // two at this moment.
    seconds(0.5);
    const float rising = s->music_player(0)->volume_db();
    s->music("menu"); // player 1 takes the new track; player 0 falls from where it was
    EXPECT_TRUE(holds(s->music_player(1), "m/menu"));
    EXPECT_FLOAT_EQ(s->music_player(1)->volume_db(), -60.0f);
    // One frame of fading moves the volume only slightly. A player that jumped to the full level
    // or to silence first would miss the 1 dB tolerance.
    frames(1);
    EXPECT_LT(s->music_player(0)->volume_db(), rising + 0.01f);
    EXPECT_NEAR(s->music_player(0)->volume_db(), rising, 1.0f) << "the interrupted fade stopped where it was";
    seconds(1.6);
    EXPECT_FALSE(s->music_player(0)->is_playing());
    EXPECT_NEAR(s->music_player(1)->volume_db(), -6.0f, 0.01f);
}

TEST_F(MusicTest, AmbienceWithAnEmptyKeyFadesOutOnceAndStaysSilent) {
    tol::Sound* s = start_with_test_map();
    s->ambience("asterra");
    seconds(1.6);
    eng::AudioPlayer* p = s->ambience_player(1);
    EXPECT_NEAR(p->volume_db(), -10.0f, 0.01f);
    s->ambience("");
    EXPECT_EQ(s->ambience_key(), "");
    // Ambience plays at -10 dB, so its fade covers 50 dB and the half-way point is -35 dB.
    seconds(0.75);
    EXPECT_NEAR(p->volume_db(), -35.0f, 0.3f);
    seconds(0.8);
    EXPECT_FALSE(p->is_playing());
    EXPECT_FALSE(s->ambience_player(0)->is_playing());
    s->ambience("");
    s->ambience("nowhere"); // no loop for this map: silence as well
    seconds(0.2);
    EXPECT_FALSE(s->ambience_player(0)->is_playing());
    EXPECT_FALSE(s->ambience_player(1)->is_playing());

    // Fading out in the middle of a fade in ends in silence too.
    s->ambience("virelia");
    seconds(0.5);
    s->ambience("");
    // The loop had only climbed to about -43 dB, a third of the way. If the fade in were still
    // running beside the fade out, a player could be left sounding after this wait.
    seconds(1.6);
    EXPECT_FALSE(s->ambience_player(0)->is_playing());
    EXPECT_FALSE(s->ambience_player(1)->is_playing());
}

TEST_F(MusicTest, AMapWithoutAmbienceFadesThePreviousOneOutButABadFileChangesNothing) {
    // The entry has to be in the written map before start(), so this test does not use
    // start_with_test_map().
    eng::Json map = test_map();
    map["ambience"]["broken"] = "a/gone";
    write_content(map);
    tol::Sound* s = start();
    s->ambience("asterra");
    seconds(1.6);
    eng::AudioPlayer* p = s->ambience_player(1);
    s->ambience("broken"); // an entry whose file does not load
    EXPECT_EQ(s->ambience_key(), "asterra");
    seconds(0.2);
    EXPECT_NEAR(p->volume_db(), -10.0f, 0.01f);

    // Ambience differs from music here: an unknown music key keeps the current track, while an
    // unknown ambience key means silence, and the stored key becomes empty.
    s->ambience("nowhere"); // travelling to a map without a loop
    EXPECT_EQ(s->ambience_key(), "");
    seconds(0.75);
    EXPECT_NEAR(p->volume_db(), -35.0f, 0.3f);
    seconds(0.8);
    EXPECT_FALSE(s->ambience_player(0)->is_playing());
    EXPECT_FALSE(s->ambience_player(1)->is_playing());
}

TEST_F(MusicTest, FadesRunInRealTimeWhilePausedAndSlowedDown) {
    tol::Sound* s = start_with_test_map();
    tree->set_pause(true);
    // If the fade followed the scaled time, 1.6 s would count as 0.08 s and the volume would still
    // be near -57 dB.
    tree->set_time_scale(0.05);
    s->music("asterra");
    seconds(1.6);
    EXPECT_NEAR(s->music_player(1)->volume_db(), -6.0f, 0.01f);
}

TEST_F(MusicTest, CallerCombatMusicHoldsTheMapKeyUntilItEnds) {
    tol::Sound* s = start_with_test_map();
    s->music("asterra");
    s->music_combat(true);
    EXPECT_EQ(s->music_key(), "combat");
    s->music("virelia");
    EXPECT_EQ(s->music_key(), "combat") << "only remembered while combat music is on";
    EXPECT_EQ(s->planet_key(), "virelia");
    // virelia has not sounded yet at this point. It starts now because the request made during
    // combat changed planet_key(), and that key is played when combat ends.
    s->music_combat(false);
    EXPECT_EQ(s->music_key(), "virelia");
    EXPECT_FALSE(s->combat());
}

// Adds bosses to the scene as plain nodes. The check knows them by the group "enemies", the rank
// "boss" and a false "dead" mark, so a test can remove one of these at a time and see that the
// node no longer counts.
class BossMusicTest : public MusicTest {
protected:
    eng::Node2D* boss(glm::vec2 at) {
        auto* b = tree->root()->add<eng::Node2D>("Boss");
        b->add_to_group("enemies");
        b->set_meta("rank", std::string("boss"));
        b->set_meta("dead", false);
        b->set_position(at);
        return b;
    }
};

TEST_F(BossMusicTest, ABossInRangeBringsBossMusicAndItsGoingBringsTheMapBack) {
    tol::Sound* s = start_with_test_map();
    camera_at({1000, 1000});
    s->music("asterra");
    seconds(1.6);
    // The distance is the square root of 300² + 300², which is below the range of 450 px even
    // though the two offsets add up to more.
    eng::Node2D* b = boss({1000 + 300, 1000 + 300}); // 424 px away
    // The boss check runs about once a second, so 1.05 s is enough for one.
    seconds(1.05);
    EXPECT_EQ(s->music_key(), "boss");
    EXPECT_TRUE(s->combat());
    EXPECT_TRUE(s->boss_auto());
    EXPECT_EQ(ui_playing(), 1);
    EXPECT_TRUE(holds(s->ui_voice(0), "u/alert"));

    b->set_meta("dead", true);
    seconds(3.0);
    EXPECT_EQ(s->music_key(), "boss") << "three checks without a boss are not enough";
    // This wait brings the fourth check in a row without a boss, and that one ends the boss music.
    seconds(1.05);
    EXPECT_EQ(s->music_key(), "asterra");
    EXPECT_FALSE(s->combat());
    EXPECT_FALSE(s->boss_auto());

    // The alert keeps its 20 s gap even when the boss comes straight back.
    b->set_meta("dead", false);
    // Only about 5 s have passed since the alert (3.0 + 1.05 + 1.05), far less than its gap. The
    // music has no such gap and returns at the first check.
    seconds(1.05);
    EXPECT_EQ(s->music_key(), "boss");
    EXPECT_EQ(ui_playing(), 0) << "boss_alert again within 20 s is dropped";
}

TEST_F(BossMusicTest, OnlyALivingBossNearTheViewCounts) {
    tol::Sound* s = start_with_test_map();
    camera_at({0, 0});
    s->music("asterra");
    boss({450, 0}); // at the range: not less than 450 px
    // The next three nodes are well inside the range, and each lacks one thing: the first is dead,
    // the second has another rank, the third is outside the group.
    auto* dead = boss({10, 0});
    dead->set_meta("dead", true);
    auto* grunt = boss({20, 0});
    grunt->set_meta("rank", std::string("elite"));
    auto* stray = boss({0, 30});
    stray->remove_from_group("enemies");
    seconds(2.1);
    EXPECT_EQ(s->music_key(), "asterra");

    // A monster type of its own is told apart by the installed test.
    s->set_boss_test([](const eng::Node* n) {
        // Under this test the elite at (20, 0) counts, which the built-in rule passed over a
        // moment ago.
        return n->name().starts_with("Boss") && n->get_meta_as<std::string>("rank") == "elite";
    });
    seconds(1.05);
    EXPECT_EQ(s->music_key(), "boss");
}

TEST_F(BossMusicTest, TravelEndsBossMusicAndCallerCombatKeepsTheCheckOut) {
    tol::Sound* s = start_with_test_map();
    camera_at({0, 0});
    s->music("asterra");
    auto* b = boss({100, 0});
    seconds(1.05);
    ASSERT_EQ(s->music_key(), "boss");
    // A map request ends boss music that the check started, whereas combat music set by a caller
    // holds the request back until it ends.
    s->music("virelia"); // travelling
    EXPECT_EQ(s->music_key(), "virelia");
    EXPECT_FALSE(s->combat());
    EXPECT_FALSE(s->boss_auto());

    b->queue_free();
    s->music_combat(true);
    // This boss is close enough to count, so if the check were active during the caller's combat,
    // the key would change to "boss" within these 3 s.
    boss({50, 0});
    seconds(3.0);
    EXPECT_EQ(s->music_key(), "combat") << "the boss check leaves a caller's combat music alone";

    // The menu has no boss check.
    s->music_combat(false);
    // The boss at (50, 0) is still alive and in range, so only the menu key can explain why no
    // boss music follows.
    s->music("menu");
    seconds(2.1);
    EXPECT_EQ(s->music_key(), "menu");
}

TEST_F(MusicTest, LoopsFadeInOnceAndRestartWhenTurnedBackOnWhileFadingOut) {
    tol::Sound* s = start_with_test_map();
    EXPECT_EQ(s->loop_player("mount"), nullptr) << "made on first use";
    s->loop("nothing", true);
    EXPECT_EQ(s->loop_player("nothing"), nullptr);

    s->loop("mount", true);
    eng::AudioPlayer* p = s->loop_player("mount");
    ASSERT_TRUE(p && p->is_playing());
    EXPECT_TRUE(p->stream()->loop());
    // A loop fades in over 0.4 s, quicker than music. Half of it gives -60 + 24 = -36 dB.
    seconds(0.2);
    EXPECT_NEAR(p->volume_db(), -36.0f, 0.3f) << "half way from -60 dB to -12 dB";
    seconds(0.5);
    EXPECT_NEAR(p->volume_db(), -12.0f, 0.01f);
    const double pos = p->playback_position();
    s->loop("mount", true);
    EXPECT_GE(p->playback_position(), pos) << "a second start changes nothing";

    s->loop("mount", false);
    // Half of the fade out has run, so the player still sounds and its stop is still 0.2 s away.
    seconds(0.2);
    EXPECT_TRUE(p->is_playing());
    s->loop("mount", true); // back on while fading out: starts over
    EXPECT_NEAR(p->playback_position(), 0.0, 1e-6);
    EXPECT_FLOAT_EQ(p->volume_db(), -60.0f);
    // Longer than the 0.2 s that the replaced fade had left, so a stop that was still pending
    // would have struck by now.
    seconds(0.5);
    EXPECT_TRUE(p->is_playing()) << "the stop of the replaced fade never comes";
    EXPECT_NEAR(p->volume_db(), -12.0f, 0.01f);

    s->loop("mount", false);
    seconds(0.45);
    EXPECT_FALSE(p->is_playing());
    // Turning off a loop that has already stopped must not start it again.
    s->loop("mount", false);
    EXPECT_FALSE(p->is_playing());
}

} // namespace
