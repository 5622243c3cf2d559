// Stand-in for the pet view: there is no pet table yet, so no species can be
// shown and setup always refuses.
#pragma once
#include <string>

#include "engine/core/node.hpp"

namespace tol {

class PetView : public eng::Node {
public:
    PetView() : eng::Node("PetView") {}
    // False when the species cannot be shown (not in the pet table, no 3D view).
    bool setup(eng::Node* /*owner*/, const std::string& /*species*/, int /*stars*/) { return false; }
    std::string key;
    bool shown = true;
};

} // namespace tol
