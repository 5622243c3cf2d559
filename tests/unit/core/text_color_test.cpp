// Text helpers, codecs, decibels and colours.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/text.hpp"

using namespace eng;

TEST(CoreText, TitleCaseOfIds) {
    EXPECT_EQ(title_case("zyrath_4"), "Zyrath 4");
    EXPECT_EQ(title_case("map01"), "Map 01");
    // Letters after the first of a word are lowered, so capitals in an id do not survive.
    EXPECT_EQ(title_case("ICE_wolf"), "Ice Wolf");
    EXPECT_EQ(title_case("frost_giant_king"), "Frost Giant King");
    // Runs of underscores, also at the ends, leave no empty words or extra spaces.
    EXPECT_EQ(title_case("__a__b__"), "A B");
    // A word breaks between a letter and a following digit, but not between a digit and a
    // following letter.
    EXPECT_EQ(title_case("zone2b"), "Zone 2b");
    EXPECT_EQ(title_case("12abc"), "12abc");
    EXPECT_EQ(title_case(""), "");
    EXPECT_EQ(title_case("x"), "X");
    EXPECT_EQ(title_case("w1_2"), "W 1 2");
    EXPECT_EQ(title_case("arenaRing"), "Arena Ring");
    // Only a step from lower to upper case starts a new word. The break falls before the H, and
    // the rest is one run of capitals that gets lowered with the word.
    EXPECT_EQ(title_case("myHTTPServer"), "My Httpserver");
}

TEST(CoreText, TrimCaseAndSearch) {
    EXPECT_EQ(trim("  \t a b \r\n"), "a b");
    EXPECT_EQ(trim(""), "");
    EXPECT_EQ(trim(" \n "), "");
    EXPECT_EQ(trim_left("  a "), "a ");
    EXPECT_EQ(trim_right("  a "), "  a");
    EXPECT_EQ(trim("\xC2\xA0x"), "\xC2\xA0x"); // ASCII only
    // Bytes outside ASCII pass through unchanged, so the accented capital stays as it is.
    EXPECT_EQ(to_lower("HeLLo É"), "hello É");
    EXPECT_EQ(to_upper("abc-1"), "ABC-1");
    EXPECT_TRUE(iequals("Hero", "hERO"));
    EXPECT_FALSE(iequals("Hero", "Heros"));
    EXPECT_TRUE(icontains("The Frost Giant", "frost g"));
    EXPECT_TRUE(icontains("abc", ""));
    EXPECT_FALSE(icontains("ab", "abc"));
    EXPECT_TRUE(starts_with("res://x", "res://"));
    // A text shorter than the prefix is a plain no; the comparison must not read past its end.
    EXPECT_FALSE(starts_with("re", "res"));
    EXPECT_TRUE(ends_with("a.png", ".png"));
    EXPECT_FALSE(ends_with("png", "a.png"));
}

TEST(CoreText, SplitJoinReplace) {
    EXPECT_EQ(split("a,b,,c", ","), (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(split("a,b,,c", ",", false), (std::vector<std::string>{"a", "b", "c"}));
    // Empty input still counts as one empty piece, and dropping empty pieces leaves none.
    EXPECT_EQ(split("", ","), (std::vector<std::string>{""}));
    EXPECT_EQ(split("", ",", false), std::vector<std::string>{});
    EXPECT_EQ(split("a::b", "::"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(join({"a", "b", "c"}, ", "), "a, b, c");
    EXPECT_EQ(join({}, ","), "");
    EXPECT_EQ(replace_all("aaa", "a", "bb"), "bbbbbb");
    EXPECT_EQ(replace_all("abcabc", "bc", ""), "aa");
    // An empty pattern would match everywhere without moving forward, so the text comes back
    // unchanged.
    EXPECT_EQ(replace_all("abc", "", "x"), "abc");
}

TEST(CoreText, PrintfFormatting) {
    EXPECT_EQ(format("%s     Credits %d", "Zyrath-4", 120), "Zyrath-4     Credits 120");
    EXPECT_EQ(format("Lv%d  %s", 3, "Wolf"), "Lv3  Wolf");
    // 2.5 and 3.5 are exact in binary, so these are true ties and go to the even neighbour: 2 and
    // 4.
    EXPECT_EQ(format("%.0f", 2.5), "2");
    EXPECT_EQ(format("%.0f", 3.5), "4");
    EXPECT_EQ(format("%05.1f|%-3s|%x", 3.14159, "a", 255), "003.1|a  |ff");
    // Long enough to show that the output grows with its content and is not cut at a fixed size.
    std::string longer(1000, 'x');
    EXPECT_EQ(format("[%s]", longer.c_str()), "[" + longer + "]");
    EXPECT_EQ(format("%s", ""), "");
}

TEST(CoreText, Utf8Lossy) {
    EXPECT_EQ(utf8_lossy("héro"), "héro");
    // The literal is split because a hex escape takes every hex digit that follows, and b is one.
    // The bad byte becomes U+FFFD, written here as its three UTF-8 bytes.
    EXPECT_EQ(utf8_lossy("a\xff"
                         "b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(utf8_lossy("\xC3"), "\xEF\xBF\xBD");                                 // truncated
    // C0 can never start a valid sequence and 80 cannot stand alone, so each byte gets its own
    // replacement.
    EXPECT_EQ(utf8_lossy("\xC0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD");                 // overlong
    EXPECT_EQ(utf8_lossy("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"); // surrogate
    EXPECT_EQ(utf8_lossy("\xF0\x9F\x98\x80"), "\xF0\x9F\x98\x80");
}

TEST(CoreText, Base64Rfc4648Vectors) {
    // One input byte gives two characters and two pads, two bytes give three and one pad, three
    // bytes give four and none. For "f" (0x66) the bits 011001 and 100000 are 25 and 32, which are
    // Z and g.
    const std::pair<const char*, const char*> v[] = {{"", ""},
                                                     {"f", "Zg=="},
                                                     {"fo", "Zm8="},
                                                     {"foo", "Zm9v"},
                                                     {"foob", "Zm9vYg=="},
                                                     {"fooba", "Zm9vYmE="},
                                                     {"foobar", "Zm9vYmFy"}};
    for (auto& [plain, enc] : v) {
        EXPECT_EQ(base64_encode(std::string_view(plain)), enc);
        auto d = base64_decode(enc);
        EXPECT_EQ(std::string(d.begin(), d.end()), plain);
    }
    // All byte values together bring out both special characters, + and /. As 256 is 85 * 3 + 1,
    // the padded ending is covered too.
    std::vector<std::uint8_t> all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<std::uint8_t>(i));
    std::string e = base64_encode(all);
    EXPECT_NE(e.find('+'), std::string::npos);
    EXPECT_NE(e.find('/'), std::string::npos);
    EXPECT_EQ(base64_decode(e), all);
    std::string u = base64url_encode(all);
    EXPECT_EQ(u.find_first_of("+/="), std::string::npos);
    EXPECT_EQ(base64url_decode(u), all);
    EXPECT_EQ(base64url_encode(std::string_view("f")), "Zg");
    EXPECT_EQ(base64url_decode("Zg=="), std::vector<std::uint8_t>{'f'}); // padding accepted
    // Starts non-empty, so the check in the loop shows that a failed decode clears the output.
    std::vector<std::uint8_t> out{1};
    // Covers wrong amounts and places of padding, a lone character, foreign characters, a space,
    // and the - that belongs to the URL alphabet only.
    for (const char* bad : {"Zg=", "Z", "Zm9v!", "Zm9v Yg==", "Zg===", "=Zg=", "Zm-v", "Z===="}) {
        EXPECT_FALSE(base64_decode(bad, out)) << bad;
        EXPECT_TRUE(out.empty());
    }
    EXPECT_FALSE(base64url_decode("Zm+v", out));
    EXPECT_FALSE(base64url_decode("Z", out));
}

TEST(CoreText, MuLaw) {
    // Known G.711 codes.
    EXPECT_EQ(mulaw_encode(0), 0xFF);
    EXPECT_EQ(mulaw_encode(-1), 0x7F);
    // Full scale shares the top code with 32124, which is what that code decodes to: (15 * 8 +
    // 132) * 128 - 132.
    EXPECT_EQ(mulaw_encode(32767), 0x80);
    // -32768 has no positive partner in 16 bits, so the magnitude must be taken in a wider type or
    // clipped first.
    EXPECT_EQ(mulaw_encode(-32768), 0x00);
    EXPECT_EQ(mulaw_decode(0xFF), 0);
    EXPECT_EQ(mulaw_decode(0x80), 32124);
    EXPECT_EQ(mulaw_decode(0x00), -32124);
    // Every code decodes and re-encodes to itself (0x7F is -0 and comes back as 0xFF).
    for (int c = 0; c < 256; ++c) {
        if (c == 0x7F) continue;
        EXPECT_EQ(mulaw_encode(mulaw_decode(static_cast<std::uint8_t>(c))), c) << c;
    }
    // The error is small relative to the sample.
    for (int s = -32768; s <= 32767; s += 97) {
        int back = mulaw_decode(mulaw_encode(static_cast<std::int16_t>(s)));
        // The steps grow with the level, so the limit does too: 8 for quiet samples, about a
        // sixteenth for loud ones. 32767 comes back as 32124, off by 643 where 2048 is allowed.
        EXPECT_LE(std::abs(back - s), std::max(8, std::abs(s) / 16 + 1)) << s;
    }
}

TEST(CoreText, Decibels) {
    EXPECT_DOUBLE_EQ(linear_to_db(1.0), 0.0);
    EXPECT_NEAR(linear_to_db(0.5), -6.0206, 1e-4);
    // The floor keeps log10 away from zero and negative input: 20 * log10(0.0001) = -80.
    EXPECT_DOUBLE_EQ(linear_to_db(0.0), -80.0); // max(v, 0.0001)
    EXPECT_DOUBLE_EQ(linear_to_db(-1.0), -80.0);
    EXPECT_NEAR(db_to_linear(-6.0206), 0.5, 1e-5);
    EXPECT_DOUBLE_EQ(db_to_linear(0.0), 1.0);
    EXPECT_NEAR(db_to_linear(-60.0), 0.001, 1e-12);
}

TEST(CoreText, StableHash) {
    EXPECT_EQ(stable_hash("abc"), stable_hash("abc"));
    EXPECT_NE(stable_hash("abc"), stable_hash("abd"));
    // The top bit is cleared, so a hash also fits a signed 32-bit integer without turning
    // negative.
    EXPECT_LT(stable_hash("anything at all"), 0x80000000u);
    // Without any characters the result is just the start value with its top bit masked off.
    EXPECT_EQ(stable_hash(""), 2166136261u & 0x7FFFFFFFu);
}

TEST(CoreColor, HexParseAndOutput) {
    Color c = Color::from_hex("#ff8000");
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    // 0x80 is 128 of 255, slightly more than one half, so it is not compared with 0.5.
    EXPECT_NEAR(c.g, 128 / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(c.b, 0.0f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
    EXPECT_EQ(c.to_hex(), "#ff8000ff");
    EXPECT_EQ(c.to_hex(false), "#ff8000");
    EXPECT_EQ(Color::from_hex("#11223344").to_hex(), "#11223344");
    // In the short forms each digit is doubled: a becomes aa.
    EXPECT_EQ(Color::from_hex("abc").to_hex(), "#aabbccff");
    EXPECT_EQ(Color::from_hex("#abcd").to_hex(), "#aabbccdd");
    // Text that is not hex gives the fallback passed in. Without one, as for the five digits
    // below, the result is opaque white.
    EXPECT_EQ(Color::from_hex("#zzzzzz", Color(0, 0, 0, 0)), Color(0, 0, 0, 0));
    EXPECT_EQ(Color::from_hex("#12345"), Color(1, 1, 1, 1));
    Color out;
    // Names are matched whole, ignoring case and outer spaces, so "reddish" is not red.
    EXPECT_TRUE(Color::parse(" Red ", out));
    EXPECT_EQ(out, Color(1, 0, 0, 1));
    EXPECT_TRUE(Color::parse("#000", out));
    EXPECT_EQ(out, Color(0, 0, 0, 1));
    EXPECT_FALSE(Color::parse("reddish", out));
    // 2 and -1 are held to 1 and 0 on output only. 0.5 * 255 = 127.5 rounds up to 128, which is 80
    // in hex.
    EXPECT_EQ(Color(2, -1, 0.5f, 1).to_hex(), "#ff0080ff"); // clamped
    EXPECT_EQ(Color::from_rgba8(255, 0, 0, 51).to_rgba32(), 0xFF000033u);
}

TEST(CoreColor, LightenDarkenMixAndArithmetic) {
    Color c(0.5f, 0.2f, 0.0f, 0.8f);
    // Each colour channel moves half of its way to 1, e.g. green 0.2 + 0.8 * 0.5 = 0.6, while
    // alpha stays.
    EXPECT_TRUE(c.lightened(0.5f).is_equal_approx(Color(0.75f, 0.6f, 0.5f, 0.8f)));
    EXPECT_TRUE(c.darkened(0.5f).is_equal_approx(Color(0.25f, 0.1f, 0.0f, 0.8f)));
    EXPECT_TRUE(
        Color::mix(Color::black(), Color::white(), 0.25f).is_equal_approx(Color(0.25f, 0.25f, 0.25f, 1)));
    EXPECT_TRUE(c.lerp(c, 0.7f).is_equal_approx(c));
    EXPECT_EQ(c.with_alpha(0.0f).a, 0.0f);
    Color flash = Color::white() * 4.0f; // above 1 is allowed (a flash)
    EXPECT_EQ(flash.r, 4.0f);
    // Subtraction and scaling take alpha along as well: (1 - 0.5) * 2 = 1 in all four channels.
    EXPECT_EQ((Color(1, 1, 1, 1) - Color(0.5f, 0.5f, 0.5f, 0.5f)) * 2.0f, Color(1, 1, 1, 1));
    EXPECT_EQ(Color(1, 0.5f, 0.25f, 1) * Color(0.5f, 0.5f, 0.5f, 0.5f), Color(0.5f, 0.25f, 0.125f, 0.5f));
    EXPECT_EQ(Color().to_vec4(), glm::vec4(1));
    EXPECT_NEAR(Color::white().luminance(), 1.0f, 1e-6);
    EXPECT_EQ(Color(0.25f, 0.5f, 1, 1).inverted(), Color(0.75f, 0.5f, 0, 1));
}
