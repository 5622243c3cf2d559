// Stand-in for the graphics service: the node "Graphics" the world view asks
// to apply its settings; it has none yet.
#pragma once
#include "engine/core/node.hpp"

namespace tol {

class Graphics : public eng::Node {
public:
    Graphics() : eng::Node("Graphics") {}
    void apply_world() { ++applied; }
    int applied = 0;
};

} // namespace tol
