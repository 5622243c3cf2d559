// Stand-in for the radar (made only with a map): holds the scene root, shows nothing.
#pragma once
#include "engine/core/node.hpp"

namespace tol {

class Game;

class Radar : public eng::Node {
public:
    explicit Radar(Game* g) : eng::Node("Radar"), game(g) {}
    Game* game;
};

} // namespace tol
