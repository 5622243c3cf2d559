/*
 * Hands out clients and sockets as shared pointers from one process-wide object, which keeps no
 * list of them, so each lives as long as its holders keep it.
 */
#include "net/game_service.hpp"

namespace tol {

// Built on the first call, so it does not depend on the order of static initialization.
GameService& GameService::instance() {
    static GameService s;
    return s;
}

std::shared_ptr<GameClient> GameService::create_client(const std::string& server_key, const std::string& host,
                                                       int port, const std::string& scheme, double timeout_seconds,
                                                       bool logging) {
    ClientConfig c;
    c.key = server_key;
    c.host = host;
    c.port = port;
    c.scheme = scheme;
    c.timeout = timeout_seconds;
    c.logging = logging;
    return std::make_shared<GameClient>(std::move(c));
}

std::shared_ptr<GameSocket> GameService::create_socket(const GameClient& client, SocketOptions options) {
    return std::make_shared<GameSocket>(client, options);
}

} // namespace tol
