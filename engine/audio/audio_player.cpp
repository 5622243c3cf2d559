/*
 * Runs one mixer voice on behalf of a scene node. `_voice` holds that voice's id, 0 when there is
 * none, and parameters are stored here and pushed to the mixer only while a voice exists. The
 * mixer calls back when the voice runs out or when the mixer itself closes, and both callbacks
 * clear the id.
 */
#include "engine/audio/audio_player.hpp"

#include "engine/audio/audio_stream.hpp"
#include "engine/core/scene_tree.hpp"

namespace eng {

AudioPlayer::AudioPlayer(std::string name) : Node(std::move(name)) {
    // Tweens bound to a player (fades) go on while the game is paused.
    set_process_mode(ProcessMode::ALWAYS);
}

AudioPlayer::~AudioPlayer() {
    // The is_open() test matters because Mixer::get() would open a new mixer just to stop a voice
    // that is gone.
    if (_voice && Mixer::is_open()) Mixer::get().stop_voice(_voice);
}

void AudioPlayer::set_bus(const std::string& bus) {
    _params.bus = bus;
    sync_params();
}

void AudioPlayer::set_volume_db(float db) {
    _params.volume_db = db;
    sync_params();
}

void AudioPlayer::set_pitch_scale(float scale) {
    _params.pitch_scale = scale;
    sync_params();
}

void AudioPlayer::sync_params() {
    if (_voice) Mixer::get().set_voice_params(_voice, _params);
}

void AudioPlayer::play(double from_seconds) {
    Mixer& m = Mixer::get();
    if (_voice) m.stop_voice(_voice);
    // Cleared before the stream test, so play() without a stream still ends the old sound and
    // leaves is_playing() false.
    _voice = 0;
    if (!_stream) return;
    // Finished voices are reported only from Mixer::update(), so a tree has to drive it even when
    // this player is outside one.
    m.drive_with(is_inside_tree() ? tree() : SceneTree::instance());
    _voice = m.start_voice(this, _stream, _params, from_seconds);
}

void AudioPlayer::stop() {
    if (!_voice) return;
    VoiceId v = _voice;
    _voice = 0;
    if (Mixer::is_open()) Mixer::get().stop_voice(v);
}

double AudioPlayer::playback_position() const {
    if (!_voice || !Mixer::is_open()) return 0.0;
    double p = Mixer::get().voice_position(_voice);
    return p < 0 ? 0.0 : p;
}

void AudioPlayer::_exit_tree() {
    stop();
}

void AudioPlayer::voice_finished(VoiceId id) {
    if (id != _voice) return;
    // Cleared before the signal, so a handler sees a stopped player and may call play() again
    // without its new id being overwritten.
    _voice = 0;
    finished.emit();
}

void AudioPlayer::voice_lost(VoiceId id) {
    if (id == _voice) _voice = 0;
}

} // namespace eng
