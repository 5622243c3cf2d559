// Mixer: the one audio output. Named buses routed to parents (volume in dB,
// mute), the voices that players start, the 2D listener, and the device the
// mix goes to: SDL (our own callback; falls back to SDL's dummy driver when
// the default device fails) or a null device that mixes exactly the frames
// the elapsed frame time covers and keeps them for tests.
//
// All state is guarded by one lock shared with the SDL callback; the callback
// only mixes and marks voices finished. Players learn of the end in update(),
// on the main thread, which the scene tree's frames drive.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/handle.hpp"
#include "engine/core/signal.hpp"

namespace eng {

class AudioPlayer;
class AudioCapture;
class AudioStream;
class SceneTree;

enum class AudioDeviceKind {
    AUTO, // SDL, except under SDL_AUDIODRIVER=dummy (headless runs), which gets the null device
    SDL,
    NULL_DEVICE,
};

struct MixerOptions {
    AudioDeviceKind device = AudioDeviceKind::AUTO;
    int rate = 48000;
    int buffer_frames = 1024;
    // Seconds of mixed output the null device keeps at least for take_output().
    double keep_seconds = 10.0;
};

// What a player asks a voice to do; spatial fields matter for 2D players.
struct VoiceParams {
    std::string bus = "Master";
    float volume_db = 0.0f;
    float pitch_scale = 1.0f;
    bool spatial = false;
    glm::vec2 position{0.0f};
    float max_distance = 2000.0f;
    float attenuation = 1.0f;
    float panning_strength = 1.0f;
};

using VoiceId = std::uint64_t;

class Mixer : public Lifetime {
  public:
    static constexpr int CHANNELS = 2;

    // The mixer of this process, opened with the default options on first use.
    static Mixer& get();
    // (Re)opens with fresh buses (only "Master") and no voices; players that
    // were playing stop without a finished signal.
    static Mixer& open(const MixerOptions& options = {});
    static void close();
    static bool is_open();

    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    bool is_null_device() const { return _null; }
    // The SDL driver in use ("null" for the null device).
    const std::string& driver() const { return _driver; }
    // The default device failed and SDL's dummy driver (or the null device) took over.
    bool fell_back() const { return _fell_back; }
    int mix_rate() const { return _rate; }

    // Buses. "Master" always exists and has no parent.
    bool has_bus(const std::string& name) const;
    int bus_count() const;
    std::string bus_name(int index) const;
    // False when the name is taken or empty, or the parent does not exist.
    bool add_bus(const std::string& name, const std::string& send = "Master");
    // False for a missing bus or parent, for "Master", or when it would make a loop.
    bool set_bus_send(const std::string& name, const std::string& send);
    std::string bus_send(const std::string& name) const;
    // Missing buses are ignored (setters) or read as 0 dB / not muted.
    void set_bus_volume_db(const std::string& name, float db);
    float bus_volume_db(const std::string& name) const;
    void set_bus_mute(const std::string& name, bool mute);
    bool is_bus_mute(const std::string& name) const;

    // The point 2D players are heard from (the view centre, in canvas px).
    void set_listener(glm::vec2 position);
    glm::vec2 listener() const;

    // Main thread: advances the null device by the given real seconds (mixing
    // the frames they cover, and feeding the null microphone) and, on any
    // device, hands finished voices back to their players. A scene tree that
    // a player enters drives this from its frames by itself.
    void update(double real_seconds);
    void drive_with(SceneTree* tree);
    // Mixes frames of interleaved stereo float into out (what the device callback does).
    void mix(float* out, int frames);
    // The null device's mixed output since the last call (interleaved stereo).
    std::vector<float> take_output();
    int voice_count() const;

    AudioCapture& capture() { return *_capture; }

    // For players.
    VoiceId start_voice(AudioPlayer* owner, std::shared_ptr<const AudioStream> stream, const VoiceParams& p,
                        double from_seconds);
    void stop_voice(VoiceId id);
    void set_voice_params(VoiceId id, const VoiceParams& p);
    // Seconds into the stream; -1 for a voice that is gone.
    double voice_position(VoiceId id) const;

  private:
    struct Bus {
        std::string name;
        int parent = -1;
        float volume_db = 0.0f;
        bool mute = false;
    };
    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<const std::vector<std::int16_t>> samples;
        std::int64_t frames = 0;
        int channels = 1;
        double pos = 0.0;       // in source frames
        double base_step = 1.0; // source rate / mix rate
        bool loop = false;
        bool done = false;
        int bus = 0;
        float gain = 1.0f;
        float pitch = 1.0f;
        bool spatial = false;
        glm::vec2 position{0.0f};
        float max_distance = 2000.0f, attenuation = 1.0f, panning_strength = 1.0f;
    };

    explicit Mixer(const MixerOptions& options);
    static void sdl_callback(void* self, std::uint8_t* stream, int len);
    bool open_sdl();
    int find_bus(const std::string& name) const;       // lock held
    void apply_params(Voice& v, const VoiceParams& p); // lock held
    void mix_locked(float* out, int frames);
    void drop_players(); // stops every player without a signal

    mutable std::mutex _mutex;
    std::vector<Bus> _buses;
    std::vector<Voice> _voices;
    std::vector<float> _bus_gain; // effective linear gain of each bus, lock held
    bool _gains_dirty = true;
    glm::vec2 _listener{0.0f};
    VoiceId _next_id = 1;

    // Main thread only.
    std::unordered_map<VoiceId, Handle<AudioPlayer>> _owners;
    SceneTree* _hook_tree = nullptr;
    std::weak_ptr<void> _hook_life;
    ConnectionId _hook_id = 0;

    MixerOptions _opt;
    int _rate = 48000;
    bool _null = true;
    bool _fell_back = false;
    std::string _driver = "null";
    std::uint32_t _device = 0;
    bool _sdl_audio_inited = false;
    double _null_frames = 0.0; // frames owed to the null device
    std::vector<float> _output;
    std::vector<float> _scratch;
    std::unique_ptr<AudioCapture> _capture;
};

} // namespace eng
