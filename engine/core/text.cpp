/*
 * Text and small codec helpers for the engine: ASCII case, trimming, searching and splitting,
 * printf-style formatting, UTF-8 repair, base64 in two alphabets, mu-law samples, decibels and a
 * string hash. The functions keep no state between calls and return fresh values or fill a
 * caller's buffer. The public base64 functions are thin wrappers that pick an alphabet and padding
 * rule for one shared encoder and one shared decoder. Case and blank handling looks at ASCII only,
 * so multi-byte UTF-8 text passes through those functions byte for byte.
 */
#include "engine/core/text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace eng {

namespace {
// Written out by hand because std::isspace depends on the locale and is undefined for negative
// char values, which bytes from 0x80 up become where char is signed.
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool is_alpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
} // namespace

// Also lower-cases everything after a word's first letter: "fireBall_lv2" becomes "Fire Ball Lv
// 2", while a run of capitals stays one word, so "HTTPServer" gives "Httpserver".
std::string title_case(std::string_view id) {
    // Words: runs split at underscores/blanks, between a lower-case letter and a
    // following capital, and between a letter and a following digit.
    std::vector<std::string> words;
    std::string cur;
    auto flush = [&] {
        // A moved-from string has an unspecified value, so the clear below is what guarantees that
        // the next word starts empty. Skipping empty words makes repeated or leading separators
        // harmless.
        if (!cur.empty()) words.push_back(std::move(cur));
        cur.clear();
    };
    for (std::size_t i = 0; i < id.size(); ++i) {
        char c = id[i];
        if (c == '_' || c == ' ') {
            flush();
            continue;
        }
        // Both split tests look at the last character already in the word, so they must run before
        // c is appended. A letter after a digit does not split: "2x" stays one word.
        if (is_digit(c) && !cur.empty() && is_alpha(cur.back())) flush();
        if (c >= 'A' && c <= 'Z' && !cur.empty() && cur.back() >= 'a' && cur.back() <= 'z') flush();
        cur.push_back(c);
    }
    flush();
    std::string out;
    for (auto& w : words) {
        if (!out.empty()) out.push_back(' ');
        for (std::size_t i = 0; i < w.size(); ++i)
            out.push_back(i == 0 ? upper(w[i]) : lower(w[i]));
    }
    return out;
}

std::string trim_left(std::string_view s) {
    std::size_t a = 0;
    while (a < s.size() && is_space(s[a]))
        ++a;
    return std::string(s.substr(a));
}

std::string trim_right(std::string_view s) {
    std::size_t b = s.size();
    while (b > 0 && is_space(s[b - 1]))
        --b;
    return std::string(s.substr(0, b));
}

// The second loop stops at a, so an all-blank string ends with a == b and yields an empty result.
std::string trim(std::string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && is_space(s[a]))
        ++a;
    while (b > a && is_space(s[b - 1]))
        --b;
    return std::string(s.substr(a, b - a));
}

std::string to_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = lower(c);
    return out;
}

std::string to_upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = upper(c);
    return out;
}

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// An empty needle is found in any text, even an empty one.
bool icontains(std::string_view hay, std::string_view needle) {
    if (needle.empty()) return true;
    if (needle.size() > hay.size()) return false;
    for (std::size_t i = 0; i + needle.size() <= hay.size(); ++i)
        if (iequals(hay.substr(i, needle.size()), needle)) return true;
    return false;
}

bool starts_with(std::string_view s, std::string_view prefix) {
    // substr clamps the count to the length of s, so a text shorter than the prefix simply
    // compares unequal.
    return s.substr(0, prefix.size()) == prefix;
}
bool ends_with(std::string_view s, std::string_view suffix) {
    // The size test must come first: without it the unsigned subtraction would wrap and substr
    // would throw.
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// With keep_empty, "a,,b" split at "," gives "a", "", "b"; without it the middle part is dropped.
// An empty separator never cuts, so the whole text comes back as one part.
std::vector<std::string> split(std::string_view s, std::string_view sep, bool keep_empty) {
    std::vector<std::string> out;
    if (sep.empty()) {
        if (keep_empty || !s.empty()) out.emplace_back(s);
        return out;
    }
    std::size_t pos = 0;
    while (true) {
        std::size_t at = s.find(sep, pos);
        std::string_view part =
            s.substr(pos, at == std::string_view::npos ? std::string_view::npos : at - pos);
        if (keep_empty || !part.empty()) out.emplace_back(part);
        if (at == std::string_view::npos) break;
        pos = at + sep.size();
    }
    return out;
}

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += sep;
        out += parts[i];
    }
    return out;
}

std::string replace_all(std::string_view s, std::string_view from, std::string_view to) {
    // An empty pattern would match at pos without moving it forward, and the loop would never end.
    if (from.empty()) return std::string(s);
    std::string out;
    std::size_t pos = 0;
    while (true) {
        std::size_t at = s.find(from, pos);
        if (at == std::string_view::npos) {
            out += s.substr(pos);
            break;
        }
        out += s.substr(pos, at - pos);
        out += to;
        // Continues after the match in the source, so inserted text is not searched again:
        // replacing "a" by "ab" in "aa" gives "abab" and stops.
        pos = at + from.size();
    }
    return out;
}

std::string format(const char* fmt, ...) {
    if (!fmt) return {};
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    va_list ap2;
    // The first vsnprintf uses up ap, so a second pass needs its own copy. Each return path below
    // has to end ap2.
    va_copy(ap2, ap);
    int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n < 0) {
        va_end(ap2);
        return {};
    }
    // n excludes the terminator, so up to 255 characters fit here; longer results are formatted
    // again into a string of the exact size.
    if (static_cast<std::size_t>(n) < sizeof buf) {
        va_end(ap2);
        return std::string(buf, static_cast<std::size_t>(n));
    }
    // One extra byte takes the terminator that vsnprintf writes; the resize below removes it
    // again.
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), fmt, ap2);
    va_end(ap2);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string utf8_lossy(std::string_view b) {
    std::string out;
    out.reserve(b.size());
    const std::string repl = "\xEF\xBF\xBD";
    std::size_t i = 0;
    while (i < b.size()) {
        unsigned char c = static_cast<unsigned char>(b[i]);
        // len stays 0 for a byte that cannot start a sequence, such as a stray continuation byte,
        // and that marks it invalid below.
        int len = 0;
        std::uint32_t cp = 0;
        if (c < 0x80)
            len = 1, cp = c;
        else if ((c & 0xE0) == 0xC0)
            len = 2, cp = c & 0x1F;
        else if ((c & 0xF0) == 0xE0)
            len = 3, cp = c & 0x0F;
        else if ((c & 0xF8) == 0xF0)
            len = 4, cp = c & 0x07;
        // Checks that the whole sequence lies inside the input before the loop reads its
        // continuation bytes.
        bool ok = len > 0 && i + static_cast<std::size_t>(len) <= b.size();
        for (int k = 1; ok && k < len; ++k) {
            unsigned char d = static_cast<unsigned char>(b[i + static_cast<std::size_t>(k)]);
            if ((d & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (d & 0x3F);
        }
        // For example 0xC1 0x81 decodes to 0x41, which fits in one byte, so the two-byte form is
        // rejected.
        if (ok) {
            // Overlong forms, surrogates and values past U+10FFFF are invalid.
            if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
                (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
                ok = false;
        }
        if (ok) {
            out.append(b.substr(i, static_cast<std::size_t>(len)));
            i += static_cast<std::size_t>(len);
        } else {
            out += repl;
            // Skips only one byte, so a valid character right after a broken lead byte is still
            // kept. A sequence cut off after two bytes therefore yields two replacements.
            ++i;
        }
    }
    return out;
}

namespace {
const char* B64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const char* B64URL = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Each 3 bytes become 4 characters of 6 bits. One byte left over gives 2 characters and two give
// 3: the single byte 0x4D becomes "TQ", or "TQ==" with padding.
std::string b64_enc(const std::uint8_t* d, std::size_t n, const char* alpha, bool pad) {
    std::string out;
    out.reserve((n + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        std::uint32_t v = (std::uint32_t(d[i]) << 16) | (std::uint32_t(d[i + 1]) << 8) | d[i + 2];
        out += alpha[(v >> 18) & 63];
        out += alpha[(v >> 12) & 63];
        out += alpha[(v >> 6) & 63];
        out += alpha[v & 63];
    }
    std::size_t rest = n - i;
    if (rest == 1) {
        std::uint32_t v = std::uint32_t(d[i]) << 16;
        out += alpha[(v >> 18) & 63];
        out += alpha[(v >> 12) & 63];
        if (pad) out += "==";
    } else if (rest == 2) {
        std::uint32_t v = (std::uint32_t(d[i]) << 16) | (std::uint32_t(d[i + 1]) << 8);
        out += alpha[(v >> 18) & 63];
        out += alpha[(v >> 12) & 63];
        out += alpha[(v >> 6) & 63];
        if (pad) out += '=';
    }
    return out;
}

int b64_val(char c, bool url) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (!url && c == '+') return 62;
    if (!url && c == '/') return 63;
    if (url && c == '-') return 62;
    if (url && c == '_') return 63;
    return -1;
}

// Strict: padding only at the end; the padded form must have a length that is
// a multiple of 4 (standard) — the url form may leave it out.
bool b64_dec(std::string_view t, std::vector<std::uint8_t>& out, bool url) {
    out.clear();
    std::size_t pads = 0;
    while (!t.empty() && t.back() == '=') {
        t.remove_suffix(1);
        ++pads;
    }
    if (pads > 2) return false;
    if (!url && pads > 0 && (t.size() + pads) % 4 != 0) return false;
    if (!url && pads == 0 && t.size() % 4 != 0) return false;
    // A single leftover character carries 6 bits, too few for a byte, so this length is invalid
    // even without padding.
    if (t.size() % 4 == 1) return false;
    if (pads > 0 && (t.size() + pads) % 4 != 0) return false;
    out.reserve(t.size() * 3 / 4);
    std::uint32_t acc = 0;
    int bits = 0;
    for (char c : t) {
        int v = b64_val(c, url);
        if (v < 0) {
            out.clear();
            return false;
        }
        // Old bits fall off the top of acc harmlessly: at most 12 bits are pending at any time,
        // and only those are read.
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
        }
    }
    return true;
}
} // namespace

std::string base64_encode(const std::uint8_t* data, std::size_t size) {
    return b64_enc(data, size, B64, true);
}
std::string base64_encode(std::string_view b) {
    return base64_encode(reinterpret_cast<const std::uint8_t*>(b.data()), b.size());
}
std::string base64_encode(const std::vector<std::uint8_t>& b) {
    return base64_encode(b.data(), b.size());
}
bool base64_decode(std::string_view t, std::vector<std::uint8_t>& out) {
    return b64_dec(t, out, false);
}
// Invalid input gives an empty vector, just as empty input does; callers that must tell them apart
// need the overload returning bool.
std::vector<std::uint8_t> base64_decode(std::string_view t) {
    std::vector<std::uint8_t> out;
    b64_dec(t, out, false);
    return out;
}
std::string base64url_encode(const std::uint8_t* data, std::size_t size) {
    return b64_enc(data, size, B64URL, false);
}
std::string base64url_encode(std::string_view b) {
    return base64url_encode(reinterpret_cast<const std::uint8_t*>(b.data()), b.size());
}
std::string base64url_encode(const std::vector<std::uint8_t>& b) {
    return base64url_encode(b.data(), b.size());
}
bool base64url_decode(std::string_view t, std::vector<std::uint8_t>& out) {
    return b64_dec(t, out, true);
}
std::vector<std::uint8_t> base64url_decode(std::string_view t) {
    std::vector<std::uint8_t> out;
    b64_dec(t, out, true);
    return out;
}

// The bias puts a set bit at position 7 or higher, whose place gives the exponent; the 4 bits
// below it are the mantissa. For 1000: 1132 has its top bit at 10, so exponent 3, mantissa 1, and
// the inverted code is 0xCE.
std::uint8_t mulaw_encode(std::int16_t sample) {
    constexpr int BIAS = 132, CLIP = 32635;
    int s = sample;
    int sign = (s >> 8) & 0x80;
    if (sign) s = -s;
    // Clipping keeps the biased value at or below 32767, so its top bit is never above the first
    // mask. Working in int also lets -32768 be negated.
    if (s > CLIP) s = CLIP;
    s += BIAS;
    int exponent = 7;
    for (int mask = 0x4000; (s & mask) == 0 && exponent > 0; mask >>= 1)
        --exponent;
    int mantissa = (s >> (exponent + 3)) & 0x0F;
    return static_cast<std::uint8_t>(~(sign | (exponent << 4) | mantissa));
}

// Undoes the steps of mulaw_encode, with a rounding loss: 0xCE gives (8 + 132) << 3 = 1120, minus
// 132 = 988 for an original 1000.
std::int16_t mulaw_decode(std::uint8_t code) {
    constexpr int BIAS = 132;
    int u = ~code & 0xFF;
    int sign = u & 0x80;
    int exponent = (u >> 4) & 0x07;
    int mantissa = u & 0x0F;
    int s = ((mantissa << 3) + BIAS) << exponent;
    s -= BIAS;
    return static_cast<std::int16_t>(sign ? -s : s);
}

double db_to_linear(double db) {
    return std::pow(10.0, db / 20.0);
}
double linear_to_db(double linear) {
    // The floor avoids the logarithm of zero or a negative number, so silence reads as -80 dB.
    return 20.0 * std::log10(std::max(linear, 0.0001));
}

// 32-bit FNV-1a with the top bit cleared, so the result also fits a non-negative 32-bit int.
// Unlike std::hash, it gives the same value on every platform; changing a constant changes every
// hash.
std::uint32_t stable_hash(std::string_view s) {
    std::uint32_t h = 2166136261u;
    for (char c : s) {
        // The cast keeps bytes from 0x80 up from being sign-extended, which would make the hash
        // depend on whether char is signed.
        h ^= static_cast<std::uint8_t>(c);
        h *= 16777619u;
    }
    return h & 0x7FFFFFFFu;
}

} // namespace eng
