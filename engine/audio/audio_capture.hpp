// AudioCapture: the microphone, recorded into a buffer of 16-bit
// little-endian PCM at the device's rate and channel count. Owned by the
// Mixer; on the null device the input is simulated (off unless a test turns
// it on) and fed samples arrive as frame time passes.
#pragma once
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace eng {

class AudioCapture {
  public:
    // Longest recording kept; older audio is dropped beyond it.
    static constexpr double MAX_SECONDS = 120.0;

    AudioCapture(bool null_device, bool fell_back);
    ~AudioCapture();
    AudioCapture(const AudioCapture&) = delete;
    AudioCapture& operator=(const AudioCapture&) = delete;

    // False when there is no capture device (or only SDL's silent dummy one).
    bool input_available() const;
    // Empties the buffer and starts recording; false when no input can be opened.
    bool start();
    void stop();
    bool is_recording() const;
    // The recording so far; the buffer is emptied.
    std::vector<std::uint8_t> take_buffer();
    std::size_t buffered_bytes() const;
    // The format of the buffer (valid once started).
    int mix_rate() const;
    int channels() const;

    // Null device only: whether a microphone is simulated, and its format.
    void set_null_input(bool available, int rate = 44100, int channels = 1);
    // Null device only: samples (interleaved) the simulated microphone hears next.
    void feed(const std::vector<std::int16_t>& samples);
    // Null device: appends the frames the elapsed time covers (called by the Mixer).
    void advance(double seconds);

  private:
    static void sdl_callback(void* self, std::uint8_t* stream, int len);
    void append(const std::uint8_t* bytes, std::size_t n); // lock held
    std::size_t max_bytes() const;

    mutable std::mutex _mutex;
    const bool _null;
    const bool _fell_back;
    bool _recording = false;
    std::uint32_t _device = 0;
    int _rate = 44100;
    int _channels = 1;
    std::vector<std::uint8_t> _buffer;
    // Null device.
    bool _null_available = false;
    std::deque<std::int16_t> _fed;
    double _owed = 0.0;
};

} // namespace eng
