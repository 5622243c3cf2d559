// Decoders from file bytes to 16-bit PCM: Ogg Vorbis (libvorbisfile) and WAV.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct DecodedAudio {
    std::vector<std::int16_t> samples; // interleaved
    int rate = 0;
    int channels = 0;
};

// Each gives an error text, empty on success. Only mono and stereo are accepted.
std::string decode_vorbis(const std::uint8_t* data, std::size_t size, DecodedAudio& out);
// PCM 8/16/24/32-bit integer or 32/64-bit float, plain or extensible header.
std::string decode_wav(const std::uint8_t* data, std::size_t size, DecodedAudio& out);
// Picks the decoder from the leading bytes.
std::string decode_audio(const std::uint8_t* data, std::size_t size, DecodedAudio& out);

} // namespace eng
