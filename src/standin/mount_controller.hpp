// Stand-in for the hero's mount controller: keeps the last mounts state the
// online world hands it; rides nothing.
#pragma once
#include "engine/core/json.hpp"
#include "engine/core/node.hpp"

namespace tol {

class MountController : public eng::Node {
  public:
    MountController() : eng::Node("Mount") {}

    eng::Json state = eng::Json::object();
    int updates = 0;
    int combats = 0;

    void on_mounts(const eng::Json& record) {
        state = record.is_object() ? record : eng::Json::object();
        ++updates;
    }
    // The own hero took part in a fight.
    void on_combat() { ++combats; }
};

} // namespace tol
