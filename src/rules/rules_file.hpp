// Reading a packaged rules table: one JSON object from the content folders.
#pragma once
#include <string>

#include "engine/core/json.hpp"

namespace tol {

// The object in the content file `rel`; false (with a "[rules]" warning that
// names the file and the fault) when it is missing, unreadable or no object.
bool load_rules_json(const std::string& rel, eng::Json& out);

} // namespace tol
