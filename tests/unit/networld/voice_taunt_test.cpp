// The voice-taunt service without a server: G.711 mu-law, the encoder's
// lengths and gain, recordings on the null device's simulated microphone
// and their timers, and playing from the line cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/input/headless_driver.hpp"
#include "net/game_client.hpp"
#include "net/game_session.hpp"
#include "scene/voice_taunt.hpp"

using tol::VoiceLine;
using Voice = tol::VoiceTaunt;

namespace {

// Interleaved 16-bit samples as little-endian bytes.
std::vector<std::uint8_t> pcm(const std::vector<std::int16_t>& s) {
    std::vector<std::uint8_t> out;
    for (std::int16_t v : s) {
        // The low byte goes first: -1000 is 0xFC18 and gives 0x18, 0xFC. The mask drops the sign
        // bits that the shift of a negative sample brings in.
        out.push_back(static_cast<std::uint8_t>(v & 0xFF));
        out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    }
    return out;
}

std::vector<std::int16_t> tone(double seconds, int rate, int channels, double amp) {
    // A part of a frame is cut off: 0.5 s at 11025 Hz gives 5512 frames.
    const auto frames = static_cast<std::size_t>(seconds * rate);
    std::vector<std::int16_t> s(frames * channels);
    // All channels of a frame get the same value, so mixing them to mono leaves the amplitude as
    // it was. The phase moves 0.05 per frame at any rate, which makes a wave about 126 frames
    // long.
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s[i * channels + c] = static_cast<std::int16_t>(std::lround(amp * std::sin(i * 0.05)));
    return s;
}

// The peak is read after decoding and so includes the rounding of mu-law, which is why the gain
// tests compare it with a tolerance.
int decoded_peak(const VoiceLine& line) {
    int peak = 0;
    for (std::uint8_t u : line)
        peak = std::max(peak, std::abs(Voice::mu2lin(u)));
    return peak;
}

// The fixture shares its name with the service, which the tests therefore reach through the alias
// Voice. The mixer runs on the null device and is driven by the test's own tree, so recordings and
// timers advance only when seconds() steps the driver. SetUp must open the mixer before the tests
// touch capture or output, and TearDown closes it again.
class VoiceTaunt : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::MixerOptions o;
        o.device = eng::AudioDeviceKind::NULL_DEVICE;
        mixer = &eng::Mixer::open(o);
        mixer->drive_with(&driver.tree());
        voice = Voice::get();
        ASSERT_TRUE(voice);
        // Collects the lines of recordings that ended by themselves. A line handed back by
        // record_stop() does not arrive here as well.
        voice->recording_done.connect([this](const VoiceLine& l) { done.push_back(l); });
    }
    void TearDown() override { eng::Mixer::close(); }
    // Adding 0.5 rounds to the nearest frame, so that 2.9 s is 174 steps even if the product falls
    // just below that.
    void seconds(double s) { driver.step(static_cast<int>(s * 60.0 + 0.5)); }
    void microphone(int rate, int channels) {
        mixer->capture().set_null_input(true, rate, channels);
        // Ten seconds of sound outlast all the recordings in a test, so a line ends by its timer
        // or a stop and not for want of input.
        mixer->capture().feed(tone(10.0, rate, channels, 12000.0));
    }

    eng::HeadlessDriver driver;
    eng::Mixer* mixer = nullptr;
    Voice* voice = nullptr;
    std::vector<VoiceLine> done;
};

TEST_F(VoiceTaunt, MuLawCodesAndSamples) {
    EXPECT_EQ(Voice::lin2mu(0), 255);
    // Clipping to 32635 leaves room for the bias of 132, as the sum is then 32767, the largest
    // 16-bit sample.
    EXPECT_EQ(Voice::lin2mu(-32768), Voice::lin2mu(-32635)) << "clipped before the bias";
    EXPECT_EQ(Voice::lin2mu(32767), 0x80);
    EXPECT_EQ(Voice::lin2mu(-32767), 0x00);
    // Mu-law steps grow with loudness: near 1000 they are 64 wide and near 20000 they are 1024
    // wide, so the error stays within 32 and 512.
    EXPECT_NEAR(Voice::mu2lin(Voice::lin2mu(1000)), 1000, 40);
    EXPECT_NEAR(Voice::mu2lin(Voice::lin2mu(-20000)), -20000, 800);
    // Every code decodes to a sample that encodes back to it (0x7f is the
    // second code of zero, which encodes as 0xff).
    for (int u = 0; u < 256; ++u) {
        if (u == 0x7F) continue;
        EXPECT_EQ(Voice::lin2mu(Voice::mu2lin(static_cast<std::uint8_t>(u))), u) << u;
    }
}

TEST_F(VoiceTaunt, EncodeLengthsFollowTheCaptureRateAndStopAtThreeSeconds) {
    struct Case {
        double seconds;
        int rate, channels;
        std::size_t bytes;
    };
    // The encoded line has one byte per sample at 11025 Hz, whatever the input rate: 2 s give
    // 22050 bytes. Five seconds would give 55125 but stop at 33075, which is 3 s.
    for (const Case& c : {Case{3.0, 44100, 2, 33075}, Case{1.0, 44100, 2, 11025}, Case{5.0, 44100, 1, 33075},
                          Case{1.0, 48000, 1, 11025}, Case{2.0, 11025, 1, 22050}, Case{0.0, 44100, 2, 0}})
        EXPECT_EQ(Voice::encode(pcm(tone(c.seconds, c.rate, c.channels, 5000)), c.rate, c.channels).size(),
                  c.bytes)
            << c.seconds << " s at " << c.rate << " x" << c.channels;
    // Silence has a peak of 0, so no gain can be derived from it; each sample must still come out
    // as 255, the code of zero.
    const VoiceLine silence = Voice::encode(pcm(std::vector<std::int16_t>(8000, 0)), 8000, 1);
    ASSERT_EQ(silence.size(), 11025u) << "8 kHz is stretched to 11025 Hz";
    EXPECT_TRUE(std::all_of(silence.begin(), silence.end(), [](std::uint8_t u) { return u == 255; }));
    // A stereo frame of 16-bit samples takes 4 bytes, so 3 bytes hold none.
    EXPECT_TRUE(Voice::encode({1, 2, 3}, 44100, 2).empty()) << "less than one frame";
}

TEST_F(VoiceTaunt, GainBringsThePeakTo29000AtMostEightFold) {
    // Reaching 29000 from a peak of 100 would take a gain of 290; the limit of 8 gives 800.
    const int quiet = decoded_peak(Voice::encode(pcm(tone(0.5, 11025, 1, 100.0)), 11025, 1));
    EXPECT_NEAR(quiet, 800, 40) << "a quiet line is amplified eight-fold, no more";
    const int loud = decoded_peak(Voice::encode(pcm(tone(0.5, 11025, 1, 32000.0)), 11025, 1));
    EXPECT_NEAR(loud, 29000, 1200) << "a loud line is scaled down to 29000";
    // Stereo mixes to the mean of its channels.
    const VoiceLine lr = Voice::encode(pcm({1000, -1000, 1000, -1000}), 11025, 2);
    // Four samples are two stereo frames, and each has the mean (1000 - 1000) / 2 = 0, hence the
    // code 255.
    ASSERT_EQ(lr.size(), 2u);
    EXPECT_EQ(lr[0], 255);
}

TEST_F(VoiceTaunt, WithoutAMicrophoneRecordingIsRefusedWithTheReason) {
    // can_record() returns the reason for a refusal, or an empty string when recording is
    // possible. Input stays off until a test calls microphone().
    EXPECT_EQ(voice->can_record(), "Microphone input is off in this build");
    EXPECT_FALSE(voice->record_start());
    EXPECT_FALSE(voice->recording);
    EXPECT_TRUE(voice->record_stop().empty());
}

TEST_F(VoiceTaunt, ARecordingLeftRunningEndsAfterThreeSeconds) {
    microphone(44100, 2);
    ASSERT_EQ(voice->can_record(), "");
    ASSERT_TRUE(voice->record_start());
    EXPECT_FALSE(voice->record_start()) << "one recording at a time";
    seconds(2.9);
    EXPECT_TRUE(voice->recording);
    EXPECT_TRUE(done.empty());
    seconds(0.3);
    EXPECT_FALSE(voice->recording);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_LE(done[0].size(), Voice::MAX_BYTES);
    // 31000 bytes are about 2.8 s, so nearly the whole recording must be in the line.
    EXPECT_GT(done[0].size(), 31000u);
}

TEST_F(VoiceTaunt, AnEarlyStopCancelsItsTimerSoTheNextRecordingRunsItsFullTime) {
    microphone(44100, 1);
    ASSERT_TRUE(voice->record_start());
    seconds(1.0);
    const VoiceLine first = voice->record_stop();
    EXPECT_NEAR(double(first.size()), 11025.0, 400.0);
    ASSERT_TRUE(voice->record_start());
    seconds(2.5); // the first recording's timer would have fired here
    EXPECT_TRUE(voice->recording);
    EXPECT_TRUE(done.empty());
    // That makes 3.2 s since the second start, past its own limit. Only this recording is reported
    // through the signal.
    seconds(0.7);
    EXPECT_FALSE(voice->recording);
    ASSERT_EQ(done.size(), 1u);
}

TEST_F(VoiceTaunt, ACachedLinePlaysWithoutAnRpc) {
    tol::GameClient client({"key", "127.0.0.1", 9, "http", 1.0});
    tol::GameSession session;
    auto line = Voice::to_stream(VoiceLine(2000, 0x80));
    // The cache keeps a version with each player's stream. Asking for the same version, 4, finds
    // it, so the very same stream object is played.
    voice->_cache["u-b"] = {4, line};
    voice->play_for(&client, &session, "u-b", 4);
    EXPECT_EQ(voice->_rpc_calls, 0);
    EXPECT_EQ(voice->output()->stream(), line);
    EXPECT_TRUE(voice->output()->is_playing());
    // No version, no player, or no connection: nothing at all.
    voice->output()->stop();
    // The output was stopped first, so a call that wrongly started playback would show. Version 0
    // must not fall back to the cached line either.
    voice->play_for(&client, &session, "u-b", 0);
    voice->play_for(&client, &session, "", 4);
    voice->play_for(nullptr, &session, "u-b", 5);
    EXPECT_EQ(voice->_rpc_calls, 0);
    EXPECT_FALSE(voice->output()->is_playing());
}

TEST_F(VoiceTaunt, OfflineTheOwnLineIsNeitherFetchedNorSaved) {
    auto own = voice->fetch_own(nullptr, nullptr);
    // The answer is there at once, without a step of the driver, and holds an empty optional.
    ASSERT_TRUE(own.is_ready());
    EXPECT_FALSE(own.value().has_value());
    auto saved = voice->save_own(nullptr, nullptr, "hi", {});
    ASSERT_TRUE(saved.is_ready());
    EXPECT_EQ(saved.value(), "Offline: saving needs the online server");
    EXPECT_EQ(voice->_rpc_calls, 0);
}

TEST_F(VoiceTaunt, ALineFitsInThreeSecondsAtItsRate) {
    // The limit itself still fits: 33075 / 11025 is exactly 3 s, and one byte more is too long.
    EXPECT_TRUE(Voice::fits(33075, 11025));
    EXPECT_FALSE(Voice::fits(33076, 11025));
    EXPECT_TRUE(Voice::fits(24000, 8000));
    EXPECT_FALSE(Voice::fits(24001, 8000));
    // A rate of 0 gives no length at all, so even a short line is refused.
    EXPECT_FALSE(Voice::fits(10, 0));
}

} // namespace
