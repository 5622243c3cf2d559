// Plain players on the headless clock: playing and finishing, looping, pitch,
// cutting, pause, leaving the tree, and volume fades through tweens.
#include "audio_test_util.hpp"

#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"

using namespace audiotest;

namespace {

// Drives an audio player node inside a scene tree whose frames advance a headless mixer, then
// checks playback state, the finished count and the mixed output. Durations are chosen as whole
// frames of 1/60 s, which is 800 mix frames at 48 kHz, so the tests can name the exact frame a
// sound ends on. Taking the mixer's output also empties it, so tests drain it first when a later
// check should see just what follows.
constexpr double FRAME = 1.0 / 60.0;

class PlayerTest : public NullMixerTest {
  protected:
    void SetUp() override {
        // The base fixture is set up before the tree and torn down after it, so the player lives
        // entirely within the base fixture's lifetime.
        NullMixerTest::SetUp();
        tree = std::make_unique<eng::SceneTree>();
        player = tree->root()->add<eng::AudioPlayer>();
        player->finished.connect([this] { ++finished; });
    }
    void TearDown() override {
        // Destroying the tree also destroys the player, whose signal handler captures this
        // fixture.
        tree.reset();
        NullMixerTest::TearDown();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            tree->frame(FRAME);
    }
    std::unique_ptr<eng::SceneTree> tree;
    // Borrowed from the tree, so it dangles once the node has been freed.
    eng::AudioPlayer* player = nullptr;
    int finished = 0;
};

TEST_F(PlayerTest, PlaysAndFinishesOnTheFrameItsLastSampleIsMixed) {
    // 0.5 s at 44.1 kHz into a 48 kHz mix: exactly 30 frames of 1/60 s.
    player->set_stream(eng::AudioStream::from_samples(sine(441, 0.5, 0.5, 44100), 44100));
    EXPECT_FALSE(player->is_playing());
    player->play();
    EXPECT_TRUE(player->is_playing());
    // One frame short of the end: 22050 samples at 44.1 kHz last 0.5 s, or 30 frames.
    frames(29);
    EXPECT_TRUE(player->is_playing());
    EXPECT_NEAR(player->playback_position(), 29 * FRAME, 1e-3);
    EXPECT_EQ(finished, 0);
    frames(1);
    EXPECT_FALSE(player->is_playing());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(mixer->voice_count(), 0);

    auto out = mixer->take_output();
    // The output is interleaved stereo, so 30 frames of 800 give 24000 pairs of samples.
    EXPECT_EQ(out.size(), 2u * 24000) << "the null device mixes exactly the elapsed frames";
    EXPECT_NEAR(peaks(out).left, 0.5, 0.01);
    EXPECT_NEAR(frequency(out), 441, 5);
    // Running on past the end must neither repeat the signal nor leave sound behind.
    frames(30);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(peaks(mixer->take_output()).left, 0.0);
}

TEST_F(PlayerTest, StopAndSilentPlayersSendNoFinishedSignal) {
    player->set_stream(dc(0.2));
    player->play();
    frames(3);
    player->stop();
    EXPECT_FALSE(player->is_playing());
    // Discards the three frames that did sound, so the silence check at the end covers just the
    // time after stop().
    mixer->take_output();
    frames(30);
    EXPECT_EQ(finished, 0);

    player->set_stream(nullptr); // a stream that failed to load
    player->play();
    EXPECT_FALSE(player->is_playing());
    frames(5);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(peaks(mixer->take_output()).left, 0.0);
}

TEST_F(PlayerTest, PlayingAgainCutsOffAndRestarts) {
    // This sound lasts 15 frames. Restarted after 10, it ends on frame 25 overall, so by frame 20
    // the first play would have finished had it not been cut off.
    player->set_stream(dc(0.25));
    player->play();
    frames(10);
    player->play();
    EXPECT_EQ(mixer->voice_count(), 1);
    EXPECT_NEAR(player->playback_position(), 0.0, 1e-9);
    frames(10);
    EXPECT_EQ(finished, 0) << "the first play was cut off, not finished";
    frames(5);
    EXPECT_EQ(finished, 1);

    // Starting at 0.2 s leaves 0.05 s of the sound, which is 3 frames.
    player->play(0.2); // from a point in the stream
    frames(2);
    EXPECT_EQ(finished, 1);
    frames(1);
    EXPECT_EQ(finished, 2);
}

TEST_F(PlayerTest, LoopingStreamsWrapAndNeverFinish) {
    // 480 Hz for 0.1 s is 48 whole cycles, so the wrap is seamless and does not disturb the
    // measured frequency.
    auto s = eng::AudioStream::from_samples(sine(480, 0.1), RATE);
    s->set_loop(true);
    player->set_stream(s);
    player->play();
    frames(60);
    EXPECT_TRUE(player->is_playing());
    EXPECT_EQ(finished, 0);
    EXPECT_LT(player->playback_position(), 0.1);
    auto out = mixer->take_output();
    ASSERT_EQ(out.size(), 2u * RATE);
    EXPECT_NEAR(peaks(out, RATE - 4800).left, 0.5, 0.01) << "still sounding after ten rounds";
    EXPECT_NEAR(frequency(out), 480, 2);
}

TEST_F(PlayerTest, PitchScaleResamples) {
    struct Case {
        float pitch;
        int frames_to_finish; // of a 0.5 s sound
        double hz;            // of a 600 Hz tone
    };
    // Pitch divides the duration and multiplies the frequency: at 1.25, 0.5 s becomes 0.4 s or 24
    // frames, and 600 Hz becomes 750 Hz.
    for (Case c : {Case{2.0f, 15, 1200}, Case{0.5f, 60, 300}, Case{1.25f, 24, 750}}) {
        SCOPED_TRACE(c.pitch);
        // The counter belongs to the fixture and would otherwise carry over from the previous
        // case.
        finished = 0;
        player->set_stream(eng::AudioStream::from_samples(sine(600, 0.5), RATE));
        player->set_pitch_scale(c.pitch);
        player->play();
        mixer->take_output();
        frames(c.frames_to_finish - 1);
        EXPECT_TRUE(player->is_playing());
        auto out = mixer->take_output();
        frames(1);
        EXPECT_EQ(finished, 1);
        EXPECT_NEAR(frequency(out), c.hz, c.hz * 0.02);
    }
}

TEST_F(PlayerTest, KeepsPlayingWhileTheTreeIsPausedAndStopsWhenItLeaves) {
    player->set_stream(dc(0.5));
    player->play();
    tree->set_pause(true);
    // On game time, 30 frames at this scale would advance the sound by just 0.025 s, even without
    // the pause.
    tree->set_time_scale(0.05);
    frames(30);
    EXPECT_EQ(finished, 1) << "audio runs on real time, not game time";
    EXPECT_TRUE(player->can_process());

    player->play();
    frames(3);
    // The node is freed during the next frame, which must also release its voice without a
    // finished signal. The pointer must not be used after that.
    player->queue_free();
    frames(1);
    EXPECT_EQ(mixer->voice_count(), 0);
    EXPECT_EQ(finished, 1);
}

TEST_F(PlayerTest, VolumeFadesInDecibelsThroughTweens) {
    auto s = dc(1.0);
    // Looping keeps the sound from ending by itself, so the stop below can come from the tween's
    // callback alone.
    s->set_loop(true);
    player->set_stream(s);
    player->set_volume_db(0.0f);
    player->play();
    auto tw = tree->create_tween(player);
    tw->tween_property<float>([p = player] { return p->volume_db(); },
                              [p = player](float v) { p->set_volume_db(v); }, -60.0f, 1.0);
    // Runs after the fade step has completed, not alongside it.
    tw->tween_callback([p = player] { p->stop(); });
    tree->set_pause(true); // fades go on while paused
    frames(30);
    // The fade is linear in decibels, 1 dB per frame, so halfway is -30 dB. That scales the 0.5
    // level to about 0.0158.
    EXPECT_NEAR(player->volume_db(), -30.0f, 1.0f);
    mixer->take_output();
    frames(1);
    EXPECT_NEAR(peaks(mixer->take_output()).left, 0.5 * std::pow(10.0, -30.0 / 20), 0.001);
    // 61 frames in total, one past the 60-frame fade, so the callback has run.
    frames(30);
    EXPECT_FALSE(player->is_playing());
    EXPECT_EQ(finished, 0);
}

TEST_F(PlayerTest, StereoStreamsKeepTheirChannels) {
    std::vector<std::int16_t> s;
    for (int i = 0; i < 4800; ++i) {
        s.push_back(8192);
        s.push_back(-16384);
    }
    player->set_stream(eng::AudioStream::from_samples(std::move(s), RATE, 2));
    player->play();
    frames(3);
    auto out = mixer->take_output();
    // Indices 200 and 201 are the left and right samples of mix frame 100. 8192 / 32768 gives 0.25
    // and -16384 / 32768 gives -0.5.
    EXPECT_NEAR(out[200], 0.25, 1e-4);
    EXPECT_NEAR(out[201], -0.5, 1e-4);
}

TEST_F(PlayerTest, ReopeningTheMixerStopsPlayersQuietly) {
    player->set_stream(dc(1.0));
    player->play();
    eng::MixerOptions o;
    o.device = eng::AudioDeviceKind::NULL_DEVICE;
    // The fixture's pointer has to follow the newly opened mixer.
    mixer = &eng::Mixer::open(o);
    EXPECT_FALSE(player->is_playing());
    // Longer than the 60 frames the sound would have needed, so a late finished signal would show
    // up here.
    frames(70);
    EXPECT_EQ(finished, 0);
    player->play();
    frames(61);
    EXPECT_EQ(finished, 1) << "the new mixer is driven by the tree as well";
}

} // namespace
