// tol_soundgen: synthesizes every sound file the sound map names and writes
// it as Ogg Vorbis into a content overlay; the same map gives the same bytes.
//
//   tol_soundgen <audio_map.json> <overlay-dir> <stamp-file>
//
// Files of ui/, sfx/ and loops/ have recipes of their own; skills/<class>/<id>,
// music/<key> and amb/<map id> are made from their names, so a new map or
// skill needs no new code.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/vorbis_encoder.hpp"
#include "synth.hpp"

namespace tol {
namespace {

// Samples per second. A rate can carry frequencies up to half its value, so one-shots and ambience
// must stay below 11025 Hz, while music has room up to 16000 Hz.
constexpr int FX_RATE = 22050;
constexpr int MUSIC_RATE = 32000;
constexpr int AMB_RATE = 22050;

// One finished sound on its way to the encoder, which takes all four values together: channels and
// rate have to be those the samples were rendered with. The quality is chosen per kind of sound,
// from 0.3 for one-shots down to 0.05 for ambience.
struct Rendered {
    std::vector<std::int16_t> pcm;
    int channels = 1;
    int rate = FX_RATE;
    float quality = 0.3f;
};

// Equal temperament around note 69 at 440 Hz, twelve notes to a doubling: 81 gives 880 Hz and 57
// gives 220 Hz. The argument is a double, so notes between the keys work too.
double midi(double m) {
    return 440.0 * std::pow(2.0, (m - 69.0) / 12.0);
}

// 32-bit FNV-1a over the bytes. They are read as unsigned char, so a byte above 127 hashes alike
// whether plain char is signed or not. A result of 0 becomes 1, because the generators seeded from
// it cannot start from 0.
std::uint32_t hash_text(const std::string& s) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : s)
        h = (h ^ c) * 16777619u;
    return h ? h : 1;
}

// Deterministic choices inside a recipe (never the platform's generators).
struct Dice {
    // The whole state. It must not be 0: the shifts and xors in next() would then give 0 for ever.
    std::uint32_t s;
    explicit Dice(std::uint32_t seed) : s(seed ? seed : 1) {}
    // One xorshift step, scaled into the open range 0 to 1: the state lies between 1 and 2^32 - 1,
    // so neither end is reached. Each call moves the state on, which makes the number and order of
    // draws in a recipe part of its sound. An extra draw changes all later ones.
    double next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<double>(s) / 4294967296.0;
    }
    double range(double a, double b) { return a + (b - a) * next(); }
    // An index from 0 to n - 1, for n of at least 1. With pick(5), a draw of 0.7 gives 3.5 and so
    // index 3.
    int pick(int n) { return std::min(n - 1, static_cast<int>(next() * n)); }
};

// ---- one-shot building blocks ----

Synth fx(double seconds, std::uint32_t seed) {
    // Mono at the effects rate. The false here is the flag that the loop recipes set to true. The
    // length has to hold the latest layer's start plus its length, as well as any echo that should
    // be heard.
    return Synth(FX_RATE, 1, seconds, false, seed);
}

// A pitched body falling in pitch: punches, drums, booms.
void thump(Synth& s, double at, double f0, double f1, double len, float gain) {
    // The attack stays at 2 ms for any length so that the hit keeps its edge, while decay and
    // release scale with it: a thump of 0.3 s has 0.09 s of each.
    s.add({.wave = Wave::SINE,
           .start = at,
           .length = len,
           .freq = f0,
           .freq_end = f1,
           .attack = 0.002,
           .release = len * 0.3,
           .decay = len * 0.3,
           .gain = gain});
}

// A burst of band-passed noise with a fast decay: clicks, cracks, impacts.
void crack(Synth& s, double at, double band, double q, double len, float gain, double band_end = 0.0) {
    // With an attack of 1 ms this starts harder than thump(), and the two are often stacked at the
    // same start time, noise for the contact and a falling sine for the weight. A band_end above
    // the band sweeps upwards, as the tab sound does from 2500 to 4200 Hz.
    s.add({.wave = Wave::NOISE,
           .start = at,
           .length = len,
           .freq = band,
           .freq_end = band_end,
           .q = q,
           .attack = 0.001,
           .release = len * 0.4,
           .decay = len * 0.25,
           .gain = gain});
}

// A sweep of band-passed noise: whooshes, swishes, wind.
void whoosh(Synth& s, double at, double f0, double f1, double len, float gain, double q = 1.5) {
    // Rise and fall fill 95 percent of the length, which leaves almost no steady part: 0.2 s
    // splits into 0.08 s up, 0.01 s held and 0.11 s down. The loudest moment thus comes a little
    // before the middle, which matters when a hit has to land on it.
    s.add({.wave = Wave::NOISE,
           .start = at,
           .length = len,
           .freq = f0,
           .freq_end = f1,
           .q = q,
           .attack = len * 0.4,
           .release = len * 0.55,
           .gain = gain});
}

// An FM bell: bright strike, ringing tail.
void bell(Synth& s, double at, double f, double len, float gain, double ratio = 3.5, double index = 2.5) {
    // The modulation index runs down to 0, so the strike is rich in overtones and the tail ends as
    // a bare sine. The modulator sits at f * ratio. Whole ratios such as 2.0 keep the overtones in
    // tune with the note; 2.76 or 1.41 put them off the harmonic series and sound like struck
    // metal.
    s.add({.wave = Wave::SINE,
           .start = at,
           .length = len,
           .freq = f,
           .attack = 0.002,
           .release = len * 0.3,
           .decay = len * 0.28,
           .gain = gain,
           .fm_ratio = ratio,
           .fm_index = index,
           .fm_index_end = 0.0});
}

// A plain tone with its own wave, glide and low-pass.
void tone(Synth& s, Wave w, double at, double f, double len, float gain, double f_end = 0.0,
          double cutoff = 0.0, double decay = 0.0) {
    // The release is 40 percent of a short note and stops growing at 0.06 s, which is reached at a
    // length of 0.15 s. A blip of 0.04 s therefore still has 0.024 s before its 0.016 s release.
    s.add({.wave = w,
           .start = at,
           .length = len,
           .freq = f,
           .freq_end = f_end,
           .attack = 0.004,
           .release = std::min(0.06, len * 0.4),
           .decay = decay,
           .gain = gain,
           .cutoff = cutoff});
}

// Notes one after the other.
void run(Synth& s, Wave w, double at, double step, const std::vector<double>& notes, double len, float gain,
         double cutoff = 0.0) {
    // Note i starts at at + i * step, whatever len is, so a len above step makes the notes
    // overlap. Four notes with a step of 0.09 and a len of 0.3 start at 0, 0.09, 0.18 and 0.27 and
    // are over at 0.57.
    for (std::size_t i = 0; i < notes.size(); ++i)
        tone(s, w, at + step * static_cast<double>(i), midi(notes[i]), len, gain, 0.0, cutoff, len * 0.5);
}

void chord(Synth& s, Wave w, double at, const std::vector<double>& notes, double len, float gain,
           double cutoff) {
    // The gain is per note, so a chord gets louder with every note added. That is why callers pass
    // about 0.1 here while single tones take 0.3 and more.
    for (double n : notes)
        s.add({.wave = w,
               .start = at,
               .length = len,
               .freq = midi(n),
               .attack = 0.02,
               .release = len * 0.5,
               .decay = len * 0.6,
               .gain = gain,
               .cutoff = cutoff,
               .unison = 3,
               .detune = 9.0});
}

// Last step of the one-shot recipes. The fades come first so that the peak is measured on what is
// kept. As the peak is set here, the gains inside a recipe count mainly against each other; to
// make a whole sound louder or softer, change the peak. Loops must not pass through here, since
// faded edges would leave a dip at the loop point.
Rendered done(Synth& s, double peak, float quality = 0.3f) {
    s.fade_edges();
    s.normalize(peak);
    return {s.pcm(), s.channels(), s.rate(), quality};
}

// ---- interface sounds ----

using Recipe = std::function<Rendered(std::uint32_t)>;

// Keyed by the name after "ui/". The table is built on the first call and stays unchanged
// afterwards. Every recipe gets the hash of its file path as seed, so anything random in it
// repeats from run to run. An entry added here is found by recipe_for() without further wiring.
const std::map<std::string, Recipe>& ui_recipes() {
    static const std::map<std::string, Recipe> r = {
        {"click",
         [](std::uint32_t sd) {
             auto s = fx(0.06, sd);
             // Both layers start at 0 and are over by 0.04 s, within the 0.06 s buffer: noise for
             // the contact, a short falling sine for a hint of pitch.
             crack(s, 0, 3200, 2.0, 0.025, 0.8f);
             tone(s, Wave::SINE, 0, 1800, 0.04, 0.4f, 1200, 0, 0.01);
             return done(s, 0.5);
         }},
        {"hover",
         [](std::uint32_t sd) {
             auto s = fx(0.06, sd);
             s.add({.wave = Wave::SINE,
                    .length = 0.05,
                    .freq = 2400,
                    .freq_end = 2600,
                    .attack = 0.01,
                    .release = 0.03,
                    .gain = 0.3f});
             // The lowest peak in this table, which keeps hovering far below a click at 0.5.
             return done(s, 0.13);
         }},
        {"tab",
         [](std::uint32_t sd) {
             auto s = fx(0.08, sd);
             crack(s, 0, 2500, 1.2, 0.05, 0.7f, 4200);
             tone(s, Wave::TRIANGLE, 0.005, 900, 0.04, 0.3f, 700);
             return done(s, 0.45);
         }},
        {"open",
         [](std::uint32_t sd) {
             auto s = fx(0.3, sd);
             // Open and close are mirror images: here the noise sweeps 500 to 2500 Hz and the
             // notes go up from 76 to 83, there both run the other way. A change to one needs its
             // counterpart in the other.
             whoosh(s, 0, 500, 2500, 0.22, 0.5f);
             tone(s, Wave::TRIANGLE, 0.03, midi(76), 0.1, 0.4f);
             tone(s, Wave::TRIANGLE, 0.1, midi(83), 0.18, 0.4f, 0, 0, 0.08);
             return done(s, 0.55);
         }},
        {"close",
         [](std::uint32_t sd) {
             auto s = fx(0.28, sd);
             whoosh(s, 0, 2500, 500, 0.2, 0.5f);
             tone(s, Wave::TRIANGLE, 0.02, midi(83), 0.09, 0.4f);
             tone(s, Wave::TRIANGLE, 0.09, midi(76), 0.17, 0.4f, 0, 0, 0.07);
             return done(s, 0.5);
         }},
        {"error",
         [](std::uint32_t sd) {
             auto s = fx(0.3, sd);
             // Two buzzes of 0.1 s that start 0.13 s apart, so 0.03 s of silence separates them
             // and they are heard as two.
             for (double t : {0.0, 0.13})
                 tone(s, Wave::SQUARE, t, 185, 0.1, 0.4f, 175, 1400);
             return done(s, 0.4);
         }},
        {"notify",
         [](std::uint32_t sd) {
             auto s = fx(0.7, sd);
             bell(s, 0, midi(84), 0.35, 0.5f);
             bell(s, 0.16, midi(79), 0.5, 0.5f);
             return done(s, 0.6);
         }},
        {"whisper",
         [](std::uint32_t sd) {
             auto s = fx(0.45, sd);
             // The flutter comes from the tremolo: 14 Hz over 0.4 s makes between five and six
             // dips, like syllables without a voice.
             s.add({.wave = Wave::NOISE,
                    .length = 0.4,
                    .freq = 1900,
                    .freq_end = 2600,
                    .q = 4,
                    .attack = 0.12,
                    .release = 0.2,
                    .gain = 0.8f,
                    .tremolo = 0.5,
                    .tremolo_hz = 14});
             s.add({.wave = Wave::SINE,
                    .start = 0.05,
                    .length = 0.3,
                    .freq = 1200,
                    .freq_end = 1500,
                    .attack = 0.1,
                    .release = 0.15,
                    .gain = 0.12f});
             return done(s, 0.45);
         }},
        {"talk",
         [](std::uint32_t sd) {
             auto s = fx(0.22, sd);
             // Two syllables: the first glides up from 300 to 430 Hz and ends at 0.08 s, the
             // second starts at 0.09 s and glides down from 390 to 290 Hz.
             s.add({.wave = Wave::SQUARE,
                    .length = 0.08,
                    .freq = 300,
                    .freq_end = 430,
                    .gain = 0.4f,
                    .duty = 0.3,
                    .cutoff = 1600});
             s.add({.wave = Wave::SQUARE,
                    .start = 0.09,
                    .length = 0.1,
                    .freq = 390,
                    .freq_end = 290,
                    .gain = 0.4f,
                    .duty = 0.3,
                    .cutoff = 1400});
             return done(s, 0.5);
         }},
        {"levelup",
         [](std::uint32_t sd) {
             auto s = fx(1.3, sd);
             // The chord enters where a fifth run note would: 4 * 0.09 = 0.36. The quest_done,
             // victory and defeat sounds are timed the same way (3 * 0.1, 4 * 0.13, 3 * 0.3), so a
             // new step or note count means moving the chord and the layers that start with it.
             run(s, Wave::TRIANGLE, 0, 0.09, {72, 76, 79, 84}, 0.3, 0.4f);
             chord(s, Wave::SAW, 0.36, {72, 76, 79, 84}, 0.9, 0.1f, 2400);
             bell(s, 0.36, midi(96), 0.8, 0.2f);
             whoosh(s, 0.3, 3000, 9000, 0.9, 0.15f, 1.0);
             // The echo goes in before done(), so the repeats count towards the measured peak. The
             // same order holds wherever echo() or drive() is used in these recipes.
             s.echo(0.12, 0.35, 3);
             return done(s, 0.7);
         }},
        {"quest_step",
         [](std::uint32_t sd) {
             auto s = fx(0.6, sd);
             bell(s, 0, midi(79), 0.35, 0.45f, 2.0, 1.5);
             bell(s, 0.12, midi(84), 0.45, 0.45f, 2.0, 1.5);
             return done(s, 0.55);
         }},
        {"quest_done",
         [](std::uint32_t sd) {
             auto s = fx(1.2, sd);
             run(s, Wave::SQUARE, 0, 0.1, {67, 72, 76}, 0.16, 0.25f, 2600);
             chord(s, Wave::SAW, 0.3, {67, 72, 76, 79}, 0.85, 0.12f, 2200);
             thump(s, 0.3, 110, 60, 0.3, 0.4f);
             return done(s, 0.7);
         }},
        {"quest_chain",
         [](std::uint32_t sd) {
             auto s = fx(0.8, sd);
             for (int i = 0; i < 3; ++i)
                 bell(s, i * 0.08, midi(88 + i * 3), 0.4, 0.35f, 2.0, 1.2);
             whoosh(s, 0.15, 4000, 9000, 0.5, 0.15f, 2.0);
             return done(s, 0.6);
         }},
        {"pvp_on",
         [](std::uint32_t sd) {
             auto s = fx(0.75, sd);
             // 110 and 165 Hz stand 2 to 3, a fifth. Scaling both by 1.06 keeps that interval
             // while the pair rises to 116.6 and 174.9 Hz, and the opening filter adds brightness
             // on the way up.
             for (double f : {110.0, 165.0})
                 s.add({.wave = Wave::SAW,
                        .length = 0.65,
                        .freq = f,
                        .freq_end = f * 1.06,
                        .attack = 0.04,
                        .release = 0.25,
                        .gain = 0.35f,
                        .cutoff = 400,
                        .cutoff_end = 2800,
                        .unison = 3,
                        .detune = 12});
             thump(s, 0, 90, 40, 0.4, 0.5f);
             s.drive(1.5);
             return done(s, 0.7);
         }},
        {"pvp_off",
         [](std::uint32_t sd) {
             auto s = fx(0.7, sd);
             // The reverse of pvp_on: the same fifth sinks by 15 percent, 165 to about 140 Hz,
             // while the filter closes from 2400 to 250 Hz.
             for (double f : {165.0, 110.0})
                 s.add({.wave = Wave::SAW,
                        .length = 0.6,
                        .freq = f,
                        .freq_end = f * 0.85,
                        .attack = 0.02,
                        .release = 0.35,
                        .gain = 0.3f,
                        .cutoff = 2400,
                        .cutoff_end = 250,
                        .unison = 3,
                        .detune = 12});
             return done(s, 0.6);
         }},
        {"portal",
         [](std::uint32_t sd) {
             auto s = fx(1.1, sd);
             s.add({.wave = Wave::SINE,
                    .length = 0.9,
                    .freq = 200,
                    .freq_end = 1300,
                    .attack = 0.2,
                    .release = 0.4,
                    .gain = 0.35f,
                    .vibrato = 1.0,
                    .vibrato_hz = 9});
             whoosh(s, 0, 300, 3500, 0.95, 0.5f, 2.5);
             s.echo(0.09, 0.4, 4);
             return done(s, 0.65);
         }},
        {"coin",
         [](std::uint32_t sd) {
             auto s = fx(0.4, sd);
             // The first note lasts 0.06 s and the second starts at 0.06 s, so they join without a
             // gap. The long second note, five semitones higher, carries the ring.
             tone(s, Wave::SQUARE, 0, midi(83), 0.06, 0.3f, 0, 5000);
             s.add({.wave = Wave::SQUARE,
                    .start = 0.06,
                    .length = 0.32,
                    .freq = midi(88),
                    .attack = 0.002,
                    .release = 0.12,
                    .decay = 0.12,
                    .gain = 0.3f,
                    .cutoff = 5000});
             return done(s, 0.45);
         }},
        {"pickup",
         [](std::uint32_t sd) {
             auto s = fx(0.15, sd);
             tone(s, Wave::SINE, 0, 480, 0.09, 0.6f, 950);
             crack(s, 0, 2000, 1.0, 0.02, 0.3f);
             return done(s, 0.5);
         }},
        {"hurt",
         [](std::uint32_t sd) {
             auto s = fx(0.25, sd);
             thump(s, 0, 170, 70, 0.18, 0.8f);
             crack(s, 0, 650, 0.9, 0.12, 0.6f);
             s.add({.wave = Wave::SAW,
                    .start = 0.01,
                    .length = 0.15,
                    .freq = 240,
                    .freq_end = 150,
                    .gain = 0.25f,
                    .cutoff = 900});
             s.drive(1.2);
             return done(s, 0.65);
         }},
        {"death",
         [](std::uint32_t sd) {
             auto s = fx(1.1, sd);
             // Pitch and filter fall together, 440 to 100 Hz and 2200 to 300 Hz, so the tone gets
             // duller as it sinks.
             s.add({.wave = Wave::SAW,
                    .length = 1.0,
                    .freq = 440,
                    .freq_end = 100,
                    .attack = 0.02,
                    .release = 0.4,
                    .gain = 0.4f,
                    .vibrato = 0.6,
                    .vibrato_hz = 6,
                    .cutoff = 2200,
                    .cutoff_end = 300});
             thump(s, 0, 120, 40, 0.5, 0.6f);
             return done(s, 0.7);
         }},
        {"respawn",
         [](std::uint32_t sd) {
             auto s = fx(0.9, sd);
             s.add({.wave = Wave::SINE,
                    .length = 0.8,
                    .freq = 300,
                    .freq_end = 900,
                    .attack = 0.25,
                    .release = 0.3,
                    .gain = 0.4f,
                    .fm_ratio = 2.0,
                    .fm_index = 2.0,
                    .fm_index_end = 0.2});
             whoosh(s, 0.1, 1500, 7000, 0.7, 0.25f, 2.0);
             bell(s, 0.6, midi(91), 0.3, 0.2f);
             return done(s, 0.45);
         }},
        {"equip_weapon",
         [](std::uint32_t sd) {
             auto s = fx(0.5, sd);
             // A q of 8 makes the noise band so narrow that it is heard almost as a pitch, a
             // scrape sliding from 5200 to 4200 Hz over the bell.
             crack(s, 0, 5200, 8.0, 0.35, 0.6f, 4200);
             bell(s, 0.005, 1800, 0.4, 0.35f, 2.71, 3.0);
             crack(s, 0, 1500, 1.0, 0.03, 0.4f);
             return done(s, 0.6);
         }},
        {"equip_acc",
         [](std::uint32_t sd) {
             auto s = fx(0.45, sd);
             for (int i = 0; i < 3; ++i)
                 bell(s, i * 0.05, midi(96 + 4 * i - (i == 2 ? 1 : 0)), 0.25, 0.3f, 1.5, 1.5);
             return done(s, 0.5);
         }},
        {"equip_armor",
         [](std::uint32_t sd) {
             auto s = fx(0.25, sd);
             crack(s, 0, 420, 1.0, 0.14, 0.8f);
             thump(s, 0, 130, 80, 0.12, 0.5f);
             crack(s, 0.04, 2400, 3.0, 0.06, 0.2f);
             return done(s, 0.6);
         }},
        {"unequip",
         [](std::uint32_t sd) {
             auto s = fx(0.25, sd);
             crack(s, 0, 900, 1.0, 0.16, 0.6f, 380);
             thump(s, 0.02, 200, 120, 0.1, 0.4f);
             return done(s, 0.5);
         }},
        {"reroll",
         [](std::uint32_t sd) {
             auto s = fx(0.5, sd);
             Dice d(sd);
             double t = 0;
             // Pitch and spacing of the clicks both come from the dice, so the rattle is uneven
             // yet the same on each run. t adds up the gaps, and after seven of them, 0.03 to 0.05
             // s each, it holds the bell's start: somewhere from 0.21 to 0.35 s.
             for (int i = 0; i < 7; ++i) {
                 crack(s, t, d.range(2000, 4200), 3.0, 0.025, 0.6f);
                 t += d.range(0.03, 0.05);
             }
             bell(s, t, midi(86), 0.2, 0.3f, 1.0, 1.0);
             return done(s, 0.55);
         }},
        {"salvage",
         [](std::uint32_t sd) {
             auto s = fx(0.45, sd);
             s.add({.wave = Wave::NOISE,
                    .length = 0.4,
                    .freq = 900,
                    .freq_end = 180,
                    .q = 0.8,
                    .attack = 0.002,
                    .release = 0.15,
                    .decay = 0.12,
                    .gain = 1.0f});
             thump(s, 0, 160, 50, 0.25, 0.6f);
             s.drive(2.5);
             return done(s, 0.6);
         }},
        {"claim",
         [](std::uint32_t sd) {
             auto s = fx(0.6, sd);
             bell(s, 0, midi(81), 0.5, 0.35f, 2.0, 1.5);
             bell(s, 0.05, midi(88), 0.5, 0.3f, 2.0, 1.5);
             whoosh(s, 0, 2500, 6000, 0.3, 0.15f);
             return done(s, 0.6);
         }},
        {"buy",
         [](std::uint32_t sd) {
             auto s = fx(0.65, sd);
             crack(s, 0, 1800, 2.0, 0.04, 0.6f);
             bell(s, 0.05, midi(100), 0.45, 0.3f, 3.0, 2.0);
             bell(s, 0.05, midi(103), 0.5, 0.25f, 3.0, 2.0);
             return done(s, 0.55);
         }},
        {"cbag",
         [](std::uint32_t sd) {
             auto s = fx(0.4, sd);
             s.add({.wave = Wave::NOISE,
                    .length = 0.3,
                    .freq = 1500,
                    .q = 1.2,
                    .attack = 0.03,
                    .release = 0.15,
                    .gain = 0.7f,
                    .tremolo = 0.8,
                    .tremolo_hz = 22});
             tone(s, Wave::SINE, 0.28, 400, 0.08, 0.5f, 800);
             return done(s, 0.55);
         }},
        {"market_list",
         [](std::uint32_t sd) {
             auto s = fx(0.35, sd);
             whoosh(s, 0, 3200, 1400, 0.25, 0.6f, 1.5);
             crack(s, 0.24, 2600, 2.0, 0.03, 0.5f);
             return done(s, 0.5);
         }},
        {"shard",
         [](std::uint32_t sd) {
             auto s = fx(0.8, sd);
             // Steps of five semitones, 93, 98 and 103, form no plain triad, and the ratio of 1.41
             // keeps the overtones off the harmonic series, which gives a glassy ring.
             for (int i = 0; i < 3; ++i)
                 bell(s, i * 0.07, midi(93 + 5 * i), 0.6, 0.28f, 1.41, 2.5);
             return done(s, 0.55);
         }},
        {"vip",
         [](std::uint32_t sd) {
             auto s = fx(1.1, sd);
             chord(s, Wave::SAW, 0, {62, 66, 69, 74}, 1.0, 0.12f, 2000);
             bell(s, 0.1, midi(86), 0.8, 0.25f);
             bell(s, 0.25, midi(90), 0.7, 0.2f);
             return done(s, 0.65);
         }},
        {"pass_tier",
         [](std::uint32_t sd) {
             auto s = fx(0.8, sd);
             whoosh(s, 0, 600, 5000, 0.4, 0.45f, 2.0);
             bell(s, 0.35, midi(91), 0.45, 0.4f, 2.0, 2.0);
             return done(s, 0.6);
         }},
        {"milestone",
         [](std::uint32_t sd) {
             auto s = fx(1.7, sd);
             run(s, Wave::SQUARE, 0, 0.08, {60, 64, 67, 72, 76}, 0.18, 0.22f, 3000);
             chord(s, Wave::SAW, 0.42, {60, 64, 67, 72, 79}, 1.2, 0.1f, 2600);
             thump(s, 0.42, 100, 45, 0.5, 0.6f);
             bell(s, 0.42, midi(96), 1.0, 0.2f);
             s.echo(0.15, 0.3, 3);
             return done(s, 0.75);
         }},
        {"forge_ok",
         [](std::uint32_t sd) {
             auto s = fx(0.55, sd);
             // This strike, a bell at 440 Hz with ratio 2.76 plus a short crack, also opens
             // forge_glow and forge_max. Keep the three alike so that they are heard as grades of
             // one result. forge_fail uses half the pitch and another ratio.
             bell(s, 0, 440, 0.5, 0.6f, 2.76, 4.0);
             crack(s, 0, 3000, 1.5, 0.03, 0.5f);
             return done(s, 0.65);
         }},
        {"forge_glow",
         [](std::uint32_t sd) {
             auto s = fx(1.1, sd);
             bell(s, 0, 440, 0.5, 0.6f, 2.76, 4.0);
             crack(s, 0, 3000, 1.5, 0.03, 0.5f);
             s.add({.wave = Wave::SINE,
                    .start = 0.1,
                    .length = 0.9,
                    .freq = 1760,
                    .attack = 0.2,
                    .release = 0.5,
                    .gain = 0.2f,
                    .vibrato = 0.3,
                    .vibrato_hz = 7,
                    .tremolo = 0.4,
                    .tremolo_hz = 11});
             whoosh(s, 0.1, 4000, 8000, 0.8, 0.12f, 3.0);
             return done(s, 0.7);
         }},
        {"forge_max",
         [](std::uint32_t sd) {
             auto s = fx(1.5, sd);
             // The strikes fall at 0 and 0.18 s and the chord at 0.36 s, as the third beat of the
             // same pulse. Both strikes are a little softer than in forge_ok, as they share the
             // peak with the chord.
             for (double t : {0.0, 0.18}) {
                 bell(s, t, 440, 0.5, 0.5f, 2.76, 4.0);
                 crack(s, t, 3000, 1.5, 0.03, 0.4f);
             }
             chord(s, Wave::SAW, 0.36, {69, 73, 76, 81}, 1.1, 0.1f, 2600);
             bell(s, 0.36, midi(93), 1.0, 0.25f);
             s.echo(0.14, 0.3, 3);
             return done(s, 0.75);
         }},
        {"forge_fail",
         [](std::uint32_t sd) {
             auto s = fx(0.8, sd);
             bell(s, 0, 220, 0.3, 0.5f, 1.37, 3.0);
             crack(s, 0, 700, 1.0, 0.06, 0.5f);
             s.add({.wave = Wave::SAW,
                    .start = 0.12,
                    .length = 0.6,
                    .freq = 210,
                    .freq_end = 85,
                    .attack = 0.01,
                    .release = 0.3,
                    .gain = 0.3f,
                    .cutoff = 900,
                    .cutoff_end = 250});
             return done(s, 0.6);
         }},
        {"pet_summon",
         [](std::uint32_t sd) {
             auto s = fx(0.7, sd);
             s.add({.wave = Wave::SINE,
                    .length = 0.4,
                    .freq = 600,
                    .freq_end = 1500,
                    .attack = 0.02,
                    .release = 0.15,
                    .gain = 0.4f,
                    .vibrato = 1.5,
                    .vibrato_hz = 14});
             for (int i = 0; i < 4; ++i)
                 bell(s, 0.3 + i * 0.06, midi(91 + 2 * i), 0.2, 0.15f, 1.0, 1.0);
             return done(s, 0.55);
         }},
        {"pet_dismiss",
         [](std::uint32_t sd) {
             auto s = fx(0.45, sd);
             s.add({.wave = Wave::SINE,
                    .length = 0.4,
                    .freq = 1300,
                    .freq_end = 480,
                    .attack = 0.01,
                    .release = 0.2,
                    .gain = 0.4f,
                    .vibrato = 1.0,
                    .vibrato_hz = 12});
             return done(s, 0.32);
         }},
        {"mount_cast",
         [](std::uint32_t sd) {
             auto s = fx(1.05, sd);
             s.add({.wave = Wave::SAW,
                    .length = 1.0,
                    .freq = 80,
                    .freq_end = 170,
                    .attack = 0.2,
                    .release = 0.15,
                    .gain = 0.4f,
                    .tremolo = 0.5,
                    .tremolo_hz = 18,
                    .cutoff = 200,
                    .cutoff_end = 1800,
                    .unison = 2,
                    .detune = 15});
             whoosh(s, 0.2, 800, 4000, 0.8, 0.2f, 3.0);
             return done(s, 0.6);
         }},
        {"mount_up",
         [](std::uint32_t sd) {
             auto s = fx(0.7, sd);
             s.add({.wave = Wave::SAW,
                    .length = 0.65,
                    .freq = 60,
                    .freq_end = 150,
                    .attack = 0.02,
                    .release = 0.2,
                    .gain = 0.45f,
                    .cutoff = 500,
                    .cutoff_end = 1600,
                    .unison = 2,
                    .detune = 20});
             crack(s, 0, 500, 0.8, 0.3, 0.3f);
             return done(s, 0.65);
         }},
        {"mount_down",
         [](std::uint32_t sd) {
             auto s = fx(0.75, sd);
             s.add({.wave = Wave::SAW,
                    .length = 0.7,
                    .freq = 150,
                    .freq_end = 45,
                    .attack = 0.01,
                    .release = 0.35,
                    .gain = 0.45f,
                    .cutoff = 1600,
                    .cutoff_end = 200,
                    .unison = 2,
                    .detune = 20});
             whoosh(s, 0, 1200, 300, 0.5, 0.2f);
             return done(s, 0.6);
         }},
        {"trade_done",
         [](std::uint32_t sd) {
             auto s = fx(0.8, sd);
             bell(s, 0, midi(88), 0.4, 0.3f, 2.0, 1.5);
             bell(s, 0, midi(92), 0.4, 0.25f, 2.0, 1.5);
             bell(s, 0.18, midi(93), 0.6, 0.35f, 2.0, 1.5);
             return done(s, 0.55);
         }},
        {"event_open",
         [](std::uint32_t sd) {
             auto s = fx(1.0, sd);
             // Each tuple is start, note and length. The second note begins at 0.3 s, just as the
             // first one ends, and is held twice as long.
             for (auto [t, n, len] : {std::tuple{0.0, 67.0, 0.3}, std::tuple{0.3, 72.0, 0.6}})
                 s.add({.wave = Wave::SAW,
                        .start = t,
                        .length = len,
                        .freq = midi(n),
                        .attack = 0.04,
                        .release = 0.2,
                        .gain = 0.3f,
                        .vibrato = 0.15,
                        .vibrato_hz = 5,
                        .cutoff = 1800,
                        .unison = 3,
                        .detune = 8});
             thump(s, 0.3, 100, 50, 0.3, 0.4f);
             return done(s, 0.65);
         }},
        {"victory",
         [](std::uint32_t sd) {
             auto s = fx(1.9, sd);
             run(s, Wave::SQUARE, 0, 0.13, {67, 72, 76, 79}, 0.2, 0.22f, 3000);
             chord(s, Wave::SAW, 0.52, {60, 67, 72, 76, 79}, 1.35, 0.1f, 2800);
             thump(s, 0.52, 110, 45, 0.5, 0.6f);
             bell(s, 0.52, midi(91), 1.0, 0.2f);
             s.echo(0.16, 0.3, 3);
             return done(s, 0.8);
         }},
        {"defeat",
         [](std::uint32_t sd) {
             auto s = fx(1.6, sd);
             run(s, Wave::SAW, 0, 0.3, {67, 63, 60}, 0.4, 0.25f, 1200);
             chord(s, Wave::SAW, 0.9, {48, 55, 60, 63}, 0.7, 0.12f, 900);
             thump(s, 0.9, 80, 35, 0.6, 0.5f);
             return done(s, 0.7);
         }},
        {"war_start",
         [](std::uint32_t sd) {
             auto s = fx(1.7, sd);
             // Three beats a quarter of a second apart. The horn-like saw layer starts at 0.6 s,
             // just after the third beat at 0.5 s, so its slow attack does not hide the drum.
             for (double t : {0.0, 0.25, 0.5}) {
                 thump(s, t, 110, 40, 0.4, 0.8f);
                 crack(s, t, 300, 0.7, 0.15, 0.4f);
             }
             s.add({.wave = Wave::SAW,
                    .start = 0.6,
                    .length = 1.05,
                    .freq = 98,
                    .freq_end = 104,
                    .attack = 0.1,
                    .release = 0.4,
                    .gain = 0.35f,
                    .cutoff = 500,
                    .cutoff_end = 2000,
                    .unison = 3,
                    .detune = 14});
             s.drive(1.4);
             return done(s, 0.8);
         }},
        {"war_phase",
         [](std::uint32_t sd) {
             auto s = fx(1.7, sd);
             // A single FM note makes the whole gong: at the ratio of 1.4 the overtones are out of
             // tune with the base, and the index falling from 5.0 to 0.4 lets them die away before
             // the fundamental.
             s.add({.wave = Wave::SINE,
                    .length = 1.65,
                    .freq = 180,
                    .attack = 0.003,
                    .release = 0.8,
                    .decay = 0.7,
                    .gain = 0.6f,
                    .fm_ratio = 1.4,
                    .fm_index = 5.0,
                    .fm_index_end = 0.4});
             crack(s, 0, 800, 0.8, 0.1, 0.4f);
             return done(s, 0.75);
         }},
        {"capture_ok",
         [](std::uint32_t sd) {
             auto s = fx(0.6, sd);
             run(s, Wave::TRIANGLE, 0, 0.07, {84, 88, 91}, 0.25, 0.45f);
             bell(s, 0.14, midi(96), 0.4, 0.2f);
             return done(s, 0.6);
         }},
        {"capture_lost",
         [](std::uint32_t sd) {
             auto s = fx(0.75, sd);
             for (auto [t, n] :
                  {std::pair{0.0, 79.0}, std::pair{0.2, 74.0}, std::pair{0.4, 79.0}, std::pair{0.55, 74.0}})
                 tone(s, Wave::SQUARE, t, midi(n), 0.16, 0.3f, 0, 2200);
             return done(s, 0.42);
         }},
        {"boss_alert",
         [](std::uint32_t sd) {
             auto s = fx(1.8, sd);
             // 110 and 116.5 Hz are about a semitone apart and beat 6.5 times a second. Both rise
             // by half, to 165 and 174.75 Hz, so the beating quickens to 9.75 as the alarm climbs.
             for (double f : {110.0, 116.5})
                 s.add({.wave = Wave::SAW,
                        .length = 1.7,
                        .freq = f,
                        .freq_end = f * 1.5,
                        .attack = 0.5,
                        .release = 0.6,
                        .gain = 0.3f,
                        .vibrato = 0.3,
                        .vibrato_hz = 4,
                        .cutoff = 300,
                        .cutoff_end = 2500});
             thump(s, 0, 70, 28, 1.0, 0.8f);
             crack(s, 0, 200, 0.6, 0.5, 0.5f);
             s.drive(1.6);
             return done(s, 0.8);
         }},
    };
    return r;
}

// ---- world sounds ----

Rendered hit(std::uint32_t sd, double pitch) {
    // The pitch factor scales the frequencies but no times, so the variants hit with the same
    // rhythm and length. For hit_2 at 0.86 the body falls from 129 to 47.3 Hz instead of 150 to
    // 55.
    auto s = fx(0.22, sd);
    thump(s, 0, 150 * pitch, 55 * pitch, 0.14, 0.9f);
    crack(s, 0, 1200 * pitch, 0.8, 0.09, 0.8f);
    crack(s, 0, 3500 * pitch, 1.5, 0.015, 0.3f);
    s.drive(1.8);
    return done(s, 0.7);
}

// Basic attack per class. The last branch also takes any name that matches no other, so a class
// added to the list in sfx_recipes() without a branch here sounds like the medic.
Rendered class_swing(const std::string& cls, std::uint32_t sd) {
    auto s = fx(0.3, sd);
    if (cls == "blade") {
        whoosh(s, 0, 500, 1600, 0.16, 0.7f, 1.5);
        thump(s, 0.1, 140, 60, 0.1, 0.5f);
    } else if (cls == "psiblade") {
        whoosh(s, 0, 2000, 5500, 0.18, 0.6f, 2.5);
        s.add({.wave = Wave::SINE,
               .length = 0.16,
               .freq = 1300,
               .freq_end = 650,
               .attack = 0.01,
               .release = 0.08,
               .gain = 0.25f,
               .fm_ratio = 1.5,
               .fm_index = 2.0,
               .fm_index_end = 0.0});
    } else if (cls == "gunner") {
        // The wide noise band drops from 2500 to 700 Hz as the report, and the thump under it
        // gives the weight. The thin crack at 0.09 s follows as a separate mechanical click.
        crack(s, 0, 2500, 0.6, 0.08, 1.0f, 700);
        thump(s, 0, 190, 55, 0.12, 0.7f);
        crack(s, 0.09, 4200, 4.0, 0.02, 0.2f);
        s.drive(2.0);
    } else if (cls == "arccaster") {
        s.add({.wave = Wave::SAW,
               .length = 0.2,
               .freq = 1300,
               .freq_end = 280,
               .attack = 0.002,
               .release = 0.08,
               .gain = 0.4f,
               .tremolo = 0.7,
               .tremolo_hz = 60,
               .cutoff = 5000});
        crack(s, 0, 5000, 1.0, 0.1, 0.3f);
    } else if (cls == "guardian") {
        // The swing takes 0.22 s and the metal rings from 0.16 s on, during its falling part, so
        // swing and impact join.
        whoosh(s, 0, 280, 750, 0.22, 0.8f, 1.0);
        bell(s, 0.16, 320, 0.14, 0.35f, 2.76, 3.0);
    } else { // medic
        tone(s, Wave::SINE, 0, 1800, 0.12, 0.4f, 900);
        whoosh(s, 0, 3000, 6000, 0.1, 0.3f, 2.0);
    }
    return done(s, 0.6);
}

const std::map<std::string, Recipe>& sfx_recipes() {
    // Built by a lambda that runs once, because the attack entries are added in a loop after the
    // literal ones and the finished table is to be const.
    static const std::map<std::string, Recipe> r = [] {
        std::map<std::string, Recipe> m = {
            {"hit_1", [](std::uint32_t sd) { return hit(sd, 1.0); }},
            {"hit_2", [](std::uint32_t sd) { return hit(sd, 0.86); }},
            {"hit_3", [](std::uint32_t sd) { return hit(sd, 1.18); }},
            {"crit",
             [](std::uint32_t sd) {
                 auto s = fx(0.45, sd);
                 thump(s, 0, 190, 50, 0.2, 0.9f);
                 crack(s, 0, 1400, 0.7, 0.12, 0.8f);
                 crack(s, 0, 4500, 2.0, 0.05, 0.6f);
                 bell(s, 0.01, 1250, 0.35, 0.3f, 2.76, 3.0);
                 s.drive(2.2);
                 return done(s, 0.8);
             }},
            {"mob_death",
             [](std::uint32_t sd) {
                 auto s = fx(0.6, sd);
                 s.add({.wave = Wave::NOISE,
                        .length = 0.5,
                        .freq = 1000,
                        .freq_end = 180,
                        .q = 2.0,
                        .attack = 0.005,
                        .release = 0.2,
                        .gain = 0.9f});
                 s.add({.wave = Wave::SINE,
                        .length = 0.45,
                        .freq = 320,
                        .freq_end = 70,
                        .attack = 0.005,
                        .release = 0.2,
                        .gain = 0.5f,
                        .vibrato = 1.5,
                        .vibrato_hz = 18});
                 return done(s, 0.65);
             }},
            {"boss_death",
             [](std::uint32_t sd) {
                 auto s = fx(2.0, sd);
                 s.add({.wave = Wave::NOISE,
                        .length = 1.9,
                        .attack = 0.003,
                        .release = 1.0,
                        .decay = 0.45,
                        .gain = 1.0f,
                        .cutoff = 3500,
                        .cutoff_end = 150});
                 thump(s, 0, 75, 28, 1.4, 1.0f);
                 thump(s, 0.35, 60, 25, 1.0, 0.6f);
                 s.drive(2.0);
                 return done(s, 0.85);
             }},
            {"mob_bite",
             [](std::uint32_t sd) {
                 auto s = fx(0.22, sd);
                 for (double t : {0.0, 0.08}) {
                     crack(s, t, 700, 1.2, 0.06, 0.8f);
                     tone(s, Wave::SINE, t, 260, 0.06, 0.4f, 150);
                 }
                 return done(s, 0.6);
             }},
            {"mob_shot",
             [](std::uint32_t sd) {
                 auto s = fx(0.25, sd);
                 s.add({.wave = Wave::SQUARE,
                        .length = 0.18,
                        .freq = 950,
                        .freq_end = 280,
                        .attack = 0.002,
                        .release = 0.08,
                        .gain = 0.35f,
                        .duty = 0.35,
                        .cutoff = 3000});
                 crack(s, 0, 2500, 1.5, 0.06, 0.4f);
                 return done(s, 0.55);
             }},
            {"stun",
             [](std::uint32_t sd) {
                 auto s = fx(0.6, sd);
                 // Three wobbling tones at 1500, 1720 and 1940 Hz. Each lasts 0.35 s but they
                 // start 0.1 s apart, so all three sound together from 0.2 to 0.35 s.
                 for (int i = 0; i < 3; ++i)
                     s.add({.wave = Wave::SINE,
                            .start = i * 0.1,
                            .length = 0.35,
                            .freq = 1500.0 + i * 220,
                            .attack = 0.01,
                            .release = 0.15,
                            .gain = 0.3f,
                            .vibrato = 2.0,
                            .vibrato_hz = 12});
                 return done(s, 0.5);
             }},
        };
        for (const char* c : {"blade", "psiblade", "gunner", "arccaster", "guardian", "medic"}) {
            std::string cls = c;
            // cls is captured by value: the recipe outlives this loop pass, and a reference to the
            // local string would dangle when a worker calls it.
            m["atk_" + cls] = [cls](std::uint32_t sd) { return class_swing(cls, sd); };
        }
        return m;
    }();
    return r;
}

// ---- skill sounds: a timbre per class, the gesture from the skill's name ----

bool has_word(const std::string& id, std::initializer_list<const char*> words) {
    // A plain search for the letters, without regard to word borders: "lance" is also found in
    // "balance", and "charge" in "recharge". Check a new skill id against the lists below for such
    // hits.
    for (const char* w : words)
        if (id.find(w) != std::string::npos) return true;
    return false;
}

// Builds one skill in three layers: a gesture read from words in the id, the timbre of the class,
// and a blast for the big ones. The seed sets the pitch factor p, so skills of one class with the
// same gesture still differ. An unknown class name gets the medic's timbre.
Rendered skill_sound(const std::string& cls, const std::string& id, std::uint32_t sd) {
    Dice d(sd);
    // The first draw. The arccaster branch goes on drawing from the same dice, so a draw added
    // before this line or between the two would change the sparks.
    const double p = d.range(0.85, 1.2); // pitch of this skill
    const bool big = has_word(id, {"nova", "quake", "slam", "grenade", "sky", "fortress", "tempest", "volley",
                                   "barrage", "railgun", "well", "lance", "mist"});
    const bool move =
        has_word(id, {"rush", "roll", "blink", "phase", "charge", "leap", "evac", "knee", "backcut", "hook"});
    // A big word beats a move word for the length, though the move whoosh is still added. An id
    // with both, say "lance_rush", lasts 1.1 s and starts with the whoosh; one with neither lasts
    // 0.45 s.
    const double len = big ? 1.1 : move ? 0.55 : 0.45;
    auto s = fx(len + 0.1, sd);
    if (move) whoosh(s, 0, 400 * p, 2500 * p, 0.35, 0.6f, 1.2);
    if (cls == "blade") {
        // The test binds as (jab or flurry) ? 3 : 1. Three hits start at 0.05, 0.15 and 0.25 s,
        // and the last thump is over at 0.40 s, inside the shortest buffer of 0.55 s.
        int hits = id.find("jab") != std::string::npos || id.find("flurry") != std::string::npos ? 3 : 1;
        for (int i = 0; i < hits; ++i) {
            thump(s, 0.05 + i * 0.1, 160 * p, 55 * p, 0.15, 0.8f);
            crack(s, 0.05 + i * 0.1, 900 * p, 0.8, 0.08, 0.6f);
        }
        whoosh(s, 0, 600 * p, 1800 * p, 0.15, 0.4f);
    } else if (cls == "psiblade") {
        whoosh(s, 0, 1800 * p, 6000 * p, 0.25, 0.6f, 3.0);
        s.add({.wave = Wave::SINE,
               .start = 0.02,
               .length = 0.35,
               .freq = 900 * p,
               .freq_end = 1500 * p,
               .attack = 0.01,
               .release = 0.2,
               .gain = 0.3f,
               .fm_ratio = 1.5,
               .fm_index = 3.0,
               .fm_index_end = 0.5,
               .unison = 3,
               .detune = 18});
    } else if (cls == "gunner") {
        // Volley and barrage are big words as well, so they get four shots and the long blast;
        // scatter and trigger give four shots at the plain length. The shots start 0.08 s apart
        // and the last thump ends at 0.36 s.
        int shots = has_word(id, {"volley", "scatter", "barrage", "trigger"}) ? 4 : 1;
        for (int i = 0; i < shots; ++i) {
            crack(s, i * 0.08, 2600 * p, 0.6, 0.08, 1.0f, 700);
            thump(s, i * 0.08, 200 * p, 60, 0.12, 0.7f);
        }
        if (has_word(id, {"cryo"})) whoosh(s, 0.05, 5000, 2000, 0.4, 0.4f, 4.0);
        tone(s, Wave::SQUARE, 0.02, 2400 * p, 0.02, 0.15f); // the mechanism
    } else if (cls == "arccaster") {
        // The zap takes 70 percent of the skill's length, 0.77 s for a big one and 0.315 s for a
        // plain one. The tremolo at 55 Hz is too fast to be heard as separate pulses and roughens
        // the tone instead.
        s.add({.wave = Wave::SAW,
               .length = len * 0.7,
               .freq = 1500 * p,
               .freq_end = 220 * p,
               .attack = 0.003,
               .release = 0.15,
               .gain = 0.35f,
               .tremolo = 0.8,
               .tremolo_hz = 55,
               .cutoff = 5000});
        // Five sparks scattered over the first half of the sound. The declaration draws the time
        // before the pitch, and swapping the two would give other sparks from the same seed.
        for (int i = 0; i < 5; ++i) {
            const double t = d.range(0, len * 0.5), f = d.range(3000, 7000);
            crack(s, t, f, 2.0, 0.03, 0.3f);
        }
    } else if (cls == "guardian") {
        bell(s, 0.02, 260 * p, len * 0.8, 0.5f, 1.41, 4.0);
        thump(s, 0, 110 * p, 40, 0.3, 0.8f);
        crack(s, 0, 500 * p, 0.8, 0.12, 0.5f);
    } else { // medic
        // p multiplies the frequency, not the note number, so the three bells keep their
        // intervals. Its top value of 1.2 lifts them by a little over three semitones.
        for (int i = 0; i < 3; ++i)
            bell(s, i * 0.06, midi(84 + 4 * i) * p, 0.4, 0.25f, 2.0, 1.2);
        whoosh(s, 0, 2000, 6000, 0.3, 0.25f, 2.0);
    }
    if (big) {
        // The blast runs for the whole length under the class layers, with a cutoff that closes
        // from about 2500 to 150 Hz. The drive then works on all layers together and binds them
        // into one hit.
        s.add({.wave = Wave::NOISE,
               .length = len,
               .attack = 0.005,
               .release = len * 0.5,
               .decay = len * 0.3,
               .gain = 0.8f,
               .cutoff = 2500 * p,
               .cutoff_end = 150});
        thump(s, 0, 90 * p, 30, len * 0.7, 0.9f);
        s.drive(1.6);
    }
    return done(s, 0.7);
}

// Sounds for skills without a file of their own, chosen by kind: heal rises in notes, shield hums,
// buff sweeps its filter open. Any other name is handed on as a class.
Rendered skill_fallback(const std::string& name, std::uint32_t sd) {
    auto s = fx(0.9, sd);
    if (name == "heal") {
        run(s, Wave::SINE, 0, 0.07, {76, 79, 83, 88}, 0.45, 0.3f);
        whoosh(s, 0, 2000, 7000, 0.8, 0.2f, 1.5);
    } else if (name == "shield") {
        s.add({.wave = Wave::SINE,
               .length = 0.8,
               .freq = 140,
               .freq_end = 220,
               .attack = 0.05,
               .release = 0.4,
               .gain = 0.6f,
               .fm_ratio = 1.0,
               .fm_index = 3.0,
               .fm_index_end = 0.5});
        whoosh(s, 0, 400, 1200, 0.7, 0.3f, 3.0);
    } else if (name == "buff") {
        s.add({.wave = Wave::SAW,
               .length = 0.7,
               .freq = 200,
               .freq_end = 800,
               .attack = 0.05,
               .release = 0.3,
               .gain = 0.3f,
               .cutoff = 600,
               .cutoff_end = 4000,
               .unison = 3,
               .detune = 12});
        for (int i = 0; i < 4; ++i)
            bell(s, 0.35 + i * 0.06, midi(88 + 3 * i), 0.25, 0.15f, 1.0, 1.0);
    } else {
        // For "gunner" this makes class gunner with id "gunner_skill". The added text contains
        // none of the gesture words, so the length stays at 0.45 s and a single shot is fired.
        return skill_sound(name, name + "_skill", sd); // a class's own timbre, plain gesture
    }
    return done(s, 0.65);
}

// ---- loops ----

// A frequency with a whole number of cycles in `len` seconds (joins at the loop point).
double snap(double hz, double len) {
    // Rounds to the nearest whole cycle count and turns it back into a frequency. 329.63 Hz over
    // 12 s is about 3955.5 cycles, which becomes 3956 and so 329.67 Hz, too small a shift to hear.
    // The floor of one cycle stops a very low tone from rounding to 0 Hz.
    return std::max(1.0, std::round(hz * len)) / len;
}

// A tonal layer that fills the loop exactly (no fades: it wraps in phase).
void loop_tone(Synth& s, Wave w, double hz, float gain, float pan = 0.0f) {
    // Attack and release are 0 because any fade would be heard as a dip each time the loop comes
    // round. That works only with the snapped frequency: without it the wave would jump at the
    // join and click.
    s.add({.wave = w,
           .length = s.seconds(),
           .freq = snap(hz, s.seconds()),
           .attack = 0.0,
           .release = 0.0,
           .gain = gain,
           .pan = pan});
}

// A noise layer that fills the loop; its overhang cross-fades into its start.
void loop_noise(Synth& s, double band, double q, float gain, float pan = 0.0f, double cutoff = 0.0) {
    // Noise has no phase to line up, so the layer is made 0.6 s longer than the loop and fades
    // over that same time at both ends. For a loop of 2 s it runs 2.6 s, its tail falling while
    // its head rises. Keep the loop longer than this overlap.
    const double x = 0.6;
    s.add({.wave = Wave::NOISE,
           .length = s.seconds() + x,
           .freq = band,
           .q = q,
           .attack = x,
           .release = x,
           .gain = gain,
           .pan = pan,
           .cutoff = cutoff});
}

// A slow swell with whole cycles over the loop: 1 - depth .. 1.
std::function<double(double)> swell(double len, int cycles, double depth, double phase = 0.0) {
    // Captures by value, since the function is returned and used after these arguments are gone. A
    // whole number of cycles makes the level at the end equal the level at the start. The phase
    // counts in cycles: at depth 0.5, phase 0 starts at 0.75, and phase 0.25 starts at the
    // quietest point, 0.5.
    return [=](double t) {
        return 1.0 - depth * (0.5 + 0.5 * std::sin(6.283185307179586 * (cycles * t / len + phase)));
    };
}

// A steady engine drone of 2 s. It sets its level without done(), because the edges of a loop must
// stay unfaded.
Rendered mount_loop(std::uint32_t sd) {
    Synth s(FX_RATE, 1, 2.0, true, sd);
    loop_tone(s, Wave::SAW, 55, 0.35f);
    // Half a hertz above the second harmonic of the 55 Hz saw. The slow beat between them takes 2
    // s, exactly one loop, and 110.5 Hz still makes a whole 221 cycles.
    loop_tone(s, Wave::SAW, 110.5, 0.2f);
    loop_tone(s, Wave::SINE, 27.5, 0.4f);
    // Filters the tones before the hiss is mixed in, so the hiss keeps its own brightness.
    s.lowpass(900);
    Synth hiss(FX_RATE, 1, 2.0, true, sd + 1);
    loop_noise(hiss, 420, 0.8, 0.5f);
    // 16 cycles in 2 s pulse the noise eight times a second. It has a Synth of its own so that the
    // tones are not pulsed with it.
    hiss.shape(swell(2.0, 16, 0.5));
    s.mix(hiss);
    s.normalize(0.7);
    return {s.pcm(), 1, FX_RATE, 0.25f};
}

// ---- music: a mood per key ----

struct Mood {
    // The bass plays in octave 0 of this note, the pad one octave up and the lead two octaves up,
    // so a change moves the whole track.
    int root;               // MIDI note of the bass register
    // Offsets above the root within one octave, in rising order. Must not be empty, since
    // degree_note() divides by the size.
    std::vector<int> scale; // semitones
    // From 110 on the track has eight bars instead of four, so raising the tempo past that point
    // also changes the form.
    int bpm;
    // Degrees count from 0, the root chord. The entries repeat over the bars; four of them fit
    // both four and eight bars, so the loop ends on a complete round.
    std::vector<int> prog; // scale degrees, one chord per bar
    Wave pad, lead;
    // Sets more than the drum part: the bass pattern, its cutoff and the number of lead steps
    // follow it too.
    int drums;     // 0 none .. 3 driving
    double bright; // pad/lead cut-off factor
    // Adds a faint sine a semitone above the bass note of each bar, for unease.
    bool dark = false;
};

// Seven notes each, so degree + 7 is the same note an octave up. DORIAN, HARMONIC and PHRYGIAN
// each differ from MINOR in one note: the sixth, the seventh and the second.
const std::vector<int> MINOR{0, 2, 3, 5, 7, 8, 10}, DORIAN{0, 2, 3, 5, 7, 9, 10}, MAJOR{0, 2, 4, 5, 7, 9, 11},
    LYDIAN{0, 2, 4, 6, 7, 9, 11}, PHRYGIAN{0, 1, 3, 5, 7, 8, 10}, HARMONIC{0, 2, 3, 5, 7, 8, 11};

// Returns a copy, either the entry for a known key or one drawn from the key's hash. That hash
// covers the key alone, while the lead figure is seeded from the whole file path, so mood and
// melody vary independently.
Mood mood_of(const std::string& key) {
    static const std::map<std::string, Mood> moods = {
        {"menu", {50, DORIAN, 84, {0, 5, 3, 4}, Wave::SAW, Wave::TRIANGLE, 0, 1.0}},
        {"asterra", {48, MAJOR, 96, {0, 4, 5, 3}, Wave::SAW, Wave::TRIANGLE, 1, 1.2}},
        {"virelia", {45, PHRYGIAN, 90, {0, 1, 0, 6}, Wave::SQUARE, Wave::SQUARE, 1, 0.8}},
        {"aurelia", {52, LYDIAN, 88, {0, 1, 4, 0}, Wave::TRIANGLE, Wave::SINE, 1, 1.4}},
        {"ferrune", {41, MINOR, 104, {0, 5, 6, 4}, Wave::SAW, Wave::SAW, 2, 0.9}},
        {"nivora", {47, MINOR, 76, {0, 5, 2, 6}, Wave::TRIANGLE, Wave::SINE, 0, 1.1}},
        {"thalassa", {43, DORIAN, 92, {0, 3, 6, 4}, Wave::SAW, Wave::SINE, 1, 0.9}},
        {"umbrael", {49, HARMONIC, 80, {0, 5, 4, 0}, Wave::SAW, Wave::TRIANGLE, 1, 0.6, true}},
        {"crucible", {38, PHRYGIAN, 112, {0, 1, 6, 0}, Wave::SAW, Wave::SAW, 3, 0.9, true}},
        {"arena_ring", {40, MINOR, 124, {0, 6, 5, 6}, Wave::SAW, Wave::SQUARE, 3, 1.1}},
        {"combat", {45, MINOR, 132, {0, 5, 6, 4}, Wave::SAW, Wave::SQUARE, 3, 1.2}},
        {"boss", {38, HARMONIC, 140, {0, 1, 0, 4}, Wave::SAW, Wave::SAW, 3, 1.0, true}},
    };
    auto it = moods.find(key);
    if (it != moods.end()) return it->second;
    // Another map: a mood from its name.
    Dice d(hash_text(key));
    // The pick(5) below has to match the number of scales listed here.
    const std::vector<int>* scales[] = {&MINOR, &DORIAN, &MAJOR, &LYDIAN, &PHRYGIAN};
    // Values in braces are evaluated from left to right, which fixes the order of the draws: root
    // 40 to 51, scale, tempo 84 to 113, then a second chord on degree 3 to 5. Moving them into
    // ordinary function arguments would leave that order to the compiler.
    return {40 + d.pick(12),
            *scales[d.pick(5)],
            84 + d.pick(30),
            {0, 3 + d.pick(3), 5, 4},
            Wave::SAW,
            Wave::TRIANGLE,
            1,
            1.0};
}

// Gives the MIDI note of a scale degree, which may lie outside one octave. The octave is rounded
// down for negative degrees too, so the index stays within the scale: in seven notes, -1 gives
// octave -1 and index 6. Root 48 in MAJOR with degree 9 and octave 1 gives 48 + 12 * 2 + 4 = 76.
double degree_note(const Mood& m, int degree, int octave) {
    const int n = static_cast<int>(m.scale.size());
    const int oct = degree >= 0 ? degree / n : (degree - n + 1) / n;
    return m.root + 12 * (octave + oct) + m.scale[static_cast<std::size_t>(degree - oct * n)];
}

// g scales the body and the click alike, so a softer kick keeps its character. The click of 10 ms
// lets the low body be heard on small speakers.
void kick(Synth& s, double at, float g) {
    thump(s, at, 150, 42, 0.28, 0.9f * g);
    crack(s, at, 2500, 1.0, 0.01, 0.2f * g);
}
// Noise for the wires and a short sine falling from 200 to 160 Hz for the drum head. As in kick(),
// one factor scales both.
void snare(Synth& s, double at, float g) {
    crack(s, at, 1900, 0.7, 0.16, 0.7f * g);
    s.add({.wave = Wave::SINE,
           .start = at,
           .length = 0.1,
           .freq = 200,
           .freq_end = 160,
           .attack = 0.001,
           .release = 0.05,
           .decay = 0.04,
           .gain = 0.4f * g});
}
// The one drum with a pan, so the hats can move from side to side while kick and snare keep the
// middle.
void hat(Synth& s, double at, float g, float pan) {
    s.add({.wave = Wave::NOISE,
           .start = at,
           .length = 0.05,
           .freq = 8000,
           .q = 1.5,
           .attack = 0.001,
           .release = 0.03,
           .decay = 0.015,
           .gain = 0.45f * g,
           .pan = pan});
}

// Renders one seamless track. The mood gives harmony, tempo and instruments, the seed gives the
// lead figure. Each bar adds pad, bass, lead and drums to their own Synth, and the four are
// treated separately and mixed at the end.
Rendered music(const std::string& key, std::uint32_t sd) {
    const Mood m = mood_of(key);
    // Four beats to the bar. At 96 bpm a beat lasts 0.625 s and a bar 2.5 s, so four bars make a
    // loop of 10 s.
    const double beat = 60.0 / m.bpm, bar = 4 * beat;
    const int bars = m.bpm >= 110 ? 8 : 4;
    const double len = bars * bar;
    Dice d(sd);
    // All four share rate, channels and length, so they line up when mixed. They are apart because
    // the echo is meant for the lead alone and the low-pass for the pad alone. The seeds differ so
    // that the layers do not repeat each other's random values.
    Synth pad(MUSIC_RATE, 2, len, true, sd), bass(MUSIC_RATE, 2, len, true, sd + 1),
        lead(MUSIC_RATE, 2, len, true, sd + 2), drums(MUSIC_RATE, 2, len, true, sd + 3);

    // A lead figure over the chord tones, the same figure in every bar of a half.
    std::vector<int> figure[2];
    // Eight steps for each half of the track: -1 is a rest, at one chance in five, otherwise a
    // value from 0 to 4. A rest uses one draw and a note two, so changing the rest chance reshapes
    // all that follows.
    for (auto& f : figure)
        for (int i = 0; i < 8; ++i)
            f.push_back(d.next() < 0.2 ? -1 : d.pick(5));

    for (int b = 0; b < bars; ++b) {
        // The pad stacks every second scale degree on this one. In MAJOR, degree 5 gives 5, 7 and
        // 9, which are 9, 12 and 16 semitones above the root, a minor triad; the scale decides
        // between major and minor by itself.
        const int deg = m.prog[static_cast<std::size_t>(b % static_cast<int>(m.prog.size()))];
        // Pad notes start here and last half a second longer than the bar, so neighbouring chords
        // blend. In the last bar that overhang passes the end of the track, which is why the
        // Synths are made as loops.
        const double t0 = b * bar;
        // Pad: the triad, held over the bar.
        for (int k = 0; k < 3; ++k)
            pad.add({.wave = m.pad,
                     .start = t0,
                     .length = bar + 0.5,
                     .freq = midi(degree_note(m, deg + 2 * k, 1)),
                     .attack = 0.35,
                     .release = 0.6,
                     .gain = 0.16f,
                     .pan = static_cast<float>(k - 1) * 0.5f,
                     .vibrato = 0.05,
                     .vibrato_hz = 4.5,
                     .cutoff = 900 * m.bright,
                     .unison = 3,
                     .detune = 10});
        // For the boss key with root 38, this sets note 39 against the bass on 38 whenever the
        // chord is on degree 0. The gain of 0.05 keeps the clash in the background.
        if (m.dark)
            pad.add({.wave = Wave::SINE,
                     .start = t0,
                     .length = bar + 0.5,
                     .freq = midi(degree_note(m, deg, 0) + 1),
                     .attack = 0.5,
                     .release = 0.6,
                     .gain = 0.05f});
        // Bass.
        const double root = midi(degree_note(m, deg, 0));
        // Without drums the bass is one soft triangle note per bar; a plucked pattern would bring
        // back the pulse that such a mood leaves out.
        if (m.drums == 0)
            bass.add({.wave = Wave::TRIANGLE,
                      .start = t0,
                      .length = bar,
                      .freq = root,
                      .attack = 0.05,
                      .release = 0.4,
                      .gain = 0.4f});
        else {
            // Eighth notes from drum level 2, otherwise two notes a bar. Each lasts 90 percent of
            // its step, and the small gap keeps repeated notes of the same pitch apart.
            const int per_bar = m.drums >= 2 ? 8 : 2;
            const double step = bar / per_bar;
            // At level 3 the fourth note of each group, i of 3 and 7, jumps an octave by doubling
            // the frequency. The cutoff rises with the level, from 650 Hz at 1 to 950 Hz at 3.
            for (int i = 0; i < per_bar; ++i)
                bass.add({.wave = Wave::SAW,
                          .start = t0 + i * step,
                          .length = step * 0.9,
                          .freq = root * (m.drums >= 3 && i % 4 == 3 ? 2.0 : 1.0),
                          .attack = 0.005,
                          .release = 0.05,
                          .decay = step * 0.6,
                          .gain = 0.45f,
                          .cutoff = 500.0 + 150.0 * m.drums,
                          .cutoff_end = 250});
        }
        // Lead: eighths (sixteenths when driving) over the chord, thinner when calm.
        const int per_bar = m.drums >= 3 ? 16 : 8;
        const double step = bar / per_bar;
        // The first half of the bars takes one figure and the second half the other, so a melody
        // repeats under changing chords and then varies once.
        const std::vector<int>& fig = figure[b >= bars / 2 ? 1 : 0];
        for (int i = 0; i < per_bar; ++i) {
            // With 16 steps the figure of eight is played twice in a bar, at double speed.
            const int f = fig[static_cast<std::size_t>(i % 8)];
            // Skips the rests. Without drums the odd steps go as well, which leaves four notes a
            // bar at most.
            if (f < 0 || (m.drums == 0 && i % 2 == 1)) continue;
            // The values 0 to 4 become 0, 2, 4, 4 and 5 degrees above the chord root. The first
            // three are the triad, and the fifth comes up twice as often as any other note.
            const int tone_deg = deg + (f < 3 ? 2 * f : f + 1);
            // Notes last 1.6 steps and so overlap the next one for a smooth line. The pan switches
            // sides with each step, which keeps the overlapping notes apart.
            lead.add({.wave = m.lead,
                      .start = t0 + i * step,
                      .length = step * 1.6,
                      .freq = midi(degree_note(m, tone_deg, 2)),
                      .attack = 0.005,
                      .release = step * 0.6,
                      .decay = step * 0.8,
                      .gain = 0.14f,
                      .pan = (i % 2 ? 0.3f : -0.3f),
                      .cutoff = 2500 * m.bright});
        }
        // Drums.
        for (int q = 0; q < 4; ++q) {
            const double t = t0 + q * beat;
            if (m.drums == 1) {
                // The light pattern: kick on the first beat, a soft snare on the third and a hat
                // halfway through every beat.
                if (q == 0) kick(drums, t, 0.7f);
                if (q == 2) snare(drums, t, 0.35f);
                hat(drums, t + beat / 2, 0.4f, 0.3f);
            } else if (m.drums >= 2) {
                if (q == 0 || q == 2) kick(drums, t, 1.0f);
                // In every second bar of the driving pattern, an extra kick falls half a beat
                // after the second and fourth beats, so the drums repeat over two bars rather than
                // one.
                if (m.drums >= 3 && (q == 1 || q == 3) && b % 2 == 1) kick(drums, t + beat / 2, 0.8f);
                if (q == 1 || q == 3) snare(drums, t, 0.8f);
                // Four hats a beat when driving, the same grid as the lead's 16 steps, otherwise
                // two. The one on the beat is louder and marks the pulse.
                const int hats = m.drums >= 3 ? 4 : 2;
                for (int h = 0; h < hats; ++h)
                    hat(drums, t + h * beat / hats, h == 0 ? 0.6f : 0.35f, h % 2 ? -0.3f : 0.3f);
            }
        }
    }
    // Three quarters of a beat is a dotted eighth, 0.469 s at 96 bpm. The repeats fall between the
    // lead's own notes and stay in time when the tempo changes, which a fixed delay would not.
    lead.echo(beat * 0.75, 0.35, 4);
    pad.lowpass(4000);
    Synth out(MUSIC_RATE, 2, len, true, sd);
    // The pad goes in at full level and the others slightly lower. Balance the instruments here or
    // in their note gains, since the overall loudness is set further down.
    out.mix(pad);
    out.mix(bass, 0.9f);
    out.mix(lead, 0.8f);
    out.mix(drums, 0.8f);
    // Applied to the full mix, so the instruments are pushed as one, and ahead of the loudness
    // step, so these two tracks end up no louder than the rest.
    if (key == "boss" || key == "crucible") out.drive(1.3);
    out.normalize_rms(0.16, 0.85); // the same loudness for every track
    return {out.pcm(), 2, MUSIC_RATE, 0.1f};
}

// ---- ambience: a bed and scattered events per map ----

Rendered ambience(const std::string& map, std::uint32_t sd) {
    // Every layer has to repeat in this time: tones are snapped to it, noise overlaps it and
    // swells use whole cycles of it. The steady mains tones below already fit, such as 50 Hz with
    // 600 cycles.
    const double len = 12.0;
    Dice d(sd);
    // The bed holds what sounds throughout, ev the single events. Being separate, the events are
    // not pulled up and down by the bed's swell, and the bed is not smeared by the echo.
    Synth bed(AMB_RATE, 2, len, true, sd), ev(AMB_RATE, 2, len, true, sd + 1);
    // An event may start anywhere, even close to the end, and then runs past it; ev is a loop so
    // that this causes no cut. Both helpers draw from the shared dice, so each call moves the
    // sequence on.
    auto at = [&] { return d.range(0, len); };
    auto side = [&] { return static_cast<float>(d.range(-0.8, 0.8)); };
    if (map == "asterra") { // steppe wind, grass, birds
        loop_noise(bed, 450, 0.5, 0.5f, -0.3f);
        loop_noise(bed, 520, 0.5, 0.5f, 0.3f);
        // Called between the layers on purpose: the two wind layers swell, three times in 12 s,
        // and the grass layer added afterwards stays steady. Moving this line changes which layers
        // breathe.
        bed.shape(swell(len, 3, 0.5));
        loop_noise(bed, 3200, 0.7, 0.08f);
        for (int i = 0; i < 8; ++i) {
            // Time first, then pitch; the declaration keeps that order of draws. The three notes
            // of a chirp share both and follow each other by 0.09 s.
            const double t = at(), f = d.range(2400, 3400);
            for (int k = 0; k < 3; ++k)
                ev.add({.wave = Wave::SINE,
                        .start = t + k * 0.09,
                        .length = 0.07,
                        .freq = f,
                        .freq_end = f * 1.25,
                        .attack = 0.01,
                        .release = 0.03,
                        .gain = 0.12f,
                        .pan = side(),
                        .fm_ratio = 2.0,
                        .fm_index = 0.6});
        }
    } else if (map == "virelia") { // swarm hive: buzzing, wet clicks, organic drone
        for (double f : {190.0, 203.0, 217.0})
            loop_tone(bed, Wave::SAW, f, 0.05f, side());
        // The saws at 190, 203 and 217 Hz beat 13 and 14 times a second, which makes the buzz.
        // They are dulled and pulsed here, before the 55 Hz drone is added, so the drone stays
        // even.
        bed.lowpass(1200);
        bed.shape(swell(len, 7, 0.6));
        loop_tone(bed, Wave::SINE, 55, 0.25f);
        for (int i = 0; i < 22; ++i) {
            const double t = at(), f = d.range(900, 1600);
            crack(ev, t, f, 6.0, 0.05, 0.25f);
        }
    } else if (map == "aurelia") { // golden air: shimmer and chimes
        loop_noise(bed, 6000, 1.0, 0.12f, -0.4f);
        loop_noise(bed, 6500, 1.0, 0.12f, 0.4f);
        for (double n : {64.0, 71.0, 80.0})
            loop_tone(bed, Wave::SINE, midi(n), 0.05f, side());
        bed.shape(swell(len, 2, 0.4));
        // A pentatonic scale on E, in which any two notes agree, so chimes may overlap at random.
        // It also fits the bed's notes 64, 71 and 80. The pick(6) has to match the number of
        // entries.
        const int pent[] = {76, 78, 80, 83, 85, 88};
        for (int i = 0; i < 7; ++i) {
            const double t = at(), n = pent[d.pick(6)];
            bell(ev, t, midi(n), 1.4, 0.12f, 3.0, 1.2);
        }
    } else if (map == "ferrune") { // iron works: mains hum, rumble, clanks, steam
        // A hum with its second and third harmonics, each weaker in proportion: gains of 0.12,
        // 0.06 and 0.04.
        for (double f : {50.0, 100.0, 150.0})
            loop_tone(bed, Wave::SINE, f, 0.12f / static_cast<float>(f / 50.0));
        loop_noise(bed, 180, 0.7, 0.5f);
        for (int i = 0; i < 5; ++i) {
            const double t = at(), f = d.range(300, 700);
            bell(ev, t, f, 0.8, 0.3f, 2.76, 3.5);
        }
        for (int i = 0; i < 3; ++i)
            whoosh(ev, at(), 5000, 4500, 1.2, 0.2f, 1.0);
    } else if (map == "nivora") { // ice fields: howling wind, tinkles
        loop_noise(bed, 700, 0.8, 0.4f);
        // The phase of 0.25 lets the loop start at the wind's quietest point, half level, rather
        // than halfway up.
        bed.shape(swell(len, 2, 0.5, 0.25));
        for (int i = 0; i < 4; ++i) {
            // A gust rises for 1.4 s and falls for 1.6 s of its 3.5 s, and the q of 6 gives it the
            // pitch of a howl. The end pitch is drawn before the pan, as values in braces are
            // evaluated in order.
            const double t = at(), f = d.range(700, 1000);
            ev.add({.wave = Wave::NOISE,
                    .start = t,
                    .length = 3.5,
                    .freq = f,
                    .freq_end = f * d.range(1.1, 1.5),
                    .q = 6.0,
                    .attack = 1.4,
                    .release = 1.6,
                    .gain = 0.35f,
                    .pan = side()});
        }
        for (int i = 0; i < 9; ++i) {
            const double t = at(), f = d.range(3000, 5000);
            bell(ev, t, f, 0.4, 0.06f, 1.41, 1.5);
        }
    } else if (map == "thalassa") { // shore: waves, foam, gulls
        loop_noise(bed, 0, 1.0, 0.35f, -0.3f, 700);
        loop_noise(bed, 0, 1.0, 0.35f, 0.3f, 800);
        // Three waves of 4 s each. Squaring w keeps the level low for longer and sharpens the
        // crests: halfway, at w of 0.5, the level is 0.4 rather than 0.6. The floor of 0.2 keeps
        // the sea from falling silent.
        bed.shape([len](double t) {
            double w = 0.5 + 0.5 * std::sin(6.283185307179586 * 3 * t / len);
            return 0.2 + 0.8 * w * w;
        });
        for (int i = 0; i < 3; ++i) {
            const double t = at();
            for (int k = 0; k < 2; ++k)
                ev.add({.wave = Wave::SAW,
                        .start = t + k * 0.3,
                        .length = 0.25,
                        .freq = 1500,
                        .freq_end = 1100,
                        .attack = 0.03,
                        .release = 0.1,
                        .gain = 0.05f,
                        .pan = side(),
                        .vibrato = 0.5,
                        .vibrato_hz = 9,
                        .cutoff = 2500});
        }
    } else if (map == "umbrael") { // shadow realm: deep drone, whispers, distant booms
        // 41 and 61.5 Hz stand 2 to 3, a deep fifth, and both make whole cycles in 12 s, 492 and
        // 738, so snapping leaves the interval pure.
        loop_tone(bed, Wave::SINE, 41, 0.35f);
        loop_tone(bed, Wave::SINE, 61.5, 0.2f);
        loop_noise(bed, 150, 1.0, 0.3f);
        bed.shape(swell(len, 1, 0.4));
        for (int i = 0; i < 6; ++i) {
            const double t = at(), f = d.range(1400, 2600);
            ev.add({.wave = Wave::NOISE,
                    .start = t,
                    .length = 0.9,
                    .freq = f,
                    .freq_end = f * 0.8,
                    .q = 5.0,
                    .attack = 0.3,
                    .release = 0.4,
                    .gain = 0.25f,
                    .pan = side(),
                    .tremolo = 0.6,
                    .tremolo_hz = 7});
        }
        for (int i = 0; i < 2; ++i)
            thump(ev, at(), 60, 30, 1.5, 0.4f);
    } else if (map == "crucible") { // war front: rumble, far explosions, gunfire
        loop_noise(bed, 0, 1.0, 0.4f, 0.0f, 140);
        loop_noise(bed, 500, 0.5, 0.12f);
        bed.shape(swell(len, 2, 0.3));
        for (int i = 0; i < 4; ++i) {
            // One time for both layers, so the falling noise and the low thump are heard as a
            // single explosion.
            const double t = at();
            ev.add({.wave = Wave::NOISE,
                    .start = t,
                    .length = 1.4,
                    .attack = 0.005,
                    .release = 0.8,
                    .decay = 0.4,
                    .gain = 0.4f,
                    .pan = side(),
                    .cutoff = 900,
                    .cutoff_end = 120});
            thump(ev, t, 60, 28, 1.0, 0.35f);
        }
        for (int i = 0; i < 10; ++i) {
            const double t = at();
            // Drawn once for the burst, so its three shots come from the same side. Calling side()
            // inside the loop would scatter them across the field.
            const float pan = side();
            for (int k = 0; k < 3; ++k)
                ev.add({.wave = Wave::NOISE,
                        .start = t + k * 0.09,
                        .length = 0.05,
                        .freq = 1800,
                        .q = 0.8,
                        .attack = 0.001,
                        .release = 0.03,
                        .decay = 0.015,
                        .gain = 0.12f,
                        .pan = pan,
                        .cutoff = 3000});
        }
    } else if (map == "arena_ring") { // stands: crowd murmur, cheers, floodlight hum
        // Narrow bands at pitches typical of vowel resonances turn plain noise into a murmur of
        // voices. Each gets its own pan to spread the crowd, and the loop count of 4 has to match
        // this list.
        const double formants[] = {500, 900, 1400, 2200};
        for (int i = 0; i < 4; ++i)
            loop_noise(bed, formants[i], 4.0, 0.25f, side());
        bed.shape(swell(len, 5, 0.3));
        // The hum is added after the swell, so the lamps stay steady while the crowd rises and
        // falls.
        loop_tone(bed, Wave::SINE, 60, 0.05f);
        loop_tone(bed, Wave::SINE, 120, 0.03f);
        for (int i = 0; i < 2; ++i)
            whoosh(ev, at(), 1300, 1700, 2.2, 0.35f, 0.6);
    } else { // another map: wind and a few far sounds from its name
        // The seed comes from the file name, so a new map gets the same wind on every run. The
        // number of swells, 2 to 4, is a whole number, as the loop requires.
        loop_noise(bed, d.range(300, 900), 0.6, 0.5f);
        bed.shape(swell(len, 2 + d.pick(3), 0.5));
        for (int i = 0; i < 5; ++i) {
            const double t = at(), f = d.range(400, 2000), ratio = d.range(1.2, 3.5);
            bell(ev, t, f, 1.0, 0.1f, ratio, 2.0);
        }
    }
    // Only the events are echoed, and before the mix, which sets them at a distance and leaves the
    // bed clear.
    ev.echo(0.23, 0.3, 3);
    Synth out(AMB_RATE, 2, len, true, sd);
    out.mix(bed);
    out.mix(ev);
    out.normalize_rms(0.1, 0.7);
    return {out.pcm(), 2, AMB_RATE, 0.05f};
}

// ---- the set ----

// Splits "a/b/c" into its parts.
std::vector<std::string> parts_of(const std::string& file) {
    // An empty piece between two slashes is kept as a part, so "ui//click" has three parts and
    // matches no ui recipe. A slash at the very end adds none.
    std::vector<std::string> out;
    std::stringstream ss(file);
    for (std::string p; std::getline(ss, p, '/');)
        out.push_back(p);
    return out;
}

// The recipe of one file, or null.
std::function<Rendered()> recipe_for(const std::string& file) {
    // Binds a recipe to its name and seed without running it; the rendering happens later in a
    // worker. The closures own copies of all they need, as p ends with this call.
    const std::vector<std::string> p = parts_of(file);
    // The seed covers the whole path, not the last part, so the same skill id under two classes
    // differs. Renaming a file therefore changes its sound wherever chance is involved.
    const std::uint32_t sd = hash_text(file);
    if (p.size() == 2 && p[0] == "ui") {
        auto it = ui_recipes().find(p[1]);
        if (it != ui_recipes().end()) return [f = it->second, sd] { return f(sd); };
    } else if (p.size() == 2 && p[0] == "sfx") {
        auto it = sfx_recipes().find(p[1]);
        if (it != sfx_recipes().end()) return [f = it->second, sd] { return f(sd); };
    } else if (p.size() == 3 && p[0] == "skills" && p[1] == "fallback") {
        // This case has to be tested before the general skills case, which would otherwise take
        // "fallback" for a class name.
        return [n = p[2], sd] { return skill_fallback(n, sd); };
    } else if (p.size() == 3 && p[0] == "skills") {
        return [c = p[1], id = p[2], sd] { return skill_sound(c, id, sd); };
    } else if (p.size() == 2 && p[0] == "loops" && p[1] == "mount") {
        return [sd] { return mount_loop(sd); };
    } else if (p.size() == 2 && p[0] == "music") {
        return [k = p[1], sd] { return music(k, sd); };
    } else if (p.size() == 2 && p[0] == "amb") {
        // Music, ambience and skills accept any name, so a misspelt key there still yields a
        // sound. In ui/ and sfx/ it ends in null below.
        return [k = p[1], sd] { return ambience(k, sd); };
    }
    // Reached for ui and sfx names outside the tables, loops other than mount, unknown folders and
    // paths of the wrong depth.
    return nullptr;
}

// Walks nested lists and objects and keeps the strings found as values; object keys, numbers and
// nulls are passed over. The set merges a file named in several places into one, so it is rendered
// once.
void collect(const nlohmann::json& v, std::set<std::string>& out) {
    if (v.is_string())
        out.insert(v.get<std::string>());
    else if (v.is_array() || v.is_object())
        for (const auto& e : v)
            collect(e, out);
}

// Leaves a file with the right content untouched, including its time stamp, and counts that as
// success. Otherwise the new bytes go to a neighbour file that is then renamed into place, so a
// reader does not meet a half-written sound.
bool write_if_changed(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    {
        // The inner block closes the file before the rename below; some platforms refuse to
        // replace a file that is open.
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::vector<std::uint8_t> old((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
            if (old == bytes) return true;
        }
    }
    std::error_code ec;
    // The error is not looked at here: if the folder could not be made, opening the file in it
    // fails and the write check returns false.
    std::filesystem::create_directories(path.parent_path(), ec);
    // In the same folder as the target, so the rename stays within one file system. Workers handle
    // different paths and so do not share a temporary name.
    const std::filesystem::path tmp = path.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

} // namespace
} // namespace tol

// Reads the map, finds a recipe for every file, renders them in parallel and writes the stamp
// last. Returns 2 for a wrong call, 1 for any failure and 0 when all is written.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: tol_soundgen <audio_map.json> <overlay-dir> <stamp-file>\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    // With exceptions off, bad input gives a discarded value, which is no object. A file that
    // could not be opened reads as no input and ends in the same message.
    nlohmann::json map = nlohmann::json::parse(in, nullptr, false);
    if (!map.is_object()) {
        std::fprintf(stderr, "soundgen: %s is not a JSON object\n", argv[1]);
        return 1;
    }
    std::set<std::string> files;
    // Strings in other sections of the map are ignored, so a new section has to be named here
    // before its files are made.
    for (const char* section : {"music", "ambience", "ui", "sfx", "skills", "skill_fallback", "loops"})
        if (map.contains(section)) tol::collect(map[section], files);

    std::vector<std::pair<std::string, std::function<tol::Rendered()>>> jobs;
    bool ok = true;
    // All names are resolved before any sound is rendered. The loop goes on after a miss so that
    // one run reports every missing recipe, and nothing is written if there is one.
    for (const std::string& f : files) {
        auto r = tol::recipe_for(f);
        if (!r) {
            std::fprintf(stderr, "soundgen: no recipe for %s (add one in tools/assetgen/sounds.cpp)\n",
                         f.c_str());
            ok = false;
        } else {
            jobs.emplace_back(f, std::move(r));
        }
    }
    if (!ok) return 1;

    const std::filesystem::path base = std::filesystem::path(argv[2]) / "audio";
    // Hands out job numbers: each increment gives a number to one worker alone, so no job is done
    // twice. The job list is complete before the threads start and is not resized while they run.
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex print;
    auto worker = [&] {
        // A worker that draws a number past the end stops. Which thread takes which job does not
        // affect the bytes, since each recipe depends on its own seed.
        for (std::size_t i; (i = next++) < jobs.size();) {
            tol::Rendered r = jobs[i].second();
            std::vector<std::uint8_t> bytes;
            std::string err = eng::encode_vorbis(r.pcm, r.channels, r.rate, bytes, r.quality);
            // The extension is added to the text rather than replaced, so a dot in a name
            // survives. The write is skipped when encoding has already failed.
            if (err.empty() && !tol::write_if_changed(base / (jobs[i].first + ".ogg"), bytes))
                err = "cannot write";
            if (!err.empty()) {
                // Keeps messages from different workers apart. A failure does not stop the others:
                // the remaining sounds are still made and their errors reported.
                std::lock_guard<std::mutex> lock(print);
                std::fprintf(stderr, "soundgen: %s: %s\n", jobs[i].first.c_str(), err.c_str());
                failed = true;
            }
        }
    };
    // hardware_concurrency() may return 0 when the count is unknown, hence the floor of one
    // thread. The cap of 16 limits how many sounds are held in memory at once.
    const unsigned n = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < n; ++i)
        pool.emplace_back(worker);
    // The workers use this function's variables by reference, so all must have finished before the
    // result is read or main returns.
    for (auto& t : pool)
        t.join();
    if (failed) return 1;
    // Opened only after a full success: a failed run returns earlier and leaves an existing stamp
    // as it was.
    std::ofstream stamp(argv[3], std::ios::trunc);
    stamp << jobs.size() << " sounds\n";
    return stamp ? 0 : 1;
}
