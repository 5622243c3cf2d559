// The voice-taunt service.
#include "scene/voice_taunt.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_capture.hpp"
#include "engine/audio/audio_player.hpp"
#include "engine/audio/audio_stream.hpp"
#include "engine/audio/mixer.hpp"
#include "engine/core/json.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/text.hpp"
#include "net/game_client.hpp"
#include "net/game_session.hpp"
#include "standin/service.hpp"

namespace tol {

namespace {

constexpr int BIAS = 132;
// CLIP plus BIAS is 32767, so a biased magnitude fits in 15 bits.
constexpr int CLIP = 32635;
const std::string GET_RPC = "taunt_get";
const std::string SET_RPC = "taunt_set";

} // namespace

VoiceTaunt::VoiceTaunt() : eng::Node("VoiceTaunt") {}

VoiceTaunt::~VoiceTaunt() = default;

VoiceTaunt* VoiceTaunt::get() {
    return run_service<VoiceTaunt>("VoiceTaunt");
}

// ---- G.711 mu-law ----

std::uint8_t VoiceTaunt::lin2mu(int sample) {
    int sign = 0;
    if (sample < 0) {
        sample = -sample;
        sign = 0x80;
    }
    sample = std::min(sample, CLIP) + BIAS;
    // The bias makes the magnitude at least 132, so a bit from 14 down to 7 is set, and its place
    // gives the exponent 7 to 0. A sample of 1000 becomes 1132, whose top bit is 10: exponent 3,
    // mantissa 1, and the inverted byte is 0xCE.
    int exponent = 7;
    for (int mask = 0x4000; exponent > 0 && !(sample & mask); mask >>= 1)
        --exponent;
    const int mantissa = (sample >> (exponent + 3)) & 0x0F;
    return static_cast<std::uint8_t>(~(sign | (exponent << 4) | mantissa));
}

// Reverses lin2mu up to rounding: 0xCE inverts to 0x31, so (8 + 132) shifted left by 3, less 132,
// gives 988 for the original 1000.
int VoiceTaunt::mu2lin(std::uint8_t code) {
    const int u = ~code & 0xFF;
    const int exponent = (u >> 4) & 0x07;
    const int mantissa = u & 0x0F;
    const int magnitude = (((mantissa << 3) + BIAS) << exponent) - BIAS;
    return (u & 0x80) ? -magnitude : magnitude;
}

// Turns interleaved 16-bit PCM, low byte first, into mu-law: channels are averaged to mono,
// resampled to RATE by linear interpolation, scaled towards PEAK_TO and encoded. Bytes that do not
// fill a whole frame are dropped, and the result stops at MAX_BYTES. No frames, or a rate or
// channel count that is not positive, gives an empty line.
VoiceLine VoiceTaunt::encode(const std::vector<std::uint8_t>& pcm, int rate, int channels) {
    if (rate <= 0 || channels <= 0) return {};
    const std::size_t frames = pcm.size() / (2u * std::size_t(channels));
    if (frames == 0) return {};
    std::vector<double> mono(frames);
    // Starting at 1 keeps the gain division valid for pure silence.
    double peak = 1.0;
    for (std::size_t f = 0; f < frames; ++f) {
        double sum = 0.0;
        for (int c = 0; c < channels; ++c) {
            const std::size_t at = (f * std::size_t(channels) + std::size_t(c)) * 2;
            // The cast to 16 bits restores the sign after the two bytes are joined.
            sum += double(static_cast<std::int16_t>(pcm[at] | (pcm[at + 1] << 8)));
        }
        mono[f] = sum / channels;
        peak = std::max(peak, std::abs(mono[f]));
    }
    const double step = double(rate) / RATE;
    // frames / step in whole numbers: the division in reals loses a sample at 48 kHz.
    const std::size_t n = std::min<std::size_t>(frames * RATE / std::size_t(rate), MAX_BYTES);
    // The cap keeps a nearly silent take from being raised without limit.
    const double gain = std::min(PEAK_TO / peak, MAX_GAIN);
    VoiceLine out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double x = double(i) * step;
        const std::size_t a = std::size_t(std::floor(x));
        // The last frame has no successor, so it is interpolated with itself instead of reading
        // past the end.
        const std::size_t b = std::min(a + 1, frames - 1);
        const double v =
            std::clamp((mono[a] + (mono[b] - mono[a]) * (x - double(a))) * gain, -32768.0, 32767.0);
        out[i] = lin2mu(static_cast<int>(std::trunc(v)));
    }
    return out;
}

std::shared_ptr<eng::AudioStream> VoiceTaunt::to_stream(const VoiceLine& bytes, int rate) {
    eng::AudioStream::Samples s(bytes.size());
    std::transform(bytes.begin(), bytes.end(), s.begin(),
                   [](std::uint8_t u) { return static_cast<std::int16_t>(mu2lin(u)); });
    return eng::AudioStream::from_samples(std::move(s), rate, 1);
}

// One byte is one sample, so bytes divided by rate is the length in seconds. Exactly SECONDS still
// fits, and so does an empty line.
bool VoiceTaunt::fits(std::size_t bytes, std::int64_t rate) {
    return rate > 0 && double(bytes) <= SECONDS * double(rate);
}

// ---- recording ----

std::string VoiceTaunt::can_record() const {
    // The engine falls back to no input when the build or the machine has no microphone.
    if (!eng::Mixer::get().capture().input_available()) return "Microphone input is off in this build";
    return "";
}

// Sets up the recording bus once, before the first capture, and reuses a bus that already has this
// name.
void VoiceTaunt::open_mic() {
    if (_mic_ready) return;
    eng::Mixer& m = eng::Mixer::get();
    if (!m.has_bus(MIC_BUS)) m.add_bus(MIC_BUS, "Master");
    m.set_bus_send(MIC_BUS, "Master");
    // Captured, not heard.
    m.set_bus_volume_db(MIC_BUS, MIC_DB);
    _mic_ready = true;
}

// Begins a take and arms a timer that ends it after SECONDS. Returns false when a take is running,
// no input is available or the capture fails to start. Outside a tree no timer is set, and the
// caller has to stop the take.
bool VoiceTaunt::record_start() {
    if (recording || !can_record().empty()) return false;
    open_mic();
    if (!eng::Mixer::get().capture().start()) return false;
    recording = true;
    const std::uint64_t take = ++_take;
    if (eng::SceneTree* t = tree())
        t->after(
            this, SECONDS,
            [this, take] {
                // The take number tells this recording from a later one. If take 1 is stopped by
                // hand and another started, the number has moved on and the first timer does
                // nothing.
                if (!recording || take != _take) return;
                const VoiceLine line = record_stop();
                recording_done.emit(line);
            },
            true);
    return true;
}

// Ends the take and returns it encoded, or an empty line when none is running. A stop by hand
// gives the line to the caller without emitting recording_done; the timer emits it itself.
VoiceLine VoiceTaunt::record_stop() {
    if (!recording) return {};
    recording = false;
    // A later recording must not be cut short by this one's timer.
    ++_take;
    eng::AudioCapture& mic = eng::Mixer::get().capture();
    // The samples and their format are collected before the capture stops, and encoding then works
    // on the local buffer.
    const std::vector<std::uint8_t> pcm = mic.take_buffer();
    const int rate = mic.mix_rate(), channels = mic.channels();
    mic.stop();
    return encode(pcm, rate, channels);
}

// ---- playing ----

eng::AudioPlayer* VoiceTaunt::output() {
    // The player is made on first use as a child of this node, and made again if the handle has
    // become empty. Its bus is chosen at that moment.
    if (eng::AudioPlayer* p = _out.get()) return p;
    auto p = std::make_unique<eng::AudioPlayer>("TauntVoice");
    p->set_bus(eng::Mixer::get().has_bus("SFX") ? "SFX" : "Master");
    _out = add_child(std::move(p));
    return _out.get();
}

void VoiceTaunt::play(const std::shared_ptr<eng::AudioStream>& stream) {
    eng::AudioPlayer* p = output();
    if (!p || !stream) return;
    // All lines share one player, so a new line cuts off the one still sounding.
    p->stop();
    p->set_stream(stream);
    p->play();
}

void VoiceTaunt::preview(const VoiceLine& bytes, int rate) {
    if (bytes.empty() || rate <= 0) return;
    play(to_stream(bytes, rate));
}

// Plays a player's line from the cache when its version matches, else fetches it. Requests for a
// uid already being fetched are dropped, not queued, so repeated taunts cause one call. A version
// of zero or less, or an empty uid, plays nothing.
void VoiceTaunt::play_for(GameClient* client, const GameSession* session, const std::string& uid,
                          std::int64_t vv) {
    if (vv <= 0 || uid.empty()) return;
    auto it = _cache.find(uid);
    if (it != _cache.end() && it->second.vv == vv) {
        play(it->second.stream);
        return;
    }
    if (_busy.contains(uid) || !client || !session) return;
    fetch_for(client, *session, uid, vv);
}

// Session and uid are taken by value because the coroutine goes on after play_for has returned and
// its references may have ended.
eng::Task VoiceTaunt::fetch_for(GameClient* client, GameSession session, std::string uid, std::int64_t vv) {
    // The mark is cleared however the fetch ends, also when no answer comes.
    struct Busy {
        Busy(std::weak_ptr<void> l, VoiceTaunt* s, std::string u)
            : life(std::move(l)), self(s), uid(std::move(u)) {}
        std::weak_ptr<void> life;
        VoiceTaunt* self;
        std::string uid;
        ~Busy() {
            // The destructor can run after the service is gone, so the life token is tested before
            // the set is touched.
            if (!life.expired()) self->_busy.erase(uid);
        }
    } busy(life(), this, uid);
    _busy.insert(uid);
    ++_rpc_calls;
    const std::string payload = eng::json_dump(eng::Json{{"u", uid}});
    const RpcResult r = co_await client->rpc(session, GET_RPC, payload);
    // The service may have been destroyed during the wait; this test must come before any member
    // is used.
    if (busy.life.expired() || r.is_error()) co_return;
    const eng::Json a = eng::json_parse(r.payload);
    if (!a.is_object()) co_return;
    const VoiceLine bytes = eng::base64_decode(eng::jstr(a, "a"));
    const std::int64_t rate = eng::jint(a, "r", RATE);
    // Another player's upload: longer than a recording can be is not played.
    if (bytes.empty() || rate <= 0 || !fits(bytes.size(), rate)) co_return;
    // Stored under the version named in the answer, or the requested one when the answer has none.
    Cached c{eng::jint(a, "vv", vv), to_stream(bytes, static_cast<int>(rate))};
    _cache[uid] = c;
    play(c.stream);
}

// ---- the own line ----

eng::Future<std::optional<OwnTaunt>> VoiceTaunt::fetch_own(GameClient* client, const GameSession* session) {
    // Without a client or session the future is ready at once with no value, so callers need no
    // separate offline path.
    if (!client || !session) return eng::Future<std::optional<OwnTaunt>>::ready(std::nullopt);
    eng::Promise<std::optional<OwnTaunt>> p;
    // The future must be taken before the promise is moved into the coroutine.
    auto f = p.future();
    run_fetch_own(std::move(p), client, *session);
    return f;
}

eng::Task VoiceTaunt::run_fetch_own(eng::Promise<std::optional<OwnTaunt>> p, GameClient* client,
                                    GameSession session) {
    struct Answer {
        explicit Answer(eng::Promise<std::optional<OwnTaunt>> pr) : p(std::move(pr)) {}
        eng::Promise<std::optional<OwnTaunt>> p;
        std::optional<OwnTaunt> value;
        // Setting the promise in the destructor resolves the future on every exit; the early
        // returns leave it without a value.
        ~Answer() { p.set(value); }
    } answer(std::move(p));
    ++_rpc_calls;
    const std::string payload = eng::json_dump(eng::Json{{"u", session.user_id()}});
    const RpcResult r = co_await client->rpc(session, GET_RPC, payload);
    if (r.is_error()) co_return;
    const eng::Json a = eng::json_parse(r.payload);
    if (!a.is_object()) co_return;
    OwnTaunt own;
    own.t = eng::jstr(a, "t");
    own.r = eng::jint(a, "r", RATE);
    own.vv = eng::jint(a, "vv", 0);
    VoiceLine bytes = eng::base64_decode(eng::jstr(a, "a"));
    // Audio too long for its rate is left out, while the text and version are still returned.
    if (fits(bytes.size(), own.r)) own.bytes = std::move(bytes);
    answer.value = std::move(own);
}

// The future yields an empty string on success and a message to show otherwise. An empty recording
// is sent as an empty string beside the text.
eng::Future<std::string> VoiceTaunt::save_own(GameClient* client, const GameSession* session,
                                              const std::string& text, const VoiceLine& bytes) {
    if (!client || !session)
        return eng::Future<std::string>::ready("Offline: saving needs the online server");
    eng::Promise<std::string> p;
    auto f = p.future();
    const eng::Json payload{
        {"t", text}, {"a", bytes.empty() ? std::string() : eng::base64_encode(bytes)}, {"r", RATE}};
    run_save(std::move(p), client, *session, eng::json_dump(payload));
    return f;
}

eng::Task VoiceTaunt::run_save(eng::Promise<std::string> p, GameClient* client, GameSession session,
                               std::string payload) {
    struct Answer {
        explicit Answer(eng::Promise<std::string> pr) : p(std::move(pr)) {}
        eng::Promise<std::string> p;
        // Stays as the result if the coroutine ends before an answer arrives.
        std::string text = "No answer from the server";
        ~Answer() { p.set(text); }
    } answer(std::move(p));
    // Taken before the wait, because afterwards this node may no longer exist and the cache could
    // not be reached.
    std::weak_ptr<void> alive = life();
    ++_rpc_calls;
    const RpcResult r = co_await client->rpc(session, SET_RPC, payload);
    if (r.is_error()) {
        answer.text = r.error.message;
        co_return;
    }
    // The own line is fetched afresh when next played.
    if (!alive.expired()) _cache.erase(session.user_id());
    // Clearing the default text is what reports success.
    answer.text.clear();
}

} // namespace tol
