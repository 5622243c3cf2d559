/*
 * Reads a packaged JSON table on demand and keeps it after the first success, and parses the whole
 * numbers found in tokens.
 */
#include "creatures/table_file.hpp"

#include <charconv>

#include "engine/core/log.hpp"
#include "engine/io/content.hpp"
#include "rules/rules_file.hpp"

namespace tol {

const eng::Json& TableFile::get() {
    if (_table) return *_table;
    // Callers ask every frame; a file that is simply not there is said once.
    if (!eng::Content::exists(_rel)) {
        if (!_warned) eng::warn("[rules] ", _rel, ": file missing");
        _warned = true;
        return empty_rules_object();
    }
    eng::Json j;
    if (!load_rules_json(_rel, j)) return empty_rules_object();
    _table = std::move(j);
    return *_table;
}

bool parse_whole(std::string_view text, long long& out) {
    if (text.empty()) return false;
    const char* b = text.data();
    const char* e = b + text.size();
    if (*b == '+') return false;
    auto [p, ec] = std::from_chars(b, e, out);
    // The end check refuses trailing characters. For "12a" the result is false although out
    // already holds 12, so callers must test the result first.
    return ec == std::errc() && p == e;
}

} // namespace tol
