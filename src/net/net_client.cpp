// NetClient: the join sequence, the watchdog, the failure path and the
// socket's events. Layouts of the messages: client_payloads.hpp and
// docs/protocol.md.
#include "net/net_client.hpp"

#include <algorithm>
#include <map>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/text.hpp"
#include "net/account.hpp"
#include "net/crash_report.hpp"
#include "net/device_id.hpp"
#include "net/game_service.hpp"
#include "scene/launch.hpp"

namespace tol {

NetClient::NetClient() : eng::Node("net") {
    const ServerConfig& c = Account::server();
    host = c.host;
    port = c.port;
}

NetClient::~NetClient() {
    // Closing fails the socket's waiting calls at once; the attempt they wake
    // must find itself over, not report to a connection that is going.
    ++_gen;
    if (_watchdog) _watchdog->cancel();
    drop_socket();
}

void NetClient::start(const std::string& name) {
    user_name = name;
    is_online = false;
    kicked = false;
    failure = Failure::none;
    // run and the watchdog keep this number and compare it with _gen after each wait. Raising it
    // here makes an attempt that is still waiting end without reporting anything.
    const std::uint64_t gen = ++_gen;
    status.emit(eng::format("Connecting to %s:%d as %s ...", host.c_str(), port, name.c_str()));
    if (_watchdog) _watchdog->cancel();
    _watchdog.reset();
    // Falls back to the global tree so that the watchdog also works when start is called before
    // this node is in a tree.
    if (eng::SceneTree* t = tree() ? tree() : eng::SceneTree::instance()) {
        // Real seconds: a hit-stop or a pause must not stretch the wait.
        _watchdog = t->after(
            this, CONNECT_TIMEOUT,
            [this, gen] {
                // The generation has to rise before fail: fail closes the socket, which wakes the
                // waiting attempt with an error, and that attempt must already be stale or it
                // would report a second failure.
                if (gen != _gen || is_online) return;
                ++_gen; // the running attempt ends at its next wait
                fail(eng::format("Server at %s:%d did not answer in %d s.", host.c_str(), port,
                                 static_cast<int>(CONNECT_TIMEOUT)),
                     Failure::transport);
            },
            true);
    }
    run(this, gen, name);
}

// name is taken by value because the coroutine goes on after start has returned, when a reference
// to the caller's string could be dangling.
eng::Task NetClient::run(NetClient* self, std::uint64_t gen, std::string name) {
    auto stale = [self, gen] { return self->_gen != gen; };
    const ServerConfig& cfg = Account::server();
    client = GameService::instance().create_client(cfg.key, host, port, cfg.scheme, REQUEST_TIMEOUT, false);
    // A local reference keeps the client alive across the waits even if a newer attempt replaces
    // the member. sock below does the same for the socket.
    std::shared_ptr<GameClient> cl = client;

    GameSession s;
    // Logs in by device id when asked to or when no account session is stored; otherwise the
    // stored session is used, refreshed first if it is close to its end.
    if (device_login || !Account::session) {
        std::string id;
        std::string err = DeviceId::for_name(name, id);
        if (!err.empty()) {
            fail(err, Failure::refusal);
            co_return;
        }
        s = co_await cl->authenticate_device(id, name, true);
    } else {
        if (Account::session->will_expire_within(REFRESH_MARGIN)) {
            Account::RefreshOutcome r = co_await Account::refresh_outcome();
            if (stale()) co_return;
            if (!r.text.empty()) {
                fail_with(r.text, r.error);
                co_return;
            }
        }
        // Looked up again because the stored session may have changed during the refresh. A
        // missing one becomes a failed session, so the error check below handles both branches.
        if (Account::session)
            s = *Account::session;
        else
            s = GameSession::failed({status::UNAUTHENTICATED, "not logged in"});
    }
    if (stale()) co_return;
    if (s.is_error()) {
        fail_with("Login failed:\n" + Account::error_text(s.error(), "login"), s.error());
        co_return;
    }
    // Members are written only after the stale check; an older attempt must not overwrite what a
    // newer one has set.
    session = s;
    user_id = s.user_id();
    if (!s.username().empty()) user_name = s.username();

    status.emit("Opening socket ...");
    socket = GameService::instance().create_socket(*cl);
    std::shared_ptr<GameSocket> sock = socket;
    GameResult opened = co_await sock->connect(s);
    if (stale()) co_return;
    if (opened.is_error()) {
        fail_with("Socket failed:\n" + opened.error.message, opened.error);
        co_return;
    }
    // Hooked before the join so that messages arriving right behind it find a listener. If the
    // connection is lost during the join, on_closed stays quiet and the failed call reports it.
    hook(sock);

    // An arena match is already known by its id, so this branch skips join_zone and enters it
    // directly, without a channel or a "from".
    if (!arena_match.empty()) {
        status.emit("Entering the arena ...");
        match_id = arena_match;
        map_id = "arena_ring";
        MatchResult m = co_await sock->join_match(match_id);
        if (stale()) co_return;
        if (m.is_error()) {
            fail_with("The arena match is over or full:\n" + m.error.message, m.error);
            co_return;
        }
        // Set before joined is emitted, since send drops everything while this is false and
        // listeners may send from inside the signal.
        is_online = true;
        if (_watchdog) _watchdog->cancel();
        eng::log("[net] joined arena ", match_id, " as ", user_name);
        joined.emit();
        co_return;
    }

    status.emit("Joining zone ...");
    // An empty map or a channel of 0 is left out of the request. Both members take the server's
    // answer below, so the next start asks for the same place again.
    eng::Json rq{{"v", Account::PROTOCOL}};
    if (!map_id.empty()) rq["map"] = map_id;
    if (channel > 0) rq["ch"] = channel;
    RpcResult zone = co_await sock->rpc("join_zone", eng::json_dump(rq));
    if (stale()) co_return;
    if (zone.is_error()) {
        fail_with(Account::error_text(zone.error, "join_zone"), zone.error);
        co_return;
    }
    eng::Json answer = eng::json_parse(zone.payload);
    const eng::Json& mid = eng::jget(answer, "match_id");
    // The id may come as a string or as a number: 42 becomes "42". Any other type gives an empty
    // text and fails the attempt.
    std::string new_match = mid.is_string()   ? mid.get<std::string>()
                            : mid.is_number() ? eng::json_dump(mid)
                                              : "";
    if (!answer.is_object() || new_match.empty()) {
        fail("join_zone returned no match_id", Failure::refusal);
        co_return;
    }
    match_id = new_match;
    // Clamped before the cast so that a huge number cannot wrap: 5000000000 becomes 2147483647. A
    // missing channel reads as 1.
    channel = static_cast<int>(std::clamp<std::int64_t>(eng::jint(answer, "ch", 1), INT32_MIN, INT32_MAX));
    if (eng::jget(answer, "map").is_string()) map_id = answer["map"].get<std::string>();

    std::map<std::string, std::string> meta;
    if (!Launch::from_map.empty()) meta["from"] = Launch::from_map;
    MatchResult m = co_await sock->join_match(match_id, meta);
    if (stale()) co_return;
    if (m.is_error()) {
        fail_with("Join match failed:\n" + m.error.message, m.error);
        co_return;
    }
    is_online = true;
    if (_watchdog) _watchdog->cancel();
    eng::log(eng::format("[net] joined %s channel %d match %s as %s (%s)", map_id.c_str(), channel,
                         match_id.c_str(), user_name.c_str(), user_id.c_str()));
    if (CrashReport* reports = CrashReport::get()) reports->send_queued(client, session);
    joined.emit();
}

void NetClient::stop() {
    // Raised before the socket is dropped, because closing wakes the waiting attempt and it must
    // find itself stale.
    ++_gen;
    is_online = false;
    if (_watchdog) _watchdog->cancel();
    drop_socket();
}

void NetClient::send(std::int64_t op, const eng::Json& data) {
    // Checked before outbox, so a recorder sees messages only while joined, just as the socket
    // would.
    if (!is_online) return;
    if (outbox) {
        outbox(op, data);
        return;
    }
    if (!socket) return;
    socket->send_match_data(match_id, op, eng::json_dump(data));
}

// ---- failure path ----

void NetClient::fail(const std::string& text, Failure kind) {
    is_online = false;
    // One failure per attempt: a watchdog left running would report a second.
    if (_watchdog) _watchdog->cancel();
    eng::warn("[net] ", eng::replace_all(text, "\n", " "));
    drop_socket();
    failure = kind;
    // Emitted last: a listener may start a new attempt from inside the signal, and nothing here
    // may change the state after that.
    failed.emit(text);
}

void NetClient::fail_with(const std::string& text, const GameError& error) {
    fail(text, Account::is_transport(error) ? Failure::transport : Failure::refusal);
}

// ---- the socket ----

void NetClient::hook(const std::shared_ptr<GameSocket>& sock) {
    // The three connection ids belong to one socket at a time, so the earlier one is disconnected
    // before they are overwritten.
    unhook();
    _hooked = sock;
    _on_match = sock->match_data.connect(
        this, [this](std::int64_t op, const std::string& d) { on_match_data(op, d); });
    _on_stream = sock->stream_data.connect(this, [this](const std::string& t) { on_stream_data(t); });
    _on_closed = sock->closed.connect(this, [this] { on_closed(); });
}

void NetClient::unhook() {
    if (std::shared_ptr<GameSocket> s = _hooked.lock()) {
        s->match_data.disconnect(_on_match);
        s->stream_data.disconnect(_on_stream);
        s->closed.disconnect(_on_closed);
    }
    _hooked.reset();
}

void NetClient::drop_socket() {
    unhook();
    // Held here while it closes: an attempt woken by the close may drop it too.
    std::shared_ptr<GameSocket> s = std::move(socket);
    if (s) s->close();
}

void NetClient::on_match_data(std::int64_t op, const std::string& data) {
    eng::Json j = eng::json_parse(data);
    if (j.is_object()) received.emit(op, j);
}

void NetClient::on_stream_data(const std::string& text) {
    eng::Json j = eng::json_parse(text);
    const eng::Json& d = eng::jget(j, "d");
    if (!j.is_object() || !d.is_object()) return;
    std::int64_t op = eng::jint(j, "op", 0);
    // Stream messages share the received signal with match messages, except the kick. That one
    // sets kicked and stops the connection before failed is emitted, so listeners already see the
    // final state.
    if (op != OP_KICKED) {
        received.emit(op, d);
        return;
    }
    std::string why = eng::jstr(d, "t", "Your account logged in from another place.");
    kicked = true;
    stop();
    eng::warn("[net] ", why);
    failure = Failure::refusal;
    failed.emit(why);
}

void NetClient::on_closed() {
    // Before the join is complete the attempt itself reports the loss, so disconnected is emitted
    // only for a joined connection.
    if (!is_online) return;
    is_online = false;
    disconnected.emit();
}

} // namespace tol
