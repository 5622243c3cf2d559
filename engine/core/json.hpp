// JSON values (nlohmann) and the readers game code uses: parsing never throws,
// numbers read as whole numbers are cut toward zero.
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace eng {

using Json = nlohmann::json;

// Deeper input is refused before parsing: the library recurses on copy and
// destruction, so hostile nesting could exhaust the stack.
constexpr int JSON_MAX_DEPTH = 64;

// Parses text; gives a discarded value (is_discarded()) on any fault.
Json json_parse(std::string_view text);
// Like json_parse, but an error text (empty on success) says what was wrong.
Json json_parse(std::string_view text, std::string& error);
// Compact output; object keys come out sorted, so output is deterministic.
std::string json_dump(const Json& j);
std::string json_dump_pretty(const Json& j);

// Readers of a key of an object, with a default when absent or of the wrong kind.
double jnum(const Json& j, std::string_view key, double def = 0.0);
std::int64_t jint(const Json& j, std::string_view key, std::int64_t def = 0);
bool jbool(const Json& j, std::string_view key, bool def = false);
std::string jstr(const Json& j, std::string_view key, std::string_view def = "");
// The member itself, or a null value when absent.
const Json& jget(const Json& j, std::string_view key);
bool jhas(const Json& j, std::string_view key);

// Readers of a value itself.
double as_num(const Json& v, double def = 0.0);
std::int64_t as_int(const Json& v, std::int64_t def = 0);
bool as_bool(const Json& v, bool def = false);
std::string as_str(const Json& v, std::string_view def = "");

} // namespace eng
