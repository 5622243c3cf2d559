// Stand-in for the camera zoom controller: holds the scene root, zooms nothing.
#pragma once
#include "engine/core/node.hpp"

namespace tol {

class Game;

class CamZoom : public eng::Node {
public:
    explicit CamZoom(Game* g) : eng::Node("CamZoom"), game(g) {}
    Game* game;
};

} // namespace tol
