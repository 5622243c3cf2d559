/*
 * Marks the inherited voice parameters as spatial and forwards each placement change to a playing
 * voice, which the mixer then attenuates and pans.
 */
#include "engine/audio/audio_player_2d.hpp"

namespace eng {

AudioPlayer2D::AudioPlayer2D(std::string name) : AudioPlayer(std::move(name)) {
    _params.spatial = true;
}

void AudioPlayer2D::set_position(glm::vec2 position) {
    _params.position = position;
    sync_params();
}

void AudioPlayer2D::set_max_distance(float px) {
    // Stored as given; the mixer limits only its own copy, so 0 reads back as 0 but plays as 1.
    _params.max_distance = px;
    sync_params();
}

void AudioPlayer2D::set_attenuation(float exponent) {
    _params.attenuation = exponent;
    sync_params();
}

void AudioPlayer2D::set_panning_strength(float strength) {
    _params.panning_strength = strength;
    sync_params();
}

} // namespace eng
