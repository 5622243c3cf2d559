// GameService: the one global service object that makes clients
// and sockets.
#pragma once
#include <memory>
#include <string>

#include "net/game_client.hpp"
#include "net/game_socket.hpp"

namespace tol {

class GameService {
public:
    static GameService& instance();

    std::shared_ptr<GameClient> create_client(const std::string& server_key, const std::string& host, int port,
                                              const std::string& scheme, double timeout_seconds,
                                              bool logging = false);
    std::shared_ptr<GameSocket> create_socket(const GameClient& client, SocketOptions options = {});
};

} // namespace tol
