/*
 * Carries numbered calls and one-way messages as JSON over one WebSocket. A call waits in a map
 * under its id until the first of three things: the answer with that id, its own timer, or the end
 * of the connection. Each of them takes the entry out of the map before setting the promise, so a
 * call is settled once. Frames without an id become signals on the owner. Calls and match data go
 * out only after connect has succeeded.
 */
#include "net/game_socket.hpp"

#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/net/net.hpp"

namespace tol {

// The WebSocket's and the timers' callbacks hold this state weakly. One that runs after the
// GameSocket is gone either fails to lock it or finds owner null and emits nothing.
struct GameSocket::State {
    GameSocket* owner = nullptr;
    ClientConfig cfg;
    SocketOptions opts;
    std::unique_ptr<eng::net::WebSocket> ws;
    bool connected = false;
    // Not reset by connect, so an answer cannot match a call of an earlier connection by its
    // number.
    std::int64_t next_id = 1;
    // One waiting call. is_match tells which of the two promises the caller holds; the other is
    // never set.
    struct Pending {
        eng::Promise<RpcResult> rpc;
        eng::Promise<MatchResult> match;
        bool is_match = false;
        eng::net::Timer timer;
    };
    std::map<std::int64_t, Pending> pending;
    int dropped = 0;
    GameError reason;

    void fail_all(const GameError& e) {
        // The map is emptied before any promise is set, because a woken caller may come back into
        // this object while the loop runs.
        auto all = std::move(pending);
        pending.clear();
        for (auto& [id, p] : all) {
            p.timer.cancel();
            if (p.is_match) p.match.set(MatchResult{e, "", ""});
            else p.rpc.set(RpcResult{e, ""});
        }
    }

    void drop(const char* why) {
        ++dropped;
        if (cfg.logging) eng::warn("[game] socket frame dropped: ", why);
    }

    // One envelope from the server (docs/protocol.md, "Socket").
    void on_text(const std::string& text) {
        eng::Json j = eng::json_parse(text);
        if (!j.is_object()) return drop("not a JSON object");
        if (j.contains("id")) {
            const eng::Json& idv = j["id"];
            if (!idv.is_number_integer()) return drop("id is not an integer");
            auto it = pending.find(idv.get<std::int64_t>());
            // A call that timed out has left the map, so its late answer ends here and counts as a
            // dropped frame.
            if (it == pending.end()) return drop("answer to no waiting call");
            Pending p = std::move(it->second);
            pending.erase(it);
            p.timer.cancel();
            GameError bad{status::INTERNAL, "bad answer from the server"};
            const eng::Json& err = eng::jget(j, "error");
            if (err.is_object()) {
                int code = error_code_of(err);
                // An error object whose code comes out as OK is given INTERNAL, so the caller
                // cannot read it as a success.
                GameError e{code != status::OK ? code : status::INTERNAL, eng::jstr(err, "message")};
                if (p.is_match) p.match.set(MatchResult{e, "", ""});
                else p.rpc.set(RpcResult{e, ""});
                return;
            }
            if (p.is_match) {
                const eng::Json& en = eng::jget(j, "entered");
                if (!en.is_object() || !eng::jget(en, "match").is_string()) {
                    // The entry and its timer are already gone, so a malformed answer must settle
                    // the call here or the caller would wait forever. It counts as a dropped frame
                    // too.
                    drop("bad entered");
                    return p.match.set(MatchResult{bad, "", ""});
                }
                return p.match.set(MatchResult{{}, en["match"].get<std::string>(), eng::jstr(en, "sid")});
            }
            const eng::Json& res = eng::jget(j, "result");
            if (!res.is_object() || !eng::jget(res, "payload").is_string()) {
                drop("bad result");
                return p.rpc.set(RpcResult{bad, ""});
            }
            return p.rpc.set(RpcResult{{}, res["payload"].get<std::string>()});
        }
        if (j.contains("msg")) {
            const eng::Json& m = j["msg"];
            if (!m.is_object()) return drop("msg is not an object");
            const eng::Json& op = eng::jget(m, "op");
            const eng::Json& data = eng::jget(m, "data");
            if (!op.is_number() || !data.is_string() || !eng::jget(m, "match").is_string())
                return drop("bad msg fields");
            if (owner) owner->match_data.emit(eng::as_int(op), data.get<std::string>());
            return;
        }
        if (j.contains("push")) {
            const eng::Json& m = j["push"];
            if (!m.is_object() || !eng::jget(m, "data").is_string()) return drop("bad push");
            if (owner) owner->stream_data.emit(m["data"].get<std::string>());
            return;
        }
        drop("unknown envelope");
    }

};

GameSocket::GameSocket(const GameClient& client, SocketOptions options) : _st(std::make_shared<State>()) {
    _st->owner = this;
    _st->cfg = client.config();
    _st->opts = options;
}

GameSocket::~GameSocket() {
    close();
    _st->owner = nullptr;
}

eng::Future<GameResult> GameSocket::connect(const GameSession& session) {
    close();
    eng::Promise<GameResult> p;
    _st->ws = std::make_unique<eng::net::WebSocket>();
    eng::net::WsOptions o;
    o.headers = {{"X-Server-Key", _st->cfg.key}, {"Authorization", "Bearer " + session.token()}};
    o.timeout = _st->cfg.timeout;
    o.ping_interval = _st->opts.ping_interval;
    o.missed_pongs = _st->opts.missed_pongs;
    o.max_frame = _st->opts.max_frame;
    o.max_queue = _st->opts.max_queue;
    std::weak_ptr<State> weak = _st;
    eng::net::WebSocket* ws = _st->ws.get();
    ws->message.connect([weak](const std::string& text) {
        if (auto s = weak.lock()) s->on_text(text);
    });
    ws->closed.connect([weak](const eng::net::Error& e) {
        auto s = weak.lock();
        // connected is still false when the handshake fails and already false after close(), so
        // neither emits closed. A failed handshake is reported through connect's future alone.
        if (!s || !s->connected) return;
        s->connected = false;
        using K = eng::net::ErrorKind;
        // Set before the waiting calls fail and closed is emitted, so both can read
        // close_reason(). The calls themselves get NOT_SENT whatever the reason is.
        s->reason = {e.kind == K::timeout ? status::DEADLINE_EXCEEDED
                     : e.kind == K::too_large ? status::INVALID_ARGUMENT
                                              : status::NOT_SENT,
                     e.kind == K::protocol ? "the server broke the protocol: " + e.message : e.message};
        if (s->cfg.logging) eng::log("[game] socket closed: ", e.message);
        s->fail_all({status::NOT_SENT, "socket closed"});
        // owner is read only now because a caller woken by fail_all may have destroyed the
        // GameSocket.
        if (s->owner) s->owner->closed.emit();
    });
    ClientConfig cfg = _st->cfg;
    GameClient client(cfg);
    ws->connect(client.socket_url(), o).then([weak, p, ws](const eng::net::Error& e) mutable {
        auto s = weak.lock();
        // close() moves ws out of the state, so an attempt closed while it waited ends with
        // NOT_SENT even if the handshake went through.
        if (!s || s->ws.get() != ws) return p.set(GameResult{{status::NOT_SENT, "socket closed"}});
        if (!e) {
            s->connected = true;
            return p.set(GameResult{});
        }
        GameError ge;
        using K = eng::net::ErrorKind;
        if (e.kind == K::rejected) {
            ge = error_from_http(e.http_status, "", e.body);
            // Any answer but the upgrade is a refusal, a 2xx one included.
            if (!ge.is_error()) ge = {status::INTERNAL, "HTTP " + std::to_string(e.http_status)};
        }
        else if (e.kind == K::timeout) ge = {status::DEADLINE_EXCEEDED, "deadline exceeded"};
        else ge = {status::NOT_SENT, e.message};
        if (s->cfg.logging) eng::log("[game] socket connect failed: ", ge.code, " ", ge.message);
        p.set(GameResult{ge});
    });
    return p.future();
}

namespace {
// Shared by rpc and join_match: numbers the body, arms the timer, sends, and stores the entry once
// the frame was accepted. make_error builds the result for calls that fail before they wait; those
// return a ready future.
template <class R, class Make>
eng::Future<R> call(const std::shared_ptr<GameSocket::State>& st, bool is_match, eng::Json body, Make make_error) {
    using State = GameSocket::State;
    if (!st->connected || !st->ws) return eng::Future<R>::ready(make_error(GameError{status::NOT_SENT, "socket not connected"}));
    std::int64_t id = st->next_id++;
    body["id"] = id;
    State::Pending pd;
    pd.is_match = is_match;
    eng::Future<R> f;
    if constexpr (std::is_same_v<R, MatchResult>) f = pd.match.future();
    else f = pd.rpc.future();
    std::weak_ptr<State> weak = st;
    pd.timer = eng::net::after(st->opts.rpc_timeout, [weak, id] {
        auto s = weak.lock();
        if (!s) return;
        auto it = s->pending.find(id);
        if (it == s->pending.end()) return;
        State::Pending p = std::move(it->second);
        s->pending.erase(it);
        GameError e{status::DEADLINE_EXCEEDED, "deadline exceeded"};
        if (p.is_match) p.match.set(MatchResult{e, "", ""});
        else p.rpc.set(RpcResult{e, ""});
    });
    std::string text = eng::json_dump(body);
    // Measured before the text is moved away. send answers just true or false, so the size decides
    // which error the caller sees.
    const bool too_large = text.size() > st->opts.max_frame;
    if (!st->ws->send(std::move(text))) {
        pd.timer.cancel();
        return eng::Future<R>::ready(make_error(too_large ? GameError{status::INVALID_ARGUMENT, "too large"}
                                                          : GameError{status::NOT_SENT, "send queue full"}));
    }
    st->pending.emplace(id, std::move(pd));
    return f;
}
} // namespace

eng::Future<MatchResult> GameSocket::join_match(const std::string& match_id,
                                                const std::map<std::string, std::string>& metadata) {
    eng::Json meta = eng::Json::object();
    for (auto& [k, v] : metadata) meta[k] = v;
    return call<MatchResult>(_st, true, eng::Json{{"enter", {{"match", match_id}, {"meta", meta}}}},
                             [](GameError e) { return MatchResult{std::move(e), "", ""}; });
}

eng::Future<RpcResult> GameSocket::rpc(const std::string& id, const std::string& payload) {
    return call<RpcResult>(_st, false, eng::Json{{"call", {{"rpc", id}, {"payload", payload}}}},
                           [](GameError e) { return RpcResult{std::move(e), ""}; });
}

void GameSocket::send_match_data(const std::string& match_id, std::int64_t op, const std::string& data) {
    if (!_st->connected || !_st->ws) return;
    if (!_st->ws->send(eng::json_dump(eng::Json{{"send", {{"match", match_id}, {"op", op}, {"data", data}}}})) &&
        _st->cfg.logging)
        eng::warn("[game] match data not sent (", data.size(), " bytes)");
}

void GameSocket::close() {
    if (!_st->ws) return;
    // Taking ws out and clearing connected before ws->close() makes a nested close() return at
    // once and keeps the closed handler silent. The waiting calls fail last, when the state
    // already reads as not connected.
    auto ws = std::move(_st->ws);
    _st->connected = false;
    ws->close();
    _st->fail_all({status::NOT_SENT, "socket closed"});
}

void GameSocket::receive(const std::string& text) { _st->on_text(text); }

bool GameSocket::is_connected() const { return _st->connected && _st->ws && _st->ws->is_open(); }
int GameSocket::dropped_frames() const { return _st->dropped; }
std::size_t GameSocket::queued_bytes() const { return _st->ws ? _st->ws->queued_bytes() : 0; }
// Written by the closed handler alone: a failed connect or a close() leaves the earlier reason in
// place.
const GameError& GameSocket::close_reason() const { return _st->reason; }

} // namespace tol
