// The microphone: the simulated input of the null device (format, timing,
// start and stop) and a real SDL capture device on the dummy driver.
#include "audio_test_util.hpp"

#include <chrono>
#include <thread>

using namespace audiotest;

namespace {

// Records through the mixer's capture object in several set-ups. On the null device, run advances
// time, so byte counts can be checked exactly. On SDL's drivers the sound arrives in real time, so
// the tests poll with a limit instead. Samples are 16 bits wide, which makes a buffer frames *
// channels * 2 bytes long.
class CaptureTest : public NullMixerTest {};

TEST_F(CaptureTest, NoInputByDefault) {
    auto& mic = mixer->capture();
    EXPECT_FALSE(mic.input_available());
    EXPECT_FALSE(mic.start());
    EXPECT_FALSE(mic.is_recording());
}

TEST_F(CaptureTest, RecordsFedSamplesAs16BitLittleEndianAtTheInputRate) {
    auto& mic = mixer->capture();
    mic.set_null_input(true, 11025, 1);
    ASSERT_TRUE(mic.input_available());
    // The values show byte order and sign: 0x1234 is stored as 34 12, -2 as FE FF and 300 as 2C
    // 01. Once the fed samples run out, zeros follow.
    mic.feed({0x1234, -2, 300}); // heard before start: kept for the recording
    ASSERT_TRUE(mic.start());
    EXPECT_TRUE(mic.is_recording());
    EXPECT_EQ(mic.mix_rate(), 11025);
    EXPECT_EQ(mic.channels(), 1);
    run(0.5);
    auto buf = mic.take_buffer();
    // Half a second at 11025 Hz is 5512.5 frames. The first half gives 5512 and the second 5513,
    // so the fraction is carried over and a full second holds 11025.
    ASSERT_EQ(buf.size(), 2u * 5512);
    const std::vector<std::uint8_t> head = {0x34, 0x12, 0xFE, 0xFF, 0x2C, 0x01, 0, 0};
    EXPECT_EQ(std::vector<std::uint8_t>(buf.begin(), buf.begin() + 8), head);
    run(0.5);
    EXPECT_EQ(mic.buffered_bytes(), 2u * 5513) << "no frame lost to rounding";

    mic.stop();
    EXPECT_FALSE(mic.is_recording());
    run(1.0);
    EXPECT_EQ(mic.buffered_bytes(), 2u * 5513) << "stopping keeps the recording";
    ASSERT_TRUE(mic.start());
    EXPECT_EQ(mic.buffered_bytes(), 0u) << "a new recording starts empty";
}

TEST_F(CaptureTest, StereoInputAndTheLengthCap) {
    auto& mic = mixer->capture();
    mic.set_null_input(true, 8000, 2);
    ASSERT_TRUE(mic.start());
    EXPECT_EQ(mic.channels(), 2);
    run(0.25);
    EXPECT_EQ(mic.buffered_bytes(), 2u * 2 * 2000);
    // Runs 5 s past the cap on top of the 0.25 s already recorded; the buffer must stop at
    // MAX_SECONDS of 4-byte frames.
    run(eng::AudioCapture::MAX_SECONDS + 5);
    EXPECT_EQ(mic.buffered_bytes(), static_cast<std::size_t>(eng::AudioCapture::MAX_SECONDS * 8000 * 4));

    mic.set_null_input(false);
    // Taking the input away also ends the recording in progress.
    EXPECT_FALSE(mic.is_recording());
    EXPECT_FALSE(mic.start());
}

// SDL's dummy driver (the tests' environment): real device, real-time callback.
class SdlDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* drv = std::getenv("SDL_AUDIODRIVER");
        // A skip here leaves out the test body, but TearDown still runs, so close is called
        // although this fixture opened no mixer.
        if (!drv || std::string(drv) != "dummy") GTEST_SKIP() << "needs SDL_AUDIODRIVER=dummy";
        eng::MixerOptions o;
        o.device = eng::AudioDeviceKind::SDL;
        mixer = &eng::Mixer::open(o);
    }
    void TearDown() override { eng::Mixer::close(); }
    eng::Mixer* mixer = nullptr;
};

TEST_F(SdlDeviceTest, PlaysThroughTheCallbackAndCaptures) {
    EXPECT_FALSE(mixer->is_null_device());
    EXPECT_EQ(mixer->driver(), "dummy");
    EXPECT_FALSE(mixer->fell_back());
    EXPECT_GT(mixer->mix_rate(), 0);

    eng::AudioPlayer p;
    int finished = 0;
    p.finished.connect([&] { ++finished; });
    // Made at the device's own rate, which need not be RATE.
    p.set_stream(dc(0.05, 0.5, mixer->mix_rate()));
    p.play();
    // Waits at most about 2 s and stops as soon as the signal has fired.
    for (int i = 0; i < 200 && !finished; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        mixer->update(0.01);
    }
    EXPECT_EQ(finished, 1) << "the callback ran the sound to its end";

    auto& mic = mixer->capture();
    ASSERT_TRUE(mic.input_available());
    ASSERT_TRUE(mic.start());
    for (int i = 0; i < 100 && mic.buffered_bytes() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    mic.stop();
    auto buf = mic.take_buffer();
    EXPECT_GT(buf.size(), 0u);
    // The buffer holds whole frames only, never half a sample or one channel of a pair.
    EXPECT_EQ(buf.size() % (2u * mic.channels()), 0u);
    EXPECT_GT(mic.mix_rate(), 0);
}

// SDL's disk driver reads the microphone from a file: a known input end to end.
TEST(SdlDiskCapture, DeliversTheInputBytesUnchanged) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied, because the setenv calls below may invalidate the text old points to; afterwards old
    // is only tested for null.
    std::string saved = old ? old : "";
    eng::test::TempDir tmp("tol-audio-disk-");
    const std::filesystem::path& dir = tmp.path;
    std::vector<std::int16_t> tone = sine(441, 1.0, 0.5, 44100);
    {
        auto bytes = le_bytes(tone);
        std::ofstream f(dir / "in.raw", std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // These must be set before the mixer opens, as SDL reads them when it starts the driver and
    // opens the device.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILEIN", (dir / "in.raw").string().c_str(), 1);
    setenv("SDL_DISKAUDIOFILE", (dir / "out.raw").string().c_str(), 1);
    eng::MixerOptions o;
    o.device = eng::AudioDeviceKind::SDL;
    eng::Mixer& m = eng::Mixer::open(o);
    EXPECT_EQ(m.driver(), "disk");
    auto& mic = m.capture();
    ASSERT_TRUE(mic.start());
    // 8192 bytes are 4096 mono frames, about 0.09 s at 44100 Hz; the limit is about 2 s.
    for (int i = 0; i < 200 && mic.buffered_bytes() < 8192; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    mic.stop();
    auto buf = mic.take_buffer();
    // Read before close, because mic refers to an object reached through the mixer.
    const int rate = mic.mix_rate(), channels = mic.channels();
    eng::Mixer::close();
    if (old)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");

    // Checked only after the mixer is closed and the driver setting is back, so a failure here
    // leaves neither behind for later tests.
    EXPECT_EQ(rate, 44100);
    ASSERT_EQ(channels, 1);
    ASSERT_GE(buf.size(), 8192u);
    std::vector<std::uint8_t> want = le_bytes(tone);
    // The recording is shorter than the 88200-byte tone, so the tone is cut to the same length and
    // compared from its first byte.
    want.resize(buf.size());
    EXPECT_TRUE(std::equal(buf.begin(), buf.end(), want.begin()));
}

TEST(SdlFallback, AnUnusableDriverFallsBackToTheDummyOne) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    eng::MixerOptions o;
    o.device = eng::AudioDeviceKind::SDL;
    eng::Mixer& m = eng::Mixer::open(o);
    EXPECT_TRUE(m.fell_back());
    EXPECT_EQ(m.driver(), "dummy");
    // Unlike in SdlDeviceTest, where the dummy driver was asked for by name and does count as an
    // input.
    EXPECT_FALSE(m.capture().input_available()) << "the dummy driver's silence is no microphone";
    EXPECT_FALSE(m.capture().start());
    eng::Mixer::close();
    if (old)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

} // namespace
