// Text and small maths helpers the game uses everywhere: title case of ids,
// ASCII trim and case tests, splitting, printf-style formatting, Base64,
// G.711 mu-law and decibels.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// "zyrath_4" -> "Zyrath 4", "map01" -> "Map 01", "ICE_wolf" -> "Ice Wolf":
// underscores become blanks, a letter followed by a digit starts a new word,
// each word begins with a capital letter and goes on in lower case.
std::string title_case(std::string_view id);

// ASCII whitespace (space, \t, \n, \r, \v, \f) off both ends.
std::string trim(std::string_view s);
std::string trim_left(std::string_view s);
std::string trim_right(std::string_view s);
// ASCII only; other bytes (UTF-8) stay as they are.
std::string to_lower(std::string_view s);
std::string to_upper(std::string_view s);
bool iequals(std::string_view a, std::string_view b);
// Whether `needle` occurs in `hay`, ignoring ASCII case (an empty needle does).
bool icontains(std::string_view hay, std::string_view needle);
bool starts_with(std::string_view s, std::string_view prefix);
bool ends_with(std::string_view s, std::string_view suffix);
// Splits at every occurrence of sep (a non-empty text); keep_empty=false drops empty parts.
std::vector<std::string> split(std::string_view s, std::string_view sep, bool keep_empty = true);
std::string join(const std::vector<std::string>& parts, std::string_view sep);
// Replaces every occurrence of `from` (non-empty) by `to`, left to right.
std::string replace_all(std::string_view s, std::string_view from, std::string_view to);

// printf-style formatting into a std::string (any length).
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Bytes that are not valid UTF-8 become U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// Base64 (RFC 4648 standard alphabet, '=' padded) and Base64url (-_ , no padding
// written; decoding accepts it with or without). Decoding gives false on bad input.
std::string base64_encode(const std::uint8_t* data, std::size_t size);
std::string base64_encode(std::string_view bytes);
std::string base64_encode(const std::vector<std::uint8_t>& bytes);
bool base64_decode(std::string_view text, std::vector<std::uint8_t>& out);
std::vector<std::uint8_t> base64_decode(std::string_view text); // empty on bad input
std::string base64url_encode(const std::uint8_t* data, std::size_t size);
std::string base64url_encode(std::string_view bytes);
std::string base64url_encode(const std::vector<std::uint8_t>& bytes);
bool base64url_decode(std::string_view text, std::vector<std::uint8_t>& out);
std::vector<std::uint8_t> base64url_decode(std::string_view text); // empty on bad input

// G.711 mu-law (bias 132, clip 32635, inverted output).
std::uint8_t mulaw_encode(std::int16_t sample);
std::int16_t mulaw_decode(std::uint8_t code);

// Decibels: linear_to_db(v) = 20*log10(max(v, 0.0001)); db_to_linear(db) = 10^(db/20).
double db_to_linear(double db);
double linear_to_db(double linear);

// A stable non-negative 32-bit hash of a text (FNV-1a with the top bit cleared).
std::uint32_t stable_hash(std::string_view s);

} // namespace eng
