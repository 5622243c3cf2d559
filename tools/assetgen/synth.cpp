// The offline synthesizer of the stand-in sounds.
#include "synth.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tol {

namespace {

// Mixes notes into one float buffer per channel, runs effects in place over the whole buffer and
// turns the result into 16-bit samples at the end. add() and echo() both find their positions
// through index(), so they share one rule for what happens beyond the ends: wrap in a loop, clip
// otherwise. Oscillator phases and note filters live inside a single add() call, while the buffers
// and the noise state carry on from call to call, so the order of noise notes changes the samples.
// Levels may pass 1.0 between steps because only pcm() clips, which makes scaling the natural last
// step before it.
constexpr double TAU = 6.283185307179586;
constexpr std::size_t NPOS = std::numeric_limits<std::size_t>::max();

// Band-limits the jumps of saw and square waves (polynomial step correction).
double poly_blep(double t, double dt) {
    // t is the phase in cycles and dt the phase step per sample. Only the samples within one step
    // of the wrap get a correction: with dt 0.01 and t 0.005 the result is 0.5 + 0.5 - 0.25 - 1 =
    // -0.25. A zero step would divide by zero.
    if (dt <= 0.0) return 0.0;
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Trapezoidal state-variable filter; band() has unit gain at the centre.
struct Svf {
    double ic1 = 0.0, ic2 = 0.0;
    // Coefficients are worked out on every call, so the centre may move from sample to sample. The
    // state carries over, so each signal needs its own Svf. The clamp on fc keeps the tangent's
    // argument at 0.45 pi or less, short of its pole at half pi.
    double band(double x, double fc, double q, int rate) {
        fc = std::clamp(fc, 10.0, rate * 0.45);
        const double g = std::tan(M_PI * fc / rate), k = 1.0 / std::max(q, 0.05);
        const double a1 = 1.0 / (1.0 + g * (g + k)), a2 = g * a1, a3 = g * a2;
        const double v3 = x - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        return v1 * k;
    }
};

// Two one-pole low-passes in a row.
struct Lowpass2 {
    double a = 0.0, b = 0.0;
    double run(double x, double fc, int rate) {
        // Share of the remaining distance covered in one sample. At 48000 Hz a cutoff of 1000 Hz
        // gives 1 - exp(-0.131), about 0.123.
        const double alpha = 1.0 - std::exp(-TAU * std::clamp(fc, 5.0, rate * 0.49) / rate);
        a += alpha * (x - a);
        b += alpha * (a - b);
        return b;
    }
};

// Quarter sine from 0 to 1, with a midpoint of 0.707 so that the squares of a rise and its
// mirrored fall add up to 1. The clamp lets callers pass times beyond the ramp and get a steady 1.
double eq_power(double x) {
    return std::sin(0.5 * M_PI * std::clamp(x, 0.0, 1.0));
}

} // namespace

// At least one frame is kept, so index() never takes a remainder by zero. A seed of 0 becomes 1
// because the shifts and xors in noise() would stay at zero forever.
Synth::Synth(int rate, int channels, double seconds, bool loop, std::uint32_t seed)
    : _rate(rate), _channels(channels == 2 ? 2 : 1),
      _frames(std::max<std::int64_t>(1, std::llround(seconds * rate))), _loop(loop), _rng(seed ? seed : 1) {
    for (int c = 0; c < _channels; ++c)
        _ch[c].assign(static_cast<std::size_t>(_frames), 0.0f);
}

std::size_t Synth::index(std::int64_t frame) const {
    // The remainder keeps the sign of the frame in C++, hence the second step: frame -3 in a ring
    // of 10 gives -3, then 7.
    if (_loop) return static_cast<std::size_t>(((frame % _frames) + _frames) % _frames);
    return frame >= 0 && frame < _frames ? static_cast<std::size_t>(frame) : NPOS;
}

float Synth::noise() {
    _rng ^= _rng << 13;
    _rng ^= _rng >> 17;
    _rng ^= _rng << 5;
    return static_cast<float>(_rng) / 2147483648.0f - 1.0f;
}

void Synth::add(const Note& n) {
    const std::int64_t total = std::llround(n.length * _rate);
    const std::int64_t first = std::llround(n.start * _rate);
    if (total <= 0) return;
    const int copies = std::max(1, n.unison);
    // Detuned copies add up roughly by power, not by amplitude, so four copies play at half gain
    // each.
    const double copy_gain = 1.0 / std::sqrt(static_cast<double>(copies));
    // Maps -1..1 to a quarter turn. The centre gives cos(pi/4) * sqrt(2) = 1 on both sides, and
    // hard left gives 1.414 and 0.
    const double pan_angle = (std::clamp<double>(n.pan, -1.0, 1.0) + 1.0) * M_PI / 4.0;
    const double left = std::cos(pan_angle) * M_SQRT2, right = std::sin(pan_angle) * M_SQRT2;

    for (int k = 0; k < copies; ++k) {
        // Spreads the copies evenly around the written pitch: three copies at 8 cents get -8, 0
        // and 8, two get -4 and 4.
        const double cents = copies > 1 ? (k - (copies - 1) / 2.0) * n.detune : 0.0;
        const double spread = std::pow(2.0, cents / 1200.0);
        // Different start phases (0, 0.37, 0.74, 0.11 and so on) keep the copies from starting in
        // step.
        double phase = std::fmod(0.37 * k, 1.0), mod_phase = 0.0;
        Svf svf;
        Lowpass2 lp;
        for (std::int64_t i = 0; i < total; ++i) {
            const std::size_t at = index(first + i);
            // Happens only in a buffer that is no loop. Frames before the start are skipped since
            // later ones may still land inside; past the end none can.
            if (at == NPOS) {
                if (first + i >= _frames) break;
                continue;
            }
            const double t = static_cast<double>(i) / _rate, x = static_cast<double>(i) / total;
            double f = n.freq * spread;
            // Equal ratios in equal times: a glide from 440 to 880 Hz is at 622 Hz halfway.
            if (n.freq_end > 0.0 && n.freq > 0.0) f *= std::pow(n.freq_end / n.freq, x);
            if (n.vibrato != 0.0) f *= std::pow(2.0, n.vibrato * std::sin(TAU * n.vibrato_hz * t) / 12.0);

            double env = (n.attack > 0.0 ? eq_power(t / n.attack) : 1.0) *
                         (n.release > 0.0 ? eq_power((n.length - t) / n.release) : 1.0);
            if (n.decay > 0.0 && t > n.attack) env *= std::exp(-(t - n.attack) / n.decay);
            if (n.tremolo > 0.0) env *= 1.0 - n.tremolo * (0.5 + 0.5 * std::sin(TAU * n.tremolo_hz * t));

            double v = 0.0;
            const double dt = f / _rate;
            switch (n.wave) {
            case Wave::SINE: {
                double fm = 0.0;
                if (n.fm_ratio > 0.0) {
                    const double idx =
                        n.fm_index_end >= 0.0 ? n.fm_index + (n.fm_index_end - n.fm_index) * x : n.fm_index;
                    fm = idx * std::sin(TAU * mod_phase);
                    mod_phase = std::fmod(mod_phase + f * n.fm_ratio / _rate, 1.0);
                }
                v = std::sin(TAU * phase + fm);
                break;
            }
            case Wave::TRIANGLE:
                v = 1.0 - 4.0 * std::fabs(phase - 0.5);
                break;
            case Wave::SAW:
                v = 2.0 * phase - 1.0 - poly_blep(phase, dt);
                break;
            case Wave::SQUARE: {
                v = phase < n.duty ? 1.0 : -1.0;
                // One correction for the rise at phase 0 and one for the fall at duty. The second
                // shifts the phase so that the fall sits at 0: with duty 0.25, phase 0.25 becomes
                // 1.0 and wraps to 0.
                v += poly_blep(phase, dt) - poly_blep(std::fmod(phase + 1.0 - n.duty, 1.0), dt);
                break;
            }
            case Wave::NOISE: {
                v = noise();
                if (f > 0.0) v = svf.band(v, f, n.q, _rate);
                break;
            }
            }
            // Wrapping keeps the phase below 1, the range that the wave shapes and poly_blep()
            // count on.
            phase = std::fmod(phase + dt, 1.0);
            if (n.cutoff > 0.0) {
                double c = n.cutoff;
                if (n.cutoff_end > 0.0) c *= std::pow(n.cutoff_end / n.cutoff, x);
                v = lp.run(v, c, _rate);
            }
            const float s = static_cast<float>(v * env * n.gain * copy_gain);
            if (_channels == 1)
                _ch[0][at] += s;
            else {
                _ch[0][at] += static_cast<float>(s * left);
                _ch[1][at] += static_cast<float>(s * right);
            }
        }
    }
}

void Synth::mix(const Synth& o, float gain) {
    const std::int64_t n = std::min(_frames, o._frames);
    for (int c = 0; c < _channels; ++c) {
        // A mono source has only channel 0, so the smaller index feeds it to both sides.
        const std::vector<float>& src = o._ch[std::min(c, o._channels - 1)];
        for (std::int64_t i = 0; i < n; ++i)
            _ch[c][static_cast<std::size_t>(i)] += src[static_cast<std::size_t>(i)] * gain;
    }
}

void Synth::lowpass(double hz) {
    for (int c = 0; c < _channels; ++c) {
        Lowpass2 lp;
        std::vector<float>& d = _ch[c];
        // A ring settles over one pass before the pass that is kept.
        if (_loop)
            for (float v : d)
                lp.run(v, hz, _rate);
        for (float& v : d)
            v = static_cast<float>(lp.run(v, hz, _rate));
    }
}

void Synth::highpass(double hz) {
    for (int c = 0; c < _channels; ++c) {
        Lowpass2 lp;
        std::vector<float>& d = _ch[c];
        if (_loop)
            for (float v : d)
                lp.run(v, hz, _rate);
        // What the low-pass lets through is taken away from the input, which leaves the highs.
        for (float& v : d)
            v = static_cast<float>(v - lp.run(v, hz, _rate));
    }
}

void Synth::echo(double delay, double feedback, int repeats) {
    const std::int64_t d = std::llround(delay * _rate);
    if (d <= 0 || repeats <= 0) return;
    // Repeats read this untouched copy; reading the buffer being written would echo the echoes as
    // well.
    const std::vector<float> dry[2] = {_ch[0], _channels == 2 ? _ch[1] : std::vector<float>()};
    for (int c = 0; c < _channels; ++c)
        for (int k = 1; k <= repeats; ++k) {
            const float g = static_cast<float>(std::pow(feedback, k));
            // Odd repeats read the opposite channel and even ones their own, so the sound swaps
            // sides each time.
            const std::vector<float>& src = dry[_channels == 2 ? (c + k) % 2 : 0];
            for (std::int64_t i = 0; i < _frames; ++i) {
                const std::size_t from = index(i - k * d);
                if (from != NPOS) _ch[c][static_cast<std::size_t>(i)] += g * src[from];
            }
        }
}

void Synth::drive(double amount) {
    if (amount <= 0.0) return;
    // Keeps full scale at full scale: with amount 2 an input of 1 stays 1, while 0.5 rises to
    // 0.762 / 0.964, about 0.79.
    const double norm = 1.0 / std::tanh(amount);
    for (int c = 0; c < _channels; ++c)
        for (float& v : _ch[c])
            v = static_cast<float>(std::tanh(amount * v) * norm);
}

void Synth::shape(const std::function<double(double)>& gain) {
    for (std::int64_t i = 0; i < _frames; ++i) {
        const float g = static_cast<float>(gain(static_cast<double>(i) / _rate));
        for (int c = 0; c < _channels; ++c)
            _ch[c][static_cast<std::size_t>(i)] *= g;
    }
}

void Synth::normalize(double peak) {
    float top = 0.0f;
    for (int c = 0; c < _channels; ++c)
        for (float v : _ch[c])
            top = std::max(top, std::fabs(v));
    // Silence has no peak to scale from and would divide by zero.
    if (top <= 0.0f) return;
    const float k = static_cast<float>(peak) / top;
    for (int c = 0; c < _channels; ++c)
        for (float& v : _ch[c])
            v *= k;
}

void Synth::normalize_rms(double rms, double max_peak) {
    double sum = 0.0;
    float top = 0.0f;
    for (int c = 0; c < _channels; ++c)
        for (float v : _ch[c]) {
            sum += static_cast<double>(v) * v;
            top = std::max(top, std::fabs(v));
        }
    if (sum <= 0.0) return;
    const double now = std::sqrt(sum / (static_cast<double>(_frames) * _channels));
    // The stricter limit wins. A level of 0.1 with peak 0.8, asked for 0.2 under 0.89, scales by
    // 1.11 and not by 2.
    const double k = std::min(rms / now, max_peak / top);
    for (int c = 0; c < _channels; ++c)
        for (float& v : _ch[c])
            v = static_cast<float>(v * k);
}

void Synth::fade_edges(double in, double out) {
    const double len = seconds();
    shape([&](double t) { return eq_power(t / in) * eq_power((len - t) / out); });
}

std::vector<std::int16_t> Synth::pcm() const {
    std::vector<std::int16_t> out(static_cast<std::size_t>(_frames) * _channels);
    for (std::int64_t i = 0; i < _frames; ++i)
        for (int c = 0; c < _channels; ++c) {
            // Clipping comes before the conversion, as a value beyond the 16-bit range would not
            // survive the cast. Full scale is 32767 both ways, so -1 becomes -32767.
            const double v = std::clamp(static_cast<double>(_ch[c][static_cast<std::size_t>(i)]), -1.0, 1.0);
            out[static_cast<std::size_t>(i) * _channels + c] =
                static_cast<std::int16_t>(std::lround(v * 32767.0));
        }
    return out;
}

} // namespace tol
