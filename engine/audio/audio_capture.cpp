/*
 * Records 16-bit PCM into one byte buffer, filled by SDL's callback on a real device and by
 * advance() on the null one. Both paths end in append(), which drops the oldest audio beyond the
 * cap. Starting empties the buffer, while stopping leaves it for take_buffer(). The callback runs
 * on SDL's own thread, so a mutex guards the buffer, format and recording flag, and it is never
 * held while a device is opened or closed.
 */
#include "engine/audio/audio_capture.hpp"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "engine/core/log.hpp"

namespace eng {

AudioCapture::AudioCapture(bool null_device, bool fell_back) : _null(null_device), _fell_back(fell_back) {}

AudioCapture::~AudioCapture() {
    // Closing the device first means no callback can reach this object once it is gone.
    stop();
}

bool AudioCapture::input_available() const {
    if (_null) {
        std::lock_guard<std::mutex> lock(_mutex);
        return _null_available;
    }
    if (_fell_back) return false;
    // -1 means the driver cannot list devices; opening may still work.
    return SDL_GetNumAudioDevices(1) != 0;
}

bool AudioCapture::start() {
    // An earlier recording ends even if this start fails; its bytes survive when no input is
    // available.
    stop();
    if (!input_available()) return false;
    if (_null) {
        std::lock_guard<std::mutex> lock(_mutex);
        _buffer.clear();
        // Drops the fraction of a frame left from the last recording. Samples already fed stay
        // queued and are heard first.
        _owed = 0.0;
        _recording = true;
        return true;
    }
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16LSB;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &AudioCapture::sdl_callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _buffer.clear();
    }
    // The device may change the rate and channel count but not the sample format, so two bytes per
    // sample holds throughout.
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(
        nullptr, 1, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (!dev) {
        warn("[audio] cannot open the microphone: ", SDL_GetError());
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // SDL opens devices paused, so the real format and the flag are in place before the first
        // callback.
        _device = dev;
        _rate = have.freq;
        _channels = have.channels;
        _recording = true;
    }
    SDL_PauseAudioDevice(dev, 0);
    return true;
}

void AudioCapture::stop() {
    std::uint32_t dev;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _recording = false;
        dev = _device;
        // Clearing the handle makes a second stop() do nothing. The close comes after the lock is
        // released: it waits for the callback, which may itself be waiting for this mutex.
        _device = 0;
    }
    if (dev) SDL_CloseAudioDevice(dev); // waits for a running callback
}

bool AudioCapture::is_recording() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _recording;
}

std::vector<std::uint8_t> AudioCapture::take_buffer() {
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<std::uint8_t> out;
    out.swap(_buffer);
    return out;
}

std::size_t AudioCapture::buffered_bytes() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _buffer.size();
}

int AudioCapture::mix_rate() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _rate;
}

int AudioCapture::channels() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _channels;
}

void AudioCapture::set_null_input(bool available, int rate, int channels) {
    if (!_null) return;
    std::lock_guard<std::mutex> lock(_mutex);
    _null_available = available;
    _rate = std::clamp(rate, 8000, 192000);
    // Any count other than 2 becomes mono.
    _channels = channels == 2 ? 2 : 1;
    if (!available) _recording = false;
}

void AudioCapture::feed(const std::vector<std::int16_t>& samples) {
    if (!_null) return;
    std::lock_guard<std::mutex> lock(_mutex);
    _fed.insert(_fed.end(), samples.begin(), samples.end());
}

void AudioCapture::advance(double seconds) {
    if (!_null || seconds <= 0) return;
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_recording) return;
    // Carries the fraction between calls: at 44100 Hz, 1/64 s is 689.0625 frames, so 689 are
    // written and 0.0625 is kept. The small epsilon stops rounding error from delaying a frame
    // that is due.
    _owed += seconds * _rate;
    const auto frames = static_cast<std::size_t>(std::floor(_owed + 1e-6));
    _owed -= static_cast<double>(frames);
    std::vector<std::uint8_t> bytes(frames * static_cast<std::size_t>(_channels) * 2);
    for (std::size_t i = 0; i < frames * static_cast<std::size_t>(_channels); ++i) {
        // With nothing left in the queue the microphone hears silence, so the recording still
        // grows with time.
        std::int16_t v = 0;
        if (!_fed.empty()) {
            v = _fed.front();
            _fed.pop_front();
        }
        const auto u = static_cast<std::uint16_t>(v);
        bytes[2 * i] = static_cast<std::uint8_t>(u & 0xFF);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(u >> 8);
    }
    append(bytes.data(), bytes.size());
}

std::size_t AudioCapture::max_bytes() const {
    // At 44100 Hz mono this is 120 * 44100 * 2 = 10,584,000 bytes.
    return static_cast<std::size_t>(MAX_SECONDS * _rate) * static_cast<std::size_t>(_channels) * 2;
}

void AudioCapture::append(const std::uint8_t* bytes, std::size_t n) {
    _buffer.insert(_buffer.end(), bytes, bytes + n);
    const std::size_t cap = max_bytes();
    if (_buffer.size() > cap) {
        std::size_t drop = _buffer.size() - cap;
        drop -= drop % (2u * static_cast<std::size_t>(_channels)); // keep whole frames
        _buffer.erase(_buffer.begin(), _buffer.begin() + static_cast<long>(drop));
    }
}

void AudioCapture::sdl_callback(void* self, std::uint8_t* stream, int len) {
    auto* c = static_cast<AudioCapture*>(self);
    std::lock_guard<std::mutex> lock(c->_mutex);
    // A callback that arrives between stop() clearing the flag and the device closing adds
    // nothing.
    if (c->_recording && len > 0) c->append(stream, static_cast<std::size_t>(len));
}

} // namespace eng
