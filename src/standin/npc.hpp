// Stand-in for an NPC: a marked figure in the group "npcs" that keeps its
// map spot. No talk, greeting or 3D model yet.
#pragma once
#include <string>

#include "engine/canvas/node_2d.hpp"
#include "engine/core/json.hpp"

namespace tol {

class Npc : public eng::Node2D {
public:
    Npc() : eng::Node2D("Npc") {}

    void setup(const eng::Json& spot, const std::string& map_id);

    eng::Json spot = eng::Json::object();
    std::string map_id;

    void _enter_tree() override;
    void _draw() override;
};

} // namespace tol
