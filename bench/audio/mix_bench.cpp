// Mixing cost: 32 voices into 48 kHz stereo, as the SDL callback does it.
// cpu_percent is the share of one core the mix takes in real time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/audio.hpp"

namespace {

// Makes a looping sine of interleaved 16-bit samples. i / channels is the frame number, so both
// stereo channels carry the same value. The lengths used below hold whole periods (220 Hz for 4 s
// is 880), so the loop point does not click, and looping keeps a voice from running out during the
// measurement.
std::shared_ptr<eng::AudioStream> tone(double hz, int rate, int channels, double seconds) {
    std::vector<std::int16_t> s(static_cast<std::size_t>(seconds * rate) * channels);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * hz * (i / channels) / rate));
    auto st = eng::AudioStream::from_samples(std::move(s), rate, channels);
    st->set_loop(true);
    return st;
}

// A mix like a busy fight: music and ambience pairs, UI voices, and the rest
// positional, most resampled (44.1 kHz sources, random pitch).
void BM_Mix32Voices(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    eng::MixerOptions o;
    // No sound hardware is needed: the timed loop calls mix itself.
    o.device = eng::AudioDeviceKind::NULL_DEVICE;
    o.rate = 48000;
    eng::Mixer& m = eng::Mixer::open(o);
    for (const char* b : {"Music", "SFX", "UI", "Amb"})
        m.add_bus(b);
    m.set_listener({640, 360});

    std::vector<std::unique_ptr<eng::AudioPlayer>> players;
    auto music = tone(220, 44100, 2, 4.0), amb = tone(110, 48000, 2, 3.0);
    // Two players share each stream. The Amb pair is at the mixer's 48 kHz with no pitch set; the
    // Music pair at 44.1 kHz has to be resampled.
    for (int i = 0; i < 4; ++i) {
        auto p = std::make_unique<eng::AudioPlayer>();
        p->set_stream(i < 2 ? music : amb);
        p->set_bus(i < 2 ? "Music" : "Amb");
        p->set_volume_db(-6.0f);
        players.push_back(std::move(p));
    }
    for (int i = 0; i < 4; ++i) {
        auto p = std::make_unique<eng::AudioPlayer>();
        p->set_stream(tone(880 + 40 * i, 44100, 1, 0.5));
        p->set_bus("UI");
        p->set_pitch_scale(0.97f + 0.015f * i);
        players.push_back(std::move(p));
    }
    for (int i = 0; i < 24; ++i) {
        auto p = std::make_unique<eng::AudioPlayer2D>();
        p->set_stream(tone(300 + 25 * i, i % 3 ? 44100 : 48000, 1, 1.0));
        p->set_bus("SFX");
        p->set_max_distance(800);
        p->set_panning_strength(0.6f);
        // Places the voices on a slanted line around the listener at (640, 360). The farthest, i =
        // 23 at (970, 590), is about 402 away, well within the maximum distance of 800.
        p->set_position({640 + 30.0f * (i - 12), 360 + 10.0f * i});
        p->set_pitch_scale(0.95f + 0.004f * i);
        players.push_back(std::move(p));
    }
    for (auto& p : players)
        p->play();

    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    for (auto _ : state) {
        m.mix(out.data(), frames);
        benchmark::DoNotOptimize(out.data());
    }
    // Read while the players still exist; they are released before the mixer closes.
    state.counters["voices"] = m.voice_count();
    // The rate flag multiplies by the iterations and divides by the time, and the inversion turns
    // that into time spent per hundredth of the audio produced. A block of 1024 frames lasts 21.3
    // ms, so mixing it in 0.213 ms shows as 1.
    state.counters["cpu_percent"] =
        benchmark::Counter(static_cast<double>(frames) / o.rate / 100.0,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    players.clear();
    eng::Mixer::close();
}
BENCHMARK(BM_Mix32Voices)->Arg(1024)->Arg(256);

// Decoding cost of one second of Ogg Vorbis (streams are decoded once, on load).
void BM_DecodeVorbisSecond(benchmark::State& state) {
    std::vector<std::int16_t> pcm(44100 * 2);
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440 * (i / 2) / 44100.0));
    std::vector<std::uint8_t> ogg;
    // Encoding happens once, outside the timing. Each iteration decodes into a fresh DecodedAudio,
    // so allocating the output counts towards the cost.
    eng::encode_vorbis(pcm, 2, 44100, ogg);
    for (auto _ : state) {
        eng::DecodedAudio d;
        eng::decode_vorbis(ogg.data(), ogg.size(), d);
        benchmark::DoNotOptimize(d.samples.data());
    }
}
BENCHMARK(BM_DecodeVorbisSecond)->Unit(benchmark::kMillisecond);

} // namespace
