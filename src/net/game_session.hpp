// GameSession: a session token and refresh token with the
// claims read from the token itself (docs/protocol.md, "Tokens"). The expiry
// tests compare those claims with the Unix clock: eng::Clock::unix_time()
// (manual in tests) unless set_clock() gave another.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "net/game_error.hpp"

namespace tol {

class GameSession {
public:
    GameSession() = default;
    // Built from a stored token and refresh token (no request).
    static GameSession restore(const std::string& token, const std::string& refresh_token);
    static GameSession failed(GameError error);
    // Three non-empty base64url parts (no padding) joined by dots.
    static bool is_well_formed(const std::string& token);

    const std::string& token() const { return _token; }
    const std::string& refresh_token() const { return _refresh; }
    const std::string& user_id() const { return _uid; }
    const std::string& username() const { return _usn; }
    std::int64_t expire_time() const { return _exp; }
    std::int64_t refresh_expire_time() const { return _rexp; }

    // The token parses and carries a user id and an expiry.
    bool is_valid() const { return _valid; }
    bool is_expired() const;
    bool will_expire_within(double seconds) const;
    // True also when there is no readable refresh token.
    bool is_refresh_expired() const;

    bool is_error() const { return _error.is_error(); }
    const GameError& error() const { return _error; }

    static void set_clock(std::function<double()> unix_clock);  // null: eng::Clock
    static double now();

private:
    std::string _token, _refresh, _uid, _usn;
    std::int64_t _exp = 0, _rexp = 0;
    bool _valid = false, _rvalid = false;
    GameError _error;
};

} // namespace tol
