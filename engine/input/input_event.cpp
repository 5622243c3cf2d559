/*
 * Converts between keys, their display names and plain characters. The name table is indexed by
 * the numeric value of Key, so both must keep the same order; the static_assert compares only
 * their lengths, and a swapped pair would still compile. Lookups that find nothing give Key::NONE
 * or an empty string.
 */
#include "engine/input/input_event.hpp"

#include <cstring>
#include <strings.h>

namespace eng {

namespace {
// clang-format off
const char* const NAMES[] = {
    "",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U",
    "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Escape", "Enter", "Tab", "Backspace", "Space",
    "Left", "Right", "Up", "Down",
    "Shift", "Ctrl", "Alt",
    "Delete", "Home", "End", "PageUp", "PageDown", "Insert",
    "Minus", "Equal", "Plus", "Comma", "Period", "Slash", "Backslash", "Semicolon", "Apostrophe",
    "BracketLeft", "BracketRight", "QuoteLeft",
    "Kp 0", "Kp 1", "Kp 2", "Kp 3", "Kp 4", "Kp 5", "Kp 6", "Kp 7", "Kp 8", "Kp 9",
    "Kp Enter", "Kp Add", "Kp Subtract", "Kp Multiply", "Kp Divide", "Kp Period",
};
// clang-format on
static_assert(sizeof(NAMES) / sizeof(NAMES[0]) == static_cast<std::size_t>(Key::COUNT_),
              "every key has a name");
} // namespace

// The result points to a string literal, so it stays valid and must not be freed.
const char* key_name(Key k) {
    int i = static_cast<int>(k);
    if (i < 0 || i >= static_cast<int>(Key::COUNT_)) return "";
    return NAMES[i];
}

Key key_from_name(const std::string& name) {
    if (name.empty()) return Key::NONE;
    // Starts at 1 to pass over the empty name of NONE. Case is ignored, so "escape" and "Escape"
    // find the same key.
    for (int i = 1; i < static_cast<int>(Key::COUNT_); ++i)
        if (::strcasecmp(NAMES[i], name.c_str()) == 0) return static_cast<Key>(i);
    return Key::NONE;
}

Key key_from_char(char c) {
    // Relies on the letters being consecutive in Key: 'c' gives A + 2. The digits below need the
    // same from NUM_0 on.
    if (c >= 'a' && c <= 'z') return static_cast<Key>(static_cast<int>(Key::A) + (c - 'a'));
    if (c >= 'A' && c <= 'Z') return static_cast<Key>(static_cast<int>(Key::A) + (c - 'A'));
    if (c >= '0' && c <= '9') return static_cast<Key>(static_cast<int>(Key::NUM_0) + (c - '0'));
    return Key::NONE;
}

} // namespace eng
