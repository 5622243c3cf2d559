// Streams: WAV and Ogg Vorbis decoding, loading through the content folders
// with a cache, failures, raw PCM sounds, and the deterministic encoder.
#include "audio_test_util.hpp"

#include <ogg/ogg.h>

#include "engine/core/log.hpp"

using namespace audiotest;

namespace {

// Checks audio data on its way from bytes to sound: decoding WAV and Ogg Vorbis to 16-bit samples,
// encoding Vorbis, and building streams from content files or raw PCM. The decoder and encoder
// report through a returned string, where empty means success and other text is the reason for
// failure. Loading returns a null stream on failure, and a player given one stays silent. The
// loading tests play their results through the headless mixer to confirm that what was decoded is
// what sounds.
TEST(WavDecode, SampleFormatsComeOutAs16Bit) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> data;
        int channels, bits, format;
        std::vector<std::int16_t> want;
    };
    // Copies the bit pattern of each float with memcpy, since reading a float through an integer
    // pointer is undefined behaviour.
    auto f32 = [](std::initializer_list<float> v) {
        std::vector<std::uint8_t> b;
        for (float f : v) {
            std::uint32_t u;
            std::memcpy(&u, &f, 4);
            put32(b, u);
        }
        return b;
    };
    // Wider samples keep their top 16 bits: 0xBFFFFF becomes 0xBFFF, or -16385. 8-bit samples are
    // unsigned around 128, so 255 gives 127 * 256 = 32512. Floats beyond full scale clamp, so -1.5
    // gives -32767.
    const Case cases[] = {
        {"16-bit mono", {0x00, 0x40, 0x00, 0xC0, 0xFF, 0x7F}, 1, 16, 1, {16384, -16384, 32767}},
        {"8-bit", {128, 255, 0}, 1, 8, 1, {0, 32512, -32768}},
        {"24-bit stereo", {0x00, 0x00, 0x40, 0xFF, 0xFF, 0xBF}, 2, 24, 1, {16384, -16385}},
        {"32-bit int", {0, 0, 0x00, 0x20}, 1, 32, 1, {8192}},
        {"float", f32({0.5f, -1.5f}), 1, 32, 3, {16384, -32767}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::DecodedAudio d;
        auto bytes = wav(c.data, 22050, c.channels, c.bits, c.format);
        ASSERT_EQ(eng::decode_audio(bytes.data(), bytes.size(), d), "");
        EXPECT_EQ(d.rate, 22050);
        EXPECT_EQ(d.channels, c.channels);
        EXPECT_EQ(d.samples, c.want);
    }
}

TEST(WavDecode, BadFilesGiveReasons) {
    eng::DecodedAudio d;
    // All the failing calls share one result object, so the check after them shows that none left
    // samples in it.
    auto check = [&](std::vector<std::uint8_t> b) { return eng::decode_audio(b.data(), b.size(), d); };
    EXPECT_NE(check({'R', 'I', 'F', 'F', 0, 0}), "");
    EXPECT_NE(check(wav({0, 0}, 44100, 3, 16)), "") << "three channels";
    EXPECT_NE(check(wav({0, 0}, 44100, 1, 12)), "");
    EXPECT_NE(check(wav({0, 0}, 44100, 1, 16, 2)), "") << "ADPCM";
    EXPECT_NE(check(wav({0, 0}, 0, 1, 16)), "");
    EXPECT_NE(check({'j', 'u', 'n', 'k', 1, 2, 3, 4}), "");
    EXPECT_TRUE(d.samples.empty());

    // A data chunk cut short keeps the whole frames it has.
    auto cut = wav({1, 0, 2, 0, 3, 0}, 8000, 1, 16);
    // Leaves three of the six data bytes: one whole sample and half of another, which is dropped.
    cut.resize(cut.size() - 3);
    ASSERT_EQ(eng::decode_audio(cut.data(), cut.size(), d), "");
    EXPECT_EQ(d.samples, (std::vector<std::int16_t>{1}));
}

TEST(Vorbis, EncodesDeterministicallyAndDecodesBack) {
    auto tone = sine(440, 1.0, 0.5, 44100);
    std::vector<std::uint8_t> a, b;
    ASSERT_EQ(eng::encode_vorbis(tone, 1, 44100, a), "");
    ASSERT_EQ(eng::encode_vorbis(tone, 1, 44100, b), "");
    // Two runs on the same input must agree byte for byte, not just decode alike.
    EXPECT_EQ(a, b);
    // Compares bytes with a count of 2-byte samples, so the encoded form must be under half the
    // size of the PCM.
    EXPECT_LT(a.size(), tone.size()); // compressed

    eng::DecodedAudio d;
    ASSERT_EQ(eng::decode_audio(a.data(), a.size(), d), "");
    EXPECT_EQ(d.rate, 44100);
    EXPECT_EQ(d.channels, 1);
    EXPECT_EQ(d.samples.size(), tone.size());
    // The measuring helpers expect interleaved stereo floats, so the mono samples go on the left
    // with a silent right channel.
    std::vector<float> as_out;
    for (auto s : d.samples)
        as_out.insert(as_out.end(), {s / 32768.0f, 0.0f});
    EXPECT_NEAR(frequency(as_out, 44100), 440, 3);
    EXPECT_NEAR(peaks(as_out).left, 0.5, 0.05);

    auto stereo = sine(1000, 0.25, 0.3, 48000, 2);
    ASSERT_EQ(eng::encode_vorbis(stereo, 2, 48000, a), "");
    ASSERT_EQ(eng::decode_vorbis(a.data(), a.size(), d), "");
    EXPECT_EQ(d.channels, 2);
    // The size counts samples of both channels, not frames.
    EXPECT_EQ(d.samples.size(), stereo.size());

    // Three channels and a 100 Hz rate are both refused. The output still held the stereo stream
    // from above, so finding it empty shows that a failed encode clears it.
    EXPECT_NE(eng::encode_vorbis(tone, 3, 44100, a), "");
    EXPECT_NE(eng::encode_vorbis(tone, 1, 100, a), "");
    EXPECT_TRUE(a.empty());
    // An empty input still makes a valid, empty stream.
    ASSERT_EQ(eng::encode_vorbis({}, 1, 44100, a), "");
    EXPECT_EQ(eng::decode_vorbis(a.data(), a.size(), d), "");
    EXPECT_TRUE(d.samples.empty());
}

TEST(Vorbis, CorruptDataIsRefused) {
    std::vector<std::uint8_t> a;
    ASSERT_EQ(eng::encode_vorbis(sine(440, 0.5, 0.5, 44100), 1, 44100, a), "");
    eng::DecodedAudio d;
    std::vector<std::uint8_t> head(a.begin(), a.begin() + 40); // inside the headers
    EXPECT_NE(eng::decode_vorbis(head.data(), head.size(), d), "");
    // Begins with the Ogg page tag but has no valid page behind it, so the tag alone must not be
    // enough.
    std::vector<std::uint8_t> junk = {'O', 'g', 'g', 'S', 9, 9, 9, 9, 9, 9};
    EXPECT_NE(eng::decode_audio(junk.data(), junk.size(), d), "");
}

TEST(Vorbis, AForgedLengthIsOnlyAHint) {
    // Two chained copies of a short tone, the second claiming 2^62 samples in
    // its last page: reserving that much threw out of the decoder.
    std::vector<std::uint8_t> a;
    ASSERT_EQ(eng::encode_vorbis(sine(440, 0.05, 0.5, 8000), 1, 8000, a), "");
    std::vector<std::uint8_t> b = a;
    std::size_t last = 0;
    // Walks the Ogg pages to find where the last one starts. A page has a 27-byte header whose
    // last byte counts the segments, then a table of that many sizes, which add up to the length
    // of the body.
    for (std::size_t at = 0; at + 27 <= b.size();) {
        last = at;
        std::size_t head = 27 + b[at + 26], body = 0;
        for (std::size_t i = 0; i < b[at + 26]; ++i)
            body += b[at + 27 + i];
        at += head + body;
    }
    const std::uint64_t claim = std::uint64_t(1) << 62;
    // Bytes 6 to 13 of a page header hold the granule position, little-endian. On the last page it
    // gives the total length in samples.
    for (int i = 0; i < 8; ++i)
        b[last + 6 + i] = std::uint8_t(claim >> (8 * i));
    // Describes the page in place inside b, so the checksum is written straight into those bytes.
    ogg_page page{b.data() + last, 27 + long(b[last + 26]), nullptr, 0};
    page.body = page.header + page.header_len;
    page.body_len = long(b.size() - last) - page.header_len;
    // Without a matching checksum libogg would discard the page, and the forged length would never
    // reach the decoder.
    ogg_page_checksum_set(&page);
    std::vector<std::uint8_t> chain = a;
    chain.insert(chain.end(), b.begin(), b.end());
    eng::DecodedAudio d;
    // Whether the chain decodes or is refused does not matter here, so the returned reason is
    // ignored.
    EXPECT_NO_THROW(eng::decode_vorbis(chain.data(), chain.size(), d));
}

class StreamLoadTest : public NullMixerTest {
  protected:
    // As a member it exists before SetUp runs and outlasts TearDown.
    ScratchContent content;
};

TEST_F(StreamLoadTest, LoadsOggAndWavOnceThroughTheContentFolders) {
    std::vector<std::uint8_t> ogg;
    ASSERT_EQ(eng::encode_vorbis(sine(440, 0.5, 0.5, 44100), 1, 44100, ogg), "");
    content.write("audio/tone.ogg", ogg);
    content.write("audio/click.wav", wav(le_bytes(sine(1000, 0.1, 0.5, 22050, 2)), 22050, 2, 16));

    auto a = eng::AudioStream::load("audio/tone.ogg");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->rate(), 44100);
    // Frames count one sample per channel, so 0.5 s at 44.1 kHz is 22050 whatever the channel
    // count.
    EXPECT_EQ(a->frames(), 22050);
    EXPECT_NEAR(a->length(), 0.5, 1e-9);
    auto again = eng::AudioStream::load("res://audio/tone.ogg");
    auto same = eng::AudioStream::load("audio/tone.ogg");
    ASSERT_TRUE(again && same);
    // Compares pointers, not contents: separate streams share one decoded buffer.
    EXPECT_EQ(same->samples(), a->samples()) << "decoded once";
    EXPECT_NE(same, a) << "each load has its own loop flag";
    a->set_loop(true);
    EXPECT_FALSE(same->loop());

    auto w = eng::AudioStream::load("audio/click.wav");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->channels(), 2);
    EXPECT_EQ(w->rate(), 22050);
    EXPECT_EQ(w->frames(), 2205);

    // This player is in no tree; the mixer can play it without one.
    eng::AudioPlayer p;
    p.set_stream(a);
    p.play();
    auto out = run(0.25);
    EXPECT_NEAR(frequency(out), 440, 8);
}

TEST_F(StreamLoadTest, MissingAndBrokenFilesWarnOnceAndStaySilent) {
    content.write("audio/broken.ogg", {'O', 'g', 'g', 'S', 1, 2, 3});
    // A well-formed WAV without samples is refused by load(), whereas from_pcm16() below accepts
    // empty input.
    content.write("audio/empty.wav", wav({}, 44100, 1, 16));
    eng::LogCapture log;
    // Four bad paths loaded three times give four warnings, not twelve.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(eng::AudioStream::load("audio/nothing.ogg"));
        EXPECT_FALSE(eng::AudioStream::load("audio/broken.ogg"));
        EXPECT_FALSE(eng::AudioStream::load("audio/empty.wav"));
        EXPECT_FALSE(eng::AudioStream::load("../outside.ogg"));
    }
    ASSERT_EQ(log.warnings().size(), 4u);
    EXPECT_TRUE(log.contains("audio/nothing.ogg"));
    EXPECT_TRUE(log.contains("audio/broken.ogg"));

    // A caller that reports failures itself gets the reason and no warning.
    std::string why;
    EXPECT_FALSE(eng::AudioStream::load("audio/broken.ogg", &why));
    EXPECT_EQ(why, "not an Ogg Vorbis stream");
    // This path has not been tried before, so the unchanged warning count shows that passing a
    // reason string is what suppresses the warning.
    EXPECT_FALSE(eng::AudioStream::load("audio/other_missing.ogg", &why));
    EXPECT_EQ(why, "missing");
    EXPECT_EQ(log.warnings().size(), 4u);

    eng::AudioPlayer p;
    p.set_stream(eng::AudioStream::load("audio/broken.ogg"));
    p.play();
    EXPECT_FALSE(p.is_playing());
    EXPECT_EQ(peaks(run(0.1)).left, 0.0);
}

TEST_F(StreamLoadTest, RawPcmBytesBecomeAPlayableSound) {
    // Little-endian 16-bit mono: 0x2000 = 8192, then -8192.
    std::vector<std::uint8_t> bytes;
    // The sign flips every 10 samples, making a square wave with a period of 20 samples: 11025 /
    // 20 is about 551 Hz.
    for (int i = 0; i < 11025; ++i)
        put16(bytes, (i / 10) % 2 ? 0xE000 : 0x2000);
    bytes.push_back(0x7F); // a stray odd byte is ignored
    auto s = eng::AudioStream::from_pcm16(bytes, 11025);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->channels(), 1);
    EXPECT_EQ(s->frames(), 11025);
    EXPECT_EQ((*s->samples())[0], 8192);
    EXPECT_EQ((*s->samples())[10], -8192);

    eng::AudioPlayer p;
    p.set_stream(s);
    p.play();
    auto out = run(0.5);
    EXPECT_NEAR(peaks(out).left, 0.25, 1e-3);
    EXPECT_NEAR(frequency(out), 11025.0 / 20, 10);
    // Together with the 0.5 s above this passes the end of the one-second sound by 0.01 s.
    run(0.51);
    EXPECT_FALSE(p.is_playing());

    // A zero rate or a third channel gives no stream at all, while empty bytes give a valid stream
    // that does not start playing.
    EXPECT_FALSE(eng::AudioStream::from_pcm16(bytes, 0));
    EXPECT_FALSE(eng::AudioStream::from_pcm16(bytes, 11025, 3));
    auto empty = eng::AudioStream::from_pcm16({}, 11025);
    ASSERT_TRUE(empty);
    p.set_stream(empty);
    p.play();
    EXPECT_FALSE(p.is_playing());
}

} // namespace
