/*
 * Reads the user id and expiry out of the tokens and answers the expiry questions from them.
 * restore treats the session token and the refresh token separately, so one may be unreadable
 * while the other still counts. The claims serve only the client's own decisions, as the signature
 * is not checked.
 */
#include "net/game_session.hpp"

#include "engine/core/clock.hpp"
#include "engine/core/json.hpp"
#include "engine/core/text.hpp"

namespace tol {

namespace {
// An empty function means that no clock was set, and now() then falls back to the engine's clock.
std::function<double()>& clock_fn() {
    static std::function<double()> fn;
    return fn;
}

// Reads the claims of a token (unverified: only the server can check the
// signature). Gives false when it is not a three-part token with JSON claims.
bool read_claims(const std::string& token, eng::Json& claims) {
    // The size limit comes first, so an oversized text is not scanned or decoded.
    if (token.size() > 8192 || !GameSession::is_well_formed(token)) return false;
    auto parts = eng::split(token, ".");
    if (parts.size() != 3) return false;
    std::vector<std::uint8_t> bytes;
    if (!eng::base64url_decode(parts[1], bytes)) return false;
    claims = eng::json_parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return claims.is_object();
}
} // namespace

// run counts the characters since the last dot. "a.b.c" ends with 3 parts and run 1 and passes;
// "a..c" stops at its second dot with run 0, and "a.b." fails at the end for the same reason.
bool GameSession::is_well_formed(const std::string& token) {
    int parts = 1;
    std::size_t run = 0;
    for (char c : token) {
        if (c == '.') {
            if (run == 0) return false;
            ++parts;
            run = 0;
        } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
            ++run;
        } else {
            return false;
        }
    }
    return parts == 3 && run > 0;
}

void GameSession::set_clock(std::function<double()> unix_clock) { clock_fn() = std::move(unix_clock); }
double GameSession::now() { return clock_fn() ? clock_fn()() : eng::Clock::unix_time(); }

GameSession GameSession::restore(const std::string& token, const std::string& refresh_token) {
    GameSession s;
    s._token = token;
    s._refresh = refresh_token;
    eng::Json c;
    if (read_claims(token, c)) {
        const eng::Json& uid = eng::jget(c, "uid");
        const eng::Json& exp = eng::jget(c, "exp");
        // All three must hold, or the id, name and expiry stay unset and the session is invalid;
        // the tokens themselves are kept.
        if (uid.is_string() && !uid.get<std::string>().empty() && exp.is_number()) {
            s._uid = uid.get<std::string>();
            s._usn = eng::jstr(c, "usn");
            s._exp = eng::as_int(exp);
            s._valid = true;
        }
    }
    eng::Json r;
    if (read_claims(refresh_token, r) && eng::jget(r, "exp").is_number()) {
        s._rexp = eng::jint(r, "exp");
        s._rvalid = true;
    }
    return s;
}

GameSession GameSession::failed(GameError error) {
    GameSession s;
    s._error = std::move(error);
    // A failed session must report is_error(), even when it is given an error with code 0.
    if (s._error.code == status::OK) s._error.code = status::INTERNAL;
    return s;
}

// The moment of expiry already counts as expired: with an expiry of 1000, the answer is true from
// 1000 on, and will_expire_within(60) is true from 940.
bool GameSession::is_expired() const { return !_valid || static_cast<double>(_exp) <= now(); }
bool GameSession::will_expire_within(double seconds) const {
    return !_valid || static_cast<double>(_exp) <= now() + seconds;
}
bool GameSession::is_refresh_expired() const { return !_rvalid || static_cast<double>(_rexp) <= now(); }

} // namespace tol
