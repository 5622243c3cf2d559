/*
 * Turns an audio file held in memory into interleaved 16-bit samples, mono or stereo.
 * decode_audio() picks the decoder from the first four bytes: Ogg data goes through libvorbisfile,
 * which reads the memory by way of the MemFile callbacks, and WAV data is parsed here chunk by
 * chunk. Success returns an empty string and failure a message. The output is reset at the start
 * and holds no samples after a failure.
 */
#include "engine/audio/audio_decode.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <vorbis/vorbisfile.h>

namespace eng {

namespace {

// A read position over bytes it does not own, which must outlive the decode. pos never passes
// size, so the subtraction in mem_read cannot wrap.
struct MemFile {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
};

size_t mem_read(void* ptr, size_t size, size_t nmemb, void* src) {
    auto* f = static_cast<MemFile*>(src);
    if (size == 0) return 0;
    std::size_t want = size * nmemb;
    std::size_t left = f->size - f->pos;
    // Like fread, hands over whole items only: with items of 4 bytes, 3 wanted and 10 bytes left,
    // it copies 8 bytes and returns 2.
    std::size_t n = std::min(want, left) / size * size;
    std::memcpy(ptr, f->data + f->pos, n);
    f->pos += n;
    return n / size;
}

int mem_seek(void* src, ogg_int64_t off, int whence) {
    auto* f = static_cast<MemFile*>(src);
    ogg_int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<ogg_int64_t>(f->pos)
                                            : static_cast<ogg_int64_t>(f->size);
    ogg_int64_t p = base + off;
    // The end itself is a valid position. A seek outside the data fails and leaves pos alone.
    if (p < 0 || p > static_cast<ogg_int64_t>(f->size)) return -1;
    f->pos = static_cast<std::size_t>(p);
    return 0;
}

long mem_tell(void* src) {
    return static_cast<long>(static_cast<MemFile*>(src)->pos);
}

std::uint32_t rd16(const std::uint8_t* p) {
    return p[0] | (p[1] << 8);
}
std::uint32_t rd32(const std::uint8_t* p) {
    // Each byte is widened before its shift, as a high byte shifted by 24 would overflow a signed
    // int.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::int16_t clamp16(double v) {
    long r = std::lround(v);
    return static_cast<std::int16_t>(std::clamp(r, -32768L, 32767L));
}

} // namespace

std::string decode_vorbis(const std::uint8_t* data, std::size_t size, DecodedAudio& out) {
    out = {};
    MemFile mf{data, size, 0};
    // No close callback, because the memory belongs to the caller.
    ov_callbacks cb{mem_read, mem_seek, nullptr, mem_tell};
    OggVorbis_File vf;
    if (ov_open_callbacks(&mf, &vf, nullptr, 0, cb) != 0) return "not an Ogg Vorbis stream";
    vorbis_info* vi = ov_info(&vf, -1);
    if (!vi || (vi->channels != 1 && vi->channels != 2) || vi->rate <= 0) {
        ov_clear(&vf);
        return "unsupported channel count or rate";
    }
    out.channels = vi->channels;
    out.rate = static_cast<int>(vi->rate);
    // The length comes from the last page and is only a hint (a forged one
    // claims anything); reserve no more than the bytes could plausibly hold.
    ogg_int64_t total = std::min<ogg_int64_t>(ov_pcm_total(&vf, -1), static_cast<ogg_int64_t>(size) * 64);
    // ov_pcm_total gives a negative value on error, which skips the reserve. For a 1,000-byte file
    // the reserve stops at 64,000 frames; the vector still grows if more are decoded.
    if (total > 0) out.samples.reserve(static_cast<std::size_t>(total) * out.channels);
    char buf[8192];
    int section = 0;
    std::string err;
    for (;;) {
        // Asks for signed 16-bit little-endian samples. The result is a byte count, zero at the
        // end of the stream, or a negative error.
        long n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section);
        if (n == 0) break;
        // OV_HOLE is negative too, so it is tested before the general error; a gap in the data is
        // skipped and decoding goes on.
        if (n == OV_HOLE) continue;
        if (n < 0) {
            err = "corrupt Ogg Vorbis data";
            break;
        }
        // Chained streams can change format from one section to the next, and the output has a
        // single channel count.
        vorbis_info* cur = ov_info(&vf, section);
        if (!cur || cur->channels != out.channels) {
            err = "channel count changes inside the stream";
            break;
        }
        const std::size_t count = static_cast<std::size_t>(n) / 2;
        const std::size_t at = out.samples.size();
        out.samples.resize(at + count);
        std::memcpy(out.samples.data() + at, buf, count * 2);
    }
    ov_clear(&vf);
    // Samples decoded before the error are discarded as well.
    if (!err.empty()) out = {};
    return err;
}

std::string decode_wav(const std::uint8_t* data, std::size_t size, DecodedAudio& out) {
    out = {};
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return "not a WAV file";
    std::size_t pos = 12;
    int format = 0, channels = 0, bits = 0, align = 0;
    std::uint32_t rate = 0;
    const std::uint8_t* pcm = nullptr;
    std::size_t pcm_size = 0;
    // The condition guarantees a full chunk header, so avail cannot wrap below zero.
    while (pos + 8 <= size) {
        const std::uint8_t* ck = data + pos;
        std::size_t len = rd32(ck + 4);
        std::size_t body = pos + 8;
        std::size_t avail = size - body;
        if (std::memcmp(ck, "fmt ", 4) == 0) {
            // len is what the chunk claims and avail what the file really holds; both must cover
            // the fields read below.
            if (len < 16 || avail < 16) return "bad fmt chunk";
            format = static_cast<int>(rd16(ck + 8));
            channels = static_cast<int>(rd16(ck + 10));
            rate = rd32(ck + 12);
            align = static_cast<int>(rd16(ck + 20));
            bits = static_cast<int>(rd16(ck + 22));
            if (format == 0xFFFE) {
                if (len < 40 || avail < 40) return "bad extensible fmt chunk";
                format = static_cast<int>(rd16(ck + 8 + 24)); // the sub-format GUID starts with the tag
            }
        } else if (std::memcmp(ck, "data", 4) == 0) {
            pcm = data + body;
            pcm_size = std::min(len, avail); // a truncated file keeps what it has
            // The search ends at the samples, so a fmt chunk placed after them is not seen and the
            // file is refused.
            break;
        }
        // Chunks are padded to an even length: a 5-byte body at offset 20 puts the next header at
        // 26.
        pos = body + len + (len & 1);
    }
    if (!format) return "no fmt chunk";
    if (!pcm) return "no data chunk";
    if (channels != 1 && channels != 2) return "unsupported channel count";
    if (rate == 0 || rate > 768000) return "bad sample rate";
    const bool is_float = format == 3;
    if (format != 1 && !is_float) return "unsupported sample format";
    if (is_float ? (bits != 32 && bits != 64) : (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return "unsupported sample size";
    const int bytes = bits / 8;
    // The frame size is derived from the format, whatever the header says. The division below then
    // drops a partial last frame: 10 bytes of 16-bit stereo give 10 / 4 * 2 = 4 samples.
    if (align != bytes * channels) align = bytes * channels;
    const std::size_t count = pcm_size / static_cast<std::size_t>(align) * static_cast<std::size_t>(channels);
    out.samples.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = pcm + i * static_cast<std::size_t>(bytes);
        std::int16_t v = 0;
        if (is_float) {
            double f;
            if (bits == 32) {
                float ff;
                std::uint32_t u = rd32(p);
                // Copying the bits reads them as a float without breaking the aliasing rules.
                std::memcpy(&ff, &u, 4);
                f = ff;
            } else {
                std::uint64_t u = rd32(p) | (static_cast<std::uint64_t>(rd32(p + 4)) << 32);
                std::memcpy(&f, &u, 8);
            }
            // Clamping would let a NaN through, so NaN and infinities become silence first.
            if (!std::isfinite(f)) f = 0.0;
            v = clamp16(std::clamp(f, -1.0, 1.0) * 32767.0);
        } else if (bits == 8) {
            // 8-bit WAV samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255
            // becomes 32512.
            v = static_cast<std::int16_t>((static_cast<int>(p[0]) - 128) * 256);
        } else {
            // The top 16 bits of a little-endian sample of any width.
            v = static_cast<std::int16_t>(p[bytes - 2] | (p[bytes - 1] << 8));
        }
        out.samples[i] = v;
    }
    out.rate = static_cast<int>(rate);
    out.channels = channels;
    return {};
}

std::string decode_audio(const std::uint8_t* data, std::size_t size, DecodedAudio& out) {
    // The size test comes first so that the comparison never reads past a very short input.
    if (size >= 4 && std::memcmp(data, "OggS", 4) == 0) return decode_vorbis(data, size, out);
    if (size >= 4 && std::memcmp(data, "RIFF", 4) == 0) return decode_wav(data, size, out);
    out = {};
    return "unknown audio format";
}

} // namespace eng
