// Ogg Vorbis encoding of 16-bit PCM (for generated sounds). The same input
// always gives the same bytes: the stream serial is fixed and libvorbis
// itself has no randomness.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// `samples` is interleaved 16-bit PCM; quality is libvorbis's VBR scale
// (-0.1..1.0). Gives an error text, empty on success.
std::string encode_vorbis(const std::vector<std::int16_t>& samples, int channels, int rate,
                          std::vector<std::uint8_t>& out, float quality = 0.4f);

} // namespace eng
