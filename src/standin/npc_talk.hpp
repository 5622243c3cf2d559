// Stand-in for NPC talk (made only with a map): holds the scene root, shows nothing.
#pragma once
#include "engine/core/node.hpp"

namespace tol {

class Game;

class NpcTalk : public eng::Node {
public:
    explicit NpcTalk(Game* g) : eng::Node("NpcTalk"), game(g) {}
    Game* game;
};

} // namespace tol
