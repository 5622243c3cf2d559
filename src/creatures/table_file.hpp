// A packaged table that is kept only once it has been read: a missing or
// malformed file is tried again at the next use, so content that arrives later
// (an overlay, a download) is picked up.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/json.hpp"

namespace tol {

class TableFile {
  public:
    explicit TableFile(std::string rel) : _rel(std::move(rel)) {}
    // The table, or an empty object while the file cannot be read.
    const eng::Json& get();
    void reset() { _table.reset(); }

  private:
    std::string _rel;
    std::optional<eng::Json> _table;
    bool _warned = false;
};

// Whole numbers as the server writes them in tokens: optional minus, digits only.
bool parse_whole(std::string_view text, long long& out);

} // namespace tol
