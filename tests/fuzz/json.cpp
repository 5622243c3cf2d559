// Fuzz harness: eng::json_parse and the typed readers, on any text. Whatever
// parses must come back unchanged through json_dump and a second parse.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/json.hpp"

namespace {

void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

// Calls the typed readers on a value whatever its real type, so mismatches are covered as well,
// then recurses into members and elements.
void read_all(const eng::Json& j) {
    eng::as_num(j);
    eng::as_int(j);
    eng::as_bool(j);
    eng::as_str(j);
    if (j.is_object()) {
        for (auto& [k, v] : j.items()) {
            eng::jnum(j, k);
            eng::jint(j, k);
            eng::jbool(j, k);
            eng::jstr(j, k);
            // Comparing addresses demands that jget returns the stored member itself; an equal
            // copy or a fallback value would fail.
            if (!eng::jhas(j, k) || &eng::jget(j, k) != &v) fail("a member is not found by its key", k);
            read_all(v);
        }
    } else if (j.is_array()) {
        for (auto& v : j)
            read_all(v);
    }
    // Reached by arrays and scalars too, where a lookup by key has nothing to search.
    eng::jget(j, "id");
    eng::jhas(j, "");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string err;
    eng::Json j = eng::json_parse(text, err);
    if (j.is_discarded()) {
        if (err.empty()) fail("refused without a reason", std::string(text));
        return 0;
    }
    // Callers may test either the value or the error text, so the two must agree.
    if (!err.empty()) fail("parsed with an error text", err);
    read_all(j);
    std::string out = eng::json_dump(j);
    eng::Json back = eng::json_parse(out, err);
    if (back.is_discarded()) fail("our own output does not read back", err + ": " + out);
    // The two dumps are compared, not the input: the spacing of "[1,   2]" may change in the first
    // dump, but the second must repeat the first exactly.
    if (eng::json_dump(back) != out) fail("the output changes when read back", out);
    eng::json_dump_pretty(j);
    return 0;
}
