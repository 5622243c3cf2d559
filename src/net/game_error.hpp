// GameError and the result objects of the game-server client.
// Every asynchronous operation gives one of these; none raises.
#pragma once
#include <cstdint>
#include <string>

namespace tol {

// Status codes follow the gRPC numbering; below 0 when the request never
// reached the server (refused, DNS, TLS, socket closed). 0 means no error.
namespace status {
constexpr int OK = 0;
constexpr int NOT_SENT = -1;
constexpr int INVALID_ARGUMENT = 3;
constexpr int DEADLINE_EXCEEDED = 4;
constexpr int NOT_FOUND = 5;
constexpr int PERMISSION_DENIED = 7;
constexpr int INTERNAL = 13;
constexpr int UNAVAILABLE = 14;
constexpr int UNAUTHENTICATED = 16;
} // namespace status

struct GameError {
    int code = status::OK;
    std::string message;
    bool is_error() const { return code != status::OK; }
};

struct GameResult {
    GameError error;
    bool is_error() const { return error.is_error(); }
};

struct RpcResult {
    GameError error;
    std::string payload;  // the answer's JSON text
    bool is_error() const { return error.is_error(); }
};

struct MatchResult {
    GameError error;
    std::string match_id;
    std::string self_sid;  // the server's session id of this connection in the match
    bool is_error() const { return error.is_error(); }
};

} // namespace tol
