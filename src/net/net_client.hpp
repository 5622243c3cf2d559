// NetClient: one connection to the game server for one scene load. It logs
// in, opens the realtime socket, joins a zone match (asking join_zone) or a
// given arena match, then carries match messages both ways. Every start,
// stop and fired watchdog raises the generation; a result of an older
// generation is dropped without touching anything.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/json.hpp"
#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/task.hpp"
#include "engine/core/timer.hpp"
#include "net/game_client.hpp"
#include "net/game_session.hpp"
#include "net/game_socket.hpp"

namespace tol {

class NetClient : public eng::Node {
  public:
    static constexpr double CONNECT_TIMEOUT = 8.0;
    static constexpr std::int64_t OP_KICKED = 121;
    // The stored session is refreshed first when it expires this soon.
    static constexpr double REFRESH_MARGIN = 300.0;
    static constexpr double REQUEST_TIMEOUT = 5.0;

    // What ended the attempt: the server could not be reached (worth another
    // try) or it refused (the kick included).
    enum class Failure { none, transport, refusal };

    // Host and port come from Account::server() now; a changed address takes
    // effect with the next connection.
    NetClient();
    ~NetClient() override;

    std::string host;
    int port = 0;
    bool device_login = false;
    bool kicked = false;
    std::string user_name;
    std::string user_id;
    std::string match_id;
    std::string map_id;
    int channel = 0;
    bool is_online = false;
    std::string arena_match;
    // Set before `failed` is emitted; reset by start.
    Failure failure = Failure::none;

    std::shared_ptr<GameClient> client;
    std::shared_ptr<GameSocket> socket;
    GameSession session;

    eng::Signal<const std::string&> status;
    eng::Signal<const std::string&> failed;
    eng::Signal<> joined;
    eng::Signal<std::int64_t, const eng::Json&> received;
    eng::Signal<> disconnected;

    // Begins a new attempt and returns at once; `joined` or `failed` follows.
    void start(const std::string& name);
    // Ends the connection silently: no `failed`, no `disconnected`.
    void stop();
    // Sent only while joined; otherwise dropped.
    void send(std::int64_t op, const eng::Json& data = eng::Json::object());
    // Where joined match data goes instead of the socket when set: tests
    // record the messages here without a server.
    std::function<void(std::int64_t, const eng::Json&)> outbox;

    std::uint64_t generation() const { return _gen; }

  private:
    eng::Task run(NetClient* self, std::uint64_t gen, std::string name);
    void fail(const std::string& text, Failure kind);
    void fail_with(const std::string& text, const GameError& error);
    void hook(const std::shared_ptr<GameSocket>& sock);
    void unhook();
    void drop_socket();
    void on_match_data(std::int64_t op, const std::string& data);
    void on_stream_data(const std::string& text);
    void on_closed();

    std::uint64_t _gen = 0;
    eng::TimerRef _watchdog;
    eng::ConnectionId _on_match = 0, _on_stream = 0, _on_closed = 0;
    std::weak_ptr<GameSocket> _hooked;
};

} // namespace tol
