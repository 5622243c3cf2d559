// Audio: the mixer and its buses, players (plain and 2D), decoded streams,
// the microphone, and Ogg Vorbis encoding.
#pragma once
#include "engine/audio/audio_capture.hpp"
#include "engine/audio/audio_decode.hpp"
#include "engine/audio/audio_player.hpp"
#include "engine/audio/audio_player_2d.hpp"
#include "engine/audio/audio_stream.hpp"
#include "engine/audio/mixer.hpp"
#include "engine/audio/vorbis_encoder.hpp"
