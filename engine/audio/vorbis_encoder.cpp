/*
 * Turns interleaved 16-bit PCM into a complete Ogg Vorbis stream held in memory. One call does
 * everything: it checks the settings, sets up the libvorbis and libogg state, writes the three
 * header packets, then feeds the samples in small chunks. After each chunk, finished blocks become
 * packets, packets become pages, and the pages are appended to the output. A zero-length write
 * marks the end of input and lets the encoder release what it still holds.
 */
#include "engine/audio/vorbis_encoder.hpp"

#include <algorithm>

#include <vorbis/vorbisenc.h>

namespace eng {

namespace {
constexpr int kSerial = 0x746f6c; // fixed, so the output is reproducible

// The page points into memory owned by the ogg stream and is only good until the next call on it,
// so the bytes are copied at once.
void append_page(const ogg_page& og, std::vector<std::uint8_t>& out) {
    out.insert(out.end(), og.header, og.header + og.header_len);
    out.insert(out.end(), og.body, og.body + og.body_len);
}
} // namespace

std::string encode_vorbis(const std::vector<std::int16_t>& samples, int channels, int rate,
                          std::vector<std::uint8_t>& out, float quality) {
    out.clear();
    if (channels != 1 && channels != 2) return "channels must be 1 or 2";
    if (rate < 8000 || rate > 192000) return "unsupported sample rate";
    quality = std::clamp(quality, -0.1f, 1.0f);

    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        return "the encoder refused these settings";
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, kSerial);

    ogg_packet header, header_comm, header_code;
    vorbis_analysis_headerout(&vd, &vc, &header, &header_comm, &header_code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &header_comm);
    ogg_stream_packetin(&os, &header_code);
    ogg_page og;
    // Flushing, rather than waiting for full pages, makes the audio start on a fresh page, as
    // Vorbis in Ogg requires.
    while (ogg_stream_flush(&os, &og) != 0)
        append_page(og, out);

    // A trailing partial frame is dropped: 5 stereo samples give 2 frames.
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    const std::size_t chunk = 1024;
    std::size_t done = 0;
    bool eos = false;
    while (!eos) {
        // 2500 frames go in as 1024, 1024, 452 and then 0; empty input reaches 0 at once.
        const std::size_t n = std::min(chunk, frames - done);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0); // end of input
        } else {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (std::size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buf[c][i] = samples[(done + i) * channels + c] / 32768.0f;
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (!eos && ogg_stream_pageout(&os, &og) != 0) {
                    append_page(og, out);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        if (n == 0 && !eos) {
            while (ogg_stream_flush(&os, &og) != 0)
                append_page(og, out);
            eos = true;
        }
    }

    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    // The info goes last because the dsp state refers to it.
    vorbis_info_clear(&vi);
    return {};
}

} // namespace eng
