/*
 * Turns files, raw bytes or sample vectors into streams that share one immutable sample buffer.
 * load() goes through a process-wide cache guarded by a mutex, keyed by path, which holds failures
 * as well as decoded sound. The other two factories skip the cache and check rate and channel
 * count themselves before they reach the constructor.
 */
#include "engine/audio/audio_stream.hpp"

#include <map>
#include <mutex>

#include "engine/audio/audio_decode.hpp"
#include "engine/core/log.hpp"
#include "engine/io/content.hpp"

namespace eng {

namespace {

struct CacheEntry {
    std::shared_ptr<const AudioStream::Samples> samples; // null: the load failed
    int rate = 0;
    int channels = 0;
    std::string error;
    bool warned = false;
};

std::mutex g_cache_mutex;
std::map<std::string, CacheEntry> g_cache;

CacheEntry load_entry(const std::string& path) {
    CacheEntry e;
    std::vector<std::uint8_t> bytes;
    if (!Content::read_bytes(path, bytes)) {
        e.error = "missing";
        return e;
    }
    DecodedAudio d;
    std::string err = decode_audio(bytes.data(), bytes.size(), d);
    // A file that decodes to nothing counts as a failure, so load() never hands out an empty
    // stream.
    if (err.empty() && d.samples.empty()) err = "no samples";
    if (!err.empty()) {
        e.error = err;
        return e;
    }
    e.rate = d.rate;
    e.channels = d.channels;
    e.samples = std::make_shared<const AudioStream::Samples>(std::move(d.samples));
    return e;
}

} // namespace

// Bad arguments are replaced rather than refused: the buffer is never null, the rate is at least 1
// and the channel count is 1 or 2. frames() and length() divide by these without checking.
AudioStream::AudioStream(std::shared_ptr<const Samples> samples, int rate, int channels)
    : _samples(samples ? std::move(samples) : std::make_shared<const Samples>()), _rate(rate > 0 ? rate : 1),
      _channels(channels == 2 ? 2 : 1) {}

std::shared_ptr<AudioStream> AudioStream::load(const std::string& path, std::string* error) {
    CacheEntry e;
    bool warn_now = false;
    {
        std::lock_guard<std::mutex> lock(g_cache_mutex);
        auto it = g_cache.find(path);
        // Decoding happens under the lock, so two threads asking for the same new path decode it
        // once, while other loads wait.
        if (it == g_cache.end()) it = g_cache.emplace(path, load_entry(path)).first;
        // Only a caller without `error` uses up the one warning; a caller that takes the text
        // leaves it for later.
        if (!it->second.samples && !error && !it->second.warned) warn_now = it->second.warned = true;
        // The copy shares ownership of the samples, so it stays valid after the lock is released
        // even if clear_cache() runs.
        e = it->second;
    }
    if (!e.samples) {
        if (error) *error = e.error;
        if (warn_now) warn("[audio] cannot load ", path, ": ", e.error);
        return nullptr;
    }
    if (error) error->clear();
    return std::make_shared<AudioStream>(e.samples, e.rate, e.channels);
}

void AudioStream::clear_cache() {
    std::lock_guard<std::mutex> lock(g_cache_mutex);
    g_cache.clear();
}

std::shared_ptr<AudioStream> AudioStream::from_pcm16(const std::uint8_t* bytes, std::size_t size, int rate,
                                                     int channels) {
    if (rate <= 0 || (channels != 1 && channels != 2)) return nullptr;
    // Rounds down to whole frames: 7 bytes of stereo give 7 / 4 = 1 frame, and the last 3 bytes
    // are dropped.
    const std::size_t frames = size / (2u * static_cast<std::size_t>(channels));
    Samples s(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[2 * i]) |
                                         (static_cast<std::uint16_t>(bytes[2 * i + 1]) << 8));
    return from_samples(std::move(s), rate, channels);
}

std::shared_ptr<AudioStream> AudioStream::from_samples(Samples samples, int rate, int channels) {
    if (rate <= 0 || (channels != 1 && channels != 2)) return nullptr;
    // Stereo needs pairs, so 5 samples become 4, which is 2 frames.
    if (samples.size() % static_cast<std::size_t>(channels)) samples.pop_back();
    return std::make_shared<AudioStream>(std::make_shared<const Samples>(std::move(samples)), rate, channels);
}

} // namespace eng
