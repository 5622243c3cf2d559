// Fuzz harness: sound decoding from file bytes (eng::decode_audio: Ogg Vorbis
// and WAV). What decodes is mono or stereo at a positive rate; what does not
// leaves nothing behind.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/audio/audio_decode.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eng::DecodedAudio out;
    out.rate = 1;
    std::string err = eng::decode_audio(data, size, out);
    bool ok = err.empty() ? (out.channels == 1 || out.channels == 2) && out.rate > 0
                          : out.samples.empty() && out.channels == 0 && out.rate == 0;
    if (!ok) {
        std::fprintf(stderr, "bad result: error '%s', %d channels at %d Hz, %zu samples\n", err.c_str(),
                     out.channels, out.rate, out.samples.size());
        std::abort();
    }
    return 0;
}
