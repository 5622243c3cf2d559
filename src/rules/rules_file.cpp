/*
 * Reads one JSON object from a content file into the caller's variable, warning about each kind of
 * failure, and hands out a single shared empty object for lookups that miss.
 */
#include "rules/rules_file.hpp"

#include "engine/core/log.hpp"
#include "engine/io/content.hpp"

namespace tol {

bool load_rules_json(const std::string& rel, eng::Json& out) {
    std::string text;
    if (!eng::Content::read_text(rel, text)) {
        eng::warn("[rules] ", rel, ": file missing or unreadable");
        return false;
    }
    std::string err;
    eng::Json j = eng::json_parse(text, err);
    if (j.is_discarded()) {
        eng::warn("[rules] ", rel, ": ", err.empty() ? "not valid JSON" : err);
        return false;
    }
    if (!j.is_object()) {
        eng::warn("[rules] ", rel, ": not a JSON object");
        return false;
    }
    // Assigned only after every check has passed, so a false return leaves the caller's object as
    // it was.
    out = std::move(j);
    return true;
}

const eng::Json& empty_rules_object() {
    static const eng::Json e = eng::Json::object();
    return e;
}

} // namespace tol
