// GameClient: accounts, sessions and client RPCs over HTTP(S);
// the wire format is docs/protocol.md. Results arrive on the main loop (in
// eng::net::poll()) through eng::Future; every one may be an error instead.
// The server key is given by the caller (a setting); tokens and passwords go
// only in headers and bodies, and are never logged.
#pragma once
#include <memory>
#include <string>

#include "engine/core/future.hpp"
#include "engine/core/json.hpp"
#include "net/game_error.hpp"
#include "net/game_session.hpp"

namespace tol {

struct ClientConfig {
    std::string key;  // the server key (a setting, never a literal in code)
    std::string host = "127.0.0.1";
    int port = 7350;
    std::string scheme = "http";  // http (loopback only) or https
    double timeout = 5.0;         // seconds per request: connect, send and receive
    bool logging = false;
};

class GameClient {
public:
    explicit GameClient(ClientConfig config);

    eng::Future<GameSession> authenticate_email(const std::string& email, const std::string& password,
                                                bool create);
    eng::Future<GameSession> authenticate_device(const std::string& device_id, const std::string& username,
                                                 bool create = true);
    eng::Future<GameSession> session_refresh(const GameSession& session);
    eng::Future<GameResult> session_logout(const GameSession& session);
    // payload and the answer's payload are JSON texts.
    eng::Future<RpcResult> rpc(const GameSession& session, const std::string& id, const std::string& payload);

    const ClientConfig& config() const { return _cfg; }
    std::string base_url() const;  // scheme://host:port
    std::string socket_url() const; // ws(s)://host:port/ws

private:
    ClientConfig _cfg;
};

// Turns a transport result or an error answer into a GameError (OK for 2xx).
GameError error_from_http(int http_status, const std::string& reason, const std::string& body);
// The status an error object's `code` stands for: 0 when it is absent, not an
// integer or 0; INTERNAL when it does not fit in an int (never wrapped to 0).
int error_code_of(const eng::Json& error_object);

} // namespace tol
