// UTF-8 <-> UTF-32 for the text editors (they edit by character).
#pragma once
#include <string>
#include <string_view>

#include "engine/canvas/font.hpp"

namespace eng {

// Converts text between UTF-8 and UTF-32 so that editors can index it by character, and tells word
// characters from the rest.
inline std::u32string utf8_to_u32(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) out.push_back(char32_t(utf8_next(s, i)));
    return out;
}

// Writes one to four bytes by range: the lead byte holds the top bits, each further byte six more.
// 0x20AC becomes E2 82 AC.
inline void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

inline std::string u32_to_utf8(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s) append_utf8(out, c);
    return out;
}

// Everything from 0x80 up counts as part of a word, so accented letters do not split one.
inline bool is_word_char(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}

} // namespace eng
