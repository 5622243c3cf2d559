// Stand-in for the online world: there is no game-server connection yet, so
// connecting fails for good after a moment, as a lost server would.
#pragma once
#include <string>

#include "engine/core/node.hpp"

namespace tol {

class Game;

class NetWorld : public eng::Node {
public:
    NetWorld() : eng::Node("NetWorld") {}

    Game* game = nullptr;
    std::string user;
    bool device_login = false;
    // The connection's arena match.
    std::string arena_match;

    void connect_now();
    void shutdown();

    int connects = 0;
    bool is_shut_down = false;
    // Seconds from connect_now to the reported failure.
    static constexpr double FAIL_AFTER = 0.5;
};

} // namespace tol
