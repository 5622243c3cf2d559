// Stand-in for the pet view: there is no pet table yet, so no token can be
// read, no species is known and setup always refuses.
#pragma once
#include <glm/glm.hpp>
#include <string>

#include "engine/canvas/node_2d.hpp"
#include "engine/core/json.hpp"

namespace tol {

struct PetToken {
    std::string id, skin;
    int star = 1;
    bool empty() const { return id.empty(); }
};

class PetView : public eng::Node2D {
  public:
    PetView() : eng::Node2D("PetView") {}
    static const eng::Json& data() {
        static const eng::Json empty = eng::Json::object();
        return empty;
    }
    static eng::Json species_def(const std::string& /*id*/) { return eng::Json::object(); }
    static PetToken parse_pt(const eng::Json& /*token*/) { return {}; }
    static int stage(int stars) { return stars >= 5 ? 3 : stars >= 3 ? 2 : 1; }
    // False when the species cannot be shown (not in the pet table, no 3D view).
    bool setup(eng::Node* /*owner*/, const std::string& /*species*/, int /*stars*/) { return false; }
    void attack_at(glm::vec2 /*pos*/) {}
    std::string key;
    bool shown = true;
};

} // namespace tol
