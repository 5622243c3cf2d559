// AudioPlayer2D: a player placed on the canvas, heard from the mixer's
// listener. Silent from max_distance on; inside it the level falls as
// (1 - distance / max_distance)^attenuation, and the sound pans toward its
// side, fully (times panning_strength) at half the maximum distance.
#pragma once
#include <glm/vec2.hpp>

#include "engine/audio/audio_player.hpp"

namespace eng {

class AudioPlayer2D : public AudioPlayer {
  public:
    explicit AudioPlayer2D(std::string name = "AudioPlayer2D");

    void set_position(glm::vec2 position);
    glm::vec2 position() const { return _params.position; }
    void set_max_distance(float px);
    float max_distance() const { return _params.max_distance; }
    void set_attenuation(float exponent);
    float attenuation() const { return _params.attenuation; }
    // 0 keeps the sound centred, 1 pans fully.
    void set_panning_strength(float strength);
    float panning_strength() const { return _params.panning_strength; }
};

} // namespace eng
