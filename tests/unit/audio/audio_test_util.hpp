// Helpers for the audio tests: tones, levels of mixed output, WAV bytes and a
// scratch content overlay.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/audio/audio.hpp"
#include "engine/io/content.hpp"
#include "support/temp_dir.hpp"

namespace audiotest {

// Makes test signals and file bytes, and measures what the mixer puts out. A test builds a source
// with sine or dc, plays it on the mixer that NullMixerTest opened, mixes a span of time with run
// and hands the result to peaks or frequency. Both of those read the output as interleaved stereo
// floats. The generators default to the same rate as the null device. ScratchContent puts files in
// front of the content system for as long as the object lives.
constexpr int RATE = 48000;

// A sine of the given amplitude (0..1 of full scale), mono or the same on both channels.
inline std::vector<std::int16_t> sine(double hz, double seconds, double amp = 0.5, int rate = RATE,
                                      int channels = 1) {
    // Rounded, because a product that falls just under a whole number would lose a frame if
    // truncated.
    const auto frames = static_cast<std::size_t>(std::lround(seconds * rate));
    std::vector<std::int16_t> s(frames * channels);
    for (std::size_t i = 0; i < frames; ++i) {
        // The factor 32767 keeps amp 1 inside the 16-bit range on both sides; nothing clamps a
        // larger amp.
        auto v = static_cast<std::int16_t>(std::lround(amp * 32767.0 * std::sin(2 * M_PI * hz * i / rate)));
        for (int c = 0; c < channels; ++c)
            s[i * channels + c] = v;
    }
    return s;
}

// A constant level: makes gains readable straight off the output.
inline std::shared_ptr<eng::AudioStream> dc(double seconds, double amp = 0.5, int rate = RATE) {
    // Scaling by 32768 makes amp 0.5 exactly 16384, half of full scale. Keep amp below 1, since
    // 1.0 would give 32768, one past the 16-bit maximum.
    std::vector<std::int16_t> s(static_cast<std::size_t>(std::lround(seconds * rate)),
                                static_cast<std::int16_t>(std::lround(amp * 32768.0)));
    return eng::AudioStream::from_samples(std::move(s), rate, 1);
}

struct Levels {
    double left = 0, right = 0; // peak absolute values
    std::size_t frames = 0;
};

// Skips the frames before from_frame, but the frames field still counts the whole buffer. With
// nothing left to scan, both levels stay 0.
inline Levels peaks(const std::vector<float>& out, std::size_t from_frame = 0) {
    Levels l;
    l.frames = out.size() / 2;
    for (std::size_t i = from_frame; i < l.frames; ++i) {
        l.left = std::max(l.left, static_cast<double>(std::fabs(out[2 * i])));
        l.right = std::max(l.right, static_cast<double>(std::fabs(out[2 * i + 1])));
    }
    return l;
}

// Rising zero crossings of the left channel per second.
inline double frequency(const std::vector<float>& out, int rate = RATE) {
    std::size_t frames = out.size() / 2, rises = 0;
    // A rise needs a negative sample before it, so a tone that starts at zero has its first rise
    // one period in: ten whole periods give nine rises.
    for (std::size_t i = 1; i < frames; ++i)
        if (out[2 * (i - 1)] < 0 && out[2 * i] >= 0) ++rises;
    return frames ? rises * static_cast<double>(rate) / frames : 0.0;
}

inline void put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
inline void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// A WAV file around raw sample bytes.
inline std::vector<std::uint8_t> wav(const std::vector<std::uint8_t>& data, int rate, int channels, int bits,
                                     int format = 1) {
    std::vector<std::uint8_t> b = {'R', 'I', 'F', 'F'};
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, so 100 data bytes give 136.
    put32(b, static_cast<std::uint32_t>(36 + data.size()));
    for (char c : std::string("WAVEfmt "))
        b.push_back(static_cast<std::uint8_t>(c));
    put32(b, 16);
    put16(b, static_cast<std::uint32_t>(format));
    put16(b, static_cast<std::uint32_t>(channels));
    put32(b, static_cast<std::uint32_t>(rate));
    put32(b, static_cast<std::uint32_t>(rate * channels * bits / 8));
    put16(b, static_cast<std::uint32_t>(channels * bits / 8));
    put16(b, static_cast<std::uint32_t>(bits));
    for (char c : std::string("data"))
        b.push_back(static_cast<std::uint8_t>(c));
    put32(b, static_cast<std::uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

inline std::vector<std::uint8_t> le_bytes(const std::vector<std::int16_t>& s) {
    std::vector<std::uint8_t> b;
    for (auto v : s)
        put16(b, static_cast<std::uint16_t>(v));
    return b;
}

// A fresh content overlay folder, removed afterwards.
class ScratchContent {
  public:
    ScratchContent() {
        // _dir already exists here, and it is removed only after the destructor body, so the
        // overlay is dropped while its folder is still there.
        eng::Content::add_overlay(_dir.str());
        eng::AudioStream::clear_cache();
    }
    ~ScratchContent() {
        eng::Content::reset_to_defaults();
        eng::AudioStream::clear_cache();
    }
    void write(const std::string& rel, const std::vector<std::uint8_t>& bytes) {
        auto p = _dir.path / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream f(p, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

  private:
    eng::test::TempDir _dir{"tol-audio-test-"};
};

// Every test starts on a fresh null device at 48 kHz.
class NullMixerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::MixerOptions o;
        o.device = eng::AudioDeviceKind::NULL_DEVICE;
        o.rate = RATE;
        // Borrowed, not owned: the pointer is good until TearDown closes the mixer. A fixture that
        // overrides SetUp must call this one before it uses mixer.
        mixer = &eng::Mixer::open(o);
    }
    void TearDown() override { eng::Mixer::close(); }
    // Mixes the given seconds and gives the output.
    std::vector<float> run(double seconds) {
        mixer->update(seconds);
        return mixer->take_output();
    }
    eng::Mixer* mixer = nullptr;
};

} // namespace audiotest
