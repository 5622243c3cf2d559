/*
 * Resamples, pans and sums the voices into stereo float, in the SDL callback or, on the null
 * device, inside update(). Setters change buses and voices under the mutex, and bus changes just
 * raise `_gains_dirty`, so the next mixed block recomputes the routed gains first. A voice that
 * runs out is marked done while mixing, then removed by update(), which tells its owner once the
 * lock is released. `_owners` and the tree hook are used without the lock, so starting, stopping
 * and updating belong on the main thread.
 */
#include "engine/audio/mixer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <SDL.h>

#include "engine/audio/audio_capture.hpp"
#include "engine/audio/audio_player.hpp"
#include "engine/audio/audio_stream.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"

namespace eng {

namespace {

std::unique_ptr<Mixer> g_mixer;

float db_gain(float db) {
    // Plus infinity gives unity gain; minus infinity and NaN give silence. Finite levels are
    // amplitude decibels, so -20 dB gives 0.1.
    if (!std::isfinite(db)) return db > 0 ? 1.0f : 0.0f;
    return std::pow(10.0f, db / 20.0f);
}

bool env_is(const char* name, const char* value) {
    const char* v = std::getenv(name);
    return v && std::strcmp(v, value) == 0;
}

} // namespace

Mixer& Mixer::get() {
    if (!g_mixer) open();
    return *g_mixer;
}

Mixer& Mixer::open(const MixerOptions& options) {
    // The old device is closed before the new mixer tries to open one.
    close();
    g_mixer.reset(new Mixer(options));
    return *g_mixer;
}

void Mixer::close() {
    // Moving the pointer out first makes is_open() false before the destructor starts telling
    // players that their voices are lost.
    std::unique_ptr<Mixer> old = std::move(g_mixer);
    old.reset();
}

bool Mixer::is_open() {
    return g_mixer != nullptr;
}

Mixer::Mixer(const MixerOptions& options) : _opt(options) {
    _opt.rate = std::clamp(_opt.rate, 8000, 192000);
    // The upper bound also keeps the value within the 16-bit sample count that open_sdl() passes
    // to SDL.
    _opt.buffer_frames = std::clamp(_opt.buffer_frames, 64, 16384);
    _rate = _opt.rate;
    // Master must stay at index 0: apply_params() falls back to that index and set_bus_send()
    // refuses to reroute it.
    _buses.push_back(Bus{"Master", -1, 0.0f, false});

    AudioDeviceKind kind = _opt.device;
    if (kind == AudioDeviceKind::AUTO)
        kind = env_is("SDL_AUDIODRIVER", "dummy") ? AudioDeviceKind::NULL_DEVICE : AudioDeviceKind::SDL;
    // When open_sdl() fails, `_null`, `_driver` and `_rate` still hold their null device values,
    // so nothing needs undoing here.
    if (kind == AudioDeviceKind::SDL && !open_sdl()) {
        warn("[audio] no audio device; mixing to the null device");
        _fell_back = true;
    }
    _capture.reset(new AudioCapture(_null, _fell_back));
}

Mixer::~Mixer() {
    _capture.reset();
    // The callback uses the mutex, buses and voices, so the device has to be closed before those
    // members are destroyed.
    if (_device) SDL_CloseAudioDevice(_device); // waits for a running callback
    if (_sdl_audio_inited) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Players must forget their ids, because a new mixer counts from 1 again and an old id could
    // name somebody else's voice.
    drop_players();
}

bool Mixer::open_sdl() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) _sdl_audio_inited = true;
    SDL_AudioSpec want{};
    want.freq = _opt.rate;
    want.format = AUDIO_F32SYS;
    want.channels = CHANNELS;
    want.samples = static_cast<Uint16>(_opt.buffer_frames);
    want.callback = &Mixer::sdl_callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Only rate and block size may differ from the request. Format and channel count may not, so
    // the callback can rely on interleaved stereo float.
    const int changes = SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE;
    if (_sdl_audio_inited) _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, changes);
    if (!_device) {
        // No sound card: the default driver (ALSA) fails; SDL's dummy driver keeps time.
        warn("[audio] default audio device failed (", SDL_GetError(), "); using the dummy driver");
        if (_sdl_audio_inited) {
            // Swaps the driver inside the subsystem that is already initialised, so the single
            // SDL_QuitSubSystem() in the destructor still balances the count.
            SDL_AudioQuit();
            if (SDL_AudioInit("dummy") == 0) _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, changes);
        } else {
            // The named driver itself is unusable: start the subsystem on the dummy one.
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
                _sdl_audio_inited = true;
                _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, changes);
            }
            SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        }
        _fell_back = true;
    }
    if (!_device) {
        if (_sdl_audio_inited) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _sdl_audio_inited = false;
        return false;
    }
    // The device may run at another rate than requested, and voice steps are computed from this
    // one. It is set before unpausing, which is what starts the callbacks.
    _rate = have.freq;
    _null = false;
    const char* d = SDL_GetCurrentAudioDriver();
    _driver = d ? d : "sdl";
    SDL_PauseAudioDevice(_device, 0);
    return true;
}

void Mixer::sdl_callback(void* self, std::uint8_t* stream, int len) {
    auto* m = static_cast<Mixer*>(self);
    // `len` is in bytes and a frame is two floats, so 8192 bytes are 1024 frames.
    m->mix(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float) * CHANNELS));
}

// Buses ---------------------------------------------------------------------

int Mixer::find_bus(const std::string& name) const {
    for (std::size_t i = 0; i < _buses.size(); ++i)
        if (_buses[i].name == name) return static_cast<int>(i);
    return -1;
}

bool Mixer::has_bus(const std::string& name) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return find_bus(name) >= 0;
}

int Mixer::bus_count() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return static_cast<int>(_buses.size());
}

std::string Mixer::bus_name(int index) const {
    std::lock_guard<std::mutex> lock(_mutex);
    if (index < 0 || index >= static_cast<int>(_buses.size())) return {};
    return _buses[index].name;
}

bool Mixer::add_bus(const std::string& name, const std::string& send) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (name.empty() || find_bus(name) >= 0) return false;
    int parent = find_bus(send);
    if (parent < 0) return false;
    // Buses are only ever appended, which keeps the indices in Voice::bus and Bus::parent valid.
    // The dirty flag makes mix_locked() extend `_bus_gain` before a voice can index the new entry.
    _buses.push_back(Bus{name, parent, 0.0f, false});
    _gains_dirty = true;
    return true;
}

bool Mixer::set_bus_send(const std::string& name, const std::string& send) {
    std::lock_guard<std::mutex> lock(_mutex);
    int b = find_bus(name), p = find_bus(send);
    // Index 0 is Master and -1 is a missing bus, so one test refuses both.
    if (b <= 0 || p < 0) return false;
    // Walks from the new parent up to Master. If SFX sends to Music, sending Music to SFX meets
    // Music on the way and is refused; a loop would keep the gain walk in mix_locked() from
    // ending.
    for (int a = p; a >= 0; a = _buses[a].parent)
        if (a == b) return false;
    _buses[b].parent = p;
    _gains_dirty = true;
    return true;
}

std::string Mixer::bus_send(const std::string& name) const {
    std::lock_guard<std::mutex> lock(_mutex);
    int b = find_bus(name);
    if (b < 0 || _buses[b].parent < 0) return {};
    return _buses[_buses[b].parent].name;
}

void Mixer::set_bus_volume_db(const std::string& name, float db) {
    std::lock_guard<std::mutex> lock(_mutex);
    int b = find_bus(name);
    if (b < 0) return;
    _buses[b].volume_db = db;
    _gains_dirty = true;
}

float Mixer::bus_volume_db(const std::string& name) const {
    std::lock_guard<std::mutex> lock(_mutex);
    int b = find_bus(name);
    return b < 0 ? 0.0f : _buses[b].volume_db;
}

void Mixer::set_bus_mute(const std::string& name, bool mute) {
    std::lock_guard<std::mutex> lock(_mutex);
    int b = find_bus(name);
    if (b < 0) return;
    _buses[b].mute = mute;
    _gains_dirty = true;
}

bool Mixer::is_bus_mute(const std::string& name) const {
    std::lock_guard<std::mutex> lock(_mutex);
    int b = find_bus(name);
    return b >= 0 && _buses[b].mute;
}

void Mixer::set_listener(glm::vec2 position) {
    std::lock_guard<std::mutex> lock(_mutex);
    _listener = position;
}

glm::vec2 Mixer::listener() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _listener;
}

// Voices --------------------------------------------------------------------

void Mixer::apply_params(Voice& v, const VoiceParams& p) {
    // The name is resolved here and not again while mixing, so a voice on an unknown bus stays on
    // Master until its parameters are pushed again, even if that bus is added meanwhile.
    int b = find_bus(p.bus);
    v.bus = b < 0 ? 0 : b; // an unknown bus plays on Master
    // Folds the 16-bit scaling into the gain, so a sample of -32768 at 0 dB comes out as -1.0.
    v.gain = db_gain(p.volume_db) / 32768.0f;
    v.pitch = std::isfinite(p.pitch_scale) ? std::clamp(p.pitch_scale, 0.01f, 16.0f) : 1.0f;
    v.spatial = p.spatial;
    v.position = p.position;
    // At least 1, because mixing divides by it.
    v.max_distance = std::max(p.max_distance, 1.0f);
    v.attenuation = std::max(p.attenuation, 0.0f);
    v.panning_strength = std::clamp(p.panning_strength, 0.0f, 1.0f);
}

VoiceId Mixer::start_voice(AudioPlayer* owner, std::shared_ptr<const AudioStream> stream,
                           const VoiceParams& p, double from_seconds) {
    // Id 0 means no voice, so an empty stream leaves the player stopped and no finished signal
    // follows.
    if (!stream || stream->frames() <= 0) return 0;
    Voice v;
    v.samples = stream->samples();
    v.frames = stream->frames();
    v.channels = stream->channels();
    v.loop = stream->loop();
    // Source frames to advance per output frame: a 24000 Hz stream in a 48000 Hz mix moves by 0.5.
    v.base_step = static_cast<double>(stream->rate()) / _rate;
    double from = std::isfinite(from_seconds) ? std::max(0.0, from_seconds) * stream->rate() : 0.0;
    // A loop wraps the start offset: 3 s into a 2 s loop at 48000 Hz is frame 144000, which
    // becomes 48000, or 1 s.
    v.pos = v.loop ? std::fmod(from, static_cast<double>(v.frames)) : from;
    VoiceId id;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        id = _next_id++;
        v.id = id;
        apply_params(v, p);
        // Starting past the end still queues a voice, already done, so the finished signal comes
        // from the next update() and not from within play().
        if (!v.loop && v.pos >= v.frames) v.done = true;
        _voices.push_back(std::move(v));
    }
    if (owner) _owners[id] = Handle<AudioPlayer>(owner);
    return id;
}

void Mixer::stop_voice(VoiceId id) {
    if (!id) return;
    std::shared_ptr<const std::vector<std::int16_t>> release; // freed outside the lock
    {
        std::lock_guard<std::mutex> lock(_mutex);
        for (auto it = _voices.begin(); it != _voices.end(); ++it) {
            if (it->id != id) continue;
            // Keeps the buffer alive past the erase; freeing a large one under the lock could hold
            // up the audio callback.
            release = std::move(it->samples);
            _voices.erase(it);
            break;
        }
    }
    // Without an owner entry update() has nobody to tell, so a stopped voice gives no finished
    // signal even if it had already run out.
    _owners.erase(id);
}

void Mixer::set_voice_params(VoiceId id, const VoiceParams& p) {
    if (!id) return;
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto& v : _voices)
        if (v.id == id) apply_params(v, p);
}

double Mixer::voice_position(VoiceId id) const {
    std::lock_guard<std::mutex> lock(_mutex);
    // The divisor works out to the stream's own rate: 0.5 * 48000 = 24000, so frame 12000 is 0.5
    // s. Pitch is left out, so this is the place in the stream and not the time played.
    for (auto& v : _voices)
        if (v.id == id) return v.pos / (v.base_step * _rate); // pos is in source frames
    return -1.0;
}

int Mixer::voice_count() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return static_cast<int>(_voices.size());
}

void Mixer::drop_players() {
    auto owners = std::move(_owners);
    _owners.clear();
    for (auto& [id, h] : owners)
        if (AudioPlayer* p = h.get()) p->voice_lost(id);
}

// Mixing --------------------------------------------------------------------

void Mixer::mix(float* out, int frames) {
    std::lock_guard<std::mutex> lock(_mutex);
    mix_locked(out, frames);
}

void Mixer::mix_locked(float* out, int frames) {
    std::fill(out, out + static_cast<std::size_t>(frames) * CHANNELS, 0.0f);
    // Each bus gets the product of the gains on its way to Master, so a muted parent silences its
    // children. Two levels of -6 dB give about 0.5 * 0.5 = 0.25.
    if (_gains_dirty) {
        _bus_gain.assign(_buses.size(), 1.0f);
        for (std::size_t i = 0; i < _buses.size(); ++i) {
            float g = 1.0f;
            for (int b = static_cast<int>(i); b >= 0; b = _buses[b].parent)
                g *= _buses[b].mute ? 0.0f : db_gain(_buses[b].volume_db);
            _bus_gain[i] = g;
        }
        _gains_dirty = false;
    }
    for (Voice& v : _voices) {
        if (v.done) continue;
        float gl = v.gain * _bus_gain[v.bus], gr = gl;
        if (v.spatial) {
            // With a maximum distance of 2000 and a sound 500 to the right, attenuation 1 gives
            // 0.75. The pan is 500 / 1000 = 0.5, so the left side is halved again while the right
            // keeps 0.75.
            glm::vec2 d = v.position - _listener;
            float dist = std::sqrt(d.x * d.x + d.y * d.y);
            float att = dist >= v.max_distance ? 0.0f : std::pow(1.0f - dist / v.max_distance, v.attenuation);
            float pan = std::clamp(d.x / (0.5f * v.max_distance), -1.0f, 1.0f) * v.panning_strength;
            gl *= att * (pan > 0.0f ? 1.0f - pan : 1.0f);
            gr *= att * (pan < 0.0f ? 1.0f + pan : 1.0f);
        }
        const std::int16_t* s = v.samples->data();
        const std::int64_t n = v.frames;
        const double step = v.base_step * v.pitch;
        const double nd = static_cast<double>(n);
        const double end = v.loop ? nd : nd - 1e-6; // rounding in pos must not cost a frame
        double pos = v.pos;
        for (int i = 0; i < frames; ++i) {
            if (pos >= end) {
                if (!v.loop) {
                    v.done = true;
                    break;
                }
                // fmod rather than one subtraction, since a high pitch on a very short loop can
                // step over several rounds at once.
                pos = std::fmod(pos, nd);
            }
            // Linear interpolation between neighbouring frames: position 10.25 takes three
            // quarters of frame 10 and one quarter of frame 11.
            const std::int64_t a = static_cast<std::int64_t>(pos);
            const float f = static_cast<float>(pos - static_cast<double>(a));
            std::int64_t b = a + 1;
            // The last frame blends into the first in a loop, so the seam is continuous; otherwise
            // it is held, which avoids reading past the buffer.
            if (b >= n) b = v.loop ? 0 : a;
            if (v.channels == 1) {
                const float x = s[a] + (s[b] - s[a]) * f;
                out[2 * i] += x * gl;
                out[2 * i + 1] += x * gr;
            } else {
                const float l = s[2 * a] + (s[2 * b] - s[2 * a]) * f;
                const float r = s[2 * a + 1] + (s[2 * b + 1] - s[2 * a + 1]) * f;
                out[2 * i] += l * gl;
                out[2 * i + 1] += r * gr;
            }
            pos += step;
        }
        // Catches a voice whose last frame fell exactly at the end of the block. An 800-frame
        // sound in an 800-frame block is done now, not one block later.
        if (pos >= end) {
            if (v.loop)
                pos = std::fmod(pos, nd);
            else
                v.done = true;
        }
        v.pos = pos;
    }
    // Voices add up without limit, so the sum is clipped only here, after the last one.
    for (int i = 0; i < frames * CHANNELS; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void Mixer::update(double real_seconds) {
    if (!std::isfinite(real_seconds) || real_seconds < 0) real_seconds = 0;
    std::vector<VoiceId> finished;
    std::vector<std::shared_ptr<const std::vector<std::int16_t>>> release;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_null && real_seconds > 0) {
            // Fractions carry over: 480.48 frames owed mix 480 now and leave 0.48 for the next
            // call, so rounding does not drift.
            _null_frames += real_seconds * _rate;
            // The epsilon keeps 1/60 s at 48 kHz from coming out as 799.999... frames.
            std::int64_t total = static_cast<std::int64_t>(std::floor(_null_frames + 1e-6));
            _null_frames -= static_cast<double>(total);
            // Counted in floats, not frames: 10 s at 48000 Hz is 960000. The buffer is cut back to
            // this only once it exceeds twice as much.
            const std::size_t keep =
                static_cast<std::size_t>(std::max(0.0, _opt.keep_seconds) * _rate) * CHANNELS;
            while (total > 0) {
                const int n = static_cast<int>(std::min<std::int64_t>(total, 4096));
                _scratch.resize(static_cast<std::size_t>(n) * CHANNELS);
                // Calls the locked variant because the mutex is already held and is not recursive;
                // mix() would deadlock here.
                mix_locked(_scratch.data(), n);
                if (keep > 0) _output.insert(_output.end(), _scratch.begin(), _scratch.end());
                total -= n;
            }
            // Trimmed in batches so a long headless run does not move the whole buffer every frame.
            if (_output.size() > 2 * keep)
                _output.erase(_output.begin(), _output.end() - static_cast<long>(keep));
        }
        // On the null device this also picks up voices that ended in the block just mixed above;
        // with SDL, those the callback has marked since the last update.
        for (auto it = _voices.begin(); it != _voices.end();) {
            if (it->done) {
                finished.push_back(it->id);
                release.push_back(std::move(it->samples));
                it = _voices.erase(it);
            } else {
                ++it;
            }
        }
    }
    release.clear();
    if (_capture) _capture->advance(real_seconds);
    // Runs without the lock, because a finished handler may call play() or stop(), which take it.
    // An earlier handler may also have stopped a later player in this list, hence the lookup for
    // each id.
    for (VoiceId id : finished) {
        auto it = _owners.find(id);
        if (it == _owners.end()) continue;
        // Copied and erased before the call, since a handler that starts a voice changes the map
        // and could invalidate the iterator.
        Handle<AudioPlayer> h = it->second;
        _owners.erase(it);
        if (AudioPlayer* p = h.get()) p->voice_finished(id);
    }
}

std::vector<float> Mixer::take_output() {
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<float> out;
    out.swap(_output);
    return out;
}

void Mixer::drive_with(SceneTree* tree) {
    if (!tree) return;
    // The pointer alone is not enough, as a new tree could have the address of a destroyed one;
    // the root's life token tells them apart. It also keeps disconnect() from being called on a
    // dead tree.
    if (_hook_tree == tree && !_hook_life.expired()) return;
    if (_hook_tree && !_hook_life.expired()) _hook_tree->polling.disconnect(_hook_id);
    _hook_tree = tree;
    _hook_life = tree->root()->life();
    _hook_id = tree->polling.connect(this, [this, tree] { update(tree->real_delta()); });
}

} // namespace eng
