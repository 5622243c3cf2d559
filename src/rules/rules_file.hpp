// Reading a packaged rules table: one JSON object from the content folders,
// and the cache a table is kept in once built from it.
#pragma once
#include <memory>
#include <string>

#include "engine/core/json.hpp"

namespace tol {

// The object in the content file `rel`; false (with a "[rules]" warning that
// names the file and the fault) when it is missing, unreadable or no object.
bool load_rules_json(const std::string& rel, eng::Json& out);

// An empty object, for lookups that find nothing.
const eng::Json& empty_rules_object();

// A table built from its file on first use and kept until reset(), after
// which the next use reads the file again.
template <class T> class RulesCache {
public:
    // The table; `build` (giving a std::unique_ptr<T>) runs when there is none.
    template <class Build> const T& get(Build&& build) {
        if (!_table) _table = build();
        return *_table;
    }
    void reset() { _table.reset(); }

private:
    std::unique_ptr<T> _table;
};

} // namespace tol
