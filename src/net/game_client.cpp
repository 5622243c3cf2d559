/*
 * Sends the account, session and RPC requests as HTTP POSTs and turns each answer into a
 * GameSession, GameResult or RpcResult. The sign-in and refresh calls share session_request, which
 * also checks the tokens that come back; log-out and RPCs build their own request because they
 * carry the session token as a bearer header. Transport failures and HTTP errors both go through
 * outcome, so callers see one kind of GameError. The callbacks capture copies of what they need
 * and not the client, so a GameClient may go away while a request is under way.
 */
#include "net/game_client.hpp"

#include <limits>

#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/net/net.hpp"

namespace tol {

namespace {

// A timeout keeps its own code because the server may already have handled the request, which
// NOT_SENT would deny. Kinds without a case of their own become NOT_SENT with the transport's own
// message.
GameError transport_error(const eng::net::Error& e) {
    using K = eng::net::ErrorKind;
    switch (e.kind) {
    case K::timeout: return {status::DEADLINE_EXCEEDED, "deadline exceeded"};
    case K::too_large: return {status::INVALID_ARGUMENT, "too large"};
    default: return {status::NOT_SENT, e.message};
    }
}

// The transport error comes first: without an answer there is no HTTP status to judge.
GameError outcome(const eng::net::HttpResponse& r) {
    if (r.error) return transport_error(r.error);
    return error_from_http(r.status, r.reason, r.body);
}

// The id is put into the URL path unescaped, so a slash, a question mark or a space must not get
// through. The cast is needed because isalnum is undefined for negative char values.
bool rpc_id_ok(const std::string& id) {
    if (id.empty() || id.size() > 64) return false;
    for (char c : id)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
    return true;
}

eng::Future<GameSession> session_request(const ClientConfig& cfg, const std::string& url, const std::string& path,
                                         eng::Json body) {
    eng::net::HttpRequest rq;
    rq.method = "POST";
    rq.url = url + path;
    rq.timeout = cfg.timeout;
    rq.headers = {{"X-Server-Key", cfg.key}, {"Content-Type", "application/json"}};
    rq.body = eng::json_dump(body);
    eng::Promise<GameSession> p;
    bool logging = cfg.logging;
    eng::net::http_request(std::move(rq)).then([p, path, logging](const eng::net::HttpResponse& r) mutable {
        GameError e = outcome(r);
        if (e.is_error()) {
            if (logging) eng::log("[game] ", path, " failed: ", e.code, " ", e.message);
            return p.set(GameSession::failed(e));
        }
        eng::Json j = eng::json_parse(r.body);
        const eng::Json& t = eng::jget(j, "token");
        const eng::Json& rt = eng::jget(j, "refresh_token");
        // The tokens go back out as header values: anything but the token
        // shape is a bad answer, never stored.
        bool shaped = t.is_string() && rt.is_string() && GameSession::is_well_formed(t.get<std::string>()) &&
                      GameSession::is_well_formed(rt.get<std::string>());
        GameSession s = shaped ? GameSession::restore(t.get<std::string>(), rt.get<std::string>()) : GameSession();
        // One test catches both bad cases: misshapen tokens leave a default session, which is not
        // valid, and restore gives an invalid one when the token lacks a user id or an expiry. An
        // unreadable refresh token alone does not fail here, since is_valid looks only at the
        // session token.
        if (!s.is_valid()) return p.set(GameSession::failed({status::INTERNAL, "bad answer from the server"}));
        if (logging) eng::log("[game] ", path, " ok for user ", s.user_id());
        p.set(std::move(s));
    });
    return p.future();
}

} // namespace

// Unsigned values are handled first, since a very large one would turn negative if read as int64.
// The range tests come before the casts: 4294967296 cut down to 32 bits would be 0 and pass for
// success, but gives INTERNAL here.
int error_code_of(const eng::Json& error_object) {
    const eng::Json& code = eng::jget(error_object, "code");
    if (code.is_number_unsigned())
        return code.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                   ? status::INTERNAL
                   : static_cast<int>(code.get<std::uint64_t>());
    // A code such as "5" or 5.0 is not an integer and counts as absent.
    if (!code.is_number_integer()) return status::OK;
    std::int64_t c = code.get<std::int64_t>();
    if (c < std::numeric_limits<int>::min() || c > std::numeric_limits<int>::max()) return status::INTERNAL;
    return static_cast<int>(c);
}

GameError error_from_http(int http_status, const std::string& reason, const std::string& body) {
    if (http_status >= 200 && http_status < 300) return {};
    eng::Json j = eng::json_parse(body);
    // A status outside 2xx never comes out as OK, even when the body has no code or the code 0. A
    // 404 with reason "Not Found" and an empty object as body gives INTERNAL and "HTTP 404 Not
    // Found".
    if (int code = j.is_object() ? error_code_of(j) : status::OK; code != status::OK)
        return {code, eng::jstr(j, "message")};
    return {status::INTERNAL, "HTTP " + std::to_string(http_status) + (reason.empty() ? "" : " " + reason)};
}

GameClient::GameClient(ClientConfig config) : _cfg(std::move(config)) {}

std::string GameClient::base_url() const {
    std::string h = _cfg.host.find(':') != std::string::npos ? "[" + _cfg.host + "]" : _cfg.host;
    return _cfg.scheme + "://" + h + ":" + std::to_string(_cfg.port);
}

// Uses the same host and port as the HTTP calls. Only the exact scheme "https" gives wss.
std::string GameClient::socket_url() const {
    std::string h = _cfg.host.find(':') != std::string::npos ? "[" + _cfg.host + "]" : _cfg.host;
    return std::string(_cfg.scheme == "https" ? "wss" : "ws") + "://" + h + ":" + std::to_string(_cfg.port) + "/ws";
}

eng::Future<GameSession> GameClient::authenticate_email(const std::string& email, const std::string& password,
                                                        bool create) {
    return session_request(_cfg, base_url(), "/api/account/email",
                           eng::Json{{"email", email}, {"password", password}, {"create", create}});
}

eng::Future<GameSession> GameClient::authenticate_device(const std::string& device_id, const std::string& username,
                                                         bool create) {
    return session_request(_cfg, base_url(), "/api/account/device",
                           eng::Json{{"id", device_id}, {"username", username}, {"create", create}});
}

// Needs no session token, so it can be called after that one has expired. The session passed in
// stays as it is; the caller has to take over the one in the result.
eng::Future<GameSession> GameClient::session_refresh(const GameSession& session) {
    return session_request(_cfg, base_url(), "/api/session/refresh",
                           eng::Json{{"refresh_token", session.refresh_token()}});
}

eng::Future<GameResult> GameClient::session_logout(const GameSession& session) {
    eng::net::HttpRequest rq;
    rq.method = "POST";
    rq.url = base_url() + "/api/session/logout";
    rq.timeout = _cfg.timeout;
    rq.headers = {{"X-Server-Key", _cfg.key},
                  {"Authorization", "Bearer " + session.token()},
                  {"Content-Type", "application/json"}};
    // The session token goes in the header and the refresh token in the body, so the request names
    // both.
    rq.body = eng::json_dump(eng::Json{{"refresh_token", session.refresh_token()}});
    eng::Promise<GameResult> p;
    eng::net::http_request(std::move(rq)).then([p](const eng::net::HttpResponse& r) mutable {
        p.set(GameResult{outcome(r)});
    });
    return p.future();
}

// A bad id is answered at once with a ready future and no request is sent. The payload goes out
// unchecked, so it must already be JSON text.
eng::Future<RpcResult> GameClient::rpc(const GameSession& session, const std::string& id, const std::string& payload) {
    if (!rpc_id_ok(id)) return eng::Future<RpcResult>::ready(RpcResult{{status::INVALID_ARGUMENT, "bad rpc id"}, ""});
    eng::net::HttpRequest rq;
    rq.method = "POST";
    rq.url = base_url() + "/api/rpc/" + id;
    rq.timeout = _cfg.timeout;
    rq.headers = {{"X-Server-Key", _cfg.key},
                  {"Authorization", "Bearer " + session.token()},
                  {"Content-Type", "application/json"}};
    rq.body = payload;
    eng::Promise<RpcResult> p;
    bool logging = _cfg.logging;
    eng::net::http_request(std::move(rq)).then([p, id, logging](const eng::net::HttpResponse& r) mutable {
        RpcResult res;
        res.error = outcome(r);
        // On an error the payload stays empty and the server's answer survives only as the code
        // and message in the error.
        if (!res.error.is_error()) res.payload = r.body;
        else if (logging) eng::log("[game] rpc ", id, " failed: ", res.error.code, " ", res.error.message);
        p.set(std::move(res));
    });
    return p.future();
}

} // namespace tol
