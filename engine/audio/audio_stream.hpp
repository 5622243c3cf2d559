// AudioStream: a decoded sound (16-bit PCM, mono or stereo) that players play.
// The samples are shared and immutable, so copies and cached loads are cheap.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioStream {
  public:
    using Samples = std::vector<std::int16_t>;

    AudioStream(std::shared_ptr<const Samples> samples, int rate, int channels);

    // A packaged Ogg Vorbis or WAV file, decoded on first use and cached by
    // path (failures too). Null when it is missing or cannot be decoded: the
    // reason goes to `error` when given, else it is warned, once per path.
    // Every call gives a stream object of its own (with its own loop flag).
    static std::shared_ptr<AudioStream> load(const std::string& path, std::string* error = nullptr);
    // Forgets every cached decode and failure (tests, content changes).
    static void clear_cache();
    // Raw 16-bit little-endian PCM bytes, interleaved when stereo; null for a
    // bad rate or channel count. A trailing odd byte is ignored.
    static std::shared_ptr<AudioStream> from_pcm16(const std::uint8_t* bytes, std::size_t size, int rate,
                                                   int channels = 1);
    static std::shared_ptr<AudioStream> from_pcm16(const std::vector<std::uint8_t>& bytes, int rate,
                                                   int channels = 1) {
        return from_pcm16(bytes.data(), bytes.size(), rate, channels);
    }
    static std::shared_ptr<AudioStream> from_samples(Samples samples, int rate, int channels = 1);

    int rate() const { return _rate; }
    int channels() const { return _channels; }
    std::int64_t frames() const { return static_cast<std::int64_t>(_samples->size()) / _channels; }
    double length() const { return static_cast<double>(frames()) / _rate; }
    const std::shared_ptr<const Samples>& samples() const { return _samples; }

    // Read when a player starts; a looping stream never finishes.
    bool loop() const { return _loop; }
    void set_loop(bool loop) { _loop = loop; }

  private:
    std::shared_ptr<const Samples> _samples;
    int _rate;
    int _channels;
    bool _loop = false;
};

} // namespace eng
