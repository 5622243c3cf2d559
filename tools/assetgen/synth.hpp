// Synth: the small offline synthesizer behind the stand-in sounds: notes of
// oscillators and filtered noise mixed into a buffer, and effects over it.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace tol {

enum class Wave { SINE, TRIANGLE, SAW, SQUARE, NOISE };

struct Note {
    Wave wave = Wave::SINE;
    double start = 0.0;  // seconds
    double length = 0.2; // seconds, attack and release included
    // Pitch in Hz; freq_end > 0 glides exponentially to it over the note. For
    // NOISE these are the centre of the band-pass (0: white noise).
    double freq = 440.0;
    double freq_end = 0.0;
    double q = 1.0; // band-pass sharpness of NOISE
    // Equal-power attack and release; decay > 0 adds an exponential fall with
    // that time constant, counted from the end of the attack.
    double attack = 0.004;
    double release = 0.04;
    double decay = 0.0;
    float gain = 0.5f;
    float pan = 0.0f;  // -1 left .. 1 right (stereo buffers)
    double duty = 0.5; // SQUARE
    // Sine frequency modulation: modulator at freq * fm_ratio; the index falls
    // from fm_index to fm_index_end over the note.
    double fm_ratio = 0.0;
    double fm_index = 0.0;
    double fm_index_end = -1.0; // < 0: constant
    // Vibrato (semitones, Hz) and tremolo (0..1 depth, Hz).
    double vibrato = 0.0, vibrato_hz = 5.0;
    double tremolo = 0.0, tremolo_hz = 6.0;
    // Two-pole low-pass on the note; cutoff_end > 0 sweeps exponentially.
    double cutoff = 0.0, cutoff_end = 0.0;
    // Detuned copies (cents apart) for a fuller tone; 1 = none.
    int unison = 1;
    double detune = 8.0;
};

// A loop buffer is a ring: a note running past the end comes back in at the
// start, so a loop joins without a seam.
class Synth {
  public:
    Synth(int rate, int channels, double seconds, bool loop = false, std::uint32_t seed = 1);

    int rate() const { return _rate; }
    int channels() const { return _channels; }
    double seconds() const { return static_cast<double>(_frames) / _rate; }
    bool is_loop() const { return _loop; }

    void add(const Note& n);
    // Adds another buffer of the same rate (mono into stereo goes to both sides).
    void mix(const Synth& other, float gain = 1.0f);
    // Whole-buffer filters (a loop buffer is filtered as a ring).
    void lowpass(double hz);
    void highpass(double hz);
    // Repeats `delay` seconds apart, each `feedback` times the last; stereo
    // buffers alternate sides.
    void echo(double delay, double feedback, int repeats = 4);
    // Soft saturation; 0 leaves the sound as it is.
    void drive(double amount);
    // Multiplies every frame by gain(t) (t in seconds).
    void shape(const std::function<double(double)>& gain);
    // Scales to the given peak (0..1 of full scale).
    void normalize(double peak = 0.89);
    // Scales to the given root-mean-square level, but no higher than max_peak.
    void normalize_rms(double rms, double max_peak = 0.89);
    // Short fades at both ends against clicks (one-shots only).
    void fade_edges(double in = 0.002, double out = 0.02);

    // Interleaved 16-bit PCM.
    std::vector<std::int16_t> pcm() const;

  private:
    std::size_t index(std::int64_t frame) const; // ring or clipped; npos when outside
    float noise();

    int _rate, _channels;
    std::int64_t _frames;
    bool _loop;
    std::uint32_t _rng;
    std::vector<float> _ch[2];
};

} // namespace tol
