/*
 * Parses text without letting the library throw, writes values back out, and reads them with
 * defaults in place of type errors. Text passes a nesting check before the parser sees it. The
 * keyed readers go through jget and then the matching value reader, so an absent key, a non-object
 * and a value of the wrong kind end in the same default.
 */
#include "engine/core/json.hpp"

#include <cmath>
#include <limits>

namespace eng {

namespace {

// Measures bracket nesting outside strings, so too-deep input never reaches the parser.
bool too_deep(std::string_view s) {
    int depth = 0;
    bool in_str = false, esc = false;
    for (char c : s) {
        if (in_str) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (esc)
                esc = false;
            else if (c == '\\')
                esc = true;
            else if (c == '"')
                in_str = false;
            continue;
        }
        if (c == '"')
            in_str = true;
        else if (c == '[' || c == '{') {
            // The 64th open bracket passes, the 65th is refused.
            if (++depth > JSON_MAX_DEPTH) return true;
        } else if (c == ']' || c == '}')
            --depth;
    }
    return false;
}

// Lives for the rest of the program, so jget can return a reference even when there is no member
// to point at.
const Json& null_json() {
    static const Json n;
    return n;
}

} // namespace

Json json_parse(std::string_view text) {
    std::string err;
    return json_parse(text, err);
}

Json json_parse(std::string_view text, std::string& error) {
    error.clear();
    if (too_deep(text)) {
        error = "nested too deeply";
        return Json(Json::value_t::discarded);
    }
    // The final false turns exceptions off: a fault comes back as a discarded value.
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) error = "not valid JSON";
    return j;
}

std::string json_dump(const Json& j) {
    // Invalid UTF-8 in a string is replaced; the library's default handler would throw.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string json_dump_pretty(const Json& j) {
    return j.dump(2, ' ', false, Json::error_handler_t::replace);
}

// The result points into j or at the shared null, so it must not be kept longer than j.
const Json& jget(const Json& j, std::string_view key) {
    if (!j.is_object()) return null_json();
    auto it = j.find(key);
    return it == j.end() ? null_json() : *it;
}

bool jhas(const Json& j, std::string_view key) {
    return j.is_object() && j.find(key) != j.end();
}

double as_num(const Json& v, double def) {
    if (v.is_number()) return v.get<double>();
    if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
    return def;
}

std::int64_t as_int(const Json& v, std::int64_t def) {
    if (v.is_number_integer()) {
        // Non-negative literals parse as unsigned; one above the signed maximum is clamped, where
        // a plain cast would turn it negative.
        if (v.is_number_unsigned()) {
            auto u = v.get<std::uint64_t>();
            return u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                       ? std::numeric_limits<std::int64_t>::max()
                       : static_cast<std::int64_t>(u);
        }
        return v.get<std::int64_t>();
    }
    if (v.is_number_float()) {
        double d = std::trunc(v.get<double>());
        if (!std::isfinite(d)) return def;
        // Casting a double outside the integer range is undefined, so the bounds sit just inside
        // 2^63 (about 9.223e18) and anything beyond them saturates. In between, -2.7 gives -2.
        if (d >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
        if (d <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
        return static_cast<std::int64_t>(d);
    }
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    return def;
}

bool as_bool(const Json& v, bool def) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0.0;
    return def;
}

std::string as_str(const Json& v, std::string_view def) {
    if (v.is_string()) return v.get<std::string>();
    return std::string(def);
}

double jnum(const Json& j, std::string_view key, double def) {
    return as_num(jget(j, key), def);
}
std::int64_t jint(const Json& j, std::string_view key, std::int64_t def) {
    return as_int(jget(j, key), def);
}
bool jbool(const Json& j, std::string_view key, bool def) {
    return as_bool(jget(j, key), def);
}
std::string jstr(const Json& j, std::string_view key, std::string_view def) {
    return as_str(jget(j, key), def);
}

} // namespace eng
