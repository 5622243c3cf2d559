// Stand-in for the minimap (made only with a map): holds the scene root, shows nothing.
#pragma once
#include "engine/core/node.hpp"

namespace tol {

class Game;

class Minimap : public eng::Node {
public:
    explicit Minimap(Game* g) : eng::Node("Minimap"), game(g) {}
    Game* game;
};

} // namespace tol
