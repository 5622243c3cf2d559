// AudioPlayer: plays one stream at a time on a bus, with volume in dB and a
// pitch scale (by resampling). Playing again cuts the sound off and starts
// over. Keeps playing while the tree is paused; stops when it leaves the tree.
#pragma once
#include <memory>
#include <string>

#include "engine/audio/mixer.hpp"
#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"

namespace eng {

class AudioStream;

class AudioPlayer : public Node {
  public:
    explicit AudioPlayer(std::string name = "AudioPlayer");
    ~AudioPlayer() override;

    // A null stream makes the player silent (play() does nothing).
    void set_stream(std::shared_ptr<AudioStream> stream) { _stream = std::move(stream); }
    const std::shared_ptr<AudioStream>& stream() const { return _stream; }

    // An unknown bus plays on "Master".
    void set_bus(const std::string& bus);
    const std::string& bus() const { return _params.bus; }
    void set_volume_db(float db);
    float volume_db() const { return _params.volume_db; }
    void set_pitch_scale(float scale);
    float pitch_scale() const { return _params.pitch_scale; }

    void play(double from_seconds = 0.0);
    void stop();
    bool is_playing() const { return _voice != 0; }
    // Seconds into the stream (0 when stopped).
    double playback_position() const;

    // The stream reached its end (never for a looping stream, nor after stop()).
    Signal<> finished;

    void _exit_tree() override;

  protected:
    // Pushes changed parameters to a playing voice.
    void sync_params();
    VoiceParams _params;

  private:
    friend class Mixer;
    void voice_finished(VoiceId id);
    void voice_lost(VoiceId id);

    std::shared_ptr<AudioStream> _stream;
    VoiceId _voice = 0;
};

} // namespace eng
